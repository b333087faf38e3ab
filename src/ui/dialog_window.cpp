/*
 * Builds a Qt dialog from a table of rows in dialog units and lets the program address its
 * controls by id. CreateControls comes first: it derives the units from the font and fills the
 * list and index in which later calls find a control. Operator actions come back through
 * OnCommand, from Qt signals and from an application-wide event filter that also refuses unwanted
 * keys; timers and posted messages have handlers of their own. New label texts, fonts and list
 * entries go through FitToText, which resizes the control and updates the masks of its panes.
 */
#include "ui/dialog_window.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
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
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimerEvent>
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "ui/single_line_validator.h"

namespace vantrel::ui {

namespace {

// The closed height of a drop-down list; the table's height includes the
// opened list.
constexpr int kClosedListHeight = 14;

// The height a control takes on the window; a drop-down list's closed height.
int ShownHeight(const ControlRow& row) {
  // A list given 60 units for its opened state takes 14 when closed. Placing and the search for
  // neighbours both use this height, or controls under the opened part would count as beside the
  // list.
  return row.kind == ControlKind::kDropDownList ? std::min(row.height, kClosedListHeight)
                                                : row.height;
}

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// True for an empty text. Only ASCII digits count, so full-width digits from a Japanese input
// method are refused.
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
  // "", "-" and "+12" pass, "1-" and "--1" do not. A lone sign has to pass, since it is all the
  // edit holds after the first key of a negative number.
  const qsizetype digitsFrom =
      !text.isEmpty() && (text.front() == QLatin1Char('+') || text.front() == QLatin1Char('-')) ? 1
                                                                                                : 0;
  return IsDigitsOnly(text.sliced(digitsFrom));
}

// The edit's text as it would be with `typed` typed into it now: over the
// selection, or at the cursor.
QString TextAfterTyping(const QLineEdit& edit, const QString& typed) {
  QString text = edit.text();
  // With "120" in the edit, "-" typed at position 0 gives "-120", which is accepted, and at
  // position 1 gives "1-20", which is refused. Typed over the whole text selected, it gives "-".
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
  // Only the TabFocus bit moves; the rest of each policy stays, so the other buttons still take
  // the focus by a click.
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

// The result holds at most 4095 bytes: vsnprintf cuts longer output but returns the full length,
// so the text is taken up to the buffer's NUL and not by that length.
std::string FormatText(const char* format, ...) {
  char buffer[4096];
  va_list args;
  va_start(args, format);
  int length = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (length < 0) {
    return std::string();
  }
  return std::string(buffer);
}

CDialogWindow::CDialogWindow(QWidget* parent)
    : QDialog(parent),
      mailbox_(std::make_shared<MessageMailbox>()),
      messages_(std::make_shared<QtMessagePresenter>()) {
  mailbox_->SetTarget(this);
  // Sees every key before the control that has the focus does.
  qApp->installEventFilter(this);
}

// Both links are cut before the base class deletes the child controls; events caused by their
// going would otherwise reach this object when its own members are already gone.
CDialogWindow::~CDialogWindow() {
  mailbox_->ClearTarget();
  qApp->removeEventFilter(this);
}

void CDialogWindow::CreateControls(const ControlRow* table, std::size_t count, const QFont& font) {
  setFont(font);
  units_ = DialogUnitsOf(font);
  // Every control that can take the focus has its place in the focus chain
  // in table order, tab stop or not: a radio button that becomes its group's
  // tab stop later is then reached in its own place.
  QWidget* previousFocusable = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = table[i];
    QWidget* widget = CreateWidget(row);
    widget->setGeometry(units_.ToPixels(row.x, row.y, row.width, ShownHeight(row)));
    // Without the tab style, a control that can take the focus gets it by click only; one with no
    // focus policy, such as a label, stays out of the chain.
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
    // The index that the push_back below gives this control. Of two rows with the same id, the
    // later one answers to it.
    if (row.id != kNoId) {
      byId_[row.id] = controls_.size();
    }
    controls_.push_back(CreatedControl{row, widget, RightLimitOf(row, table, count)});
    FitToText(controls_.back());
  }
}

// How far right, in pixels, the control may grow before it meets a visible neighbour or the frame
// of a group box around it. `row` must be an element of `table` itself, as its address tells it
// from the others. For a label at x 10 in a group box from 5 to 105, with a button beside it at
// 60, the candidates are 103 and 60, so the limit is 60 units.
int CDialogWindow::RightLimitOf(const ControlRow& row, const ControlRow* table,
                                std::size_t count) const {
  const int left = row.x;
  const int top = row.y;
  const int bottom = row.y + ShownHeight(row);
  constexpr int kUnbounded = 1 << 20;
  int limit = kUnbounded;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& other = table[i];
    if (&other == &row || (other.style & kHidden)) {
      continue;
    }
    int otherBottom = other.y + ShownHeight(other);
    if (other.y >= bottom || otherBottom <= top) {
      continue;  // not beside it
    }
    int otherRight = other.x + other.width;
    if (other.kind == ControlKind::kGroupBox && other.x <= left && otherRight > left) {
      limit = std::min(limit, otherRight - 2);  // inside the frame
    } else if (other.x > left) {
      limit = std::min(limit, other.x);
    }
  }
  return limit == kUnbounded ? limit : units_.ToPixelsX(limit);
}

