// The typing rules of the single-line edits on Win32, applied in the
// edits' own procedure: one line only, digits only, or one leading sign
// then digits. Control characters (backspace, the clipboard's keys) pass;
// the program's own texts are not checked.
#pragma once

#include <windows.h>

namespace vantrel::ui {

// Whether the edit, with these ControlStyle bits, refuses the typed
// character.
bool RefusesTyped(HWND edit, unsigned style, wchar_t typed);

// Pastes what comes before the clipboard's first line break over the
// edit's selection; the rest is left.
void PasteFirstLine(HWND edit);

}  // namespace vantrel::ui
