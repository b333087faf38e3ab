// The contract of the controls' state: list entries, the busy bar, timers,
// fonts, panes, and what a control is given before it first shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_contract/contract_window.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui::contract {
namespace {

std::vector<std::string> Entries(ContractWindow& window, int id) {
  std::vector<std::string> entries;
  for (int i = 0; i < window.ListCount(id); ++i) {
    entries.push_back(window.ListEntryText(id, i));
  }
  return entries;
}

TEST(DialogContractLists, ASortedListKeepsItsEntriesInOrderCaseIgnoredWithTheirData) {
  ContractWindow window;
  EXPECT_EQ(window.AddListEntry(kSortedList, "b", 2), 0);
  EXPECT_EQ(window.AddListEntry(kSortedList, "C", 3), 1);
  EXPECT_EQ(window.AddListEntry(kSortedList, "a", 1), 0);
  EXPECT_EQ(window.AddListEntry(kSortedList, "B", 4), 2);  // after the equal "b"
  EXPECT_EQ(window.ListSelection(kSortedList), -1);        // adding selects nothing
  EXPECT_EQ(Entries(window, kSortedList), (std::vector<std::string>{"a", "b", "B", "C"}));
  EXPECT_EQ(window.ListEntryData(kSortedList, 0), 1);
  EXPECT_EQ(window.ListEntryData(kSortedList, 2), 4);
  EXPECT_EQ(window.ListEntryData(kSortedList, 3), 3);
  // A list in the order added.
  window.AddListEntry(kPlainList, "なし");
  window.AddListEntry(kPlainList, "ON （復帰時OFF）");
  EXPECT_EQ(window.AddListEntry(kPlainList, "DO1"), 2);
  EXPECT_EQ(Entries(window, kPlainList),
            (std::vector<std::string>{"なし", "ON （復帰時OFF）", "DO1"}));
  EXPECT_EQ(window.ListEntryText(kPlainList, 3), "");
  EXPECT_EQ(window.ListEntryText(kPlainList, -1), "");
}

TEST(DialogContractLists, TheSelectionIsAPositionThatMovesWithEntriesPutBeforeIt) {
  ContractWindow window;
  window.AddListEntry(kSortedList, "b");
  window.AddListEntry(kSortedList, "d");
  window.SelectListEntry(kSortedList, 1);
  window.AddListEntry(kSortedList, "a");
  EXPECT_EQ(window.ListSelection(kSortedList), 2);
  EXPECT_EQ(window.ListEntryText(kSortedList, 2), "d");
  window.SelectListEntry(kSortedList, 7);  // outside the list: none
  EXPECT_EQ(window.ListSelection(kSortedList), -1);
  window.SelectListEntry(kSortedList, 0);
  window.ClearList(kSortedList);
  EXPECT_EQ(window.ListCount(kSortedList), 0);
  EXPECT_EQ(window.ListSelection(kSortedList), -1);
}

TEST(DialogContractLists, SetListEntriesLeavesAListThatHoldsThemAloneSelectionToo) {
  ContractWindow window;
  const std::vector<std::string> targets = {"全DO", "DO1", "DO2"};
  window.SetListEntries(kPlainList, targets);
  window.SelectListEntry(kPlainList, 2);
  window.SetListEntries(kPlainList, targets);
  EXPECT_EQ(window.ListSelection(kPlainList), 2);
  window.SetListEntries(kPlainList, {"全DO", "DO1"});
  EXPECT_EQ(Entries(window, kPlainList), (std::vector<std::string>{"全DO", "DO1"}));
  EXPECT_EQ(window.ListSelection(kPlainList), -1);
}

TEST(DialogContractBusyBar, RunsByItselfWithoutARangeAndCountsWithOne) {
  ContractWindow window;
  DialogBackend& bar = window.Backend();
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(bar.BusyValue(kBar), 0);
  EXPECT_EQ(bar.BusyMaximum(kBar), 100);
  bar.SetBusyRange(kBar, 0, 40);
  bar.SetBusyValue(kBar, 12);
  EXPECT_EQ(bar.BusyValue(kBar), 12);
  EXPECT_EQ(bar.BusyText(kBar), "");
  bar.ShowBusyCount(kBar, true);
  EXPECT_EQ(bar.BusyText(kBar), "12 / 40 件");
  testing::BusyBarState drawn = window.ui().BusyBar(kBar);
  EXPECT_EQ(drawn.minimum, 0);
  EXPECT_EQ(drawn.maximum, 40);
  EXPECT_EQ(drawn.value, 12);
  EXPECT_EQ(drawn.text, "12 / 40 件");
  // A value outside the range is refused; a range that leaves the value
  // outside puts it at the range's start.
  bar.SetBusyValue(kBar, 41);
  EXPECT_EQ(bar.BusyValue(kBar), 12);
  bar.SetBusyRange(kBar, 20, 30);
  EXPECT_EQ(bar.BusyValue(kBar), 20);
  bar.ShowBusyCount(kBar, false);
  EXPECT_EQ(bar.BusyText(kBar), "");
  // No range: the marquee.
  bar.SetBusyRange(kBar, 0, 0);
  drawn = window.ui().BusyBar(kBar);
  EXPECT_EQ(drawn.minimum, 0);
  EXPECT_EQ(drawn.maximum, 0);
  EXPECT_EQ(bar.BusyMaximum(kBar), 0);
}

TEST(DialogContractTimers, TickByTheWindowsOwnNumbersUntilKilled) {
  ContractWindow window;
  window.SetTimer(7, 20);
  window.SetTimer(8, 5000);
  EXPECT_EQ(window.TimerPeriod(7), 20);
  EXPECT_TRUE(window.HasTimer(8));
  ASSERT_TRUE(window.ui().WaitFor([&] { return window.ticks.size() >= 2; }, 3000));
  EXPECT_EQ(window.ticks[0], 7);
  EXPECT_EQ(window.ticks[1], 7);
  window.SetTimer(7, 30);  // set again: the new period
  EXPECT_EQ(window.TimerPeriod(7), 30);
  window.KillTimer(7);
  EXPECT_FALSE(window.HasTimer(7));
  EXPECT_EQ(window.TimerPeriod(7), -1);
  const std::size_t ticks = window.ticks.size();
  window.ui().Pause(80);
  EXPECT_EQ(window.ticks.size(), ticks);
  window.KillTimer(8);
}

// A control hidden in a pane when the window shows: what the program gave it
// meanwhile reads back the same before and after it shows, and is there when
// it shows.
TEST(DialogContractState, AControlKeepsWhatItWasGivenBeforeItFirstShows) {
  ContractWindow window;
  const int pane = window.CreatePane(std::vector<int>{kOffsetEdit, kSortedList, kFirstRadio,
                                                      kSecondRadio, kLinkCheck, kNameLabel});
  window.ShowPane(pane, false);
  window.SetControlText(kOffsetEdit, "+9");
  window.EnableControl(kOffsetEdit, false);
  window.AddListEntry(kSortedList, "b", 2);
  window.AddListEntry(kSortedList, "c", 3);
  window.SelectListEntry(kSortedList, 1);
  window.AddListEntry(kSortedList, "A", 1);  // before the selected "c", which stays selected
  window.SetChecked(kSecondRadio, true);
  window.SetChecked(kLinkCheck, true);
  window.SetControlText(kNameLabel, "長い名前のラベル :");
  window.ShowControl(kLinkCheck, false);
  ASSERT_TRUE(window.Open());

  const auto given = [&window] {
    EXPECT_EQ(window.ControlText(kOffsetEdit), "+9");
    EXPECT_FALSE(window.Backend().IsControlEnabled(kOffsetEdit));
    EXPECT_EQ(Entries(window, kSortedList), (std::vector<std::string>{"A", "b", "c"}));
    EXPECT_EQ(window.ListEntryData(kSortedList, 0), 1);
    EXPECT_EQ(window.ListSelection(kSortedList), 2);
    EXPECT_FALSE(window.IsChecked(kFirstRadio));
    EXPECT_TRUE(window.IsChecked(kSecondRadio));
    EXPECT_TRUE(window.IsChecked(kLinkCheck));
    EXPECT_EQ(window.ControlText(kNameLabel), "長い名前のラベル :");
  };
  given();
  EXPECT_FALSE(window.ui().IsShown(kOffsetEdit));
  window.ShowPane(pane, true);
  given();
  EXPECT_TRUE(window.ui().IsShown(kOffsetEdit));
  EXPECT_FALSE(window.ui().IsShown(kLinkCheck));  // its own state stays hidden
  EXPECT_EQ(window.ui().Text(kOffsetEdit), "+9");
  EXPECT_FALSE(window.ui().IsEnabled(kOffsetEdit));
  EXPECT_EQ(window.ui().ListSelection(kSortedList), 2);
  // The radio group's tab stop is at its checked button.
  EXPECT_EQ(window.ui().TabOrder().back(), kSecondRadio);
  // Where it shows, it stands in the tab order of the table.
  window.EnableControl(kOffsetEdit, true);
  window.ui().FocusControl(kNameEdit);
  window.ui().PressKey(testing::Key::kTab);
  EXPECT_EQ(window.ui().FocusedControl(), kOffsetEdit);
}

TEST(DialogContractState, ALabelGrowsToItsTextAndItsOwnFont) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  const Rect before = window.ui().ControlRect(kNameLabel);
  window.SetControlText(kNameLabel, "ずっと長いラベルの文字列 :");
  const Rect longer = window.ui().ControlRect(kNameLabel);
  EXPECT_EQ(longer.x, before.x);
  EXPECT_GT(longer.width, before.width);
  // Up to the control beside it.
  EXPECT_LE(longer.x + longer.width, window.ui().ControlRect(kNameEdit).x);
  window.SetControlFont(kNameLabel, ClockFont());
  const Rect large = window.ui().ControlRect(kNameLabel);
  EXPECT_GT(large.height, before.height);
  EXPECT_LT(large.y, before.y);  // as much up as down, around the table's place

