// An exchange that runs on the window's thread and blocks it (the buzzer
// test, the log delete, the clock sync and the clock read). Made while it
// runs: the window is repainted first, so a message box just closed is gone
// from the screen; the wait cursor shows until the exchange ends; and the
// input that reached the window meanwhile is dropped at the end, so a click
// made while the window could not answer does nothing twice.
#pragma once

#include <QObject>
#include <QWidget>

namespace vantrel::ui {

class WindowThreadWait {
 public:
  explicit WindowThreadWait(QWidget* window);
  ~WindowThreadWait();
  WindowThreadWait(const WindowThreadWait&) = delete;
  WindowThreadWait& operator=(const WindowThreadWait&) = delete;

 private:
  QWidget* window_;
};

// Drops the operator's input (keys, mouse, wheel, touch, context menu) aimed
// at one window or its controls; other windows (a message box) keep theirs.
class WindowInputDropper : public QObject {
 public:
  explicit WindowInputDropper(QWidget* window) : window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* window_;
};

}  // namespace vantrel::ui
