// The settings panel's own rules on the real window, connected to the
// simulated device and driven by real clicks, key presses and focus changes:
// the corrections of the duration fields, the row enabling, the error-action
// list and the keyboard order of the rows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "behaviour/window_test.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"

namespace vantrel::ui {
namespace {

using testing::Key;

// A window connected to the simulated device (MODEL 24 with every group
// unless the arguments say otherwise), active and ready for the keyboard.
class SettingsFields : public testing::WindowTest {
 protected:
  void TypeInto(int edit, const std::string& text) { ASSERT_TRUE(ui().TypeText(edit, text)); }

  // The controls that Tab (or Shift+Tab) reaches one after the other from
  // the edit `from` (clicked into first), until `to`.
  std::vector<int> TabWalk(int from, int to, Key key) {
    std::vector<int> reached;
    EXPECT_TRUE(Click(from));
    for (int step = 0; step < 40 && ui().FocusedControl() != to; ++step) {
      ui().PressKey(key);
      reached.push_back(ui().FocusedControl());
    }
    return reached;
  }
};

// How the focus leaves an edit.
enum class Leave {
  kTab,         // the Tab key
  kClick,       // a click into another edit
  kDeactivate,  // another window becomes the active one
};

struct CorrectionCase {
  int edit;
  const char* typed;
  Leave leave;
  const char* shown;
};

// Every row's seconds edit of a model with seven rows, and the two PING
// durations.
const CorrectionCase kCorrections[] = {
    {1003, "2.55", Leave::kTab, "2.5"},
    {1003, "3", Leave::kClick, "3.0"},
    {1003, "", Leave::kDeactivate, "0.1"},
    {1003, "abc", Leave::kTab, "0.1"},
    {1003, "-3", Leave::kClick, "0.1"},
    {1003, "0.04", Leave::kDeactivate, "0.1"},
    {1003, "500", Leave::kTab, "180.0"},
    {1003, "180.09", Leave::kTab, "180.0"},
    {1003, " 12.3s", Leave::kTab, "12.3"},
    {1008, "500", Leave::kClick, "180.0"},
    {1013, "0", Leave::kTab, "0.1"},
    {1018, "2.55", Leave::kDeactivate, "2.5"},
    {1023, "1e2", Leave::kTab, "100.0"},
    {1058, "7", Leave::kClick, "7.0"},
    {1063, "500", Leave::kTab, "180.0"},
    {id::kPingTimeout, "4000", Leave::kTab, "3600.0"},
    {id::kPingTimeout, "2.55", Leave::kClick, "2.5"},
    {id::kPingTimeout, "", Leave::kDeactivate, "0.1"},
    {id::kPingInterval, "0", Leave::kTab, "0.1"},
    {id::kPingInterval, "3600.09", Leave::kClick, "3600.0"},
    {id::kPingInterval, "600", Leave::kDeactivate, "600.0"},
};

TEST_F(SettingsFields, DurationsAreCorrectedWhenTheirEditLosesTheFocus) {
  // MODEL 2 has seven rows (the eighth is never shown by any model).
  ASSERT_TRUE(OpenConnected(kSettingsSecondsFields, {"--model", "2"}));
  // Every row linked for a set time, so that every seconds edit takes the focus.
  for (int row = 0; row < 7; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    if (!Checked(ids.check)) {
      ASSERT_TRUE(Click(ids.check));
    }
    ASSERT_TRUE(Click(ids.timed));
    ASSERT_TRUE(Enabled(ids.seconds)) << "row " << row;
  }

  for (const CorrectionCase& c : kCorrections) {
    SCOPED_TRACE(::testing::Message() << "edit " << c.edit << " typed \"" << c.typed << "\"");
    TypeInto(c.edit, c.typed);
    ASSERT_EQ(ui().FocusedControl(), c.edit);
    EXPECT_EQ(Text(c.edit), c.typed);  // nothing changes while typing
    switch (c.leave) {
      case Leave::kTab:
        ui().PressKey(Key::kTab);
        break;
      case Leave::kClick:
        ASSERT_TRUE(Click(id::kNtpServer1));
        break;
      case Leave::kDeactivate: {
        ASSERT_TRUE(ui().DeactivateWindow());
        EXPECT_EQ(Text(c.edit), c.shown);
        // The edit has the focus again, and keeps its corrected text.
        ASSERT_TRUE(ui().ActivateWindow());
        EXPECT_EQ(ui().FocusedControl(), c.edit);
        EXPECT_EQ(Text(c.edit), c.shown);
        continue;
      }
    }
    EXPECT_NE(ui().FocusedControl(), c.edit);
    EXPECT_EQ(Text(c.edit), c.shown);
  }
  EXPECT_TRUE(messages().shown.empty());
}

TEST_F(SettingsFields, LeavingTheOtherEditsChangesNothing) {
  ASSERT_TRUE(OpenConnected(kSettingsOtherFields));
  struct Typed {
    int edit;
    const char* text;
  };
  // Texts that a duration correction would change.
  const Typed typed[] = {
      {id::kPingErrorCount, "0500"}, {id::kPingHost1, " 500 "},   {id::kPingHost1 + 3, "abc"},
      {id::kNtpServer1, "500"},      {id::kNtpServer1 + 2, "-3"},
  };
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.edit);
    TypeInto(t.edit, t.text);
    ui().PressKey(Key::kTab);
    EXPECT_NE(ui().FocusedControl(), t.edit);
    EXPECT_EQ(Text(t.edit), t.text);
  }
}

