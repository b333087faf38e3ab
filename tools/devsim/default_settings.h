// The settings a freshly started device reports, per setting group.
#pragma once

#include <vector>

#include "options.h"
#include "request.h"

namespace vantrel::devsim {

// The group keys in the order the device reports them: the buzzer-linkage
// rows (BZ%dM before BZ%dS, one pair per row of the model), then the PING
// keys, then the NTP servers. Values are texts, as the device keeps them.
std::vector<KeyValue> DefaultSettings(const DevsimOptions& options);

}  // namespace vantrel::devsim
