// The contract of the operator's keys and clicks: what each control reports,
// Enter and Esc, the tab order and the radio groups.
#include <gtest/gtest.h>

#include <vector>

#include "dialog_contract/contract_window.h"

namespace vantrel::ui::contract {
namespace {

using testing::Key;

// Compares the whole command list, so a missing, extra or misplaced report fails. Only the two
// edits appear with kKillFocus; the button, check box and radio button lose the focus without a
// report.
TEST(DialogContractKeys, ControlsReportClicksChoicesAndLostFocusButNotTheProgramsChanges) {
  ContractWindow window;
  window.AddListEntry(kSortedList, "a");
  window.AddListEntry(kSortedList, "b");
  ASSERT_TRUE(window.Open());
  window.ui().FocusControl(kNameEdit);
  // Lets reports from opening and the first focus arrive before the list is cleared. The expected
  // sequence then starts with the focus in kNameEdit.
  window.ui().RunPendingEvents();
  window.commands.clear();

  window.ui().FocusControl(kOffsetEdit);
  // The click also takes the focus from kOffsetEdit, so that edit's kKillFocus comes before the
  // button's kClicked.
  ASSERT_TRUE(window.ui().Click(kConnectButton));
  ASSERT_TRUE(window.ui().Click(kLinkCheck));
  ASSERT_TRUE(window.ui().Click(kSecondRadio));
  // The program's own changes report nothing.
  window.SelectListEntry(kSortedList, 0);
  window.SetChecked(kLinkCheck, false);
  window.SetControlText(kNameEdit, "x");
  window.FocusControl(kSortedList);
  window.ui().PressKey(Key::kDown);  // the operator's choice on the closed list
  window.ui().RunPendingEvents();
  const std::vector<Command> expected = {
      {kNameEdit, Notification::kKillFocus},    {kOffsetEdit, Notification::kKillFocus},
      {kConnectButton, Notification::kClicked}, {kLinkCheck, Notification::kClicked},
      {kSecondRadio, Notification::kClicked},   {kSortedList, Notification::kSelectionChanged},
  };
  EXPECT_EQ(window.commands, expected);
  // The program chose entry 0 and Down moved to entry 1. Only the second change is among the
  // commands.
  EXPECT_EQ(window.ListSelection(kSortedList), 1);
  EXPECT_TRUE(window.IsChecked(kSecondRadio));
  EXPECT_EQ(window.Backend().FocusedControl(), kSortedList);
}

// The focus goes from edit to edit to button to check box, which gives two reports for three
// moves. The list is not cleared after Open(), so a report caused by opening the window would fail
// the test too.
TEST(DialogContractKeys, AnEditThatLosesTheFocusSaysSoOnce) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  window.ui().FocusControl(kNameEdit);
  window.ui().FocusControl(kCountEdit);
  window.ui().FocusControl(kConnectButton);
  window.ui().FocusControl(kLinkCheck);
  window.ui().RunPendingEvents();
  EXPECT_EQ(window.commands, (std::vector<Command>{{kNameEdit, Notification::kKillFocus},
                                                   {kCountEdit, Notification::kKillFocus}}));
}

TEST(DialogContractKeys, EnterPressesNothingAndClosesNothing) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  for (int id : {kNameEdit, kConnectButton, kLinkCheck}) {
    window.ui().FocusControl(id);
    // Moving on from kNameEdit to the button queues a kKillFocus. It has to arrive and be cleared
    // before Enter is pressed, or it would look like an effect of the key.
    window.ui().RunPendingEvents();
    window.commands.clear();
    window.ui().PressKey(Key::kEnter);
    window.ui().RunPendingEvents();
    EXPECT_TRUE(window.commands.empty()) << id;
    EXPECT_EQ(window.ends, 0) << id;
    EXPECT_TRUE(window.ui().IsWindowShown()) << id;
  }
  // The last round pressed Enter on the check box, and that must not have toggled it.
  EXPECT_FALSE(window.IsChecked(kLinkCheck));
}

