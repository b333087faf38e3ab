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
  // Called from any thread, under the mailbox's lock. True when the message
  // is queued (taken from `message`); false, `message` left as it was, when
  // the toolkit refused it (a full queue).
  virtual bool Queue(PostedMessage& message) = 0;
};

class MessageMailbox {
 public:
  // The sink that receives the messages.
  void SetTarget(MessageSink* target);
  // From now on every message is dropped.
  void ClearTarget();
  bool HasTarget() const;

  // Queues a message for the target. False when it was not posted: there
  // is no target (the window is gone) or the toolkit refused it; `message`
  // is then left as it was, for the caller to handle or drop.
  bool Post(PostedMessage& message);
  // As Post, the body freed when the message was not posted.
  bool Post(unsigned message, std::any body = {});
  // As Post, but a message that the toolkit refuses is offered again after
  // a short pause for as long as the target stays: for a result that must
  // arrive, posted from a thread other than the window's, which empties its
  // queue meanwhile. False only when the target is gone.
  bool PostUntilTaken(unsigned message, std::any body);

  // A typed message: its body type names its number (Body::kNumber).
  template <typename Body>
  bool Post(Body body) {
    return Post(Body::kNumber, std::any(std::move(body)));
  }
  template <typename Body>
  bool PostUntilTaken(Body body) {
    return PostUntilTaken(Body::kNumber, std::any(std::move(body)));
  }

 private:
  mutable std::mutex mutex_;
  MessageSink* target_ = nullptr;
};

}  // namespace vantrel::ui
