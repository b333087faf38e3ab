#include "ui/dialog/qt/qt_dialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegion>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextCursor>
#include <QTimerEvent>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/qt/app_icon.h"
#include "ui/dialog/qt/busy_bar_style.h"
#include "ui/dialog/qt/qt_presenters.h"
#include "ui/dialog/qt/qt_thread_wait.h"
#include "ui/dialog/qt/single_line_validator.h"

namespace vantrel::ui {

namespace {

// A rectangle in pixels as Qt places widgets.
QRect QRectOf(const Rect& rect) {
  return QRect(rect.x, rect.y, rect.width, rect.height);
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

bool IsDigitsOnly(const QString& text) {
  for (QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
      return false;
    }
  }
  return true;
}

// A typed character that a digits-only edit refuses. Control characters
// (backspace, the clipboard shortcuts) pass, as does everything the program
// sets itself.
bool IsTypedNonDigit(const QKeyEvent& key) {
  QString text = key.text();
  if (text.isEmpty() || !text.at(0).isPrint()) {
    return false;
  }
  return !IsDigitsOnly(text);
}

// A sign, then digits; both may be missing.
bool IsSignedDigits(const QString& text) {
  const qsizetype digitsFrom =
      !text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) ? 1
                                                                                                : 0;
  return IsDigitsOnly(text.sliced(digitsFrom));
}

// The edit's text as it would be with `typed` typed into it now: over the
// selection, or at the cursor.
QString TextAfterTyping(const QLineEdit& edit, const QString& typed) {
  QString text = edit.text();
  if (edit.hasSelectedText()) {
    return text.replace(edit.selectionStart(), edit.selectedText().size(), typed);
  }
  return text.insert(edit.cursorPosition(), typed);
}

// Whether a signed-digits edit refuses what is typed into it.
bool RefusesSignedTyping(QObject* watched, const QString& typed) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit == nullptr || typed.isEmpty() || !typed.at(0).isPrint()) {
    return false;  // control characters pass, as in a digits-only edit
  }
  return !IsSignedDigits(TextAfterTyping(*edit, typed));
}

