// The Win32 dialog's controls by ID: shown and seen, enabled, texts and
// fonts, checks and radio groups, the focus, panes, drop-down lists and the
// busy bar. Each call finds the control's row and goes through its
// Win32Control, with a window or without.
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <utility>

#include "ui/dialog/dialog_check.h"
#include "ui/dialog/win32/win32_dialog.h"
#include "ui/dialog/win32/win32_text.h"

namespace vantrel::ui {

namespace {

// "\r\n" for every line break, as a multi-line edit shows them.
std::wstring WithCrLf(const std::wstring& text) {
  std::wstring out;
  // Room for the text without the added CRs; the string still grows when there are some.
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only an LF without its CR gets one, so text already converted stays as it is: "a\nb\r\nc"
    // becomes "a\r\nb\r\nc". The test for i == 0 keeps the look back inside the text.
    if (text[i] == L'\n' && (i == 0 || text[i - 1] != L'\r')) {
      out += L'\r';
    }
    out += text[i];
  }
  return out;
}

// Takes WithCrLf back for ControlText. Only a CR right before an LF is dropped: "a\r\nb\r" gives
// "a\nb\r", the last CR having nothing after it.
std::wstring WithoutCr(const std::wstring& text) {
  std::wstring out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (!(text[i] == L'\r' && i + 1 < text.size() && text[i + 1] == L'\n')) {
      out += text[i];
    }
  }
  return out;
}

}  // namespace

// Goes through the const overload so that the lookup and its check stand in one place; `call` is
// handed on so that a fault carries the name of the method that asked. The const_cast is allowed
// because this object is not const here.
Win32Control* Win32Dialog::Find(int id, const char* call) {
  return const_cast<Win32Control*>(std::as_const(*this).Find(id, call));
}

const Win32Control* Win32Dialog::Find(int id, const char* call) const {
  auto found = byId_.find(id);
  if (!CheckedCall(found != byId_.end(), call, kNoSuchControl, id)) {
    return nullptr;
  }
  // Points into controls_, so it holds only as long as that vector is not resized.
  return &controls_[found->second];
}

Win32Control* Win32Dialog::FindKind(int id, ControlKind kind, const char* call) {
  return const_cast<Win32Control*>(std::as_const(*this).FindKind(id, kind, call));
}

const Win32Control* Win32Dialog::FindKind(int id, ControlKind kind, const char* call) const {
  const Win32Control* control = Find(id, call);
  // An unknown ID has already been reported by Find; the null test comes first so that it does not
  // count as a wrong kind too.
  if (control == nullptr || !CheckedCall(control->Is(kind), call, kOtherKind, id)) {
    return nullptr;
  }
  return control;
}

Win32Control* Win32Dialog::FindButton(int id, const char* call) {
  return const_cast<Win32Control*>(std::as_const(*this).FindButton(id, call));
}

const Win32Control* Win32Dialog::FindButton(int id, const char* call) const {
  const Win32Control* control = Find(id, call);
  // Stays false for a null control, which the next test returns before the kind is checked.
  const bool button = control != nullptr && (control->Is(ControlKind::kCheckBox) ||
                                             control->Is(ControlKind::kRadioButton));
  if (control == nullptr || !CheckedCall(button, call, kOtherKind, id)) {
    return nullptr;
  }
  return control;
}

// Expects a real handle: controls without a window hold nullptr, and a null argument would match
// the first of them.
Win32Control* Win32Dialog::FindByHandle(HWND hwnd) {
  for (Win32Control& control : controls_) {
    if (control.Window() == hwnd) {
      return &control;
    }
  }
  return nullptr;
}

HWND Win32Dialog::Control(int id) {
  Win32Control* control = Find(id);
  return control == nullptr ? nullptr : WindowOf(*control);
}

const std::vector<Win32Control>& Win32Dialog::Controls() {
  // Making the windows changes the controls in place and not the vector, so references to them
  // stay good.
  for (Win32Control& control : controls_) {
    WindowOf(control);
  }
  return controls_;
}

// What should be, not what is: ApplyShown compares this with the window's own visible flag and
// changes only where they differ.
bool Win32Dialog::IsWanted(const Win32Control& control) const {
  return control.layout.shown && panes_.IsChainShown(control.layout.pane);
}

