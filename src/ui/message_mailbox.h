// Posted messages: a number and a body that the message owns. Workers post
// through a mailbox that they share with the window; when the window goes,
// it clears the mailbox's target, and every message posted later is dropped
// (its body freed), never delivered.
#pragma once

#include <QEvent>
#include <QObject>
#include <any>
#include <memory>
#include <mutex>
#include <utility>

namespace vantrel::ui {

class PostedMessageEvent : public QEvent {
 public:
  PostedMessageEvent(unsigned message, std::any body);

  // The event type that carries posted messages.
  static QEvent::Type Type();

  // The body, when it is a Body; else nullptr.
  template <typename Body>
  Body* BodyAs() {
    return std::any_cast<Body>(&body_);
  }

  const unsigned message;

 private:
  std::any body_;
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
  bool Post(unsigned message, std::any body = {});

  // A typed message: its body type names its number (Body::kNumber).
  template <typename Body>
  bool Post(Body body) {
    return Post(Body::kNumber, std::any(std::move(body)));
  }

 private:
  mutable std::mutex mutex_;
  QObject* target_ = nullptr;
};

}  // namespace vantrel::ui
