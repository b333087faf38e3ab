// Posted messages: number, wParam, lParam and an optional payload that the
// message owns. Workers post through a mailbox that they share with the
// window; when the window goes, it clears the mailbox's target, and every
// message posted later is dropped (its payload freed), never delivered.
#pragma once

#include <QEvent>
#include <QObject>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>

namespace vantrel::ui {

// Data that travels with one message and belongs to it alone.
class MessagePayload {
 public:
  virtual ~MessagePayload() = default;
};

template <typename T>
class PayloadOf : public MessagePayload {
 public:
  explicit PayloadOf(T value) : value(std::move(value)) {}
  T value;
};

class PostedMessageEvent : public QEvent {
 public:
  PostedMessageEvent(unsigned message, std::intptr_t wParam, std::intptr_t lParam,
                     std::unique_ptr<MessagePayload> payload);

  // The event type that carries posted messages.
  static QEvent::Type Type();

  unsigned message;
  std::intptr_t wParam;
  std::intptr_t lParam;
  std::unique_ptr<MessagePayload> payload;
};

class MessageMailbox {
 public:
  // The object that receives the messages, on its own thread.
  void SetTarget(QObject* target);
  // From now on every message is dropped.
  void ClearTarget();
  bool HasTarget() const;

  // Queues a message for the target; Qt delivers posted events to one
  // receiver in the order posted. Returns false when it was dropped.
  bool Post(unsigned message, std::intptr_t wParam, std::intptr_t lParam,
            std::unique_ptr<MessagePayload> payload = nullptr);

 private:
  mutable std::mutex mutex_;
  QObject* target_ = nullptr;
};

}  // namespace vantrel::ui
