// The typing rules of the single-line edits on Qt, applied to the keys and
// the input method's text before an edit sees them: digits only, or one
// leading sign then digits. Control characters (backspace, the clipboard
// shortcuts) pass; the program's own texts are not checked.
#pragma once

#include <QKeyEvent>
#include <QObject>
#include <QString>

namespace vantrel::ui {

// Whether the edit `watched`, with these ControlStyle bits, refuses the key.
bool RefusesTypedKey(unsigned style, QObject* watched, const QKeyEvent& key);
// Whether it refuses the text that the input method commits.
bool RefusesCommittedText(unsigned style, QObject* watched, const QString& text);

}  // namespace vantrel::ui
