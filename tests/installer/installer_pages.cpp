// Goes through the installer's pages as a user does, clicking the main button
// (Next, Install, Finish) on each, and keeps what each page shows: a picture
// of the installer's window and the text of each visible control, for
// scripts/check-windows-installer.sh to check. On the finish page every check
// box is cleared first, so that finishing starts nothing.
//   vantrel_installer_pages SETUP.EXE FOLDER
// writes FOLDER\page-N.png and FOLDER\page-N\NN-CLASS.txt (NN the control's
// place among the window's controls, CLASS its window class in lower case;
// the text in UTF-8 as the control holds it). Status 0 once the installer
// has ended with 0 after its finish page; 1 with the reason on the standard
// error otherwise.
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/wide_text.h"
#include "window_picture_win32.h"

namespace {

using vantrel::platform::Utf8FromWide;

// Installing under Wine takes seconds; a page that has not come by then
// never will.
constexpr DWORD kPageWaitMs = 120000;
constexpr DWORD kPollMs = 100;
// A new page fills its controls as it shows: the texts are read after that.
constexpr DWORD kSettleMs = 500;
// More pages than the installer has: it is going round in circles.
constexpr int kMostPages = 12;
// The installer's main button, as NSIS numbers it.
constexpr int kMainButtonId = 1;
constexpr UINT kMessageWaitMs = 5000;

struct ProcessWindows {
  DWORD processId;
  HWND found;
};

// The installer's visible top-level dialog.
HWND FindInstallerWindow(DWORD processId) {
  ProcessWindows search{processId, nullptr};
  EnumWindows(
      [](HWND hwnd, LPARAM param) -> BOOL {
        auto* s = reinterpret_cast<ProcessWindows*>(param);
        DWORD owner = 0;
        GetWindowThreadProcessId(hwnd, &owner);
        wchar_t className[64] = {};
        GetClassNameW(hwnd, className, 64);
        if (owner == s->processId && IsWindowVisible(hwnd) &&
            std::wcscmp(className, L"#32770") == 0) {
          s->found = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The page shown inside the installer's window: its one visible child dialog.
HWND CurrentPage(HWND installer) {
  for (HWND child = FindWindowExW(installer, nullptr, L"#32770", nullptr); child != nullptr;
       child = FindWindowExW(installer, child, L"#32770", nullptr)) {
    if (IsWindowVisible(child)) {
      return child;
    }
  }
  return nullptr;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// The control's own text, asked of it (another process's control keeps its
// text to itself: GetWindowTextW would not ask). False when it does not answer.
bool TextOf(HWND hwnd, std::wstring* text) {
  DWORD_PTR length = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, kMessageWaitMs,
                          &length) == 0) {
    return false;
  }
  std::vector<wchar_t> buffer(length + 1, L'\0');
  DWORD_PTR copied = 0;
  if (SendMessageTimeoutW(hwnd, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                          SMTO_ABORTIFHUNG, kMessageWaitMs, &copied) == 0) {
    return false;
  }
  text->assign(buffer.data(), copied);
  return true;
}

bool IsCheckBox(HWND hwnd) {
  const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & BS_TYPEMASK;
  return ClassOf(hwnd) == L"Button" && (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX);
}

// A picture's "text" names its resource: it is no text.
bool IsPicture(HWND hwnd) {
  const LONG_PTR type = GetWindowLongPtrW(hwnd, GWL_STYLE) & SS_TYPEMASK;
  return ClassOf(hwnd) == L"Static" && (type == SS_ICON || type == SS_BITMAP);
}

// The installer's visible controls, pages' own included, in window order;
// pictures left out.
std::vector<HWND> VisibleControls(HWND installer) {
  std::vector<HWND> controls;
  EnumChildWindows(
      installer,
      [](HWND hwnd, LPARAM param) -> BOOL {
        if (IsWindowVisible(hwnd) && ClassOf(hwnd) != L"#32770" && !IsPicture(hwnd)) {
          reinterpret_cast<std::vector<HWND>*>(param)->push_back(hwnd);
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&controls));
  return controls;
}

bool WriteText(const std::wstring& path, const std::string& bytes) {
  std::FILE* file = _wfopen(path.c_str(), L"wb");
  if (file == nullptr) {
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

std::wstring Lower(std::wstring text) {
  for (wchar_t& c : text) {
    c = static_cast<wchar_t>(towlower(c));
  }
  return text;
}

// Keeps page `number`: its picture and its controls' texts. False, with
// *error, when something could not be read or written.
bool KeepPage(HWND installer, const std::wstring& folder, int number, std::string* error) {
  const std::wstring page = folder + L"\\page-" + std::to_wstring(number);
  if (!vantrel::app::SaveWindowPicture(installer, Utf8FromWide(page + L".png"))) {
    *error = "no picture of page " + std::to_string(number);
    return false;
  }
  if (CreateDirectoryW(page.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    *error = "cannot create " + Utf8FromWide(page);
    return false;
  }
  int place = 0;
  for (HWND control : VisibleControls(installer)) {
    ++place;
    std::wstring text;
    if (!TextOf(control, &text)) {
      if (IsWindow(control) == 0) {
        continue;  // the page went on while it was read (the install page does)
      }
      *error = "a control of page " + std::to_string(number) + " does not answer";
      return false;
    }
    if (text.empty()) {
      continue;
    }
    wchar_t name[16];
    std::swprintf(name, 16, L"\\%02d-", place);
    const std::wstring path = page + name + Lower(ClassOf(control)) + L".txt";
    if (!WriteText(path, Utf8FromWide(text))) {
      *error = "cannot write " + Utf8FromWide(path);
      return false;
    }
  }
  return true;
}

// Waits for a page other than `shown` and returns it; nullptr when none
// comes in time or the installer ends.
HWND WaitForNextPage(HANDLE process, DWORD processId, HWND shown, HWND* installer) {
  for (DWORD waited = 0; waited < kPageWaitMs; waited += kPollMs) {
    if (WaitForSingleObject(process, kPollMs) == WAIT_OBJECT_0) {
      return nullptr;
    }
    *installer = FindInstallerWindow(processId);
    HWND page = *installer != nullptr ? CurrentPage(*installer) : nullptr;
    if (page != nullptr && page != shown) {
      Sleep(kSettleMs);
      return page;
    }
  }
  return nullptr;
}

bool ClickMainButton(HWND installer, std::string* error) {
  HWND button = GetDlgItem(installer, kMainButtonId);
  if (button == nullptr || !IsWindowVisible(button) || !IsWindowEnabled(button)) {
    *error = "the main button cannot be clicked";
    return false;
  }
  if (PostMessageW(installer, WM_COMMAND, MAKEWPARAM(kMainButtonId, BN_CLICKED),
                   reinterpret_cast<LPARAM>(button)) == 0) {
    *error = "the click on the main button could not be posted";
    return false;
  }
  return true;
}

// Goes through the pages; true once the installer has ended with 0.
bool WalkPages(HANDLE process, DWORD processId, const std::wstring& folder, std::string* error) {
  HWND installer = nullptr;
  HWND page = nullptr;
  for (int number = 1; number <= kMostPages; ++number) {
    page = WaitForNextPage(process, processId, page, &installer);
    if (page == nullptr) {
      *error = "page " + std::to_string(number) + " did not come";
      return false;
    }
    if (!KeepPage(installer, folder, number, error)) {
      return false;
    }
    bool finish = false;
    for (HWND control : VisibleControls(installer)) {
      if (IsCheckBox(control)) {
        finish = true;
        SendMessageW(control, BM_SETCHECK, BST_UNCHECKED, 0);
      }
    }
    HWND button = GetDlgItem(installer, kMainButtonId);
    if (!finish && button != nullptr && !IsWindowEnabled(button)) {
      continue;  // installing: the next page comes by itself
    }
    if (!ClickMainButton(installer, error)) {
      return false;
    }
    if (finish) {
      DWORD status = 1;
      if (WaitForSingleObject(process, kPageWaitMs) != WAIT_OBJECT_0 ||
          GetExitCodeProcess(process, &status) == 0 || status != 0) {
        *error = "the installer did not end with 0 after its finish page";
        return false;
      }
      return true;
    }
  }
  *error = "more than " + std::to_string(kMostPages) + " pages";
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) {
    std::fputs("usage: vantrel_installer_pages SETUP.EXE FOLDER\n", stderr);
    return 2;
  }
  const std::wstring folder = argv[2];
  if (CreateDirectoryW(folder.c_str(), nullptr) == 0 && GetLastError() != ERROR_ALREADY_EXISTS) {
    std::fprintf(stderr, "vantrel_installer_pages: cannot create %s\n",
                 Utf8FromWide(folder).c_str());
    return 1;
  }
  std::wstring commandLine = L"\"" + std::wstring(argv[1]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  if (CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                     &startup, &started) == 0) {
    std::fprintf(stderr, "vantrel_installer_pages: cannot start %s (%lu)\n",
                 Utf8FromWide(argv[1]).c_str(), GetLastError());
    return 1;
  }
  CloseHandle(started.hThread);
  std::string error;
  const bool walked = WalkPages(started.hProcess, started.dwProcessId, folder, &error);
  if (!walked) {
    TerminateProcess(started.hProcess, 1);
    std::fprintf(stderr, "vantrel_installer_pages: %s\n", error.c_str());
  }
  CloseHandle(started.hProcess);
  return walked ? 0 : 1;
}