// Starts from the table's place and not from the current geometry, so that a control stretched for
// a long text shrinks back when a short one follows.
void CDialogWindow::FitToText(const CreatedControl& control) {
  const ControlRow& row = control.row;
  QRect rect = units_.ToPixels(row.x, row.y, row.width, ShownHeight(row));
  int needed = 0;
  if (row.kind == ControlKind::kLabel && !(row.style & (kCentre | kSunken))) {
    auto* label = static_cast<QLabel*>(control.widget);
    needed = TextWidth(*label, label->text());
  } else if (row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kRadioButton) {
    needed = control.widget->sizeHint().width();
  } else if (row.kind == ControlKind::kDropDownList) {
    needed = WidthForEntries(*static_cast<QComboBox*>(control.widget));
  } else if (row.kind != ControlKind::kDisplay) {
    // Centred and sunken labels leave here too, along with edits, push buttons and frames: they
    // keep the table's size. A display goes on, but only for its height.
    return;
  }
  // Never narrower than the table says, and otherwise no further than the right limit. At x 10
  // with a table width of 80 and a limit of 150, a text of 200 pixels gets 140 and a text of 30
  // gets 80.
  rect.setWidth(std::max(rect.width(), std::min(needed, control.rightLimit - rect.x())));
  if (row.kind == ControlKind::kLabel || row.kind == ControlKind::kDisplay) {
    // Dialog units follow the font's em. A font whose line is higher than
    // its em (a Japanese font in place of the designed one) gets its whole
    // line: the label grows as much up as down, its text centred where the
    // table puts it.
    int extra = control.widget->fontMetrics().height() - rect.height();
    // A line of 19 pixels in a rectangle of 14 leaves 5: 2 go above and 3 below.
    if (extra > 0) {
      rect.adjust(0, -(extra / 2), 0, extra - extra / 2);
    }
  }
  if (rect == control.widget->geometry()) {
    return;
  }
  control.widget->setGeometry(rect);
  // A pane shows only what its mask covers; without this the part just gained would be cut off.
  UpdatePaneMasks(control.pane);
}

