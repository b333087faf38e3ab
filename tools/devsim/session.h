// One connection: read one request, answer it (or misbehave as the fault
// options say), then end the connection.
#pragma once

#include "console.h"
#include "device_state.h"
#include "options.h"
#include "request_record.h"
#include "stop_signal.h"

namespace vantrel::devsim {

// Runs the connection on the calling thread. The caller closes fd afterwards.
// A whole request is put into the record before it is answered.
void RunSession(int fd, const DevsimOptions& options, DeviceState& state, Console& console,
                RequestRecord& record, const StopSignal& stop);

}  // namespace vantrel::devsim
