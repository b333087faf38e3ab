#include "ui/dialog/message_mailbox.h"

#include <chrono>
#include <thread>

namespace vantrel::ui {

namespace {

// How long a refused result waits before it is offered again: a full queue
// empties by thousands of messages a second.
constexpr std::chrono::milliseconds kRefusedPause{10};

}  // namespace

void MessageMailbox::SetTarget(MessageSink* target) {
  std::lock_guard<std::mutex> lock(mutex_);
  target_ = target;
}

void MessageMailbox::ClearTarget() {
  std::lock_guard<std::mutex> lock(mutex_);
  target_ = nullptr;
}

bool MessageMailbox::HasTarget() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return target_ != nullptr;
}

bool MessageMailbox::Post(PostedMessage& message) {
  // Queued under the lock: the window clears the target under the same lock
  // before it dies, and the layer discards the messages still queued then.
  std::lock_guard<std::mutex> lock(mutex_);
  return target_ != nullptr && target_->Queue(message);
}

bool MessageMailbox::Post(unsigned message, std::any body) {
  PostedMessage posted{message, std::move(body)};
  return Post(posted);  // when not posted, the body is freed here
}

bool MessageMailbox::PostUntilTaken(unsigned message, std::any body) {
  PostedMessage posted{message, std::move(body)};
  while (!Post(posted)) {
    if (!HasTarget()) {
      return false;  // the window is gone: the body is freed here
    }
    std::this_thread::sleep_for(kRefusedPause);
  }
  return true;
}

}  // namespace vantrel::ui
