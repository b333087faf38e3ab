// The test driver on Qt: QTest's mouse and key events on the real widgets
// of the window's QtDialog, and Qt's event loop for the waits.
#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <set>

#include "driver/list_entries.h"
#include "driver/ui_driver.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui::testing {

namespace {

// Near the top left corner: on a check box or radio button's indicator.
const QPoint kClickPoint(6, 6);

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

Qt::Key QtKeyOf(Key key) {
  switch (key) {
    case Key::kTab:
    case Key::kShiftTab:
      return Qt::Key_Tab;
    case Key::kLeft:
      return Qt::Key_Left;
    case Key::kRight:
      return Qt::Key_Right;
    case Key::kUp:
      return Qt::Key_Up;
    case Key::kDown:
      return Qt::Key_Down;
    case Key::kEscape:
      return Qt::Key_Escape;
    case Key::kEnter:
      return Qt::Key_Return;
    case Key::kDelete:
      return Qt::Key_Delete;
    case Key::kSpace:
      return Qt::Key_Space;
  }
  return Qt::Key_unknown;
}

// Ctrl and a letter, with the control character a keyboard gives for it as
// its text (QTest would give the letter itself, which an edit's rule for
// typed characters would then refuse).
void PressShortcut(QWidget* widget, Qt::Key letter) {
  const QString text(QChar(static_cast<char16_t>(letter - Qt::Key_A + 1)));
  QTest::sendKeyEvent(QTest::Press, widget, letter, text, Qt::ControlModifier);
  QTest::sendKeyEvent(QTest::Release, widget, letter, text, Qt::ControlModifier);
}

// Runs `look` on the next modal window of type T once it shows, from the
// event loop of whoever opened it.
template <typename T>
void WhenShown(std::function<void(T&)> look) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, look] {
    if (auto* shown = qobject_cast<T*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      look(*shown);
    }
  });
  timer->start();
}

QMessageBox::StandardButton QtButtonOf(MessageAnswer answer) {
  switch (answer) {
    case MessageAnswer::kOk:
      return QMessageBox::Ok;
    case MessageAnswer::kCancel:
      return QMessageBox::Cancel;
    case MessageAnswer::kYes:
      return QMessageBox::Yes;
    case MessageAnswer::kNo:
      return QMessageBox::No;
  }
  return QMessageBox::NoButton;
}

// Types each character as a key that gives it; QTest names keys for ASCII
// characters only, the rest come as keys of no name with their text.
void TypeCharacters(QWidget* widget, const QString& text) {
  for (QChar c : text) {
    if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
      QTest::keyClick(widget, Qt::Key_Return);  // the key a line break comes from
    } else if (c.unicode() < 0x80) {
      QTest::keyClick(widget, c.toLatin1());
    } else {
      QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
      QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
  }
}

class QtUiDriver : public UiDriver {
 public:
  explicit QtUiDriver(CDialogWindow& window) : dialog_(QtDialogOf(window)) {}

  bool Click(int id) override {
    QWidget* widget = Reachable(id);
    if (widget == nullptr) {
      return false;
    }
    QTest::mouseClick(widget, Qt::LeftButton, {}, kClickPoint);
    return true;
  }

  bool QueueClick(int id) override {
    QWidget* widget = Reachable(id);
    if (widget == nullptr) {
      return false;
    }
    const QPointF local(kClickPoint);
    const QPointF global = widget->mapToGlobal(local);
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonPress, local, global, Qt::LeftButton,
                                Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(
        widget, new QMouseEvent(QEvent::MouseButtonRelease, local, global, Qt::LeftButton,
                                Qt::NoButton, Qt::NoModifier));
    return true;
  }

  bool TypeText(int id, const std::string& text) override {
    if (!Click(id)) {
      return false;
    }
    QWidget* edit = dialog_.Control(id);
    PressShortcut(edit, Qt::Key_A);
    QTest::keyClick(edit, Qt::Key_Delete);
    TypeCharacters(edit, FromUtf8(text));
    return true;
  }

  void TypeKeys(const std::string& text) override { TypeCharacters(KeyTarget(), FromUtf8(text)); }

  bool Paste(int id, const std::string& text) override {
    if (!Click(id)) {
      return false;
    }
    QApplication::clipboard()->setText(FromUtf8(text));
    QWidget* edit = dialog_.Control(id);
    PressShortcut(edit, Qt::Key_A);
    PressShortcut(edit, Qt::Key_V);
    return true;
  }

  void PressKey(Key key) override {
    QTest::keyClick(KeyTarget(), QtKeyOf(key),
                    key == Key::kShiftTab ? Qt::ShiftModifier : Qt::NoModifier);
  }

  void FocusControl(int id) override {
    if (QWidget* widget = dialog_.Control(id)) {
      widget->setFocus(Qt::TabFocusReason);
    }
  }

  bool ActivateWindow() override {
    other_.reset();
    dialog_.activateWindow();
    return QTest::qWaitForWindowActive(&dialog_);
  }

  bool DeactivateWindow() override {
    other_ = std::make_unique<QWidget>();
    other_->resize(50, 50);
    other_->show();
    other_->activateWindow();
    return QTest::qWaitForWindowActive(other_.get()) &&
           QTest::qWaitFor([this] { return !dialog_.isActiveWindow(); });
  }

  void CloseWindow() override {
    // Esc on the window's focused control, as the operator's key.
    QTest::keyClick(KeyTarget(), Qt::Key_Escape);
  }

