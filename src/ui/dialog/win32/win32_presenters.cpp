/*
 * Shows the Windows message box and save dialog over the window of the dialog that asks, turning
 * UTF-8 texts into UTF-16 on the way in and the chosen path back on the way out. Both calls return
 * only once the operator has answered. The application's name is taken from the path of the
 * running executable.
 */
#include "ui/dialog/win32/win32_presenters.h"

#include <windows.h>

#include <commdlg.h>

#include <vector>

#include "ui/dialog/win32/win32_dialog.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

MessageAnswer Win32MessagePresenter::Show(CDialogWindow& owner, const std::string& caption,
                                          const std::string& text, MessageButtons buttons) {
  UINT type = MB_OK;
  if (buttons == MessageButtons::kOkCancel) {
    type = MB_OKCANCEL;
  } else if (buttons == MessageButtons::kYesNo) {
    type = MB_YESNO;
  }
  // No icon flag: the box shows no icon and makes no sound of its own.
  const int chosen = MessageBoxW(Win32DialogOf(owner).Handle(), ShownText(text).c_str(),
                                 ShownText(caption).c_str(), type);
  switch (chosen) {
    case IDOK:
      return MessageAnswer::kOk;
    case IDYES:
      return MessageAnswer::kYes;
    case IDNO:
      return MessageAnswer::kNo;
    // A box that could not be shown returns 0 and gets the same answer.
    default:
      // Esc or the close box: the box's cancelling answer.
      return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo
             : buttons == MessageButtons::kOk  ? MessageAnswer::kOk
                                               : MessageAnswer::kCancel;
  }
}

std::wstring Win32FilterText(const std::vector<FileFilter>& filters) {
  std::wstring text;
  for (const FileFilter& filter : filters) {
    text += ShownText(filter.description);
    // Appended as a character, since a string literal would end at its NUL. "Text" with "*.txt"
    // gives Text NUL *.txt NUL, then the last NUL below.
    text += L'\0';
    text += ShownText(filter.patterns);
    text += L'\0';
  }
  text += L'\0';
  return text;
}

std::optional<std::string> Win32SaveFilePresenter::AskSavePath(CDialogWindow& owner,
                                                               const SaveFileRequest& request) {
  const std::wstring filter = Win32FilterText(request.filters);
  const std::wstring extension = ShownText(request.defaultExtension);
  std::vector<wchar_t> path(32768, L'\0');
  const std::wstring proposed = ShownText(request.proposedName);
  // copy() adds no NUL of its own: at most 32767 characters are taken, so the last zero of the
  // buffer still ends the name.
  proposed.copy(path.data(), std::min(proposed.size(), path.size() - 1));

  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = Win32DialogOf(owner).Handle();
  dialog.lpstrFilter = filter.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = path.data();
  dialog.nMaxFile = static_cast<DWORD>(path.size());
  dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  // Without OFN_NOCHANGEDIR, browsing would change the process's current directory, and relative
  // paths with it.
  dialog.Flags = OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR |
                 (request.confirmOverwrite ? OFN_OVERWRITEPROMPT : 0);
  if (!GetSaveFileNameW(&dialog)) {
    return std::nullopt;  // cancelled (or the dialog could not open)
  }
  return TextFromWide(std::wstring(path.data()));
}

std::string ApplicationName() {
  std::vector<wchar_t> path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  std::wstring name(path.data(), length);
  const std::size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) {
    name.erase(0, slash + 1);
  }
  const std::size_t dot = name.find_last_of(L'.');
  // The folders are gone by now, so a dot in one of them is not found. "app.v2.exe" becomes
  // "app.v2"; a name whose only dot comes first is kept whole.
  if (dot != std::wstring::npos && dot > 0) {
    name.erase(dot);
  }
  return TextFromWide(name);
}

}  // namespace vantrel::ui
