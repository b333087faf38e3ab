// The application: starts the socket library, runs the main window modally
// until it is closed, and ends the program.
#pragma once

#include <functional>
#include <memory>

#include "hostnet/adapters.h"
#include "ui/dialog/message_box.h"

namespace vantrel::ui {

class CVantrelDlg;

class CVantrelApp {
 public:
  // What a front end that drives the window may add (the demo's screenshot).
  struct Hooks {
    std::shared_ptr<MessagePresenter> messages;       // replaces the message boxes
    std::function<void(CVantrelDlg&)> windowCreated;  // before the initialisation
    // Replaces the host's adapter list (a bench on a host without one).
    std::function<void(hostnet::AdapterList&)> enumerateAdapters;
    // Replaces the socket library's start (a test of its failure).
    std::function<bool()> startSocketLibrary;
  };

  // Returns the program's exit status: 1, with a line on stderr and no
  // window, when the socket library cannot be started.
  int Run(int& argc, char** argv, const Hooks& hooks = {});
};

}  // namespace vantrel::ui
