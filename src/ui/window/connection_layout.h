// The connection layout as data: which controls each group shows, enables
// and resets in either state. A panel owns the groups of its controls; the
// connection panel walks them (ApplyConnectionLayout).
#pragma once

#include <functional>
#include <span>

#include "ui/dialog/dialog_window.h"

namespace vantrel::ui {

// What the connected layout does with a control; the disconnected layout
// hides every control of a group.
enum class WhenConnected {
  kLeave,        // left as it is (shown by a rule of its own, or never)
  kShow,         // shown
  kShowEnabled,  // shown and enabled
};

// The check state a check box or radio button is reset to while
// disconnected.
enum class ResetCheck { kLeave, kUnchecked, kChecked };

struct LayoutEntry {
  int control;
  WhenConnected connected;
  ResetCheck reset = ResetCheck::kLeave;
};

struct LayoutGroup {
  // The capability whose report shows the group; 0 for a group that the
  // layout never shows (it only hides it).
  unsigned capability;
  std::span<const LayoutEntry> entries;
  // The rules that are not plain: run after the resets while disconnected,
  // after the shows while connected. May be empty.
  std::function<void(bool connected)> rules;
};

// Gathers the group's controls into a pane of their own, within the pane of
// all groups, so that the layout shows them with one call
// (CDialogWindow::CreatePane).
void CreateLayoutPane(CDialogWindow& window, const LayoutGroup& group, int within);

// Disconnected: resets the group's check states, runs its rules, hides it.
void HideLayoutGroup(CDialogWindow& window, const LayoutGroup& group);
// Connected: shows (and enables) the group's controls, runs its rules. The
// controls change while their pane is still hidden; the pane then shows them.
void ShowLayoutGroup(CDialogWindow& window, const LayoutGroup& group);
// Shows every control of the group, whatever its table says (a group that a
// rule of its own shows, such as the log group).
void RevealLayoutGroup(CDialogWindow& window, const LayoutGroup& group);

}  // namespace vantrel::ui