// What the operator sees of one row.
struct RowState {
  bool linked;
  bool continuous;
  bool timed;
  bool continuousEnabled;
  bool timedEnabled;
  bool secondsEnabled;

  bool operator==(const RowState&) const = default;
};

void PrintTo(const RowState& s, std::ostream* out) {
  *out << "{linked " << s.linked << ", continuous " << s.continuous << ", timed " << s.timed
       << ", enabled: continuous " << s.continuousEnabled << " timed " << s.timedEnabled
       << " seconds " << s.secondsEnabled << "}";
}

RowState StateOfRow(testing::UiDriver& ui, int row) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  return {ui.IsChecked(ids.check),      ui.IsChecked(ids.continuous), ui.IsChecked(ids.timed),
          ui.IsEnabled(ids.continuous), ui.IsEnabled(ids.timed),      ui.IsEnabled(ids.seconds)};
}

TEST_F(SettingsFields, EachClickChangesItsOwnRowAndNoOther) {
  ASSERT_TRUE(OpenConnected(kSettingsRowRules));
  // The device reports rows 0..4 as: continuous, timed, not linked,
  // continuous, timed.
  constexpr bool on = true;
  constexpr bool off = false;
  ASSERT_EQ(StateOfRow(ui(), 2), (RowState{off, on, off, off, off, off}));

  struct RowClick {
    int row;
    int control;
    RowState after;
  };
  const id::LinkRowIds* r = id::kLinkRows.data();
  const RowClick clicks[] = {
      {0, r[0].timed, {on, off, on, on, on, on}},
      {0, r[0].continuous, {on, on, off, on, on, off}},
      {0, r[0].check, {off, on, off, off, off, off}},
      {1, r[1].check, {off, off, on, off, off, off}},
      {1, r[1].check, {on, off, on, on, on, on}},  // "指定時間 (秒)" stayed on
      {2, r[2].check, {on, on, off, on, on, off}},
      {2, r[2].timed, {on, off, on, on, on, on}},
      {4, r[4].continuous, {on, on, off, on, on, off}},
      {4, r[4].timed, {on, off, on, on, on, on}},
  };
  for (const RowClick& click : clicks) {
    SCOPED_TRACE(::testing::Message() << "click on " << click.control);
    RowState before[8];
    for (int row = 0; row < 8; ++row) {
      before[row] = StateOfRow(ui(), row);
    }
    ASSERT_TRUE(Click(click.control));
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(StateOfRow(ui(), row), row == click.row ? click.after : before[row])
          << "row " << row;
    }
  }
}

