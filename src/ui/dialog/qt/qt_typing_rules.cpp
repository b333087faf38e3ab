#include "ui/dialog/qt/qt_typing_rules.h"

#include <QLineEdit>

#include "ui/dialog/control_row.h"

namespace vantrel::ui {

namespace {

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

}  // namespace

bool RefusesTypedKey(unsigned style, QObject* watched, const QKeyEvent& key) {
  if ((style & kDigitsOnly) && IsTypedNonDigit(key)) {
    return true;
  }
  return (style & kSignedDigits) && RefusesSignedTyping(watched, key.text());
}

bool RefusesCommittedText(unsigned style, QObject* watched, const QString& text) {
  if ((style & kDigitsOnly) && !IsDigitsOnly(text)) {
    return true;
  }
  return (style & kSignedDigits) && RefusesSignedTyping(watched, text);
}

}  // namespace vantrel::ui
