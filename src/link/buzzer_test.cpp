#include "link/buzzer_test.h"

#include "link/exchange.h"

namespace vantrel::link {

bool SendBuzzerTest(LinkContext& context) {
  // The whole reply within one receive time-out: the caller's thread (the
  // window's, or a script's) is held no longer by a trickling unit.
  return ExchangeCommand(context, ExchangeCompletion::kNone, kBuzzerTestRequest, nullptr,
                         ReplyTimeLimit::kWholeReply) == 0;
}

}  // namespace vantrel::link
