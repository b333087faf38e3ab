// Posted messages on Win32: each body is moved into a heap object whose
// pointer travels in PostMessageW's lParam, tagged in its wParam, and the
// window's procedure takes it back. A post that Windows refuses gives the
// body back to the poster; the bodies still queued when the window ends or goes are
// taken out of the queue and freed.
#pragma once

#include <windows.h>

#include <memory>

#include "ui/dialog/message_mailbox.h"

namespace vantrel::ui {

// Posts the message with its body to the window, taking it from `message`.
// False, `message` left as it was, when there is no window or Windows
// refuses the post (a full queue).
bool PostBody(HWND window, PostedMessage& message);

// The body of a message that PostBody posted, taken back; nullptr for any
// other message.
std::unique_ptr<PostedMessage> TakeBody(UINT message, WPARAM wParam, LPARAM lParam);

// Frees the bodies still queued for the window, unhandled.
void FreeQueuedBodies(HWND window);

// Bodies posted and not yet taken back or freed (for the tests).
int LiveBodies();

}  // namespace vantrel::ui
