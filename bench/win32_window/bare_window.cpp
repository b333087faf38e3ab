// The baseline of the window start bench: the least a Win32 program does to
// show a dialog-manager window with one text in the window's dialog font
// ("MS UI Gothic" 9 pt), as large as the window, and paint it.
#include <windows.h>

namespace {

INT_PTR CALLBACK BareProc(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_CLOSE) {
    DestroyWindow(hwnd);
    return TRUE;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return TRUE;
  }
  return FALSE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  // DLGTEMPLATEEX without items: the window alone, as vantrel.exe makes it.
  WORD dialog[] = {1,
                   0xFFFF,
                   0,
                   0,
                   LOWORD(WS_EX_DLGMODALFRAME),
                   HIWORD(WS_EX_DLGMODALFRAME),
                   LOWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                   HIWORD(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME),
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0,
                   0};
  HWND hwnd = CreateDialogIndirectParamW(instance, reinterpret_cast<LPCDLGTEMPLATEW>(dialog),
                                         nullptr, BareProc, 0);
  HDC screen = GetDC(nullptr);
  const int height = -MulDiv(9, GetDeviceCaps(screen, LOGPIXELSY), 72);
  ReleaseDC(nullptr, screen);
  HFONT font = CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           DEFAULT_PITCH | FF_DONTCARE, L"MS UI Gothic");
  HWND text =
      CreateWindowExW(0, L"STATIC", L"ネットワークデバイス選択 :", WS_CHILD | WS_VISIBLE | SS_LEFT,
                      9, 8, 300, 20, hwnd, nullptr, instance, nullptr);
  SendMessageW(text, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  SetWindowTextW(hwnd, L"Vantrel");
  SetWindowPos(hwnd, nullptr, 0, 0, 610, 636, SWP_NOMOVE | SWP_NOZORDER);
  ShowWindow(hwnd, SW_SHOW);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (!IsDialogMessageW(hwnd, &message)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
  DeleteObject(font);
  return 0;
}
