#include "link/settings_write.h"

#include <utility>

#include "link/exchange.h"
#include "link/messages.h"

namespace vantrel::link {

void TraceSettingsMessage(LinkContext& context, const std::string& message) {
  context.ClearTrace();
  TraceLog(context, "%s", message.c_str());  // device and operator text: never the format
}

void SettingsWriteWorker(LinkContext& context, std::string message) {
  ExchangeCommand(context, WM_SETTINGS_WRITTEN, std::move(message), nullptr);
}

}  // namespace vantrel::link
