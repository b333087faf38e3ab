// The Qt dialog's controls by ID: shown and seen, enabled, texts and
// fonts, checks and radio groups, the focus, drop-down lists and the busy
// bar.
#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTextCursor>

#include "ui/dialog/qt/qt_dialog.h"
#include "ui/dialog/qt/qt_text.h"

namespace vantrel::ui {

// The default for `call` is evaluated where Control is called, so a fault names the calling
// method, such as ShowControl, and not Control itself.
QWidget* QtDialog::Control(int id, const char* call) const {
  auto found = byId_.find(id);
  if (!CheckedCall(found != byId_.end(), call, kNoSuchControl, id)) {
    return nullptr;
  }
  return controls_[found->second].widget;
}

// Gives -1 both for a widget that is not in the table and for a control whose row has no ID.
int QtDialog::IdOf(const QWidget* widget) const {
  const CreatedControl* control = FindCreated(widget);
  return control == nullptr || control->row.id == kNoId ? -1 : control->row.id;
}

// Matches the control's own widget, not a child inside it such as the viewport of a multi-line
// edit. The result points into controls_, so it must not be kept while controls are being added.
const CreatedControl* QtDialog::FindCreated(const QObject* object) const {
  for (const CreatedControl& control : controls_) {
    if (control.widget == object) {
      return &control;
    }
  }
  return nullptr;
}

void QtDialog::ShowControl(int id, bool show) {
  if (QWidget* widget = Control(id)) {
    widget->setVisible(show);
  }
}

// Asks for the control's own hidden flag, so a control can count as shown while the window or pane
// around it is hidden. IsControlVisible needs those to be visible as well.
bool QtDialog::IsControlShown(int id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && !widget->isHidden();
}

bool QtDialog::IsControlVisible(int id) const {
  QWidget* widget = Control(id);
  return widget != nullptr && widget->isVisible();
}

void QtDialog::EnableControl(int id, bool enable) {
  if (QWidget* widget = Control(id)) {
    widget->setEnabled(enable);
  }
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
  // A control may sit inside a pane, so its position is mapped to the window instead of being read
  // relative to its parent.
  const QRect rect(widget->mapTo(this, QPoint(0, 0)), widget->size());
  return Rect{rect.x(), rect.y(), rect.width(), rect.height()};
}

// Goes by the widget's Qt class, with push buttons, check boxes and radio buttons sharing the
// QAbstractButton branch. An unknown ID is reported by Control; the null widget then fails each
// cast and the last test, so nothing more happens. A non-null widget also proves that byId_.at(id)
// finds its entry.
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
    // Both halves matter: the bytes may differ although the text shown is the same, and the
    // operator may have changed the edit since the bytes were given.
    if (given != givenBytes_.end() && given->second.first == text && edit->text() == shown) {
      return;
    }
    edit->setText(shown);
    givenBytes_[id] = {text, shown};
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    // Line breaks are stored as \n, so "a\r\nb" set here is read back by ControlText as "a\nb".
    pane->setPlainText(shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    pane->ensureCursorVisible();
  } else if (widget != nullptr) {
    CheckedCall(false, "SetControlText", kOtherKind, id);  // a kind without a text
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
    // While the edit still shows the text made from the given bytes, those exact bytes are
    // returned, even if converting the text back would give others. Once the operator has changed
    // it, the text itself is converted.
    if (given != givenBytes_.end() && given->second.second == shown) {
      return given->second.first;
    }
  } else if (auto* pane = qobject_cast<QPlainTextEdit*>(widget)) {
    shown = pane->toPlainText();
  }
  return shown.toStdString();
}

void QtDialog::AppendControlText(int id, const std::string& text) {
  auto* pane = KindAs<QPlainTextEdit>(id, {ControlKind::kEdit});
  // A single-line edit passes the kind check in KindAs but fails its cast to QPlainTextEdit; this
  // check reports that case as a fault too.
  if (!CheckedCall(pane != nullptr || Control(id) == nullptr, "AppendControlText", kOtherKind,
                   id) ||
      pane == nullptr) {
    return;
  }
  QString shown = FromUtf8(text);
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // textCursor returns a copy. Moving it to the end drops any selection, so the insertion replaces
  // nothing, and setting it back lets ensureCursorVisible scroll to the new text. No line break is
  // added: appending "a" and then "b" gives "ab".
  QTextCursor cursor = pane->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(shown);
  pane->setTextCursor(cursor);
  pane->ensureCursorVisible();
}

void QtDialog::SetControlFont(int id, const FontRequest& font) {
  auto found = byId_.find(id);
  if (found == byId_.end()) {
    return;
  }
  controls_[found->second].widget->setFont(QtFontOf(font));
  // The text may need more room in the new font, so the fit comes after setFont.
  FitToText(controls_[found->second]);
}

