// The busy bar on Win32: a common-controls progress bar that runs as a
// marquee while its range is empty (0, 0) and stands at its value otherwise,
// with the count "value / maximum 件" drawn over it when asked. Its state is
// kept here, so that it holds before the bar has its window and is given to
// the window when it is made.
#pragma once

#include <windows.h>

#include <string>

namespace vantrel::ui {

class Win32BusyBar {
 public:
  int Minimum() const { return minimum_; }
  int Maximum() const { return maximum_; }
  int Value() const { return value_; }
  // A range that leaves the value outside puts it at the range's start.
  void SetRange(int minimum, int maximum);
  // A value outside the range is refused.
  bool SetValue(int value);
  void ShowCount(bool show) {
    countShown_ = show;
    touched_ = true;
  }
  // The text drawn on the bar; empty when none is.
  std::string Text() const;

  // Gives the bar's window the state: its style, range and value, or the
  // marquee, which runs only while the bar is shown. A bar the program has
  // not touched is left as made.
  void ApplyTo(HWND bar, bool shown) const;
  void RunMarquee(HWND bar, bool shown) const;
  // Draws the count over what the bar painted, in the bar's font.
  void PaintCount(HWND bar, HFONT font) const;

 private:
  bool IsMarquee() const { return minimum_ == 0 && maximum_ == 0; }

  int minimum_ = 0;
  int maximum_ = 100;
  int value_ = 0;
  bool countShown_ = false;
  bool touched_ = false;
};

}  // namespace vantrel::ui
