// The connect sequence: GETPARAM with the pairs applied in reply order, and
// the one result.
#pragma once

#include <functional>
#include <string>

#include "link/link_context.h"

namespace vantrel::link {

// -1: no usable NEWOLD applied in this sequence; 0: BASIC mode; 1: NEWOLD 1.
using NewOldState = int;

// Applies one pair to the parameter block; false rejects it (unknown model).
using ParamApplier = std::function<bool(const std::string& key, const std::string& value)>;

// The connect worker's body. newOldState is shared with the applier.
void ConnectWorker(LinkContext& context, const ParamApplier& apply, NewOldState& newOldState);

}  // namespace vantrel::link