bool QtDialog::IsChecked(int id) const {
  auto* button = KindAs<QAbstractButton>(id, {ControlKind::kCheckBox, ControlKind::kRadioButton});
  return button != nullptr && button->isChecked();
}

// Neither path emits clicked, so a change by the program is not reported as the operator's.
// Checking a radio button lets its group clear the others; unchecking the checked one leaves the
// group with none checked.
void QtDialog::SetChecked(int id, bool checked) {
  auto* button = KindAs<QAbstractButton>(id, {ControlKind::kCheckBox, ControlKind::kRadioButton});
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

void QtDialog::FocusControl(int id) {
  if (QWidget* widget = Control(id)) {
    widget->setFocus();
  }
}

int QtDialog::FocusedControl() const {
  // focusWidget also remembers the focus child of a window that is not active, so the answer does
  // not depend on the window being in front.
  return IdOf(focusWidget());
}

int QtDialog::AddListEntry(int id, const std::string& text, int entryData) {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  if (list == nullptr) {
    return -1;
  }
  QString entry = FromUtf8(text);
  int position = list->count();
  auto found = byId_.find(id);
  if (found != byId_.end() && (controls_[found->second].row.style & kSorted)) {
    // Stops at the first entry that sorts after the new one, so equals keep the order they were
    // added in: "beta" added to "alpha", "Beta" lands at position 2. Positions returned earlier
    // may shift with a later insertion.
    position = 0;
    while (position < list->count() &&
           QString::compare(list->itemText(position), entry, Qt::CaseInsensitive) <= 0) {
      ++position;
    }
  }
  list->insertItem(position, entry, entryData);
  // Qt selects the first entry put into an empty list that cannot be edited. Later insertions
  // leave the selection alone, so it is cleared just this once.
  if (list->count() == 1) {
    list->setCurrentIndex(-1);  // adding an entry selects nothing
  }
  FitToText(controls_[found->second]);
  return position;
}

void QtDialog::ClearList(int id) {
  if (auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList})) {
    list->clear();
    FitToText(controls_[byId_.at(id)]);
  }
}

void QtDialog::SetListEntries(int id, const std::vector<std::string>& entries) {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  if (list == nullptr) {
    return;
  }
  // Entries are compared position by position. An equal list keeps its selection and entry data; a
  // rebuilt one has nothing selected and data 0 throughout.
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
  if (auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList})) {
    // An index outside the list, such as -1, clears the selection.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
  }
}

int QtDialog::ListSelection(int id) const {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  return list == nullptr ? -1 : list->currentIndex();
}

int QtDialog::ListCount(int id) const {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  return list == nullptr ? 0 : list->count();
}

std::string QtDialog::ListEntryText(int id, int index) const {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  return list == nullptr ? std::string() : list->itemText(index).toStdString();
}

int QtDialog::ListEntryData(int id, int index) const {
  auto* list = KindAs<QComboBox>(id, {ControlKind::kDropDownList});
  // An index without an entry gives 0 as well, so 0 does not prove that an entry exists.
  return list == nullptr ? 0 : list->itemData(index).toInt();
}

void QtDialog::SetBusyRange(int id, int minimum, int maximum) {
  if (auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar})) {
    // With the value at 7, a new range of 0 to 5 makes Qt reset the value to -1, and the check
    // below lifts it to 0.
    bar->setRange(minimum, maximum);
    if (bar->value() < minimum) {
      bar->setValue(minimum);  // not Qt's "no value" that a new range leaves
    }
  }
}

int QtDialog::BusyMaximum(int id) const {
  auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar});
  return bar == nullptr ? 0 : bar->maximum();
}

void QtDialog::SetBusyValue(int id, int value) {
  if (auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar})) {
    // Qt ignores a value outside the current range, so SetBusyRange has to come first.
    bar->setValue(value);
  }
}

int QtDialog::BusyValue(int id) const {
  auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar});
  return bar == nullptr ? 0 : bar->value();
}

void QtDialog::ShowBusyCount(int id, bool show) {
  auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar});
  if (bar == nullptr) {
    return;
  }
  if (show) {
    // Qt fills in %v with the value and %m with the number of steps, maximum less minimum: 3 in a
    // range of 0 to 12 reads "3 / 12 件".
    bar->setFormat(QStringLiteral("%v / %m 件"));
  }
  bar->setTextVisible(show);
}

std::string QtDialog::BusyText(int id) const {
  auto* bar = KindAs<QProgressBar>(id, {ControlKind::kProgressBar});
  // bar->text() builds its text even while the bar hides it, hence the visibility test.
  return bar == nullptr || !bar->isTextVisible() ? std::string() : bar->text().toStdString();
}

}  // namespace vantrel::ui
