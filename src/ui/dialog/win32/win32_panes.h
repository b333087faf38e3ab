// Panes on Win32: layers over the whole window that show and hide the
// controls in them together. A pane is only a shown flag and the pane
// around it; the controls keep their places, their parent (the window) and
// so the dialog manager's tab order.
#pragma once

#include <vector>

namespace vantrel::ui {

class Win32Panes {
 public:
  // A new pane within another (or -1, the window); returns its number.
  int Create(int within);
  bool Exists(int pane) const;
  void SetShown(int pane, bool shown);
  // The pane and every pane around it are shown (true for -1).
  bool IsChainShown(int pane) const;
  // The pane is `outer` or lies within it.
  bool IsWithin(int pane, int outer) const;

 private:
  struct Pane {
    int within;
    bool shown;
  };
  std::vector<Pane> panes_;
};

}  // namespace vantrel::ui
