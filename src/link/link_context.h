// What the device link needs of the main window: post a message to the
// window's thread, append to or empty the trace pane, read the device
// address, and record sockets. The window implements it; tests record.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "link/current_socket.h"

// windows.h turns PostMessage into PostMessageA or PostMessageW with a macro.
// A unit that included it before this header would declare and call a member
// of another name than the units without it; the macro goes, so the member
// keeps its one name everywhere (such a unit calls PostMessageW itself).
#if defined(_WIN32) && defined(PostMessage)
#undef PostMessage
#endif

namespace vantrel::link {

class LinkContext {
 public:
  virtual ~LinkContext() = default;

  // Queues a message for the window's thread; messages arrive in order.
  virtual void PostMessage(unsigned message, std::intptr_t wParam, std::intptr_t lParam) = 0;

  // The same, handing over a text that belongs to this message alone (the
  // text of one log fetch). A message the window never gets frees its text.
  virtual void PostMessageWithText(unsigned message, std::intptr_t wParam, std::intptr_t lParam,
                                   std::string text) = 0;

  // Synchronous: when it returns, the text is in the trace pane.
  virtual void AppendTrace(std::string_view text) = 0;
  virtual void ClearTrace() = 0;

  // The address text of the device, unchanged (blanks included).
  virtual std::string DeviceAddress() const = 0;

  virtual CurrentSocket& SocketRecord() = 0;
};

// Formats like printf and appends the text to the trace pane. Outside text
// (from the device or the operator) is always an argument, never the format.
// A text longer than 4095 bytes is kept whole.
// The C library formats the C99 way on every target (MinGW-w64's C++ takes its
// own printf, which knows %zu); gnu_printf checks the format that way too.
void TraceLog(LinkContext& context, const char* format, ...)
    __attribute__((format(gnu_printf, 2, 3)));

}  // namespace vantrel::link
