#include "link/settings_write.h"

#include <utility>

#include "link/exchange.h"
#include "link/trace_log.h"

namespace vantrel::link {

void TraceSettingsMessage(LinkContext& context, const std::string& message) {
  context.ClearTrace();
  TraceLog(context, "%s", message.c_str());  // device and operator text: never the format
}

void SettingsWriteWorker(LinkContext& context, const std::string& message) {
  // A worker's exchange: the window stays free however long the device takes.
  ExchangeCommand(context, ExchangeCompletion::kSettingsWritten, message, nullptr,
                  ReplyTimeLimit::kEachReceive);
}

}  // namespace vantrel::link
