// Posted messages: a number and a body that the message owns. Workers post
// through a mailbox that they share with the window; when the window goes,
// it clears the mailbox's target, and every message posted later is dropped
// (its body freed), never delivered.
#pragma once

#include <any>
#include <memory>
#include <mutex>
#include <utility>

namespace vantrel::ui {

struct PostedMessage {
  unsigned message = 0;
  std::any body;

  // The body, when it is a Body; else nullptr.
  template <typename Body>
  Body* BodyAs() {
    return std::any_cast<Body>(&body);
  }
};

// Where a mailbox hands its messages: the dialog layer queues each for the
// window's thread and delivers them there in the order handed over.
class MessageSink {
 public:
  virtual ~MessageSink() = default;
  // Called from any thread, under the mailbox's lock.
  virtual void Queue(PostedMessage message) = 0;
};

class MessageMailbox {
 public:
  // The sink that receives the messages.
  void SetTarget(MessageSink* target);
  // From now on every message is dropped.
  void ClearTarget();
  bool HasTarget() const;

  // Queues a message for the target. Returns false when it was dropped.
  bool Post(unsigned message, std::any body = {});

  // A typed message: its body type names its number (Body::kNumber).
  template <typename Body>
  bool Post(Body body) {
    return Post(Body::kNumber, std::any(std::move(body)));
  }

 private:
  mutable std::mutex mutex_;
  MessageSink* target_ = nullptr;
};

}  // namespace vantrel::ui
