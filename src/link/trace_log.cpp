// printf-style appends to the trace pane.
#include "link/trace_log.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace vantrel::link {

void TraceLog(LinkContext& context, const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) {
    va_end(again);
    return;
  }
  if (static_cast<std::size_t>(length) < sizeof buffer) {
    va_end(again);
    context.AppendTrace(std::string_view(buffer, static_cast<std::size_t>(length)));
    return;
  }
  // Longer than the usual buffer: keep the whole text rather than cut it.
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(text.data(), text.size(), format, again);
  va_end(again);
  text.resize(static_cast<std::size_t>(length));
  context.AppendTrace(text);
}

}  // namespace vantrel::link