TEST(DialogContractKeys, EscEndsTheWindowOnce) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  window.ui().FocusControl(kNameEdit);
  window.ui().PressKey(Key::kEscape);
  // Waits for the count instead of reading it straight after the key, so the end may arrive
  // through later events.
  ASSERT_TRUE(window.ui().WaitFor([&] { return window.ends == 1; }, 3000));
  EXPECT_FALSE(window.ui().IsWindowShown());
  // Ending a window that has already ended must not call OnDialogEnd again, so the count stays at
  // 1.
  window.End(5);
  window.ui().RunPendingEvents();
  EXPECT_EQ(window.ends, 1);
}

// The label, group box, progress bar and trace edit have no kTabStop and are missing from the
// order. With no radio button checked, the first one stands for the group.
TEST(DialogContractKeys, TabFollowsTheTableAndARadioGroupIsOneStopAtItsCheckedButton) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.ui().TabOrder(),
            (std::vector<int>{kNameEdit, kOffsetEdit, kCountEdit, kConnectButton, kSortedList,
                              kPlainList, kLinkCheck, kFirstRadio}));
  // The group's stop moves to kSecondRadio although its row carries no kTabStop; the checked
  // button decides, not the row's own style.
  window.SetChecked(kSecondRadio, true);
  EXPECT_EQ(window.ui().TabOrder(),
            (std::vector<int>{kNameEdit, kOffsetEdit, kCountEdit, kConnectButton, kSortedList,
                              kPlainList, kLinkCheck, kSecondRadio}));

  // Tab and Shift+Tab walk the stops; a disabled control is passed over.
  window.EnableControl(kCountEdit, false);
  window.ui().FocusControl(kNameEdit);
  std::vector<int> walked;
  // Eight stops less the disabled kCountEdit leave seven, so the seventh Tab wraps round to
  // kNameEdit.
  for (int i = 0; i < 7; ++i) {
    window.ui().PressKey(Key::kTab);
    walked.push_back(window.ui().FocusedControl());
  }
  EXPECT_EQ(walked, (std::vector<int>{kOffsetEdit, kConnectButton, kSortedList, kPlainList,
                                      kLinkCheck, kSecondRadio, kNameEdit}));
  // Going back from the first stop wraps to the last, which is the checked radio button.
  window.ui().PressKey(Key::kShiftTab);
  EXPECT_EQ(window.ui().FocusedControl(), kSecondRadio);
}

// Checks the rule first through the program's calls before the window is shown, then through the
// operator's clicks, so both paths must uncheck the other button.
TEST(DialogContractKeys, ARadioGroupHasOneCheckedButtonWhoeverChecksIt) {
  ContractWindow window;
  window.SetChecked(kFirstRadio, true);
  window.SetChecked(kSecondRadio, true);
  EXPECT_FALSE(window.IsChecked(kFirstRadio));
  EXPECT_TRUE(window.IsChecked(kSecondRadio));
  // Cleared by the program, the group has none checked.
  window.SetChecked(kSecondRadio, false);
  EXPECT_FALSE(window.IsChecked(kSecondRadio));
  // Clearing the checked button does not fall back to the first one; a group with nothing checked
  // is a valid state.
  EXPECT_FALSE(window.IsChecked(kFirstRadio));
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(window.ui().Click(kFirstRadio));
  EXPECT_TRUE(window.IsChecked(kFirstRadio));
  ASSERT_TRUE(window.ui().Click(kSecondRadio));
  EXPECT_FALSE(window.IsChecked(kFirstRadio));
  EXPECT_TRUE(window.IsChecked(kSecondRadio));
  // A check box is no radio button: checked alone, it toggles when clicked.
  ASSERT_TRUE(window.ui().Click(kLinkCheck));
  EXPECT_TRUE(window.IsChecked(kLinkCheck));
  // kLinkCheck is the row just before the group starts, yet clicking it leaves the group's choice
  // alone.
  EXPECT_TRUE(window.IsChecked(kSecondRadio));
}

}  // namespace
}  // namespace vantrel::ui::contract
