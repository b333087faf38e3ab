// The settings panel's own rules on the real window, connected to the
// simulated device and driven by real clicks, key presses and focus changes:
// the corrections of the duration fields, the row enabling, the error-action
// list and the keyboard order of the rows.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "devsim_runner.h"
#include "settings_panel_steps.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::ActivateWindow;
using testing::ClickControl;
using testing::FocusedControl;
using testing::PressKey;
using testing::TypeInto;
using testing::WindowUnderTest;

// A window connected to the simulated device (MODEL 24 with every group
// unless the arguments say otherwise), active and ready for the keyboard.
class ConnectedWindow {
 public:
  ConnectedWindow(TestAddressSlot slot, std::vector<std::string> deviceArgs = {}) {
    const std::string address = TestAddress(slot);
    if (!device_.Start(address, deviceArgs)) {
      ADD_FAILURE() << device_.failure();
      return;
    }
    if (!fixture_.Init() || !fixture_.ConnectTo(address) || !window().IsConnected()) {
      ADD_FAILURE() << "not connected to " << address;
      return;
    }
    ready_ = ActivateWindow(window());
  }

  bool ready() const { return ready_; }
  WindowUnderTest& fixture() { return fixture_; }
  CVantrelDlg& window() { return fixture_.window(); }

 private:
  vantrel::testing::DevsimRunner device_;
  WindowUnderTest fixture_;
  bool ready_ = false;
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

TEST(SettingsFields, DurationsAreCorrectedWhenTheirEditLosesTheFocus) {
  // MODEL 2 has seven rows (the eighth is never shown by any model).
  ConnectedWindow connected(kSettingsSecondsFields, {"--model", "2"});
  ASSERT_TRUE(connected.ready());
  CVantrelDlg& window = connected.window();
  // Every row linked for a set time, so that every seconds edit takes the focus.
  for (int row = 0; row < 7; ++row) {
    const id::LinkRowIds& ids = id::kLinkRows[row];
    if (!window.IsChecked(ids.check)) {
      ClickControl(window, ids.check);
    }
    ClickControl(window, ids.timed);
    ASSERT_TRUE(QtDialogOf(window).Control(ids.seconds)->isEnabled()) << "row " << row;
  }

  for (const CorrectionCase& c : kCorrections) {
    SCOPED_TRACE(::testing::Message() << "edit " << c.edit << " typed \"" << c.typed << "\"");
    TypeInto(window, c.edit, c.typed);
    ASSERT_EQ(FocusedControl(window), c.edit);
    EXPECT_EQ(window.ControlText(c.edit), c.typed);  // nothing changes while typing
    switch (c.leave) {
      case Leave::kTab:
        PressKey(Qt::Key_Tab);
        break;
      case Leave::kClick:
        ClickControl(window, id::kNtpServer1);
        break;
      case Leave::kDeactivate: {
        QWidget other;
        other.resize(50, 50);
        other.show();
        ASSERT_TRUE(ActivateWindow(other));
        EXPECT_EQ(window.ControlText(c.edit), c.shown);
        other.hide();
        // The edit has the focus again, and keeps its corrected text.
        ASSERT_TRUE(ActivateWindow(window));
        EXPECT_EQ(FocusedControl(window), c.edit);
        EXPECT_EQ(window.ControlText(c.edit), c.shown);
        continue;
      }
    }
    EXPECT_NE(FocusedControl(window), c.edit);
    EXPECT_EQ(window.ControlText(c.edit), c.shown);
  }
  EXPECT_TRUE(connected.fixture().messages().shown.empty());
}

TEST(SettingsFields, LeavingTheOtherEditsChangesNothing) {
  ConnectedWindow connected(kSettingsOtherFields);
  ASSERT_TRUE(connected.ready());
  CVantrelDlg& window = connected.window();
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
    TypeInto(window, t.edit, t.text);
    PressKey(Qt::Key_Tab);
    EXPECT_NE(FocusedControl(window), t.edit);
    EXPECT_EQ(window.ControlText(t.edit), t.text);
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

RowState StateOfRow(CVantrelDlg& window, int row) {
  const id::LinkRowIds& ids = id::kLinkRows[row];
  return {window.IsChecked(ids.check),
          window.IsChecked(ids.continuous),
          window.IsChecked(ids.timed),
          QtDialogOf(window).Control(ids.continuous)->isEnabled(),
          QtDialogOf(window).Control(ids.timed)->isEnabled(),
          QtDialogOf(window).Control(ids.seconds)->isEnabled()};
}

TEST(SettingsFields, EachClickChangesItsOwnRowAndNoOther) {
  ConnectedWindow connected(kSettingsRowRules);
  ASSERT_TRUE(connected.ready());
  CVantrelDlg& window = connected.window();
  // The device reports rows 0..4 as: continuous, timed, not linked,
  // continuous, timed.
  constexpr bool on = true;
  constexpr bool off = false;
  ASSERT_EQ(StateOfRow(window, 2), (RowState{off, on, off, off, off, off}));

  struct Click {
    int row;
    int control;
    RowState after;
  };
  const id::LinkRowIds* r = id::kLinkRows.data();
  const Click clicks[] = {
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
  for (const Click& click : clicks) {
    SCOPED_TRACE(::testing::Message() << "click on " << click.control);
    RowState before[8];
    for (int row = 0; row < 8; ++row) {
      before[row] = StateOfRow(window, row);
    }
    ClickControl(window, click.control);
    for (int row = 0; row < 8; ++row) {
      EXPECT_EQ(StateOfRow(window, row), row == click.row ? click.after : before[row])
          << "row " << row;
    }
  }
}

TEST(SettingsFields, OperatorsErrorActionChoiceEnablesTheTargetList) {
  ConnectedWindow connected(kSettingsPingAction);
  ASSERT_TRUE(connected.ready());
  CVantrelDlg& window = connected.window();
  ASSERT_EQ(window.ListSelection(id::kPingAction), 1);  // the device's "ON （復帰時OFF）"
  ASSERT_TRUE(QtDialogOf(window).Control(id::kPingTarget)->isEnabled());
  // The keyboard reaches the list from the error-count edit.
  ClickControl(window, id::kPingErrorCount);
  PressKey(Qt::Key_Tab);
  ASSERT_EQ(FocusedControl(window), id::kPingAction);

  struct Choice {
    Qt::Key key;
    int selection;
    bool targetEnabled;
  };
  const Choice choices[] = {
      {Qt::Key_Up, 0, false},  {Qt::Key_Down, 1, true}, {Qt::Key_Down, 2, true},
      {Qt::Key_Down, 3, true}, {Qt::Key_Up, 2, true},   {Qt::Key_Up, 1, true},
      {Qt::Key_Up, 0, false},
  };
  for (const Choice& choice : choices) {
    PressKey(choice.key);
    ASSERT_EQ(window.ListSelection(id::kPingAction), choice.selection);
    EXPECT_EQ(QtDialogOf(window).Control(id::kPingTarget)->isEnabled(), choice.targetEnabled)
        << "entry " << choice.selection;
  }
  // A selection the program makes is not the operator's: the rule stays out.
  window.SelectListEntry(id::kPingAction, 2);
  EXPECT_FALSE(QtDialogOf(window).Control(id::kPingTarget)->isEnabled());
}

// The controls that Tab reaches one after the other from the edit `from`
// (clicked into first), until `to`.
std::vector<int> TabWalk(CVantrelDlg& window, int from, int to, Qt::KeyboardModifiers modifiers) {
  std::vector<int> reached;
  ClickControl(window, from);
  for (int step = 0; step < 40 && FocusedControl(window) != to; ++step) {
    PressKey(Qt::Key_Tab, modifiers);
    reached.push_back(FocusedControl(window));
  }
  return reached;
}

TEST(SettingsFields, TabEntersARowsRadioPairAtItsCheckedButtonInTheRowsPlace) {
  ConnectedWindow connected(kSettingsTabOrder);
  ASSERT_TRUE(connected.ready());
  CVantrelDlg& window = connected.window();
  // Rows 0..4 from the device: continuous, timed, not linked (its radios
  // and edit disabled), continuous, timed.
  EXPECT_EQ(TabWalk(window, id::kNtpServer1 + 2, id::kPingHost1, Qt::NoModifier),
            (std::vector<int>{1000, 1001, 1005, 1007, 1008, 1010, 1015, 1016, 1020, 1022, 1023,
                              id::kPingHost1}));

  // The operator clicks "指定時間 (秒)" of row 0: Tab goes through it and
  // its edit in the row's place, forward and back.
  ClickControl(window, id::kLinkRows[0].timed);
  EXPECT_EQ(TabWalk(window, id::kNtpServer1 + 2, 1005, Qt::NoModifier),
            (std::vector<int>{1000, 1002, 1003, 1005}));
  EXPECT_EQ(TabWalk(window, 1008, id::kNtpServer1 + 2, Qt::ShiftModifier),
            (std::vector<int>{1007, 1005, 1003, 1002, 1000, id::kNtpServer1 + 2}));
  // After the write button the order starts again at the top; the radio is
  // not at the end.
  EXPECT_EQ(TabWalk(window, id::kPingErrorCount, id::kConnect, Qt::NoModifier),
            (std::vector<int>{id::kPingAction, id::kPingTarget, id::kWriteSettings, id::kConnect}));

  // Back to "連続" by click; then, checked by the program, "指定時間 (秒)"
  // again (a reconnect shows the device's rows).
  ClickControl(window, id::kLinkRows[0].continuous);
  EXPECT_EQ(TabWalk(window, id::kNtpServer1 + 2, 1005, Qt::NoModifier),
            (std::vector<int>{1000, 1001, 1005}));
  ClickControl(window, id::kLinkRows[0].timed);
  ClickControl(window, id::kConnect);  // disconnect: every row back to "連続"
  ASSERT_FALSE(window.IsConnected());
  ASSERT_TRUE(connected.fixture().ConnectTo(TestAddress(kSettingsTabOrder)));
  ASSERT_TRUE(ActivateWindow(window));
  ASSERT_TRUE(window.IsChecked(id::kLinkRows[0].continuous));
  EXPECT_EQ(TabWalk(window, id::kNtpServer1 + 2, 1005, Qt::NoModifier),
            (std::vector<int>{1000, 1001, 1005}));
}

}  // namespace
}  // namespace vantrel::ui