// A radio group is one tab stop, at its checked button, whoever checked it
// (the operator or the program). A group without a tab stop stays without.
void MoveGroupTabStopTo(QAbstractButton& checked) {
  QButtonGroup* group = checked.group();
  if (group == nullptr) {
    return;
  }
  const QList<QAbstractButton*> buttons = group->buttons();
  bool hasTabStop = false;
  for (const QAbstractButton* button : buttons) {
    hasTabStop = hasTabStop || (button->focusPolicy() & Qt::TabFocus);
  }
  if (!hasTabStop) {
    return;
  }
  for (QAbstractButton* button : buttons) {
    const int policy = button->focusPolicy();
    button->setFocusPolicy(static_cast<Qt::FocusPolicy>(
        &checked == button ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
  }
}

Qt::Alignment LabelAlignment(unsigned style) {
  if (style & kCentre) {
    return Qt::AlignCenter;
  }
  if (style & kCentreVertically) {
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

// Carries a posted message through Qt's event queue, which delivers the
// events posted to one receiver in the order posted.
class PostedMessageEvent : public QEvent {
 public:
  explicit PostedMessageEvent(PostedMessage posted) : QEvent(Type()), message(std::move(posted)) {}

  static QEvent::Type Type() {
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }

  PostedMessage message;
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

void QtDialog::Queue(PostedMessage message) {
  QCoreApplication::postEvent(this, new PostedMessageEvent(std::move(message)));
}

void QtDialog::CreateControls(const ControlRow* table, std::size_t count,
                              const FontRequest& request) {
  const QFont font = QtFontOf(request);
  setFont(font);
  units_ = DialogUnitsOf(font);
  // Every control that can take the focus has its place in the focus chain
  // in table order, tab stop or not: a radio button that becomes its group's
  // tab stop later is then reached in its own place.
  QWidget* previousFocusable = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = table[i];
    QWidget* widget = CreateWidget(row);
    widget->setGeometry(QRectOf(units_.ToPixels(row.x, row.y, row.width, ShownHeight(row))));
    if (row.style & kTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (previousFocusable != nullptr) {
        QWidget::setTabOrder(previousFocusable, widget);
      }
      previousFocusable = widget;
    }
    widget->setVisible(!(row.style & kHidden));
    if (row.id != kNoId) {
      byId_[row.id] = controls_.size();
    }
    controls_.push_back(CreatedControl{row, widget, RightLimitOf(row, table, count, units_)});
    FitToText(controls_.back());
  }
}

void QtDialog::FitToText(const CreatedControl& control) {
  const ControlRow& row = control.row;
  QRect rect = QRectOf(units_.ToPixels(row.x, row.y, row.width, ShownHeight(row)));
  int needed = 0;
  if (row.kind == ControlKind::kLabel && !(row.style & (kCentre | kSunken))) {
    auto* label = static_cast<QLabel*>(control.widget);
    needed = TextWidth(*label, label->text());
  } else if (row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kRadioButton) {
    needed = control.widget->sizeHint().width();
  } else if (row.kind == ControlKind::kDropDownList) {
    needed = WidthForEntries(*static_cast<QComboBox*>(control.widget));
  } else if (row.kind != ControlKind::kDisplay) {
    return;
  }
  rect.setWidth(std::max(rect.width(), std::min(needed, control.rightLimit - rect.x())));
  if (row.kind == ControlKind::kLabel || row.kind == ControlKind::kDisplay) {
    // Dialog units follow the font's em. A font whose line is higher than
    // its em (a Japanese font in place of the designed one) gets its whole
    // line: the label grows as much up as down, its text centred where the
    // table puts it.
    int extra = control.widget->fontMetrics().height() - rect.height();
    if (extra > 0) {
      rect.adjust(0, -(extra / 2), 0, extra - extra / 2);
    }
  }
  if (rect == control.widget->geometry()) {
    return;
  }
  control.widget->setGeometry(rect);
  UpdatePaneMasks(control.pane);
}

int QtDialog::TextWidth(const QWidget& widget, const QString& text) {
  // Measuring a text shapes it, the largest part of showing a unit's
  // settings; labels and lists take the same few texts on every connect.
  if (widget.font() != font()) {
    return widget.fontMetrics().horizontalAdvance(text);
  }
  auto known = textWidths_.constFind(text);
  if (known != textWidths_.constEnd()) {
    return *known;
  }
  const int width = widget.fontMetrics().horizontalAdvance(text);
  textWidths_.insert(text, width);
  return width;
}

int QtDialog::WidthForEntries(QComboBox& list) {
  int textWidth = 0;
  for (int i = 0; i < list.count(); ++i) {
    textWidth = std::max(textWidth, TextWidth(list, list.itemText(i)));
  }
  // What the style takes around the text (frame, arrow).
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = false;
  int textRoom =
      list.style()
          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
          .width();
  return list.width() - textRoom + textWidth;
}

QWidget* QtDialog::CreateWidget(const ControlRow& row) {
  QString text = QString::fromUtf8(row.text);
  int id = row.id;
  switch (row.kind) {
    case ControlKind::kLabel:
    case ControlKind::kDisplay: {
      auto* label = new QLabel(text, this);
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(LabelAlignment(row.style));
      if (row.style & kSunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      }
      return label;
    }
    case ControlKind::kEdit: {
      if (row.style & kMultiLine) {
        auto* edit = new QPlainTextEdit(text, this);
        edit->setReadOnly(row.style & kReadOnly);
        edit->setVerticalScrollBarPolicy((row.style & kVerticalScroll) ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAsNeeded);
        edit->setUndoRedoEnabled(false);
        return edit;
      }
      auto* edit = new QLineEdit(text, this);
      edit->setReadOnly(row.style & kReadOnly);
      edit->setValidator(new SingleLineValidator(edit));
      return edit;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(this);
      list->setEditable(false);
      connect(list, &QComboBox::activated, this,
              [this, id](int) { host_.OnCommand(id, Notification::kSelectionChanged); });
      return list;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, this);
      button->setAutoDefault(false);
      button->setDefault(false);
      connect(button, &QPushButton::clicked, this,
              [this, id] { host_.OnCommand(id, Notification::kClicked); });
      return button;
    }
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(text, this);
      connect(box, &QCheckBox::clicked, this,
              [this, id] { host_.OnCommand(id, Notification::kClicked); });
      return box;
    }
    case ControlKind::kRadioButton: {
      auto* radio = new QRadioButton(text, this);
      radio->setAutoExclusive(false);
      if ((row.style & kGroupStart) || radioGroup_ == nullptr) {
        radioGroup_ = new QButtonGroup(this);
        radioGroup_->setExclusive(true);
      }
      radioGroup_->addButton(radio);
      connect(radio, &QRadioButton::toggled, this, [radio](bool checked) {
        if (checked) {
          MoveGroupTabStopTo(*radio);
        }
      });
      connect(radio, &QRadioButton::clicked, this,
              [this, id] { host_.OnCommand(id, Notification::kClicked); });
      return radio;
    }
    case ControlKind::kGroupBox:
      return new QGroupBox(text, this);
    case ControlKind::kSeparator: {
      auto* line = new QFrame(this);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(this);
      bar->setTextVisible(false);
      // Blocks that run across, as the marquee of the designed window does.
      // Fusion's striped bar takes forty times as long to paint (0.58 against
      // 0.014 ms), and the bar is painted during every connect, write and
      // fetch.
      if (bar->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) {
        if (QStyle* blocks = MakeBusyBarStyle()) {
          blocks->setParent(bar);
          bar->setStyle(blocks);
        }
      }
      return bar;
    }
  }
  return new QWidget(this);
}

void QtDialog::SetClientSizeInUnits(int width, int height) {
  resize(units_.ToPixelsX(width), units_.ToPixelsY(height));
}

QWidget* QtDialog::Control(int id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : controls_[found->second].widget;
}

void QtDialog::ShowControl(int id, bool show) {
  if (QWidget* widget = Control(id)) {
    widget->setVisible(show);
  }
}

int QtDialog::CreatePane(std::span<const int> ids, int within) {
  QWidget* parent = within >= 0 ? panes_[within].widget : this;
  auto* pane = new QWidget(parent);
  pane->setGeometry(rect());
  const int number = static_cast<int>(panes_.size());
  panes_.push_back(Pane{pane, within});
  // In table order, so that a group box stays under the controls it frames.
  // The window stays the same, and with it the focus chain (the tab order).
  for (CreatedControl& control : controls_) {
    if (control.row.id == kNoId || std::find(ids.begin(), ids.end(), control.row.id) == ids.end()) {
      continue;
    }
    const bool hidden = control.widget->isHidden();
    control.widget->setParent(pane);
    control.widget->setVisible(!hidden);
    control.pane = number;
  }
  UpdatePaneMasks(number);
  pane->show();
  return number;
}

int QtDialog::PaneOf(int id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? -1 : controls_[found->second].pane;
}

void QtDialog::ShowPane(int pane, bool show) {
  if (pane >= 0 && pane < static_cast<int>(panes_.size())) {
    panes_[pane].widget->setVisible(show);
  }
}

bool QtDialog::IsWithin(int pane, int outer) const {
  for (; pane >= 0; pane = panes_[pane].within) {
    if (pane == outer) {
      return true;
    }
  }
  return false;
}

void QtDialog::UpdatePaneMasks(int innermost) {
  for (int pane = innermost; pane >= 0; pane = panes_[pane].within) {
    QRegion region;
    for (const CreatedControl& control : controls_) {
      if (IsWithin(control.pane, pane)) {
        region += control.widget->geometry();
      }
    }
    if (region.isEmpty()) {
      // No control yet: a point outside the pane, as an empty mask would
      // be no mask and take every click.
      region = QRegion(-1, -1, 1, 1);
    }
    panes_[pane].widget->setMask(region);
  }
}

void QtDialog::resizeEvent(QResizeEvent* event) {
  for (const Pane& pane : panes_) {
    pane.widget->setGeometry(QRect(QPoint(0, 0), event->size()));
  }
  QDialog::resizeEvent(event);
}

void QtDialog::EnableControl(int id, bool enable) {
  if (QWidget* widget = Control(id)) {
    widget->setEnabled(enable);
  }
}

void QtDialog::SetControlText(int id, const std::string& text) {
  QWidget* widget = Control(id);
  QString shown = FromUtf8(text);
  // A text that is already there is left alone: nothing to lay out or draw.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text() != shown) {
      label->setText(shown);
      FitToText(controls_[byId_.at(id)]);
    }
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    if (button->text() != shown) {
      button->setText(shown);
      FitToText(controls_[byId_.at(id)]);
    }
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(shown);
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    auto given = givenBytes_.find(id);
    if (given != givenBytes_.end() && given->second.first == text && edit->text() == shown) {
      return;
    }
    edit->setText(shown);
    givenBytes_[id] = {text, shown};
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    pane->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    pane->ensureCursorVisible();
  }
}

