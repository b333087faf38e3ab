// The buzzer test: the unit sounds its buzzer for one second.
#pragma once

#include "link/link_context.h"

namespace vantrel::link {

// BZTEST for 1000 ms.
inline constexpr char kBuzzerTestRequest[] = "BZTEST\r\n1000\r\nEND\r\n";

// Sends the buzzer test on the calling thread and waits for the first data
// of the reply, for one receive time-out at most once the request is
// written; a failure is posted as ExchangeFailed. True when the exchange
// succeeded.
bool SendBuzzerTest(LinkContext& context);

}  // namespace vantrel::link
