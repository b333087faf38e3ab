// The Qt dialog as a whole: the window and its frame, its timers and
// posted messages (held back during a wait on its thread), its end, and the
// keys and events it sees before its controls do.
#include "ui/dialog/qt/qt_dialog.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QTimerEvent>
#include <algorithm>
#include <optional>

#include "ui/dialog/qt/app_icon.h"
#include "ui/dialog/qt/qt_presenters.h"
#include "ui/dialog/qt/qt_text.h"
#include "ui/dialog/qt/qt_thread_wait.h"
#include "ui/dialog/qt/qt_typing_rules.h"

namespace vantrel::ui {

// Carries a posted message through Qt's event queue, which delivers the
// events posted to one receiver in the order posted; without one, it only
// wakes the window to hand over what a thread wait held back.
class PostedMessageEvent : public QEvent {
 public:
  explicit PostedMessageEvent(std::optional<PostedMessage> posted)
      : QEvent(Type()), message(std::move(posted)) {}

  static QEvent::Type Type() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  std::optional<PostedMessage> message;
};

QtDialog::QtDialog(DialogHost& host) : host_(host) {
  // Sees every key before the control that has the focus does.
  qApp->installEventFilter(this);
}

QtDialog::~QtDialog() {
  qApp->removeEventFilter(this);
}

std::unique_ptr<DialogBackend> MakeDialogBackend(DialogHost& host) {
  return std::make_unique<QtDialog>(host);
}

QtDialog& QtDialogOf(const CDialogWindow& window) {
  return static_cast<QtDialog&>(window.Backend());
}

QFont QtFontOf(const FontRequest& request) {
  QString chosen;
  for (const std::string& name : request.names) {
    chosen = FromUtf8(name);
    if (QFontDatabase::hasFamily(chosen)) {
      break;
    }
  }
  QFont font(chosen);
  font.setPointSize(request.pointSize);
  return font;
}

bool QtDialog::Queue(PostedMessage& message) {
  // Qt's queue has no limit of its own: every post is taken.
  QCoreApplication::postEvent(this, new PostedMessageEvent(std::move(message)));
  return true;
}

void QtDialog::SetTitle(const std::string& title) {
  setWindowTitle(FromUtf8(title));
}

void QtDialog::UseDialogFrame() {
  // Exactly these hints (CustomizeWindowHint): a title bar with the system
  // menu and the close box, no minimise or maximise box on any platform.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
}

void QtDialog::ShowApplicationIcon() {
  if (icon_.isNull()) {
    icon_ = MakeApplicationIcon();
  }
  setWindowIcon(icon_);
}

Size QtDialog::ClientSize() const {
  return Size{width(), height()};
}

void QtDialog::FixClientSize(Size size) {
  setFixedSize(size.width, size.height);
}

void QtDialog::CentreOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) {
    return;
  }
  QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void QtDialog::ShowWindow() {
  show();
}

int QtDialog::RunModal() {
  return exec();
}

void QtDialog::End(int result) {
  done(result);
}

void QtDialog::done(int result) {
  if (ended_) {
    return;
  }
  ended_ = true;
  host_.OnDialogEnd();
  // The end of the handlers: what was posted and not handled is freed.
  held_.clear();
  heldTicks_.clear();
  QCoreApplication::removePostedEvents(this, PostedMessageEvent::Type());
  QDialog::done(result);
}

void QtDialog::SetTimer(int timerId, int periodMs) {
  KillTimer(timerId);
  timers_[timerId] = {startTimer(periodMs, Qt::PreciseTimer), periodMs};
}

void QtDialog::KillTimer(int timerId) {
  auto found = timers_.find(timerId);
  if (found != timers_.end()) {
    killTimer(found->second.qtTimer);
    timers_.erase(found);
  }
}

bool QtDialog::HasTimer(int timerId) const {
  return timers_.count(timerId) != 0;
}

int QtDialog::TimerPeriod(int timerId) const {
  auto found = timers_.find(timerId);
  return found == timers_.end() ? -1 : found->second.periodMs;
}

void QtDialog::FireTimer(int timerId) {
  host_.OnTimer(timerId);
}

void QtDialog::BeginThreadWait() {
  ++threadWaits_;
  BeginQtThreadWait(this);
}

void QtDialog::EndThreadWait() {
  EndQtThreadWait(this);
  --threadWaits_;
  if (threadWaits_ == 0 && (!held_.empty() || !heldTicks_.empty())) {
    // Handed over from the event loop the thread returns to, after the
    // handler that waited (or from a box that it shows).
    QCoreApplication::postEvent(this, new PostedMessageEvent(std::nullopt));
  }
}

std::shared_ptr<MessagePresenter> QtDialog::MessageBoxes() {
  return std::make_shared<QtMessagePresenter>();
}

std::shared_ptr<SaveFilePresenter> QtDialog::SaveDialogs() {
  return std::make_shared<QtSaveFilePresenter>();
}

bool QtDialog::BelongsToThisWindow(const QObject* object) const {
  auto* widget = qobject_cast<const QWidget*>(object);
  return widget != nullptr && widget->window() == this;
}

bool QtDialog::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (!BelongsToThisWindow(watched)) {
        break;
      }
      auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        return true;  // Enter neither presses a button nor closes the window
      }
      const CreatedControl* control = FindCreated(watched);
      if (control != nullptr && RefusesTypedKey(control->row.style, watched, *key)) {
        return true;
      }
      break;
    }
    case QEvent::InputMethod: {
      const CreatedControl* control = FindCreated(watched);
      if (control != nullptr &&
          RefusesCommittedText(control->row.style, watched,
                               static_cast<QInputMethodEvent*>(event)->commitString())) {
        return true;
      }
      break;
    }
    case QEvent::Show: {
      const CreatedControl* control = FindCreated(watched);
      if (control != nullptr && control->row.id != kNoId) {
        host_.OnControlShown(control->row.id);
      }
      break;
    }
    case QEvent::FocusOut: {
      const CreatedControl* control = FindCreated(watched);
      if (control != nullptr && control->row.kind == ControlKind::kEdit &&
          control->row.id != kNoId &&
          static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        host_.OnCommand(control->row.id, Notification::kKillFocus);
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void QtDialog::customEvent(QEvent* event) {
  if (event->type() != PostedMessageEvent::Type()) {
    QDialog::customEvent(event);
    return;
  }
  auto* posted = static_cast<PostedMessageEvent*>(event);
  if (ended_) {
    return;  // the body goes with the event
  }
  // Behind those held before it, so that the order stays the order posted.
  if (posted->message) {
    held_.push_back(std::move(*posted->message));
  }
  HandHeldOver();
}

void QtDialog::HandHeldOver() {
  while (threadWaits_ == 0 && !ended_ && !held_.empty()) {
    PostedMessage message = std::move(held_.front());
    held_.pop_front();
    host_.OnPostedMessage(message);
  }
  while (threadWaits_ == 0 && !ended_ && !heldTicks_.empty()) {
    const int timerId = *heldTicks_.begin();
    heldTicks_.erase(heldTicks_.begin());
    if (timers_.count(timerId) != 0) {
      host_.OnTimer(timerId);
    }
  }
}

void QtDialog::timerEvent(QTimerEvent* event) {
  for (const auto& [timerId, timer] : timers_) {
    if (timer.qtTimer == event->timerId()) {
      if (threadWaits_ > 0) {
        heldTicks_.insert(timerId);  // one tick once the wait is over
      } else {
        host_.OnTimer(timerId);
      }
      return;
    }
  }
  QDialog::timerEvent(event);
}

}  // namespace vantrel::ui
