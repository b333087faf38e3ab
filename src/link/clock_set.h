// Setting the device clock from the PC clock with one UDP datagram.
#pragma once

#include <cstdint>
#include <string>

#include "link/device_ports.h"
#include "link/link_context.h"

namespace vantrel::link {

// "KVTM" and "%Y%m%d%H%M%S" of the PC's local time (with the zone's
// daylight-saving rules) of the moment offsetHours hours before `now`
// (seconds since 1970-01-01 00:00:00 UTC). "KVTM" alone when the local
// conversion fails.
std::string MakeClockSetPayload(std::int64_t now, std::int32_t offsetHours);

// Sends the payload once to the context's clock-set port (UDP) at the
// device address. On
// failure writes a trace line and returns false; waits for no answer.
bool SendClockSetDatagram(LinkContext& context, const std::string& payload);

}  // namespace vantrel::link
