// A panel of the main window: a part of its controls with the routes of
// their events, the posted messages and the timers it handles. The window
// hands each event to its panels in turn; the first whose route matches
// takes it.
//
// A panel keeps three route tables, each a static function of its own:
//   CommandRoutes(): {control ID, Notification, handler} for clicks, list
//     selections and edits that lose the focus (Notification::kKillFocus);
//   MessageRoutes(): Route(&Panel::Handler) for each posted message, the
//     handler taking the message's body typed (see window_messages.h);
//   TimerRoutes(): {timer number, handler} for the window's timers.
// Adding a handler adds its declaration, its definition and one route, all
// in the panel's own files.
#pragma once

#include <functional>
#include <vector>

#include "ui/dialog/dialog_check.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/message_mailbox.h"

namespace vantrel::ui {

// The window's side of a panel.
class Panel {
 public:
  virtual ~Panel() = default;

  // Each returns true when the event was this panel's and it handled it.
  virtual bool HandleCommand(int id, Notification notification) = 0;
  virtual bool HandleMessage(PostedMessage& event) = 0;
  virtual bool HandleTimer(int timerId) = 0;
};

// The route tables and their walk, for a panel class P.
template <typename P>
class RoutedPanel : public Panel {
 public:
  struct CommandRoute {
    int id;
    Notification notification;
    void (P::*handler)(int id);
  };
  struct MessageRoute {
    unsigned message;
    std::function<void(P&, PostedMessage&)> deliver;
  };
  struct TimerRoute {
    int timerId;
    void (P::*handler)();
  };

  // The route of the message whose body the handler takes.
  template <typename Body>
  static MessageRoute Route(void (P::*handler)(Body& message)) {
    return {Body::kNumber, [handler](P& panel, PostedMessage& event) {
              // A body of another type under this number is a fault of its
              // poster: a debug build stops at it, a release build drops it.
              Body* body = event.BodyAs<Body>();
              if (CheckedCall(body != nullptr, "a route of a posted message",
                              "the body is of another type than the route takes, message",
                              static_cast<long>(event.message))) {
                (panel.*handler)(*body);
              }
            }};
  }

  bool HandleCommand(int id, Notification notification) final {
    for (const CommandRoute& route : P::CommandRoutes()) {
      if (route.id == id && route.notification == notification) {
        (Self().*route.handler)(id);
        return true;
      }
    }
    return false;
  }

  bool HandleMessage(PostedMessage& event) final {
    for (const MessageRoute& route : P::MessageRoutes()) {
      if (route.message == event.message) {
        route.deliver(Self(), event);
        return true;
      }
    }
    return false;
  }

  bool HandleTimer(int timerId) final {
    for (const TimerRoute& route : P::TimerRoutes()) {
      if (route.timerId == timerId) {
        (Self().*route.handler)();
        return true;
      }
    }
    return false;
  }

 private:
  P& Self() { return static_cast<P&>(*this); }
};

}  // namespace vantrel::ui