TEST_F(SettingsFields, OperatorsErrorActionChoiceEnablesTheTargetList) {
  ASSERT_TRUE(OpenConnected(kSettingsPingAction));
  ASSERT_EQ(ui().ListSelection(id::kPingAction), 1);  // the device's "ON （復帰時OFF）"
  ASSERT_TRUE(Enabled(id::kPingTarget));
  // The keyboard reaches the list from the error-count edit.
  ASSERT_TRUE(Click(id::kPingErrorCount));
  ui().PressKey(Key::kTab);
  ASSERT_EQ(ui().FocusedControl(), id::kPingAction);

  struct Choice {
    Key key;
    int selection;
    bool targetEnabled;
  };
  const Choice choices[] = {
      {Key::kUp, 0, false}, {Key::kDown, 1, true}, {Key::kDown, 2, true}, {Key::kDown, 3, true},
      {Key::kUp, 2, true},  {Key::kUp, 1, true},   {Key::kUp, 0, false},
  };
  for (const Choice& choice : choices) {
    ui().PressKey(choice.key);
    ASSERT_EQ(ui().ListSelection(id::kPingAction), choice.selection);
    EXPECT_EQ(Enabled(id::kPingTarget), choice.targetEnabled) << "entry " << choice.selection;
  }
  // A selection the program makes is not the operator's: the rule stays out.
  window().window().SelectListEntry(id::kPingAction, 2);
  EXPECT_FALSE(Enabled(id::kPingTarget));
}

TEST_F(SettingsFields, TabEntersARowsRadioPairAtItsCheckedButtonInTheRowsPlace) {
  ASSERT_TRUE(OpenConnected(kSettingsTabOrder));
  // Rows 0..4 from the device: continuous, timed, not linked (its radios
  // and edit disabled), continuous, timed.
  EXPECT_EQ(TabWalk(id::kNtpServer1 + 2, id::kPingHost1, Key::kTab),
            (std::vector<int>{1000, 1001, 1005, 1007, 1008, 1010, 1015, 1016, 1020, 1022, 1023,
                              id::kPingHost1}));

  // The operator clicks "指定時間 (秒)" of row 0: Tab goes through it and
  // its edit in the row's place, forward and back.
  ASSERT_TRUE(Click(id::kLinkRows[0].timed));
  EXPECT_EQ(TabWalk(id::kNtpServer1 + 2, 1005, Key::kTab),
            (std::vector<int>{1000, 1002, 1003, 1005}));
  EXPECT_EQ(TabWalk(1008, id::kNtpServer1 + 2, Key::kShiftTab),
            (std::vector<int>{1007, 1005, 1003, 1002, 1000, id::kNtpServer1 + 2}));
  // After the write button the order starts again at the top; the radio is
  // not at the end.
  EXPECT_EQ(TabWalk(id::kPingErrorCount, id::kConnect, Key::kTab),
            (std::vector<int>{id::kPingAction, id::kPingTarget, id::kWriteSettings, id::kConnect}));

  // Back to "連続" by click; then, checked by the program, "指定時間 (秒)"
  // again (a reconnect shows the device's rows).
  ASSERT_TRUE(Click(id::kLinkRows[0].continuous));
  EXPECT_EQ(TabWalk(id::kNtpServer1 + 2, 1005, Key::kTab), (std::vector<int>{1000, 1001, 1005}));
  ASSERT_TRUE(Click(id::kLinkRows[0].timed));
  ASSERT_TRUE(Click(id::kConnect));  // disconnect: every row back to "連続"
  ASSERT_TRUE(ShowsDisconnected());
  ASSERT_TRUE(Connect());
  ASSERT_TRUE(ui().ActivateWindow());
  ASSERT_TRUE(Checked(id::kLinkRows[0].continuous));
  EXPECT_EQ(TabWalk(id::kNtpServer1 + 2, 1005, Key::kTab), (std::vector<int>{1000, 1001, 1005}));
}

}  // namespace
}  // namespace vantrel::ui