std::string QtDialog::ControlText(int id) const {
  QWidget* widget = Control(id);
  QString shown;
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    shown = label->text();
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    shown = button->text();
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    shown = group->title();
  } else if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    shown = edit->text();
    auto given = givenBytes_.find(id);
    if (given != givenBytes_.end() && given->second.second == shown) {
      return given->second.first;
    }
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    shown = pane->toPlainText();
  }
  return shown.toStdString();
}

void QtDialog::SetControlFont(int id, const FontRequest& font) {
  auto found = byId_.find(id);
  if (found == byId_.end()) {
    return;
  }
  controls_[found->second].widget->setFont(QtFontOf(font));
  FitToText(controls_[found->second]);
}

bool QtDialog::IsChecked(int id) const {
  auto* button = ControlAs<QAbstractButton>(id);
  return button != nullptr && button->isChecked();
}

void QtDialog::SetChecked(int id, bool checked) {
  auto* button = ControlAs<QAbstractButton>(id);
  if (button == nullptr) {
    return;
  }
  QButtonGroup* group = button->group();
  if (!checked && group != nullptr && group->exclusive()) {
    // An exclusive group refuses to clear its one checked button directly.
    group->setExclusive(false);
    button->setChecked(false);
    group->setExclusive(true);
    return;
  }
  button->setChecked(checked);
}