  void AnswerNextMessageBox(MessageAnswer answer, SeenMessageBox* seen) override {
    QWidget* window = &dialog_;
    WhenShown<QMessageBox>([window, answer, seen](QMessageBox& box) {
      seen->shown = true;
      seen->ownedByWindow = box.parentWidget() == window;
      seen->caption = box.windowTitle().toStdString();
      seen->buttons = static_cast<int>(box.buttons().size());
      seen->hasIcon = box.icon() != QMessageBox::NoIcon || !box.iconPixmap().isNull();
      if (QAbstractButton* button = box.button(QtButtonOf(answer))) {
        button->click();
      } else {
        box.reject();
      }
    });
  }

  void AnswerNextSaveDialog(const std::string& path, std::string* proposed) override {
    WhenShown<QFileDialog>([path, proposed](QFileDialog& dialog) {
      if (auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        *proposed = name->text().toStdString();
      }
      if (path.empty()) {
        dialog.reject();
        return;
      }
      dialog.selectFile(FromUtf8(path));
      if (auto* buttons = dialog.findChild<QDialogButtonBox*>()) {
        buttons->button(QDialogButtonBox::Save)->click();
      }
    });
  }

  bool IsWindowShown() const override { return dialog_.isVisible(); }

  bool IsShown(int id) const override {
    QWidget* widget = dialog_.Control(id);
    return widget != nullptr && widget->isVisible();
  }

  bool IsEnabled(int id) const override {
    QWidget* widget = dialog_.Control(id);
    return widget != nullptr && widget->isEnabled();
  }

  std::string Text(int id) const override {
    if (auto* pane = dialog_.ControlAs<QPlainTextEdit>(id)) {
      return pane->toPlainText().toStdString();
    }
    return dialog_.ControlText(id);
  }

  bool IsChecked(int id) const override { return dialog_.IsChecked(id); }

  std::vector<std::string> ListEntries(int id) const override { return ListEntriesOf(dialog_, id); }

  int ListSelection(int id) const override { return dialog_.ListSelection(id); }

  // The window's own focus: the control that has the keyboard focus while
  // the window is active, and gets it back when it is again.
  int FocusedControl() const override { return dialog_.IdOf(dialog_.focusWidget()); }

  BusyBarState BusyBar(int id) const override {
    BusyBarState state;
    if (auto* bar = dialog_.ControlAs<QProgressBar>(id)) {
      state.minimum = bar->minimum();
      state.maximum = bar->maximum();
      state.value = bar->maximum() == 0 ? 0 : bar->value();
      state.text = dialog_.BusyText(id);
    }
    return state;
  }

  Rect ControlRect(int id) const override { return dialog_.ControlRect(id); }

  Size WindowSize() const override { return Size{dialog_.width(), dialog_.height()}; }

  // The hints Qt passes on to the window system. Without CustomizeWindowHint
  // the window system chooses the boxes itself, and any may show.
  WindowFrame Frame() const override {
    const Qt::WindowFlags flags = dialog_.windowFlags();
    WindowFrame frame;
    const bool exact = flags.testFlag(Qt::CustomizeWindowHint);
    frame.title = !exact || flags.testFlag(Qt::WindowTitleHint);
    frame.systemMenu = !exact || flags.testFlag(Qt::WindowSystemMenuHint);
    frame.closeBox = !exact || flags.testFlag(Qt::WindowCloseButtonHint);
    frame.minimiseBox = !exact || flags.testFlag(Qt::WindowMinimizeButtonHint);
    frame.maximiseBox = !exact || flags.testFlag(Qt::WindowMaximizeButtonHint);
    frame.sizable = dialog_.minimumSize() != dialog_.maximumSize();
    return frame;
  }

  std::vector<int> TabOrder() const override {
    std::vector<QWidget*> stops;
    std::set<QWidget*> isStop;
    for (const CreatedControl& control : dialog_.Controls()) {
      if (control.widget->focusPolicy() & Qt::TabFocus) {
        stops.push_back(control.widget);
        isStop.insert(control.widget);
      }
    }
    std::vector<int> order;
    if (stops.empty()) {
      return order;
    }
    // Qt's own focus chain from the first tab stop round to it again.
    QWidget* current = stops.front();
    do {
      order.push_back(dialog_.IdOf(current));
      QWidget* next = current->nextInFocusChain();
      while (isStop.count(next) == 0 && next != current) {
        next = next->nextInFocusChain();
      }
      current = next;
    } while (current != stops.front() && order.size() <= stops.size());
    return order;
  }

  bool IsWaitCursorShown() const override { return QApplication::overrideCursor() != nullptr; }

  bool SavePicture(const std::string& path) const override {
    return dialog_.grab().toImage().save(FromUtf8(path), "PNG");
  }

  void RunPendingEvents() override { QCoreApplication::processEvents(); }

  bool WaitFor(const std::function<bool()>& condition, int timeoutMs) override {
    return QTest::qWaitFor(condition, timeoutMs);
  }

  void Pause(int ms) override { QTest::qWait(ms); }

  void FireTimer(int timerId) override { dialog_.FireTimer(timerId); }

  int TimerPeriod(int timerId) const override { return dialog_.TimerPeriod(timerId); }

 private:
  // Where a key goes: the control with the focus, else the window.
  QWidget* KeyTarget() const {
    QWidget* focused = dialog_.focusWidget();
    return focused != nullptr ? focused : &dialog_;
  }

  // The control, when the operator can click it.
  QWidget* Reachable(int id) const {
    QWidget* widget = dialog_.Control(id);
    if (widget == nullptr || !widget->isVisible() || !widget->isEnabled()) {
      return nullptr;
    }
    return widget;
  }

  QtDialog& dialog_;
  // The other window made active by DeactivateWindow.
  std::unique_ptr<QWidget> other_;
};

}  // namespace

std::unique_ptr<UiDriver> MakeUiDriver(CDialogWindow& window) {
  return std::make_unique<QtUiDriver>(window);
}

}  // namespace vantrel::ui::testing
