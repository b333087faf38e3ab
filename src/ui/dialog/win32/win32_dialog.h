// The dialog layer on plain Win32. The window is a dialog-manager window made
// from a small in-memory template (DLGTEMPLATEEX, no items): the dialog
// manager gives it the dialog frame, Esc, the tab order of IsDialogMessageW
// and the radio groups. Its controls are made with CreateWindowExW from the
// control table, in table order (which is the tab order), and placed in
// dialog units of our own: the dialog manager's units (MapDialogRect) take
// the font's whole line height, and a Japanese font standing in for the
// designed one has a line half an em higher than its em, which would make the
// window too high for a 768-pixel screen. With the designed font both units
// are the same.
//
// The class's work lies in rooms of one job each: the window procedure and
// the message loop (win32_dialog_proc.cpp), the controls' state until their
// windows exist (win32_control), the controls' places (win32_dialog_layout),
// fonts, measuring and DPI (win32_fonts), the busy bar (win32_busy_bar),
// panes (win32_panes), posted bodies (win32_posted_bodies) and the edits'
// typing rules (win32_edit_rules); this file's class joins them behind the
// layer's interface.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_backend.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/win32/win32_control.h"
#include "ui/dialog/win32/win32_fonts.h"
#include "ui/dialog/win32/win32_panes.h"
#include "ui/dialog/win32/win32_units.h"

namespace vantrel::ui {

class Win32Dialog : public DialogBackend {
 public:
  explicit Win32Dialog(DialogHost& host);
  // With a dialog template of the caller's (for the tests of a window that
  // cannot be made).
  Win32Dialog(DialogHost& host, std::span<const WORD> dialogTemplate);
  ~Win32Dialog() override;
  Win32Dialog(const Win32Dialog&) = delete;
  Win32Dialog& operator=(const Win32Dialog&) = delete;

  // DialogBackend.
  void CreateControls(const ControlRow* table, std::size_t count, const FontRequest& font) override;
  void SetTitle(const std::string& title) override;
  void UseDialogFrame() override;
  void ShowApplicationIcon() override;
  void SetClientSizeInUnits(int width, int height) override;
  Size ClientSize() const override;
  void FixClientSize(Size size) override;
  void CentreOnScreen() override;
  bool IsMade() const override { return hwnd_ != nullptr; }
  void ShowWindow() override;
  int RunModal() override;
  void End(int result) override;
  void ShowControl(int id, bool show) override;
  bool IsControlShown(int id) const override;
  bool IsControlVisible(int id) const override;
  void EnableControl(int id, bool enable) override;
  bool IsControlEnabled(int id) const override;
  Rect ControlRect(int id) const override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) const override;
  void AppendControlText(int id, const std::string& text) override;
  void SetControlFont(int id, const FontRequest& font) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void FocusControl(int id) override;
  int FocusedControl() const override;
  int CreatePane(std::span<const int> ids, int within) override;
  int PaneOf(int id) const override;
  void ShowPane(int pane, bool show) override;
  int AddListEntry(int id, const std::string& text, int data) override;
  void ClearList(int id) override;
  void SetListEntries(int id, const std::vector<std::string>& entries) override;
  void SelectListEntry(int id, int index) override;
  int ListSelection(int id) const override;
  int ListCount(int id) const override;
  std::string ListEntryText(int id, int index) const override;
  int ListEntryData(int id, int index) const override;
  void SetBusyRange(int id, int minimum, int maximum) override;
  int BusyMaximum(int id) const override;
  void SetBusyValue(int id, int value) override;
  int BusyValue(int id) const override;
  void ShowBusyCount(int id, bool show) override;
  std::string BusyText(int id) const override;
  void SetTimer(int timerId, int periodMs) override;
  void KillTimer(int timerId) override;
  bool HasTimer(int timerId) const override;
  int TimerPeriod(int timerId) const override;
  void BeginThreadWait() override;
  void EndThreadWait() override;
  std::shared_ptr<MessagePresenter> MessageBoxes() override;
  std::shared_ptr<SaveFilePresenter> SaveDialogs() override;
  bool Queue(PostedMessage& message) override;

  // Win32's side, for the program, its tests and its driver.
  HWND Handle() const { return hwnd_; }
  // The control's window, made now if it has none yet.
  HWND Control(int id);
  // Every control, each with its window (made now where it had none).
  const std::vector<Win32Control>& Controls();
  const DialogUnits& Units() const { return units_; }
  // The dots per inch the fonts and places are made for.
  int Dpi() const { return fonts_.Dpi(); }
  // Handles one message of the thread's queue the way the modal loop does
  // (Enter dropped, IsDialogMessageW); false for WM_QUIT.
  bool HandleQueuedMessage(MSG& message);
  // A tick of the window's timer now, whether it runs or not (for the tests).
  void FireTimer(int timerId) { host_.OnTimer(timerId); }

 private:
  // The window procedure and the message loop (win32_dialog_proc.cpp).
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR subclass, DWORD_PTR data);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void OnCommandMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnControlMessage(Win32Control& control, UINT message, WPARAM wParam, LPARAM lParam);
  void DropWindowInput();

  // The controls' places (win32_dialog_layout.cpp).
  // Makes the control's window with the state it was given meanwhile,
  // placed after its predecessor in the table.
  void MakeWindow(Win32Control& control, bool visible);
  HWND WindowOf(Win32Control& control);
  void PlaceFromTable(Win32Control& control);
  void OnDpiChanged(int dpi, const RECT& suggested);
  // Where a control showing `text` stands when it fits it; empty for a kind
  // that keeps its place in the table.
  std::optional<Rect> FittedRect(const Win32Control& control, const std::wstring& text);
  void FitToText(Win32Control& control);
  void FitClosedHeight(const Win32Control& control);

  // The controls (win32_dialog_controls.cpp).
  // The control with this ID, else nullptr (a fault of `call`).
  Win32Control* Find(int id, const char* call = __builtin_FUNCTION());
  const Win32Control* Find(int id, const char* call = __builtin_FUNCTION()) const;
  // The control with this ID when it is of this kind, else nullptr (a fault
  // of `call`).
  Win32Control* FindKind(int id, ControlKind kind, const char* call = __builtin_FUNCTION());
  const Win32Control* FindKind(int id, ControlKind kind,
                               const char* call = __builtin_FUNCTION()) const;
  // A check box or radio button, else nullptr (a fault of `call`).
  Win32Control* FindButton(int id, const char* call = __builtin_FUNCTION());
  const Win32Control* FindButton(int id, const char* call = __builtin_FUNCTION()) const;
  Win32Control* FindByHandle(HWND hwnd);
  // Shown by the program, and in panes all shown.
  bool IsWanted(const Win32Control& control) const;
  void ApplyShown(std::vector<Win32Control*> changed);
  void ReportNewlyShown();
  HFONT FontOf(const Win32Control& control) const;

  DialogHost& host_;
  HWND hwnd_ = nullptr;
  Win32Fonts fonts_;
  HFONT font_ = nullptr;
  FontRequest fontRequest_;  // the dialog font's, made anew at a new DPI
  DialogUnits units_;
  std::vector<Win32Control> controls_;
  std::map<int, std::size_t> byId_;
  Win32Panes panes_;
  std::map<int, int> timers_;  // the window's timer number -> period
  bool ended_ = false;
  int result_ = 0;
  HCURSOR cursorBeforeWait_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
};

// The Win32 window of a dialog window made with the Win32 implementation.
Win32Dialog& Win32DialogOf(const CDialogWindow& window);

}  // namespace vantrel::ui
