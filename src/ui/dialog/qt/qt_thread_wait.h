// The Qt side of an exchange on the window's thread (WindowThreadWait).
#pragma once

#include <QObject>
#include <QWidget>

namespace vantrel::ui {

// Repaints the window and shows the wait cursor.
void BeginQtThreadWait(QWidget* window);
// Restores the cursor and takes the events that arrived meanwhile, with
// the window's input dropped (the window holds back its own messages).
void EndQtThreadWait(QWidget* window);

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
