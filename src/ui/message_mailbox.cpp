#include "ui/message_mailbox.h"

#include <QCoreApplication>

namespace vantrel::ui {

PostedMessageEvent::PostedMessageEvent(unsigned message, std::any body)
    : QEvent(Type()), message(message), body_(std::move(body)) {}

QEvent::Type PostedMessageEvent::Type() {
  static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
  return type;
}

void MessageMailbox::SetTarget(QObject* target) {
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
  auto event = std::make_unique<PostedMessageEvent>(message, std::move(body));
  // Posted under the lock: the window clears the target under the same lock
  // before it dies, and Qt discards the events still queued for it then.
  std::lock_guard<std::mutex> lock(mutex_);
  if (target_ == nullptr) {
    return false;  // the event and its body are freed here
  }
  QCoreApplication::postEvent(target_, event.release());
  return true;
}

}  // namespace vantrel::ui
