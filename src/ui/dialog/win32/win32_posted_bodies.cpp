#include "ui/dialog/win32/win32_posted_bodies.h"

#include <atomic>
#include <utility>

namespace vantrel::ui {

namespace {

// The last number of the application's message range.
constexpr UINT kLastAppMessage = 0xBFFF;
// Marks a posted message whose lParam is a body of ours.
constexpr WPARAM kBodyTag = 0x56544C42;

std::atomic<int> liveBodies{0};

bool IsBodyMessage(UINT message, WPARAM wParam) {
  return message >= WM_APP && message <= kLastAppMessage && wParam == kBodyTag;
}

}  // namespace

bool PostBody(HWND window, PostedMessage& message) {
  // Numbers outside the application's range travel as WM_APP; the body
  // keeps its own.
  const UINT number = message.message >= WM_APP && message.message <= kLastAppMessage
                          ? message.message
                          : static_cast<UINT>(WM_APP);
  auto body = std::make_unique<PostedMessage>(std::move(message));
  ++liveBodies;  // before the post: the window's thread may take it at once
  if (window == nullptr ||
      !PostMessageW(window, number, kBodyTag, reinterpret_cast<LPARAM>(body.get()))) {
    --liveBodies;
    message = std::move(*body);  // back to the poster
    return false;
  }
  body.release();  // the window's procedure owns it now
  return true;
}

std::unique_ptr<PostedMessage> TakeBody(UINT message, WPARAM wParam, LPARAM lParam) {
  if (!IsBodyMessage(message, wParam)) {
    return nullptr;
  }
  --liveBodies;
  return std::unique_ptr<PostedMessage>(reinterpret_cast<PostedMessage*>(lParam));
}

void FreeQueuedBodies(HWND window) {
  if (window == nullptr) {
    return;
  }
  MSG message;
  while (PeekMessageW(&message, window, WM_APP, kLastAppMessage, PM_REMOVE)) {
    TakeBody(message.message, message.wParam, message.lParam);
  }
}

int LiveBodies() {
  return liveBodies.load();
}

}  // namespace vantrel::ui
