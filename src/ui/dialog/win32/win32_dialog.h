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
// A control gets its window only when it first shows (the window's first
// show makes those shown then, in the tab order) or when its handle is asked
// for: the window starts with most of its groups hidden, and each window of
// a control costs Wine a measure of the frame's fonts. Until then the
// control keeps what the program gives it (text, enabled, checked, list
// entries, font, shown) and its window is made with it, placed after its
// predecessor in the table, so the dialog manager sees the same order.
//
// Posted messages: each body is moved into a heap object whose pointer
// travels in PostMessageW's lParam; the window's procedure takes it back into
// a unique_ptr. A failed post frees it at once; the bodies still queued when
// the window goes are taken out of the queue and freed before it is
// destroyed; a body that arrives after the window ended is freed unseen.
#pragma once

#include <windows.h>

#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_backend.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/win32/win32_units.h"

namespace vantrel::ui {

struct Win32Control {
  ControlRow row;
  HWND hwnd = nullptr;
  // Labels, check boxes, radio buttons and drop-down lists grow to the width
  // their text needs, up to here (pixels from the window's left edge).
  int rightLimit = kNoRightLimit;
  int pane = -1;         // the pane that holds it, or -1
  bool shown = true;     // its own shown state
  bool seen = false;     // visible when last looked (for OnControlShown)
  int radioGroup = -1;   // the position of its group's first radio button
  HFONT font = nullptr;  // the font it shows its text in
  Rect placed;           // where it was last put, in pixels
  // The font the program gave it (SetControlFont), made anew at a new DPI.
  std::optional<FontRequest> ownFont;
  // Its state while it has no window yet.
  std::wstring text;  // as shown (a multi-line edit's with CR LF)
  bool enabled = true;
  std::optional<bool> checked;                        // never set: as made
  std::vector<std::pair<std::wstring, int>> entries;  // a drop-down list's, with their data
  int selection = -1;
};

// The font of a FontRequest: its first installed name, else its last.
std::wstring Win32FontFace(const FontRequest& request);

class Win32Dialog : public DialogBackend {
 public:
  explicit Win32Dialog(DialogHost& host);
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
  void Queue(PostedMessage message) override;

  // Win32's side, for the program, its tests and its driver.
  HWND Handle() const { return hwnd_; }
  // The control's window, made now if it has none yet.
  HWND Control(int id);
  // Every control, each with its window (made now where it had none).
  const std::vector<Win32Control>& Controls();
  const DialogUnits& Units() const { return units_; }
  // The dots per inch the fonts and places are made for.
  int Dpi() const { return dpi_; }
  // Handles one message of the thread's queue the way the modal loop does
  // (Enter dropped, IsDialogMessageW); false for WM_QUIT.
  bool HandleQueuedMessage(MSG& message);
  // A tick of the window's timer now, whether it runs or not (for the tests).
  void FireTimer(int timerId) { host_.OnTimer(timerId); }
  // Bodies posted and not yet handed over or freed (for the tests).
  static int LiveBodies();

 private:
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT CALLBACK ControlProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR subclass, DWORD_PTR data);
  INT_PTR OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT OnControlMessage(Win32Control& control, UINT message, WPARAM wParam, LPARAM lParam);
  void PaintBusyCount(const Win32Control& control);

  // Makes the control's window with the state it was given meanwhile.
  void MakeWindow(Win32Control& control, bool visible);
  HWND WindowOf(Win32Control& control);
  // Shown by the program, and in panes all shown.
  bool IsWanted(const Win32Control& control) const;
  std::wstring TextOf(const Win32Control& control) const;
  void PutText(Win32Control& control, const std::wstring& text);
  void ApplyBusy(const Win32Control& control);
  // The marquee's timer runs only while the bar is shown.
  void RunMarquee(const Win32Control& control, bool shown);
  void PlaceFromTable(Win32Control& control);
  void OnDpiChanged(int dpi, const RECT& suggested);
  // Where a control showing `text` stands when it fits it; empty for a kind
  // that keeps its place in the table.
  std::optional<Rect> FittedRect(const Win32Control& control, const std::wstring& text);
  void FitToText(Win32Control& control);
  void FitClosedHeight(const Win32Control& control);
  int TextWidth(const Win32Control& control, const std::wstring& text);
  int LineHeight(HFONT font);
  // The width of a check box's or radio button's mark, in pixels.
  int CheckMarkWidth();
  Win32Control* Find(int id);
  const Win32Control* Find(int id) const;
  Win32Control* FindByHandle(HWND hwnd);
  // BM_SETCHECK where the button is not so already.
  void SetCheck(Win32Control& control, bool checked);
  bool IsPaneChainShown(int pane) const;
  bool IsWithin(int pane, int outer) const;
  void ApplyShown(std::vector<Win32Control*> changed);
  void ReportNewlyShown();
  void DropWindowInput();
  void FreeQueuedBodies();
  // A font request's names and size.
  using FontKey = std::pair<std::vector<std::string>, int>;
  HFONT MakeFont(const FontRequest& request);
  // Frees fonts made here, and what was measured with them.
  void FreeFonts(std::map<FontKey, HFONT> fonts);

  DialogHost& host_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  FontRequest fontRequest_;  // the dialog font's, made anew at a new DPI
  int dpi_ = 0;
  std::map<FontKey, HFONT> fonts_;  // every font made here, freed with the window
  // Texts are measured on a memory DC of the screen, and each text once per
  // font: the labels and lists take the same few texts on every connect.
  HDC measureDc_ = nullptr;
  std::map<std::pair<HFONT, std::wstring>, int> textWidths_;
  std::map<HFONT, int> lineHeights_;
  int checkMarkWidth_ = -1;  // not asked yet
  DialogUnits units_;
  std::vector<Win32Control> controls_;
  std::map<int, std::size_t> byId_;
  // Edits given bytes by the program: the bytes and the text shown for them.
  std::map<int, std::pair<std::string, std::wstring>> givenBytes_;
  struct Pane {
    int within;
    bool shown;
  };
  std::vector<Pane> panes_;
  std::map<int, int> timers_;  // the window's timer number -> period
  struct Busy {
    int minimum = 0;
    int maximum = 100;
    int value = 0;
    bool countShown = false;
  };
  std::map<int, Busy> busy_;
  bool ended_ = false;
  int result_ = 0;
  HCURSOR cursorBeforeWait_ = nullptr;
  HICON bigIcon_ = nullptr;
  HICON smallIcon_ = nullptr;
};

// The Win32 window of a dialog window made with the Win32 implementation.
Win32Dialog& Win32DialogOf(const CDialogWindow& window);

}  // namespace vantrel::ui
