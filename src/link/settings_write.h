// The settings write on the device link: tracing the composed message and the
// worker that sends it.
#pragma once

#include <string>

#include "link/link_context.h"

namespace vantrel::link {

// The message box of the WM_SETTINGS_WRITTEN handler.
inline constexpr const char* kSettingsWrittenText = "設定を書き込みました。";

// Empties the trace pane and traces the whole message as plain text.
void TraceSettingsMessage(LinkContext& context, const std::string& message);

// The body of the settings-write worker thread: sends its own copy of the
// message on a fresh connection, wants no reply, and posts
// SettingsWritten when the exchange ends without a transport failure, else
// ExchangeFailed with the failure code.
void SettingsWriteWorker(LinkContext& context, const std::string& message);

}  // namespace vantrel::link
