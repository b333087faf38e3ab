// What both runners of the window do around their toolkit's start: the start
// options and the socket library before it, the main window after it.
#pragma once

#include <optional>

#include "ui/vantrel_app.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::ui {

// The main window's environment: the command line's arguments (after the
// program's name) and the hooks' replacements, with the socket library
// started. Empty, after a line on stderr, when the library cannot start:
// the window could do nothing without it.
std::optional<DialogEnvironment> StartEnvironment(int argc, char** argv,
                                                  const CVantrelApp::Hooks& hooks);

// Runs the main window modally until it is closed. False, after a line on
// stderr and a message box, when the toolkit could not make the window.
bool RunMainWindow(DialogEnvironment environment, const CVantrelApp::Hooks& hooks);

}  // namespace vantrel::ui
