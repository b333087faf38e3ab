/*
 * Decides which typed characters a single-line edit takes, and pastes one line of the clipboard
 * into it. A signed number is judged on the whole text the edit would hold after the key, so the
 * caret and the selection count too. Nothing is kept between calls: the text is read from the
 * window.
 */
#include "ui/dialog/win32/win32_edit_rules.h"

#include <algorithm>
#include <string>

#include "ui/dialog/control_row.h"

namespace vantrel::ui {

namespace {

std::wstring EditText(HWND edit) {
  const int length = GetWindowTextLengthW(edit);
  // The extra place is for the null that GetWindowTextW writes; the resize drops it.
  std::wstring text(static_cast<std::size_t>(std::max(length, 0)) + 1, L'\0');
  const int copied = GetWindowTextW(edit, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(copied, 0)));
  return text;
}

bool IsDigits(const std::wstring& text, std::size_t from) {
  for (std::size_t i = from; i < text.size(); ++i) {
    if (text[i] < L'0' || text[i] > L'9') {
      return false;
    }
  }
  return true;
}

// A sign, then digits; both may be missing.
bool IsSignedDigits(const std::wstring& text) {
  const bool sign = !text.empty() && (text[0] == L'+' || text[0] == L'-');
  return IsDigits(text, sign ? 1 : 0);
}

// The edit's text as it would be with `typed` typed into it now: over the
// selection, or at the caret.
std::wstring TextAfterTyping(HWND edit, const std::wstring& typed) {
  std::wstring text = EditText(edit);
  DWORD start = 0;
  DWORD end = 0;
  SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  // Kept inside the text: replace throws when start is past its end.
  start = std::min<DWORD>(start, static_cast<DWORD>(text.size()));
  end = std::clamp<DWORD>(end, start, static_cast<DWORD>(text.size()));
  return text.replace(start, end - start, typed);
}

// The clipboard's text up to its first line break.
bool FirstLineOfClipboard(HWND owner, std::wstring* line) {
  if (!OpenClipboard(owner)) {
    return false;
  }
  bool found = false;
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* text = static_cast<const wchar_t*>(GlobalLock(data))) {
      // Copied while locked: the pointer holds only until GlobalUnlock.
      std::wstring all(text);
      GlobalUnlock(data);
      *line = all.substr(0, all.find_first_of(L"\r\n"));
      found = true;
    }
  }
  CloseClipboard();
  return found;
}

}  // namespace

bool RefusesTyped(HWND edit, unsigned style, wchar_t typed) {
  if (typed == L'\r' || typed == L'\n') {
    return true;  // one line only
  }
  // Tested after the line breaks, which are below 0x20 too.
  if (typed < 0x20) {
    return false;
  }
  if ((style & kDigitsOnly) && !(typed >= L'0' && typed <= L'9')) {
    return true;
  }
  // In "12", a minus typed at the start gives "-12" and passes; after the 1 it gives "1-2" and is
  // refused.
  return (style & kSignedDigits) && !IsSignedDigits(TextAfterTyping(edit, std::wstring(1, typed)));
}

void PasteFirstLine(HWND edit) {
  std::wstring line;
  if (FirstLineOfClipboard(edit, &line)) {
    SendMessageW(edit, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(line.c_str()));
  }
}

}  // namespace vantrel::ui