  // Given while it has not shown yet, the font is there when it shows.
  ContractWindow late;
  const int pane = late.CreatePane(std::vector<int>{kNameLabel});
  late.ShowPane(pane, false);
  ASSERT_TRUE(late.Open());
  late.SetControlFont(kNameLabel, ClockFont());
  late.ShowPane(pane, true);
  EXPECT_EQ(late.ui().ControlRect(kNameLabel).height, large.height);
}

// Panes gather controls without moving them: a control is seen while it
// and every pane around it are shown; its own state stays its own.
TEST(DialogContractPanes, ShowTheirControlsTogetherAndLeavePlacesAndOrderAlone) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  std::vector<Rect> places;
  for (int id : {kNameLabel, kNameEdit, kOffsetEdit, kConnectButton}) {
    places.push_back(window.ui().ControlRect(id));
  }
  const std::vector<int> order = window.ui().TabOrder();
  const int outer = window.CreatePane({});
  const int labelPane = window.CreatePane(std::vector<int>{kNameLabel}, outer);
  const int editPane = window.CreatePane(std::vector<int>{kOffsetEdit});
  EXPECT_EQ(window.PaneOf(kNameLabel), labelPane);
  EXPECT_EQ(window.PaneOf(kOffsetEdit), editPane);
  EXPECT_EQ(window.PaneOf(kNameEdit), -1);
  int at = 0;
  for (int id : {kNameLabel, kNameEdit, kOffsetEdit, kConnectButton}) {
    const Rect place = window.ui().ControlRect(id);
    EXPECT_EQ(place.x, places[at].x) << id;
    EXPECT_EQ(place.y, places[at].y) << id;
    EXPECT_EQ(place.width, places[at].width) << id;
    EXPECT_TRUE(window.ui().IsShown(id)) << id;
    ++at;
  }
  EXPECT_EQ(window.ui().TabOrder(), order);

  window.shownControls.clear();
  window.ShowPane(editPane, false);
  EXPECT_FALSE(window.ui().IsShown(kOffsetEdit));
  EXPECT_TRUE(window.IsControlShown(kOffsetEdit));
  EXPECT_FALSE(window.IsControlVisible(kOffsetEdit));
  window.ShowPane(editPane, true);
  EXPECT_TRUE(window.ui().IsShown(kOffsetEdit));
  window.ShowPane(outer, false);
  EXPECT_FALSE(window.ui().IsShown(kNameLabel));
  window.ShowControl(kNameLabel, false);
  window.ShowPane(outer, true);
  EXPECT_FALSE(window.ui().IsShown(kNameLabel));
  window.ShowControl(kNameLabel, true);
  EXPECT_TRUE(window.ui().IsShown(kNameLabel));
  window.ui().RunPendingEvents();
  // Each time a control came into sight, the window heard of it.
  EXPECT_EQ(window.shownControls, (std::vector<int>{kOffsetEdit, kNameLabel}));
}

}  // namespace
}  // namespace vantrel::ui::contract
