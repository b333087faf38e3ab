// One control of the Win32 dialog: its row of the table and what the
// program gave it. A control gets its window only when it first shows or
// when its handle is asked for: the window starts with most of its groups
// hidden, and each window of a control costs Wine a measure of the frame's
// fonts. Until then this object keeps what the program gives it (text,
// enabled, checked, list entries and selection, font, the busy bar's state)
// and the window is made with it; its getters and setters take the same
// path with a window or without.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_types.h"
#include "ui/dialog/win32/win32_busy_bar.h"

namespace vantrel::ui {

class Win32Control {
 public:
  explicit Win32Control(const ControlRow& row);

  const ControlRow& Row() const { return row_; }
  int Id() const { return row_.id; }
  bool Is(ControlKind kind) const { return row_.kind == kind; }
  bool IsMultiLineEdit() const;
  // Its window; nullptr until it is made.
  HWND Window() const { return hwnd_; }

  // Makes its window, a child of `parent` at `rect`, with the state kept so
  // far. A radio button that continues the group of the one before it does
  // not open a group of its own.
  bool MakeWindow(HWND parent, const Rect& rect, bool visible, bool continuesRadioGroup);

  // The text as shown (a multi-line edit's with CR LF).
  std::wstring Text() const;
  void SetText(const std::wstring& text);
  // At the end of a multi-line edit's text, scrolled to.
  void AppendText(const std::wstring& text);
  // An edit given bytes by the program gives them back while it shows the
  // text made of them; else its text in UTF-8.
  void SetGivenBytes(const std::string& bytes);
  std::string TextAsGiven() const;
  bool IsShowingGiven(const std::string& bytes) const;

  bool Enabled() const;
  void SetEnabled(bool enabled);
  bool Checked() const;
  void SetChecked(bool checked);

  // A drop-down list's entries, with their data, and its selection.
  int EntryCount() const;
  std::wstring EntryText(int index) const;
  int EntryData(int index) const;
  // Returns the position, or -1 when the list refused the entry.
  int InsertEntry(int position, const std::wstring& text, int data);
  void ClearEntries();
  // -1 (or a position outside the list) selects nothing.
  void Select(int index);
  int Selection() const;

  HFONT Font() const { return font_; }
  void SetFont(HFONT font, bool redraw);

  Win32BusyBar& Busy() { return busy_; }
  const Win32BusyBar& Busy() const { return busy_; }

  // Where it stands and how it shows, kept by the dialog.
  struct Layout {
    // Labels, check boxes, radio buttons and drop-down lists grow to the
    // width their text needs, up to here (pixels from the window's left).
    int rightLimit = kNoRightLimit;
    int pane = -1;        // the pane that holds it, or -1
    bool shown = true;    // its own shown state
    bool seen = false;    // visible when last looked (for OnControlShown)
    int radioGroup = -1;  // the position of its group's first radio button
    Rect placed;          // where it was last put, in pixels
    // The font the program gave it, made anew at a new DPI.
    std::optional<FontRequest> ownFont;
  };
  Layout layout;

 private:
  ControlRow row_;
  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  Win32BusyBar busy_;
  // The bytes the program gave an edit, and the text shown for them.
  std::optional<std::pair<std::string, std::wstring>> given_;
  // Kept while it has no window.
  std::wstring text_;
  bool enabled_ = true;
  std::optional<bool> checked_;  // never set: as made
  std::vector<std::pair<std::wstring, int>> entries_;
  int selection_ = -1;
};

}  // namespace vantrel::ui
