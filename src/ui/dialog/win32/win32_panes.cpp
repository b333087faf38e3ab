/*
 * Keeps the panes in a vector where each names the index of the one around it; questions about
 * nesting walk outwards from a pane until an index, such as -1, names none.
 */
#include "ui/dialog/win32/win32_panes.h"

#include <cstddef>

namespace vantrel::ui {

// Numbers are vector indices and panes are never removed, so a number stays valid.
int Win32Panes::Create(int within) {
  panes_.push_back(Pane{within, true});
  return static_cast<int>(panes_.size()) - 1;
}

bool Win32Panes::Exists(int pane) const {
  return pane >= 0 && pane < static_cast<int>(panes_.size());
}

void Win32Panes::SetShown(int pane, bool shown) {
  if (Exists(pane)) {
    panes_[static_cast<std::size_t>(pane)].shown = shown;
  }
}

bool Win32Panes::IsChainShown(int pane) const {
  for (; Exists(pane); pane = panes_[static_cast<std::size_t>(pane)].within) {
    if (!panes_[static_cast<std::size_t>(pane)].shown) {
      return false;
    }
  }
  return true;
}

bool Win32Panes::IsWithin(int pane, int outer) const {
  for (; Exists(pane); pane = panes_[static_cast<std::size_t>(pane)].within) {
    if (pane == outer) {
      return true;
    }
  }
  return false;
}

}  // namespace vantrel::ui
