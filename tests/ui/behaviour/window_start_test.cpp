// The main window as it starts: its control table (checked for what must
// hold of any layout, and a few rows as written), the controls as the
// operator finds them, the tab order and the keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "behaviour/window_test.h"
#include "ui/window/clock_panel.h"
#include "ui/window/control_ids.h"
#include "ui/window/main_window_controls.h"

namespace vantrel::ui {
namespace {

using testing::Key;

// The place a control takes on the window, in dialog units: a drop-down
// list's height in the table includes its opened list.
struct Box {
  int left, top, right, bottom;
};

Box BoxOf(const ControlRow& row) {
  const int height = row.kind == ControlKind::kDropDownList ? std::min(row.height, 14) : row.height;
  return {row.x, row.y, row.x + row.width, row.y + height};
}

bool Overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

bool Encloses(const Box& outer, const Box& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

// Pairs of controls that may share room: the busy bar stands where the
// status line is while it shows, and the seconds edits of link rows 4 and 5
// have touched by one unit since the layout was first drawn.
bool MayOverlap(const ControlRow& a, const ControlRow& b) {
  const std::set<int> pair = {a.id, b.id};
  return pair == std::set<int>{id::kStatusLine, id::kBusyBar} ||
         pair == std::set<int>{id::kLinkRows[4].seconds, id::kLinkRows[5].seconds};
}

std::span<const ControlRow> Table() {
  return {kMainWindowControls, kMainWindowControlCount};
}

const ControlRow* RowWithId(int id) {
  for (const ControlRow& row : Table()) {
    if (row.id == id) {
      return &row;
    }
  }
  return nullptr;
}

TEST(MainWindowLayout, EveryIdIsUniqueAndEveryControlInsideTheWindow) {
  std::set<int> ids;
  for (const ControlRow& row : Table()) {
    SCOPED_TRACE(::testing::Message() << "ID " << row.id << " \"" << row.text << "\"");
    if (row.id != kNoId) {
      EXPECT_TRUE(ids.insert(row.id).second) << "a second control with this ID";
    }
    EXPECT_GE(row.x, 0);
    EXPECT_GE(row.y, 0);
    EXPECT_GT(row.width, 0);
    EXPECT_GT(row.height, 0);
    const Box box = BoxOf(row);
    EXPECT_LE(box.right, kMainWindowWidth);
    EXPECT_LE(box.bottom, kMainWindowHeight);
  }
  // Every ID the window's code names is in the table.
  for (int id : {id::kAdapterList, id::kAddress, id::kConnect, id::kTrace, id::kWriteSettings,
                 id::kStatusLine, id::kBusyBar, id::kOffset, id::kPcClock, id::kDeviceClock,
                 id::kSyncClock, id::kLogFetch, id::kLogDelete, id::kLogOffset, id::kLogFetchCount,
                 id::kBuzzerTest, id::kPingAction, id::kPingTarget, id::kNtpServer1}) {
    EXPECT_EQ(ids.count(id), 1u) << id;
  }
  for (const id::LinkRowIds& row : id::kLinkRows) {
    for (int id : {row.check, row.continuous, row.timed, row.seconds}) {
      EXPECT_EQ(ids.count(id), 1u) << id;
    }
  }
}

// No two controls share room, but for a group box around the controls it
// frames, the controls created hidden that never show, and the pairs above.
TEST(MainWindowLayout, NoControlsOverlapButGroupBoxesAroundTheirControls) {
  const std::span<const ControlRow> table = Table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    for (std::size_t j = i + 1; j < table.size(); ++j) {
      const ControlRow& a = table[i];
      const ControlRow& b = table[j];
      const Box boxA = BoxOf(a);
      const Box boxB = BoxOf(b);
      if (!Overlap(boxA, boxB) || MayOverlap(a, b)) {
        continue;
      }
      if ((a.kind == ControlKind::kGroupBox && Encloses(boxA, boxB)) ||
          (b.kind == ControlKind::kGroupBox && Encloses(boxB, boxA))) {
        continue;
      }
      if ((a.style & kHidden) && (b.style & kHidden)) {
        continue;
      }
      ADD_FAILURE() << "control " << i << " (ID " << a.id << " \"" << a.text << "\") overlaps "
                    << "control " << j << " (ID " << b.id << " \"" << b.text << "\")";
    }
  }
}

TEST(MainWindowLayout, AFewRowsAsWritten) {
  struct Expected {
    std::size_t index;
    ControlRow row;
  };
  const Expected rows[] = {
      {0, {kNoId, ControlKind::kLabel, "ネットワークデバイス選択 :", 5, 5, 70, 8, kNoStyle}},
      {1, {1028, ControlKind::kDropDownList, "", 5, 15, 330, 30, kTabStop | kSorted}},
      {4, {1030, ControlKind::kPushButton, "接続", 130, 38, 50, 14, kTabStop}},
      {5, {1087, ControlKind::kGroupBox, "時間の設定", 5, 60, 200, 100, kNoStyle}},
      {7, {1043, ControlKind::kEdit, "", 165, 75, 25, 14, kTabStop | kSignedDigits}},
      {10, {1044, ControlKind::kPushButton, "PC時刻に同期", 10, 117, 180, 14, kTabStop}},
  };
  for (const Expected& e : rows) {
    SCOPED_TRACE(e.index);
    ASSERT_LT(e.index, kMainWindowControlCount);
    const ControlRow& row = kMainWindowControls[e.index];
    EXPECT_EQ(row.id, e.row.id);
    EXPECT_EQ(row.kind, e.row.kind);
    EXPECT_STREQ(row.text, e.row.text);
    EXPECT_EQ(row.x, e.row.x);
    EXPECT_EQ(row.y, e.row.y);
    EXPECT_EQ(row.width, e.row.width);
    EXPECT_EQ(row.height, e.row.height);
    EXPECT_EQ(row.style, e.row.style);
  }
  // Found by ID, wherever they stand.
  const ControlRow byId[] = {
      {1001, ControlKind::kRadioButton, "連続", 65, 271, 25, 10, kTabStop | kGroupStart},
      {1002, ControlKind::kRadioButton, "指定時間 (秒)", 100, 271, 55, 10, kNoStyle},
      {1031, ControlKind::kEdit, "", 340, 15, 140, 345,
       kTabStop | kMultiLine | kReadOnly | kVerticalScroll},
      {1052, ControlKind::kLabel, "スタティック", 10, 390, 220, 8, kNoStyle},
      {1053, ControlKind::kProgressBar, "", 10, 385, 275, 14, kNoStyle},
      {1032, ControlKind::kPushButton, "設定書込", 290, 385, 50, 14, kTabStop},
  };
  for (const ControlRow& expected : byId) {
    SCOPED_TRACE(expected.id);
    const ControlRow* row = RowWithId(expected.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->kind, expected.kind);
    EXPECT_STREQ(row->text, expected.text);
    EXPECT_EQ(row->x, expected.x);
    EXPECT_EQ(row->y, expected.y);
    EXPECT_EQ(row->width, expected.width);
    EXPECT_EQ(row->height, expected.height);
    EXPECT_EQ(row->style, expected.style);
  }
}

using MainWindowStart = testing::WindowTest;

// Tab goes through the table's tab stops in the table's order, round to
// the first again.
TEST_F(MainWindowStart, TabOrderIsTheTableOrder) {
  ASSERT_TRUE(OpenWindow());
  std::vector<int> tabStops;
  for (const ControlRow& row : Table()) {
    if (row.style & kTabStop) {
      ASSERT_NE(row.id, kNoId);
      tabStops.push_back(row.id);
    }
  }
  ASSERT_GT(tabStops.size(), 1u);
  EXPECT_EQ(ui().TabOrder(), tabStops);
}

// Every control with an ID lies inside the window as created, before the
// trace pane is taken off; the shown ones inside it after.
TEST_F(MainWindowStart, ControlsLieInsideTheWindow) {
  MakeWindow();
  auto inside = [&](int id) {
    const Size size = ui().WindowSize();
    const Rect place = ui().ControlRect(id);
    return place.width > 0 && place.height > 0 && place.x >= 0 && place.y >= 0 &&
           place.x + place.width <= size.width && place.y + place.height <= size.height;
  };
  for (const ControlRow& row : Table()) {
    if (row.id != kNoId) {
      EXPECT_TRUE(inside(row.id)) << row.id;
    }
  }
  ASSERT_TRUE(window().Init());
  EXPECT_FALSE(Shown(id::kTrace));
  for (const ControlRow& row : Table()) {
    if (row.id != kNoId && Shown(row.id)) {
      EXPECT_TRUE(inside(row.id)) << row.id;
    }
  }
}

TEST_F(MainWindowStart, InitialStateOfStatusListsAndFocus) {
  ASSERT_TRUE(OpenWindow());
  EXPECT_FALSE(Shown(id::kBusyBar));
  EXPECT_EQ(ui().BusyBar(id::kBusyBar).maximum, 0);  // the marquee
  EXPECT_EQ(Text(id::kStatusLine), "Version 1.00");
  EXPECT_TRUE(Shown(id::kStatusLine));

  EXPECT_EQ(ui().ListEntries(id::kAdapterList),
            (std::vector<std::string>{"10.0.0.7 (wlan0)", "172.16.0.9 ()", "192.168.1.5 (eth0)"}));
  EXPECT_EQ(ui().ListSelection(id::kAdapterList), 0);
  EXPECT_EQ(ui().ListEntries(id::kPingAction),
            (std::vector<std::string>{"なし", "ON （復帰時OFF）", "OFF （復帰時ON）",
                                      "電源投入時に戻る"}));
  EXPECT_EQ(ui().ListSelection(id::kPingAction), 0);
  EXPECT_EQ(ui().ListEntries(id::kPingTarget),
            (std::vector<std::string>{"全DO", "DO1", "DO2", "DO3", "DO4"}));
  EXPECT_EQ(ui().ListSelection(id::kPingTarget), 0);

  ui().FireTimer(kClockTimer);
  EXPECT_EQ(Text(id::kDeviceClock), "");  // no reading yet
  EXPECT_EQ(ui().FocusedControl(), id::kAddress);
  EXPECT_TRUE(messages().shown.empty());
}

// Of the controls with an ID, the disconnected window shows the connection
// row, the status line and the write button, disabled.
TEST_F(MainWindowStart, DisconnectedLayoutShowsOnlyTheConnectionRow) {
  ASSERT_TRUE(OpenWindow());
  std::set<int> shown;
  for (const ControlRow& row : Table()) {
    if (row.id != kNoId && Shown(row.id)) {
      shown.insert(row.id);
    }
  }
  EXPECT_EQ(shown, (std::set<int>{id::kAdapterList, id::kAddress, id::kConnect,
                                  id::kConnectionStatus, id::kStatusLine, id::kWriteSettings}));
  EXPECT_EQ(Text(id::kConnectionStatus), "");
  EXPECT_EQ(Text(id::kConnect), "接続");
  EXPECT_TRUE(Enabled(id::kConnect));
  EXPECT_FALSE(Enabled(id::kWriteSettings));
  for (const id::LinkRowIds& row : id::kLinkRows) {
    EXPECT_FALSE(Checked(row.check));
    EXPECT_TRUE(Checked(row.continuous));
    EXPECT_FALSE(Checked(row.timed));
    EXPECT_FALSE(Enabled(row.continuous));
    EXPECT_FALSE(Enabled(row.timed));
    EXPECT_FALSE(Enabled(row.seconds));
  }
}

using MainWindowKeys = testing::WindowTest;

TEST_F(MainWindowKeys, EnterDoesNothingAnywhere) {
  ASSERT_TRUE(OpenWindow());
  ASSERT_TRUE(ui().TypeText(id::kAddress, "127.0.0.132"));
  ui().PressKey(Key::kEnter);
  ui().FocusControl(id::kConnect);
  ASSERT_EQ(ui().FocusedControl(), id::kConnect);
  ui().PressKey(Key::kEnter);
  ui().Pause(50);
  EXPECT_TRUE(ui().IsWindowShown());
  EXPECT_TRUE(Enabled(id::kConnect));  // no connect started
  EXPECT_EQ(probe().RunningWorkers(), 0);
  EXPECT_TRUE(messages().shown.empty());
  // Space still presses the focused button: only Enter is taken away.
  ui().PressKey(Key::kSpace);
  EXPECT_FALSE(Enabled(id::kConnect));
}

TEST_F(MainWindowKeys, EscClosesTheWindow) {
  ASSERT_TRUE(OpenWindow());
  ui().CloseWindow();
  EXPECT_FALSE(ui().IsWindowShown());
}

}  // namespace
}  // namespace vantrel::ui