int CDialogWindow::TextWidth(const QWidget& widget, const QString& text) {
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

int CDialogWindow::WidthForEntries(QComboBox& list) {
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
  // The present width less the room for text is what the style takes: a list 100 wide with 80 for
  // text loses 20, so an entry of 120 asks for 140.
  return list.width() - textRoom + textWidth;
}

// The commands hang on `activated` and `clicked`, which Qt sends for the operator's actions and
// not for setCurrentIndex or setChecked, so the program's own changes do not come back as
// commands.
QWidget* CDialogWindow::CreateWidget(const ControlRow& row) {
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
              [this, id](int) { OnCommand(id, Notification::kSelectionChanged); });
      return list;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, this);
      button->setAutoDefault(false);
      button->setDefault(false);
      connect(button, &QPushButton::clicked, this,
              [this, id] { OnCommand(id, Notification::kClicked); });
      return button;
    }
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(text, this);
      connect(box, &QCheckBox::clicked, this,
              [this, id] { OnCommand(id, Notification::kClicked); });
      return box;
    }
    case ControlKind::kRadioButton: {
      auto* radio = new QRadioButton(text, this);
      radio->setAutoExclusive(false);
      // A radio button joins the group last started, so the order of the table decides: rows A
      // (start), B, C (start), D make the groups A-B and C-D. The first radio button starts a
      // group in any case.
      if ((row.style & kGroupStart) || radioGroup_ == nullptr) {
        radioGroup_ = new QButtonGroup(this);
        radioGroup_->setExclusive(true);
      }
      radioGroup_->addButton(radio);
      // `toggled` also fires when the program checks the button through SetChecked, so the tab
      // stop follows there too. Unchecking moves nothing.
      connect(radio, &QRadioButton::toggled, this, [radio](bool checked) {
        if (checked) {
          MoveGroupTabStopTo(*radio);
        }
      });
      connect(radio, &QRadioButton::clicked, this,
              [this, id] { OnCommand(id, Notification::kClicked); });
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
      return bar;
    }
  }
  return new QWidget(this);
}

// Needs the units_ that CreateControls derives from the font.
void CDialogWindow::SetClientSizeInUnits(int width, int height) {
  resize(units_.ToPixelsX(width), units_.ToPixelsY(height));
}

QWidget* CDialogWindow::Control(int id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? nullptr : controls_[found->second].widget;
}

void CDialogWindow::ShowControl(int id, bool show) {
  if (QWidget* widget = Control(id)) {
    widget->setVisible(show);
  }
}

// `within` must be the number of a pane made before, or negative for the window. An outer pane
// thus has the lower number, and walks along `within` come to an end. Each pane covers the whole
// window, so the controls keep their coordinates in it.
int CDialogWindow::CreatePane(std::span<const int> ids, int within) {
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
    // setParent hides a widget, so its state is read before and put back after. isHidden gives the
    // control's own state; isVisible would be false for all controls while the window is not
    // shown.
    const bool hidden = control.widget->isHidden();
    control.widget->setParent(pane);
    control.widget->setVisible(!hidden);
    control.pane = number;
  }
  UpdatePaneMasks(number);
  pane->show();
  return number;
}

int CDialogWindow::PaneOf(int id) const {
  auto found = byId_.find(id);
  return found == byId_.end() ? -1 : controls_[found->second].pane;
}

void CDialogWindow::ShowPane(int pane, bool show) {
  if (pane >= 0 && pane < static_cast<int>(panes_.size())) {
    panes_[pane].widget->setVisible(show);
  }
}

bool CDialogWindow::IsWithin(int pane, int outer) const {
  for (; pane >= 0; pane = panes_[pane].within) {
    if (pane == outer) {
      return true;
    }
  }
  return false;
}

