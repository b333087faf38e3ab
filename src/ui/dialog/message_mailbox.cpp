#include "ui/dialog/message_mailbox.h"

namespace vantrel::ui {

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

bool MessageMailbox::Post(unsigned message, std::any body) {
  PostedMessage posted{message, std::move(body)};
  // Queued under the lock: the window clears the target under the same lock
  // before it dies, and the layer discards the messages still queued then.
  std::lock_guard<std::mutex> lock(mutex_);
  if (target_ == nullptr) {
    return false;  // the body is freed here
  }
  target_->Queue(std::move(posted));
  return true;
}

}  // namespace vantrel::ui