int QtDialog::AddListEntry(int id, const std::string& text, int entryData) {
  auto* list = ControlAs<QComboBox>(id);
  if (list == nullptr) {
    return -1;
  }
  QString entry = FromUtf8(text);
  int position = list->count();
  auto found = byId_.find(id);
  if (found != byId_.end() && (controls_[found->second].row.style & kSorted)) {
    position = 0;
    while (position < list->count() &&
           QString::compare(list->itemText(position), entry, Qt::CaseInsensitive) <= 0) {
      ++position;
    }
  }
  list->insertItem(position, entry, entryData);
  if (list->count() == 1) {
    list->setCurrentIndex(-1);  // adding an entry selects nothing
  }
  FitToText(controls_[found->second]);
  return position;
}

void QtDialog::ClearList(int id) {
  if (auto* list = ControlAs<QComboBox>(id)) {
    list->clear();
    FitToText(controls_[byId_.at(id)]);
  }
}

void QtDialog::SetListEntries(int id, const std::vector<std::string>& entries) {
  auto* list = ControlAs<QComboBox>(id);
  if (list == nullptr) {
    return;
  }
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) {
    same = list->itemText(i) == FromUtf8(entries[static_cast<std::size_t>(i)]);
  }
  if (same) {
    return;
  }
  ClearList(id);
  for (const std::string& entry : entries) {
    AddListEntry(id, entry, 0);
  }
}

void QtDialog::SelectListEntry(int id, int index) {
  if (auto* list = ControlAs<QComboBox>(id)) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  }
}

int QtDialog::ListSelection(int id) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? -1 : list->currentIndex();
}

int QtDialog::ListCount(int id) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? 0 : list->count();
}

std::string QtDialog::ListEntryText(int id, int index) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? std::string() : list->itemText(index).toStdString();
}

int QtDialog::ListEntryData(int id, int index) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? 0 : list->itemData(index).toInt();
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

bool QtDialog::IsControlShown(int id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && !widget->isHidden();
}

bool QtDialog::IsControlVisible(int id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && widget->isVisible();
}

bool QtDialog::IsControlEnabled(int id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && widget->isEnabled();
}

Rect QtDialog::ControlRect(int id) const {
  QWidget* widget = Control(id);
  if (widget == nullptr) {
    return Rect{};
  }
  const QRect rect(widget->mapTo(this, QPoint(0, 0)), widget->size());
  return Rect{rect.x(), rect.y(), rect.width(), rect.height()};
}