// A pane lies over the whole window and would take clicks meant for what is beneath it; the mask
// cuts it down to the rectangles of its controls, hidden ones included. The walk goes outwards
// because an outer pane's mask also clips the panes inside it.
void CDialogWindow::UpdatePaneMasks(int innermost) {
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

void CDialogWindow::resizeEvent(QResizeEvent* event) {
  // Nested panes take the window's size as well, since each sits at the corner of the one around
  // it.
  for (const Pane& pane : panes_) {
    pane.widget->setGeometry(QRect(QPoint(0, 0), event->size()));
  }
  QDialog::resizeEvent(event);
}

void CDialogWindow::EnableControl(int id, bool enable) {
  if (QWidget* widget = Control(id)) {
    widget->setEnabled(enable);
  }
}

void CDialogWindow::SetControlText(int id, const std::string& text) {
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
    // Skipping setText leaves the cursor and selection where the operator has them. The bytes are
    // compared as well as the shown text: 0xFE and 0xFF both show as U+FFFD, and the new byte
    // still has to be stored.
    auto given = givenBytes_.find(id);
    if (given != givenBytes_.end() && given->second.first == text && edit->text() == shown) {
      return;
    }
    edit->setText(shown);
    givenBytes_[id] = {text, shown};
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    pane->setPlainText(shown);
  }
}

std::string CDialogWindow::ControlText(int id) const {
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
    // While the edit shows what SetControlText put there, the bytes given then are returned: a
    // byte 0xFF, shown as U+FFFD, comes back as 0xFF and not as the UTF-8 form of U+FFFD.
    auto given = givenBytes_.find(id);
    if (given != givenBytes_.end() && given->second.second == shown) {
      return given->second.first;
    }
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    shown = pane->toPlainText();
  }
  return shown.toStdString();
}

void CDialogWindow::SetControlFont(int id, const QFont& font) {
  auto found = byId_.find(id);
  if (found == byId_.end()) {
    return;
  }
  controls_[found->second].widget->setFont(font);
  FitToText(controls_[found->second]);
}

bool CDialogWindow::IsChecked(int id) const {
  auto* button = ControlAs<QAbstractButton>(id);
  return button != nullptr && button->isChecked();
}

void CDialogWindow::SetChecked(int id, bool checked) {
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

int CDialogWindow::AddListEntry(int id, const std::string& text, int data) {
  auto* list = ControlAs<QComboBox>(id);
  if (list == nullptr) {
    return -1;
  }
  QString entry = FromUtf8(text);
  int position = list->count();
  auto found = byId_.find(id);
  // The entry goes after those that are equal without regard to case: "com1" added to "COM1",
  // "COM3" gets position 1. Later insertions may move it on from the position returned here.
  if (found != byId_.end() && (controls_[found->second].row.style & kSorted)) {
    position = 0;
    while (position < list->count() &&
           QString::compare(list->itemText(position), entry, Qt::CaseInsensitive) <= 0) {
      ++position;
    }
  }
  list->insertItem(position, entry, data);
  if (list->count() == 1) {
    list->setCurrentIndex(-1);  // adding an entry selects nothing
  }
  FitToText(controls_[found->second]);
  return position;
}

void CDialogWindow::ClearList(int id) {
  if (auto* list = ControlAs<QComboBox>(id)) {
    list->clear();
    FitToText(controls_[byId_.at(id)]);
  }
}

void CDialogWindow::SetListEntries(int id, const std::vector<std::string>& entries) {
  auto* list = ControlAs<QComboBox>(id);
  if (list == nullptr) {
    return;
  }
  // Equal entries leave the list untouched, and with it the selection, which ClearList would drop.
  // The comparison goes by position.
  bool same = list->count() == static_cast<int>(entries.size());
  for (int i = 0; same && i < list->count(); ++i) {
    same = list->itemText(i) == FromUtf8(entries[static_cast<std::size_t>(i)]);
  }
  if (same) {
    return;
  }
  ClearList(id);
  for (const std::string& entry : entries) {
    AddListEntry(id, entry);
  }
}

void CDialogWindow::SelectListEntry(int id, int index) {
  if (auto* list = ControlAs<QComboBox>(id)) {
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  }
}

int CDialogWindow::ListSelection(int id) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? -1 : list->currentIndex();
}

int CDialogWindow::ListCount(int id) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? 0 : list->count();
}

std::string CDialogWindow::ListEntryText(int id, int index) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? std::string() : list->itemText(index).toStdString();
}