// Brings the windows of `changed` in line with IsWanted. Callers must store the new shown state of
// the control or pane first, since it is read from there.
void Win32Dialog::ApplyShown(std::vector<Win32Control*> changed) {
  // In a window not on the screen yet each control only changes its visible
  // flag (no move, no frame to compute); on the screen all change in one
  // step, so that the controls leave or reach it together.
  const bool onScreen = IsWindowVisible(hwnd_) != FALSE;
  HDWP positions = onScreen ? BeginDeferWindowPos(static_cast<int>(changed.size())) : nullptr;
  // Read before anything is hidden, as hiding a window can take the focus from it.
  HWND focus = GetFocus();
  bool focusHidden = false;
  for (Win32Control* control : changed) {
    const bool wanted = IsWanted(*control);
    if (control->Window() == nullptr) {
      // Before the window's first show, ShowWindow makes the window.
      if (!wanted || !onScreen) {
        continue;
      }
      // Made hidden so that it joins the same deferred step as the others instead of appearing
      // ahead of them.
      MakeWindow(*control, false);  // shown below with the rest
      if (control->Window() == nullptr) {
        continue;
      }
    }
    HWND hwnd = control->Window();
    // The style bit is the control's own flag. IsWindowVisible would answer no for each control
    // while the dialog itself is hidden, and a control to be hidden would then be passed over.
    const bool now = (GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_VISIBLE) != 0;
    if (wanted == now || (onScreen && positions == nullptr)) {
      continue;
    }
    if (control->Is(ControlKind::kProgressBar)) {
      control->Busy().RunMarquee(hwnd, wanted);  // the marquee runs only while shown
    }
    // Stays true once set, whichever control in the list held the focus.
    focusHidden = focusHidden || (!wanted && hwnd == focus);
    if (!onScreen) {
      ::ShowWindow(hwnd, wanted ? SW_SHOWNA : SW_HIDE);
      continue;
    }
    // Each call may return a different handle, and only the latest may be used for the next call
    // and for EndDeferWindowPos.
    positions = DeferWindowPos(positions, hwnd, nullptr, 0, 0, 0, 0,
                               SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                   (wanted ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
  }
  if (positions != nullptr) {
    EndDeferWindowPos(positions);
  }
  // Sent after the windows are hidden, so that the dialog manager's search for the next control
  // passes them over.
  if (focusHidden) {
    SendMessageW(hwnd_, WM_NEXTDLGCTL, 0, FALSE);  // the focus goes on to the next control
  }
  ReportNewlyShown();
}

void Win32Dialog::ReportNewlyShown() {
  if (!IsWindowVisible(hwnd_)) {
    // Nothing is seen in a hidden window; ShowWindow looks again.
    for (Win32Control& control : controls_) {
      // Forgetting what was seen makes the next show of the dialog report its visible controls
      // again.
      control.layout.seen = false;
    }
    return;
  }
  // The IDs are gathered and each `seen` is updated before the host is called. A handler may show
  // or hide controls and so come back in here; it then finds the flags current, and no control is
  // reported twice for one appearance.
  std::vector<int> shown;
  for (Win32Control& control : controls_) {
    // A control without a window counts as not visible, since IsWindowVisible answers FALSE for a
    // null handle.
    const bool visible = IsWindowVisible(control.Window()) != FALSE;
    if (visible && !control.layout.seen && control.Id() != kNoId) {
      shown.push_back(control.Id());
    }
    control.layout.seen = visible;
  }
  for (int id : shown) {
    host_.OnControlShown(id);
  }
}

void Win32Dialog::ShowControl(int id, bool show) {
  if (Win32Control* control = Find(id)) {
    // Kept even when the control's pane is hidden: nothing appears then, but a later ShowPane goes
    // by this flag.
    control->layout.shown = show;
    ApplyShown({control});
  }
}

bool Win32Dialog::IsControlShown(int id) const {
  const Win32Control* control = Find(id);
  return control != nullptr && control->layout.shown;
}

// What is really on the screen, as far as Windows' flags tell: false in a hidden dialog or pane,
// where IsControlShown may still be true.
bool Win32Dialog::IsControlVisible(int id) const {
  const Win32Control* control = Find(id);
  return control != nullptr && control->Window() != nullptr && IsWindowVisible(control->Window());
}

void Win32Dialog::EnableControl(int id, bool enable) {
  if (Win32Control* control = Find(id)) {
    control->SetEnabled(enable);
  }
}

bool Win32Dialog::IsControlEnabled(int id) const {
  const Win32Control* control = Find(id);
  return control != nullptr && control->Enabled();
}

Rect Win32Dialog::ControlRect(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr) {
    return Rect{};
  }
  const ControlRow& row = control->Row();
  // An edit is not fitted to its text, so the table's row alone gives its place and no window is
  // needed.
  if (control->Window() == nullptr && row.kind == ControlKind::kEdit) {
    return units_.ToPixels(row.x, row.y, row.width, row.height);  // where it will be made
  }
  // Other kinds are made where their text fits: asked for, the window is
  // made now, which changes nothing the program sees.
  HWND hwnd = const_cast<Win32Dialog*>(this)->Control(id);
  if (hwnd == nullptr) {
    return Rect{};
  }
  RECT rect{};
  GetWindowRect(hwnd, &rect);
  // From screen to client coordinates, the rectangle taken as its two corner points. With the
  // client area at 200, 150 on the screen, 230, 190, 330, 215 becomes 30, 40, 130, 65, returned as
  // x 30, y 40, width 100, height 25.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&rect), 2);
  return Rect{rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

void Win32Dialog::SetControlText(int id, const std::string& text) {
  Win32Control* control = Find(id);
  if (control == nullptr) {
    return;
  }
  switch (control->Row().kind) {
    case ControlKind::kEdit:
      // Multi-line text is converted here and turned back in ControlText, so the program deals in
      // plain LF on both sides.
      if (control->IsMultiLineEdit()) {
        control->SetText(WithCrLf(ShownText(text)));
      } else if (!control->IsShowingGiven(text)) {
        // A single-line edit keeps the bytes themselves, so that ControlText can return them
        // unchanged while the edit still shows their text.
        control->SetGivenBytes(text);
      }
      return;
    case ControlKind::kDropDownList:
    case ControlKind::kProgressBar:
    case ControlKind::kSeparator:
      CheckedCall(false, "SetControlText", kOtherKind, id);  // a kind without a text
      return;
    default: {
      // A text that is already there is left alone: nothing to lay out or draw.
      const std::wstring shown = ShownText(text);
      if (control->Text() != shown) {
        control->SetText(shown);
        // Must follow SetText, as the control is fitted to the text it now has.
        FitToText(*control);
      }
      return;
    }
  }
}

// Gives an empty string for an unknown ID and also for a drop-down list, whose texts are read with
// ListEntryText.
std::string Win32Dialog::ControlText(int id) const {
  const Win32Control* control = Find(id);
  if (control == nullptr || control->Is(ControlKind::kDropDownList)) {
    return std::string();
  }
  if (control->IsMultiLineEdit()) {
    return TextFromWide(WithoutCr(control->Text()));
  }
  return control->TextAsGiven();
}

void Win32Dialog::AppendControlText(int id, const std::string& text) {
  Win32Control* control = Find(id);
  if (control != nullptr &&
      CheckedCall(control->IsMultiLineEdit(), "AppendControlText", kOtherKind, id)) {
    // Each piece is converted by itself, so a CR LF pair has to arrive whole in one call: an LF at
    // the start of a piece gets a CR whatever the edit's text ends with.
    control->AppendText(WithCrLf(ShownText(text)));
  }
}

void Win32Dialog::SetControlFont(int id, const FontRequest& font) {
  Win32Control* control = Find(id);
  if (control == nullptr) {
    return;
  }
  // Stored before anything can return: the request is needed when the window is made later and
  // when the fonts are made anew at another DPI.
  control->layout.ownFont = font;
  if (control->Window() == nullptr) {
    return;  // made with its window
  }
  // If the font cannot be made the control keeps the one it has, and its place with it.
  if (HFONT made = fonts_.Make(font)) {
    control->SetFont(made, true);
    FitToText(*control);
  }
}

bool Win32Dialog::IsChecked(int id) const {
  const Win32Control* control = FindButton(id);
  return control != nullptr && control->Checked();
}

void Win32Dialog::SetChecked(int id, bool checked) {
  Win32Control* control = FindButton(id);
  if (control == nullptr) {
    return;
  }
  if (checked && control->Is(ControlKind::kRadioButton)) {
    // One checked button in a radio group, whoever checks it.
    for (Win32Control& other : controls_) {
      // The group is known by the position of its first button, so this works without windows too.
      // If buttons 4, 5 and 6 have radioGroup 4, checking 5 clears 4 and 6. Unchecking a button
      // checks no other, which can leave the group with none.
      if (&other != control && other.layout.radioGroup == control->layout.radioGroup) {
        other.SetChecked(false);
      }
    }
  }
  control->SetChecked(checked);
}

void Win32Dialog::FocusControl(int id) {
  // A control that has no window yet gets one here, because the focus needs a handle.
  if (HWND control = Control(id)) {
    // Through the dialog manager, which also moves the default button and
    // selects an edit's text.
    SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control), TRUE);
  }
}

int Win32Dialog::FocusedControl() const {
  HWND focus = GetFocus();
  for (const Win32Control& control : controls_) {
    HWND hwnd = control.Window();
    // The focus may sit in a window inside the control, which counts as the control. Without the
    // null tests a missing focus would equal a missing window.
    if (focus != nullptr && hwnd != nullptr && (hwnd == focus || IsChild(hwnd, focus))) {
      return control.Id() == kNoId ? -1 : control.Id();
    }
  }
  return -1;
}

// Only records which controls belong to the new pane; nothing is shown or hidden until ShowPane or
// ShowControl applies it. A control holds one pane number, so listing it again moves it to the
// later pane. IDs that are not in the table are passed over silently.
int Win32Dialog::CreatePane(std::span<const int> ids, int within) {
  const int number = panes_.Create(within);
  for (Win32Control& control : controls_) {
    if (control.Id() != kNoId && std::find(ids.begin(), ids.end(), control.Id()) != ids.end()) {
      control.layout.pane = number;
    }
  }
  return number;
}

int Win32Dialog::PaneOf(int id) const {
  const Win32Control* control = Find(id);
  return control == nullptr ? -1 : control->layout.pane;
}

void Win32Dialog::ShowPane(int pane, bool show) {
  if (!panes_.Exists(pane)) {
    return;
  }
  // Must come before ApplyShown, which reads the panes' state through IsWanted.
  panes_.SetShown(pane, show);
  std::vector<Win32Control*> inside;
  for (Win32Control& control : controls_) {
    // Controls in panes nested in this one are looked at as well. Showing the outer pane does not
    // force them out: IsWanted still asks for their own flag and for the panes between.
    if (panes_.IsWithin(control.layout.pane, pane)) {
      inside.push_back(&control);
    }
  }
  ApplyShown(std::move(inside));
}

int Win32Dialog::AddListEntry(int id, const std::string& text, int data) {
  Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  if (control == nullptr) {
    return -1;
  }
  const std::wstring entry = ShownText(text);
  const int count = control->EntryCount();
  int position = count;
  // The order is worked out here, so it is the same with a window or without. Adding "Beta" to
  // "Alpha", "beta", "Delta" passes the first two, since an equal entry is not greater, and stops
  // at "Delta": position 2.
  if (control->Row().style & kSorted) {
    // After every entry that is not greater, case ignored.
    position = 0;
    while (position < count) {
      const std::wstring other = control->EntryText(position);
      if (CompareStringOrdinal(other.c_str(), static_cast<int>(other.size()), entry.c_str(),
                               static_cast<int>(entry.size()), TRUE) == CSTR_GREATER_THAN) {
        break;
      }
      ++position;
    }
  }
  // The list has the last word: -1 replaces the position when it refuses the entry, and that is
  // what the caller gets.
  position = control->InsertEntry(position, entry, data);
  // The width of a drop-down list depends on its texts, so each change of entries fits it again.
  FitToText(*control);
  return position;
}

void Win32Dialog::ClearList(int id) {
  if (Win32Control* control = FindKind(id, ControlKind::kDropDownList)) {
    control->ClearEntries();
    FitToText(*control);
  }
}

void Win32Dialog::SetListEntries(int id, const std::vector<std::string>& entries) {
  const Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  if (control == nullptr) {
    return;
  }
  // Equal entries leave the list alone, with its selection and the entries' data. A sorted list is
  // compared in its own order, so the same texts given in another order count as different and
  // rebuild it.
  bool same = control->EntryCount() == static_cast<int>(entries.size());
  // `same` is tested first: with unequal counts the loop never starts, so the index stays inside
  // `entries`.
  for (int i = 0; same && i < control->EntryCount(); ++i) {
    same = control->EntryText(i) == ShownText(entries[static_cast<std::size_t>(i)]);
  }
  if (same) {
    return;
  }
  ClearList(id);
  for (const std::string& entry : entries) {
    // Through AddListEntry, so that a sorted list puts each entry in its place; the data of each
    // is 0.
    AddListEntry(id, entry, 0);
  }
}

void Win32Dialog::SelectListEntry(int id, int index) {
  if (Win32Control* control = FindKind(id, ControlKind::kDropDownList)) {
    control->Select(index);
  }
}

int Win32Dialog::ListSelection(int id) const {
  const Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  return control == nullptr ? -1 : control->Selection();
}

int Win32Dialog::ListCount(int id) const {
  const Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  return control == nullptr ? 0 : control->EntryCount();
}

std::string Win32Dialog::ListEntryText(int id, int index) const {
  const Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  return control == nullptr ? std::string() : TextFromWide(control->EntryText(index));
}

// 0 stands for an unknown list too, so it cannot be told from an entry whose data is 0, such as
// those of SetListEntries.
int Win32Dialog::ListEntryData(int id, int index) const {
  const Win32Control* control = FindKind(id, ControlKind::kDropDownList);
  return control == nullptr ? 0 : control->EntryData(index);
}

void Win32Dialog::SetBusyRange(int id, int minimum, int maximum) {
  if (Win32Control* control = FindKind(id, ControlKind::kProgressBar)) {
    control->Busy().SetRange(minimum, maximum);
    // The range is kept in the bar's state first and then applied; the window may still be nullptr
    // here. IsWanted goes along because a marquee is to run only while the bar is shown.
    control->Busy().ApplyTo(control->Window(), IsWanted(*control));
  }
}

int Win32Dialog::BusyMaximum(int id) const {
  const Win32Control* control = FindKind(id, ControlKind::kProgressBar);
  return control == nullptr ? 0 : control->Busy().Maximum();
}

void Win32Dialog::SetBusyValue(int id, int value) {
  Win32Control* control = FindKind(id, ControlKind::kProgressBar);
  // The order of the tests counts: SetValue comes before the window test, so a bar without a
  // window still takes the value and BusyValue returns it.
  if (control == nullptr || !control->Busy().SetValue(value) || control->Window() == nullptr) {
    return;  // outside the range the bar keeps its value
  }
  SendMessageW(control->Window(), PBM_SETPOS, value, 0);
  // A text on the bar changes with the value, so the whole control is drawn again with its
  // background erased; otherwise the old figures could stay under the new ones.
  if (!control->Busy().Text().empty()) {
    InvalidateRect(control->Window(), nullptr, TRUE);
  }
}

int Win32Dialog::BusyValue(int id) const {
  const Win32Control* control = FindKind(id, ControlKind::kProgressBar);
  return control == nullptr ? 0 : control->Busy().Value();
}

void Win32Dialog::ShowBusyCount(int id, bool show) {
  if (Win32Control* control = FindKind(id, ControlKind::kProgressBar)) {
    control->Busy().ShowCount(show);
    if (control->Window() != nullptr) {
      // Drawn again whichever way `show` goes, as turning the count off has to remove the text
      // already there.
      InvalidateRect(control->Window(), nullptr, TRUE);
    }
  }
}

// The same text SetBusyValue tests before it redraws, taken from the bar's kept state and not from
// the window, so it can be read before the window exists.
std::string Win32Dialog::BusyText(int id) const {
  const Win32Control* control = FindKind(id, ControlKind::kProgressBar);
  return control == nullptr ? std::string() : control->Busy().Text();
}

}  // namespace vantrel::ui
