/*
 * Applies a group's table of entries to the window, either hiding its controls or showing them.
 */
#include "ui/connection_layout.h"

namespace vantrel::ui {

void HideLayoutGroup(CDialogWindow& window, const LayoutGroup& group) {
  for (const LayoutEntry& entry : group.entries) {
    if (entry.reset != ResetCheck::kLeave) {
      window.SetChecked(entry.control, entry.reset == ResetCheck::kChecked);
    }
  }
  // Runs after the resets, so the rules see the default checks, and before the hiding, which has
  // the last word.
  if (group.rules) {
    group.rules(false);
  }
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
    if (entry.connected == WhenConnected::kShowEnabled) {
      window.EnableControl(entry.control, true);
    }
  }
  // Last here, so a rule can override the enabling above.
  if (group.rules) {
    group.rules(true);
  }
}

}  // namespace vantrel::ui
