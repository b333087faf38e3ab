// Helpers for the Qt tests of the window: the window under test of the
// behaviour tests, with its Qt widgets at hand.
#pragma once

#include <QWidget>
#include <functional>

#include "behaviour/window_under_test.h"
#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui::testing {

// The control's Qt widget of the window under test.
template <typename T>
T* WidgetOf(WindowUnderTest& fixture, int id) {
  return QtDialogOf(fixture.window()).ControlAs<T>(id);
}

// Keeps the event loop running until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, int timeoutMs = 20000);

}  // namespace vantrel::ui::testing