void QtDialog::AppendControlText(int id, const std::string& text) {
  auto* pane = ControlAs<QPlainTextEdit>(id);
  if (pane == nullptr) {
    return;
  }
  QString shown = FromUtf8(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QTextCursor cursor = pane->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(shown);
  pane->setTextCursor(cursor);
  pane->ensureCursorVisible();
}

void QtDialog::FocusControl(int id) {
  if (QWidget* widget = Control(id)) {
    widget->setFocus();
  }
}

int QtDialog::FocusedControl() const {
  return IdOf(focusWidget());
}

int QtDialog::IdOf(const QWidget* widget) const {
  const CreatedControl* control = FindCreated(widget);
  return control == nullptr || control->row.id == kNoId ? -1 : control->row.id;
}

void QtDialog::SetBusyRange(int id, int minimum, int maximum) {
  if (auto* bar = ControlAs<QProgressBar>(id)) {
    bar->setRange(minimum, maximum);
  }
}

int QtDialog::BusyMaximum(int id) const {
  auto* bar = ControlAs<QProgressBar>(id);
  return bar == nullptr ? 0 : bar->maximum();
}

void QtDialog::SetBusyValue(int id, int value) {
  if (auto* bar = ControlAs<QProgressBar>(id)) {
    bar->setValue(value);
  }
}

int QtDialog::BusyValue(int id) const {
  auto* bar = ControlAs<QProgressBar>(id);
  return bar == nullptr ? 0 : bar->value();
}

void QtDialog::ShowBusyCount(int id, bool show) {
  auto* bar = ControlAs<QProgressBar>(id);
  if (bar == nullptr) {
    return;
  }
  if (show) {
    bar->setFormat(QStringLiteral("%v / %m 件"));
  }
  bar->setTextVisible(show);
}

std::string QtDialog::BusyText(int id) const {
  auto* bar = ControlAs<QProgressBar>(id);
  return bar == nullptr || !bar->isTextVisible() ? std::string() : bar->text().toStdString();
}

void QtDialog::FireTimer(int timerId) {
  host_.OnTimer(timerId);
}

void QtDialog::BeginThreadWait() {
  BeginQtThreadWait(this);
}

void QtDialog::EndThreadWait() {
  EndQtThreadWait(this);
}

std::shared_ptr<MessagePresenter> QtDialog::MessageBoxes() {
  return std::make_shared<QtMessagePresenter>();
}

std::shared_ptr<SaveFilePresenter> QtDialog::SaveDialogs() {
  return std::make_shared<QtSaveFilePresenter>();
}

void QtDialog::done(int result) {
  host_.OnDialogEnd();
  QDialog::done(result);
}

const CreatedControl* QtDialog::FindCreated(const QObject* object) const {
  for (const CreatedControl& control : controls_) {
    if (control.widget == object) {
      return &control;
    }
  }
  return nullptr;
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
      if (control != nullptr && (control->row.style & kDigitsOnly) && IsTypedNonDigit(*key)) {
        return true;
      }
      if (control != nullptr && (control->row.style & kSignedDigits) &&
          RefusesSignedTyping(watched, key->text())) {
        return true;
      }
      break;
    }
    case QEvent::InputMethod: {
      const CreatedControl* control = FindCreated(watched);
      if (control != nullptr && (control->row.style & kDigitsOnly) &&
          !IsDigitsOnly(static_cast<QInputMethodEvent*>(event)->commitString())) {
        return true;
      }
      if (control != nullptr && (control->row.style & kSignedDigits) &&
          RefusesSignedTyping(watched, static_cast<QInputMethodEvent*>(event)->commitString())) {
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
  if (event->type() == PostedMessageEvent::Type()) {
    host_.OnPostedMessage(static_cast<PostedMessageEvent*>(event)->message);
    return;
  }
  QDialog::customEvent(event);
}

void QtDialog::timerEvent(QTimerEvent* event) {
  for (const auto& [timerId, timer] : timers_) {
    if (timer.qtTimer == event->timerId()) {
      host_.OnTimer(timerId);
      return;
    }
  }
  QDialog::timerEvent(event);
}

}  // namespace vantrel::ui