// An index outside the list reads as 0, the same as an entry whose data is 0.
int CDialogWindow::ListEntryData(int id, int index) const {
  auto* list = ControlAs<QComboBox>(id);
  return list == nullptr ? 0 : list->itemData(index).toInt();
}

void CDialogWindow::SetTimer(int timerId, int periodMs) {
  // Setting a running timer restarts it with the new period. Were the old one not stopped first,
  // its Qt timer would run on with no entry left to stop it by.
  KillTimer(timerId);
  timers_[timerId] = {startTimer(periodMs, Qt::PreciseTimer), periodMs};
}

void CDialogWindow::KillTimer(int timerId) {
  auto found = timers_.find(timerId);
  if (found != timers_.end()) {
    killTimer(found->second.qtTimer);
    timers_.erase(found);
  }
}

bool CDialogWindow::HasTimer(int timerId) const {
  return timers_.count(timerId) != 0;
}

int CDialogWindow::TimerPeriod(int timerId) const {
  auto found = timers_.find(timerId);
  return found == timers_.end() ? -1 : found->second.periodMs;
}

MessageAnswer CDialogWindow::MessageBox(const std::string& text, MessageButtons buttons) {
  // Held for the call: a handler may replace the presenter meanwhile.
  std::shared_ptr<MessagePresenter> presenter = messages_;
  return presenter->Show(this, ApplicationName(), text, buttons);
}

void CDialogWindow::SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter) {
  if (presenter) {
    messages_ = std::move(presenter);
  }
}

// QDialog's accept and reject end here as well, and so does the close box.
void CDialogWindow::done(int result) {
  // The window is gone for the operator: late messages are dropped.
  mailbox_->ClearTarget();
  QDialog::done(result);
}

void CDialogWindow::OnCommand(int, Notification) {}

void CDialogWindow::OnPostedMessage(PostedMessageEvent&) {}

void CDialogWindow::OnTimer(int) {}

const CreatedControl* CDialogWindow::FindCreated(const QObject* object) const {
  for (const CreatedControl& control : controls_) {
    if (control.widget == object) {
      return &control;
    }
  }
  return nullptr;
}

// A message box on top is a window of its own, so Enter keeps working there. An object that is no
// widget does not belong either.
bool CDialogWindow::BelongsToThisWindow(const QObject* object) const {
  auto* widget = qobject_cast<const QWidget*>(object);
  return widget != nullptr && widget->window() == this;
}

// Returning true ends the event here, before the control sees it. Objects of other windows come
// through as well, hence the checks by window or by FindCreated before anything is refused.
bool CDialogWindow::eventFilter(QObject* watched, QEvent* event) {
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
      // Only the committed text is judged. While the operator is still composing, commitString is
      // empty and passes.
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
    case QEvent::FocusOut: {
      const CreatedControl* control = FindCreated(watched);
      // OnCommand runs before the edit itself sees the event. A popup, such as the edit's context
      // menu, does not count as leaving it; switching to another window does.
      if (control != nullptr && control->row.kind == ControlKind::kEdit &&
          control->row.id != kNoId &&
          static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        OnCommand(control->row.id, Notification::kKillFocus);
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void CDialogWindow::customEvent(QEvent* event) {
  if (event->type() == PostedMessageEvent::Type()) {
    OnPostedMessage(*static_cast<PostedMessageEvent*>(event));
    return;
  }
  QDialog::customEvent(event);
}

void CDialogWindow::timerEvent(QTimerEvent* event) {
  for (const auto& [timerId, timer] : timers_) {
    if (timer.qtTimer == event->timerId()) {
      // The handler may call SetTimer or KillTimer and so change timers_; returning at once keeps
      // the loop from going on over a changed map.
      OnTimer(timerId);
      return;
    }
  }
  QDialog::timerEvent(event);
}

}  // namespace vantrel::ui
