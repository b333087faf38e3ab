/*
 * Walks a group's entries to switch its controls and their pane between the disconnected and
 * connected states. Hiding drops the pane before the controls and showing raises it after them, so
 * controls appear and vanish together.
 */
#include "ui/window/connection_layout.h"

#include <vector>

namespace vantrel::ui {

namespace {

// The pane that holds the group's controls, or -1.
int PaneOfGroup(const CDialogWindow& window, const LayoutGroup& group) {
  // The first control can stand for the whole group because CreateLayoutPane puts every entry into
  // one pane.
  return group.entries.empty() ? -1 : window.PaneOf(group.entries.front().control);
}

}  // namespace

void CreateLayoutPane(CDialogWindow& window, const LayoutGroup& group, int within) {
  std::vector<int> ids;
  for (const LayoutEntry& entry : group.entries) {
    ids.push_back(entry.control);
  }
  window.CreatePane(ids, within);
}

void HideLayoutGroup(CDialogWindow& window, const LayoutGroup& group) {
  for (const LayoutEntry& entry : group.entries) {
    // Skipping kLeave matters: the comparison below would otherwise clear its check.
    if (entry.reset != ResetCheck::kLeave) {
      window.SetChecked(entry.control, entry.reset == ResetCheck::kChecked);
    }
  }
  if (group.rules) {
    group.rules(false);
  }
  // The pane first: its controls then leave the screen together, and each
  // hides on its own at no cost.
  window.ShowPane(PaneOfGroup(window, group), false);
  for (const LayoutEntry& entry : group.entries) {
    window.ShowControl(entry.control, false);
  }
}

void ShowLayoutGroup(CDialogWindow& window, const LayoutGroup& group) {
  for (const LayoutEntry& entry : group.entries) {
    if (entry.connected == WhenConnected::kLeave) {
      continue;
    }
    window.ShowControl(entry.control, true);
    // A kShow control keeps the enabled state it already had.
    if (entry.connected == WhenConnected::kShowEnabled) {
      window.EnableControl(entry.control, true);
    }
  }
  if (group.rules) {
    // Runs after the loop, so a rule has the last word over the table.
    group.rules(true);
  }
  window.ShowPane(PaneOfGroup(window, group), true);
}

void RevealLayoutGroup(CDialogWindow& window, const LayoutGroup& group) {
  // The log group's entries are all kLeave, so ShowLayoutGroup would show none of them.
  for (const LayoutEntry& entry : group.entries) {
    window.ShowControl(entry.control, true);
  }
  window.ShowPane(PaneOfGroup(window, group), true);
}

}  // namespace vantrel::ui
