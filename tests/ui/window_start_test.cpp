// The main window as it starts: every control where the layout puts it, the
// window's frame, fonts and icon, the initial state of its lists, and its
// keys.
#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdlib>
#include <set>

#include "ui/window/control_ids.h"
#include "ui/window/window_fonts.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WindowSetup;
using testing::WindowUnderTest;

// What a control in the table must be as a Qt widget; IsKind gives the class for each value. A
// label and a display are both a QLabel and differ in the layout test: a label may grow wider than
// its place, a display must keep its exact width.
enum class Kind {
  kLabel,
  kList,
  kEdit,
  kButton,
  kGroup,
  kDisplay,
  kCheck,
  kRadio,
  kLine,
  kProgress
};

// One expected control, matched to the created one by position and not by ID. Its place is in
// dialog units, which DialogUnits turns into pixels before the comparison, so the table does not
// depend on the font's size.
struct ExpectedControl {
  // kNoId marks a control that cannot be looked up by ID; several rows carry it.
  int id;
  Kind kind;
  // UTF-8, compared with what OwnText returns. It must be "" for edits, lists, the line and the
  // progress bar, because OwnText has no text for them.
  const char* text;
  int x, y, width, height;  // dialog units
  bool hidden;              // hidden from the start, never shown
};

// The order of the rows matters: row i is compared with Controls()[i].
// DisconnectedLayoutShowsOnlyTheConnectionRow also picks controls by index, 0 and 2 for the labels
// without ID and 24 for the separator line, so a row added or moved before the line shifts those
// numbers too.
const ExpectedControl kExpected[] = {
    {kNoId, Kind::kLabel, "ネットワークデバイス選択 :", 5, 5, 70, 8, false},
    {1028, Kind::kList, "", 5, 15, 330, 30, false},
    {kNoId, Kind::kLabel, "IPアドレス :", 5, 40, 31, 8, false},
    {1029, Kind::kEdit, "", 45, 38, 70, 14, false},
    {1030, Kind::kButton, "接続", 130, 38, 50, 14, false},
    {1087, Kind::kGroup, "時間の設定", 5, 60, 200, 100, false},
    {1088, Kind::kLabel, "タイムゾーンのオフセット (UTC±時間) :", 10, 77, 107, 8, false},
    {1043, Kind::kEdit, "", 165, 75, 25, 14, false},
    {1089, Kind::kLabel, "PC時計時刻 :", 10, 97, 55, 15, false},
    {1042, Kind::kDisplay, "", 75, 97, 115, 15, false},
    {1044, Kind::kButton, "PC時刻に同期", 10, 117, 180, 14, false},
    {1090, Kind::kLabel, "ULVANI時計時刻 :", 10, 137, 55, 15, false},
    {1041, Kind::kDisplay, "", 75, 137, 115, 15, false},
    {1051, Kind::kLabel, "スタティック", 200, 40, 140, 8, false},
    {1085, Kind::kGroup, "ログの取得", 210, 60, 125, 50, false},
    {1040, Kind::kLabel, "スタティック", 220, 75, 50, 8, false},
    {1027, Kind::kButton, "取得実行", 280, 72, 50, 14, false},
    {1091, Kind::kButton, "削除", 280, 90, 50, 14, false},
    {kNoId, Kind::kLabel, "オフセット :", 215, 160, 28, 8, true},
    {1025, Kind::kEdit, "", 245, 155, 30, 14, true},
    {kNoId, Kind::kLabel, "取得件数 :", 270, 155, 32, 8, true},
    {1026, Kind::kEdit, "", 290, 155, 40, 14, true},
    {1086, Kind::kGroup, "ブザー", 210, 115, 125, 40, false},
    {1054, Kind::kButton, "テスト鳴動", 280, 131, 50, 14, false},
    {kNoId, Kind::kLine, "", 5, 170, 335, 1, false},
    {1081, Kind::kGroup, "NTPサーバの設定", 5, 180, 200, 70, false},
    {1082, Kind::kLabel, "NTPサーバ 1 :", 10, 200, 40, 8, false},
    {1045, Kind::kEdit, "", 75, 200, 115, 14, false},
    {1083, Kind::kLabel, "NTPサーバ 2 :", 10, 215, 40, 8, false},
    {1046, Kind::kEdit, "", 75, 215, 115, 14, false},
    {1084, Kind::kLabel, "NTPサーバ 3 :", 10, 230, 40, 8, false},
    {1047, Kind::kEdit, "", 75, 230, 115, 14, false},
    {1070, Kind::kGroup, "ブザーの連動設定", 5, 255, 200, 120, false},
    {1000, Kind::kCheck, "", 10, 271, 46, 10, false},
    {1001, Kind::kRadio, "連続", 65, 271, 25, 10, false},
    {1002, Kind::kRadio, "指定時間 (秒)", 100, 271, 55, 10, false},
    {1003, Kind::kEdit, "", 155, 270, 40, 12, false},
    {1005, Kind::kCheck, "", 10, 283, 46, 10, false},
    {1006, Kind::kRadio, "連続", 65, 283, 25, 10, false},
    {1007, Kind::kRadio, "指定時間 (秒)", 100, 283, 55, 10, false},
    {1008, Kind::kEdit, "", 155, 282, 40, 12, false},
    {1010, Kind::kCheck, "", 10, 295, 46, 10, false},
    {1011, Kind::kRadio, "連続", 65, 295, 25, 10, false},
    {1012, Kind::kRadio, "指定時間 (秒)", 100, 295, 55, 10, false},
    {1013, Kind::kEdit, "", 155, 294, 40, 12, false},
    {1015, Kind::kCheck, "", 10, 307, 46, 10, false},
    {1016, Kind::kRadio, "連続", 65, 307, 25, 10, false},
    {1017, Kind::kRadio, "指定時間 (秒)", 100, 307, 55, 10, false},
    {1018, Kind::kEdit, "", 155, 306, 40, 12, false},
    {1020, Kind::kCheck, "", 10, 319, 46, 10, false},
    {1021, Kind::kRadio, "連続", 65, 319, 25, 10, false},
    {1022, Kind::kRadio, "指定時間 (秒)", 100, 319, 55, 10, false},
    {1023, Kind::kEdit, "", 155, 319, 40, 12, false},
    {1055, Kind::kCheck, "", 10, 330, 46, 10, false},
    {1056, Kind::kRadio, "連続", 65, 331, 25, 10, false},
    {1057, Kind::kRadio, "指定時間 (秒)", 100, 331, 55, 10, false},
    {1058, Kind::kEdit, "", 155, 330, 40, 12, false},
    {1060, Kind::kCheck, "", 10, 342, 46, 10, false},
    {1061, Kind::kRadio, "連続", 65, 343, 25, 10, false},
    {1062, Kind::kRadio, "指定時間 (秒)", 100, 343, 55, 10, false},
    {1063, Kind::kEdit, "", 155, 342, 40, 12, false},
    {1065, Kind::kCheck, "", 10, 354, 46, 10, false},
    {1066, Kind::kRadio, "連続", 65, 355, 25, 10, false},
    {1067, Kind::kRadio, "指定時間 (秒)", 100, 355, 55, 10, false},
    {1068, Kind::kEdit, "", 155, 354, 40, 12, false},
    {1031, Kind::kEdit, "", 340, 15, 140, 345, false},
    {1071, Kind::kGroup, "PING", 210, 180, 130, 160, false},
    {1072, Kind::kLabel, "送信先1 :", 220, 196, 28, 8, false},
    {1033, Kind::kEdit, "", 265, 192, 65, 14, false},
    {1073, Kind::kLabel, "送信先2 :", 220, 210, 28, 8, false},
    {1034, Kind::kEdit, "", 265, 206, 65, 14, false},
    {1074, Kind::kLabel, "送信先3 :", 220, 223, 28, 8, false},
    {1035, Kind::kEdit, "", 265, 220, 65, 14, false},
    {1075, Kind::kLabel, "送信先4 :", 220, 238, 28, 8, false},
    {1036, Kind::kEdit, "", 265, 234, 65, 14, false},
    {1076, Kind::kLabel, "タイムアウト (秒) :", 220, 255, 48, 8, false},
    {1037, Kind::kEdit, "", 290, 252, 40, 14, false},
    {1077, Kind::kLabel, "実行間隔 (秒) :", 220, 270, 46, 8, false},
    {1038, Kind::kEdit, "", 290, 268, 40, 14, false},
    {1078, Kind::kLabel, "エラー判定回数 :", 220, 285, 47, 8, false},
    {1039, Kind::kEdit, "", 290, 283, 40, 14, false},
    {1079, Kind::kLabel, "エラー時動作 :", 220, 305, 40, 8, false},
    {1048, Kind::kList, "", 265, 304, 65, 140, false},
    {1080, Kind::kLabel, "動作対象DO :", 220, 320, 41, 8, false},
    {1049, Kind::kList, "", 265, 320, 65, 105, false},
    {1052, Kind::kLabel, "スタティック", 10, 390, 220, 8, false},
    {1053, Kind::kProgress, "", 10, 385, 275, 14, false},
    {1032, Kind::kButton, "設定書込", 290, 385, 50, 14, false},
};

// Checks the widget's class with qobject_cast, which also accepts subclasses, so a control may be
// a class derived from the Qt one named here.
bool IsKind(QWidget* widget, Kind kind) {
  switch (kind) {
    case Kind::kLabel:
    case Kind::kDisplay:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case Kind::kList:
      return qobject_cast<QComboBox*>(widget) != nullptr;
    case Kind::kEdit:
      // A single-line and a multi-line edit both count as an edit.
      return qobject_cast<QLineEdit*>(widget) != nullptr ||
             qobject_cast<QPlainTextEdit*>(widget) != nullptr;
    case Kind::kButton:
      return qobject_cast<QPushButton*>(widget) != nullptr;
    case Kind::kGroup:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case Kind::kCheck:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case Kind::kRadio:
      return qobject_cast<QRadioButton*>(widget) != nullptr;
    case Kind::kLine: {
      auto* frame = qobject_cast<QFrame*>(widget);
      // The class alone is not enough here: QLabel and QPlainTextEdit derive from QFrame as well,
      // so the frame's shape has to identify the line.
      return frame != nullptr && frame->frameShape() == QFrame::HLine;
    }
    case Kind::kProgress:
      return qobject_cast<QProgressBar*>(widget) != nullptr;
  }
  // Each enumerator returns inside the switch; this is reached just for a value outside the enum.
  return false;
}

// The text a control shows as its own (labels, buttons, group titles).
QString OwnText(QWidget* widget) {
  // Tries the widget classes in turn. QAbstractButton covers push buttons, check boxes and radio
  // buttons in one step.
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return button->text();
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    return group->title();
  }
  // Edits, lists, the line and the progress bar end here. A null QString compares equal to an
  // empty one, so it matches the "" in their rows.
  return QString();
}

// Whether Tab should stop at a control. Of the two radio buttons in a buzzer row just the first,
// "連続", is a stop; the kind cannot tell them apart, so the text decides.
bool IsTabStop(Kind kind, const char* text) {
  switch (kind) {
    case Kind::kEdit:
    case Kind::kList:
    case Kind::kCheck:
    case Kind::kButton:
      return true;
    case Kind::kRadio:
      return QString::fromUtf8(text) == QStringLiteral("連続");
    default:
      return false;
  }
}

// Walks the created controls and the table in step. Init is not called, so the places are those
// from construction, before Init hides the trace pane and narrows the window.
TEST(MainWindowLayout, EveryControlHasItsIdKindTextAndPlace) {
  WindowUnderTest fixture;
  CVantrelDlg& window = fixture.window();
  const std::vector<CreatedControl>& controls = QtDialogOf(window).Controls();
  // Fatal, because the loop indexes kExpected by the position of the created control and would
  // read past its end if there were more controls than rows.
  ASSERT_EQ(controls.size(), std::size(kExpected));
  const DialogUnits& units = QtDialogOf(window).Units();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ExpectedControl& expected = kExpected[i];
    QWidget* widget = controls[i].widget;
    SCOPED_TRACE(::testing::Message() << "control " << i << " (ID " << expected.id << ")");
    EXPECT_EQ(controls[i].row.id, expected.id);
    // Rows with kNoId share that value, so a lookup by ID could not tell which of them is meant.
    if (expected.id != kNoId) {
      EXPECT_EQ(QtDialogOf(window).Control(expected.id), widget);
    }
    EXPECT_TRUE(IsKind(widget, expected.kind));
    EXPECT_EQ(OwnText(widget), QString::fromUtf8(expected.text));
    QRect place = units.ToPixels(expected.x, expected.y, expected.width, expected.height);
    // Holds for growing controls too: they widen to the right and keep their left edge.
    EXPECT_EQ(widget->x(), units.ToPixelsX(expected.x));
    // Labels and displays may be higher, to hold the font's line, centred on
    // their place (to half a pixel).
    bool higher = expected.kind == Kind::kLabel || expected.kind == Kind::kDisplay;
    if (higher) {
      // These two checks make the widget cover its whole place from top to bottom; the next one
      // makes it centred.
      EXPECT_LE(widget->y(), place.y());
      EXPECT_GE(widget->y() + widget->height(), place.y() + place.height());
      // Compares doubled centres so that half pixels stay whole numbers. For a place at y 10 and
      // 12 high, a widget at y 8 and 15 high gives 16 + 15 - 20 - 12 = -1, half a pixel off, and
      // passes. At y 7 it gives -3 and fails.
      EXPECT_LE(std::abs(2 * widget->y() + widget->height() - 2 * place.y() - place.height()), 1);
    } else {
      EXPECT_EQ(widget->y(), place.y());
    }
    // Labels, boxes, radios and lists may be wider, to show their text whole.
    bool grows = expected.kind == Kind::kLabel || expected.kind == Kind::kCheck ||
                 expected.kind == Kind::kRadio || expected.kind == Kind::kList;
    if (grows) {
      EXPECT_GE(widget->width(), place.width());
    } else {
      EXPECT_EQ(widget->width(), place.width());
    }
    if (expected.kind == Kind::kList) {
      // The closed list; the table's height includes the opened list.
      EXPECT_LE(widget->height(), place.height());
    } else if (!higher) {
      EXPECT_EQ(widget->height(), place.height());
    }
    // Reads the style bit of the control's row and not isVisible(), which is also false while the
    // window itself is not shown.
    EXPECT_EQ(controls[i].row.style & kHidden ? true : false, expected.hidden);
    // Qt's focus policies are combined bits: StrongFocus and WheelFocus include TabFocus, so the
    // bit is masked out instead of comparing the whole policy.
    bool tabStop = (widget->focusPolicy() & Qt::TabFocus) != 0;
    EXPECT_EQ(tabStop, IsTabStop(expected.kind, expected.text));
  }
}

// Collects the tab stops in table order, then follows Qt's focus chain from the first one and
// expects to meet the others in the same order.
TEST(MainWindowLayout, TabOrderIsTheTableOrder) {
  WindowUnderTest fixture;
  std::vector<QWidget*> tabStops;
  for (const CreatedControl& control : QtDialogOf(fixture.window()).Controls()) {
    if (control.widget->focusPolicy() & Qt::TabFocus) {
      tabStops.push_back(control.widget);
    }
  }
  // Needed before front(), and it also keeps the test from passing with nothing to compare.
  ASSERT_GT(tabStops.size(), 1u);
  // The vector keeps the order; the set answers quickly whether a widget in the chain is a tab
  // stop.
  std::set<QWidget*> isTabStop(tabStops.begin(), tabStops.end());
  QWidget* current = tabStops.front();
  for (std::size_t i = 1; i < tabStops.size(); ++i) {
    QWidget* next = current->nextInFocusChain();
    // The chain also holds widgets that take no Tab focus, such as labels, and these are skipped.
    // It is circular, so the search comes back to a tab stop at the latest after one full round.
    while (isTabStop.count(next) == 0) {
      next = next->nextInFocusChain();
    }
    EXPECT_EQ(next, tabStops[i]) << "after tab stop " << i - 1;
    current = next;
  }
}

TEST(MainWindowLayout, OneRadioGroupPerBuzzerRow) {
  WindowUnderTest fixture;
  std::set<QButtonGroup*> groups;
  for (const id::LinkRowIds& row : id::kLinkRows) {
    auto* continuous = WidgetOf<QRadioButton>(fixture, row.continuous);
    auto* timed = WidgetOf<QRadioButton>(fixture, row.timed);
    // Fatal, since the group is dereferenced in the checks that follow.
    ASSERT_NE(continuous->group(), nullptr);
    EXPECT_EQ(continuous->group(), timed->group());
    EXPECT_TRUE(continuous->group()->exclusive());
    // Together with the shared group above, a count of two means the group holds this row's two
    // buttons and no other.
    EXPECT_EQ(continuous->group()->buttons().size(), 2);
    groups.insert(continuous->group());
  }
  // The set drops duplicates, so two rows sharing one group would make it smaller than the number
  // of rows. Without separate groups, a choice in one row would clear the choice in another.
  EXPECT_EQ(groups.size(), id::kLinkRows.size());
}

TEST(MainWindowStart, FrameFontsAndIcon) {
  WindowUnderTest fixture;
  CVantrelDlg& window = fixture.window();
  const DialogUnits& units = QtDialogOf(window).Units();
  EXPECT_EQ(QtDialogOf(window).windowTitle(), QStringLiteral("Vantrel"));
  // The full size, measured before Init takes the trace pane's share off the width.
  EXPECT_EQ(QtDialogOf(window).width(), units.ToPixelsX(491));
  EXPECT_EQ(QtDialogOf(window).height(), units.ToPixelsY(407));
  // Both widths must be read before Init, because the expected narrowing is computed from them.
  int paneWidth = QtDialogOf(window).Control(id::kTrace)->width();
  int fullWidth = QtDialogOf(window).width();
  ASSERT_TRUE(fixture.Init());

  // The trace pane is hidden and the window narrowed by its width and 10
  // pixels, for good.
  EXPECT_FALSE(fixture.Visible(id::kTrace));
  EXPECT_EQ(QtDialogOf(window).width(), fullWidth - paneWidth - 10);
  // Equal minimum and maximum sizes fix the window's size, so the user cannot drag it back to its
  // full width.
  EXPECT_EQ(QtDialogOf(window).minimumSize(), QtDialogOf(window).maximumSize());
  EXPECT_FALSE(QtDialogOf(window).windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(QtDialogOf(window).windowFlags() & Qt::WindowMaximizeButtonHint);

  QFont dialogFont = QtDialogOf(window).font();
  // The expected family depends on the machine: the fallback name applies where the first font is
  // not installed.
  EXPECT_EQ(dialogFont.family(), QFontDatabase::hasFamily(QStringLiteral("MS UI Gothic"))
                                     ? QStringLiteral("MS UI Gothic")
                                     : QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(dialogFont.pointSize(), 9);
  QFont clockFont = QtDialogOf(window).Control(id::kPcClock)->font();
  EXPECT_EQ(clockFont, QtDialogOf(window).Control(id::kDeviceClock)->font());
  EXPECT_EQ(clockFont.pointSize(), 13);
  for (const QFont& font : {dialogFont, clockFont}) {
    // QFont returns the family that was asked for, QFontInfo the one actually found. Checking the
    // found one catches a substitute font that has no Japanese characters.
    QString family = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
        << family.toStdString();
  }

  QIcon icon = QtDialogOf(window).windowIcon();
  ASSERT_FALSE(icon.isNull());
  // An icon that is not null can still yield an empty pixmap, so a small and a larger size are
  // drawn as well.
  EXPECT_FALSE(icon.pixmap(16, 16).isNull());
  EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(MainWindowStart, FitsA1366By768ScreenWithItsTitleBar) {
  // At the test platform's 96 dots per inch the dialog font has 12 pixels to
  // the em: a dialog unit down is 1.5 pixels, across 1.75.
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // Across, 491 units are 859.25 pixels, rounded to 859; Init takes off the pane's 140 units,
  // which are 245 pixels, and 10 more, leaving 604. Down, 407 units are 610.5 pixels, rounded to
  // 611.
  EXPECT_EQ(QtDialogOf(fixture.window()).size(), QSize(604, 611));
  constexpr int kTitleBar = 40;  // a generous title bar with the frame
  EXPECT_LE(QtDialogOf(fixture.window()).width(), 1366);
  // 611 + 40 = 651 pixels, so 117 remain for a task bar or a taller frame.
  EXPECT_LE(QtDialogOf(fixture.window()).height() + kTitleBar, 768);
}

TEST(MainWindowStart, InitialStateOfStatusListsAndFocus) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  CVantrelDlg& window = fixture.window();

  auto* bar = WidgetOf<QProgressBar>(fixture, id::kBusyBar);
  EXPECT_FALSE(bar->isVisible());
  // With its minimum at 0 as well, Qt draws such a bar as busy, without a percentage.
  EXPECT_EQ(bar->maximum(), 0);  // the marquee
  EXPECT_EQ(fixture.Text(id::kStatusLine), "Version 1.00");
  EXPECT_TRUE(fixture.Visible(id::kStatusLine));

  // Reads a list through the window's own calls, so the test sees the entries as the program does,
  // in list order.
  auto entries = [&](int list) {
    std::vector<std::string> texts;
    for (int i = 0; i < window.ListCount(list); ++i) {
      texts.push_back(window.ListEntryText(list, i));
    }
    return texts;
  };
  // An entry is the address followed by the adapter's name in brackets, and the brackets stay when
  // there is nothing to put in them. The order counts, because the selection is an index into it.
  EXPECT_EQ(entries(id::kAdapterList),
            (std::vector<std::string>{"10.0.0.7 (wlan0)", "172.16.0.9 ()", "192.168.1.5 (eth0)"}));
  EXPECT_EQ(window.ListSelection(id::kAdapterList), 0);
  EXPECT_EQ(entries(id::kPingAction),
            (std::vector<std::string>{"なし", "ON （復帰時OFF）", "OFF （復帰時ON）",
                                      "電源投入時に戻る"}));
  EXPECT_EQ(window.ListSelection(id::kPingAction), 0);
  EXPECT_EQ(entries(id::kPingTarget),
            (std::vector<std::string>{"全DO", "DO1", "DO2", "DO3", "DO4"}));
  EXPECT_EQ(window.ListSelection(id::kPingTarget), 0);

  EXPECT_EQ(window.DeviceClockReading().timeBase, 0u);
  // focusWidget() names the child that has the focus within the window, even if the window is not
  // the active one, so the check does not depend on window activation.
  EXPECT_EQ(QtDialogOf(window).focusWidget(), QtDialogOf(window).Control(id::kAddress));
  EXPECT_TRUE(fixture.messages().shown.empty());
}

TEST(MainWindowStart, DisconnectedLayoutShowsOnlyTheConnectionRow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // Sets make the comparison work both ways: a control missing from the window fails the test, and
  // so does one that should have stayed hidden.
  std::set<QWidget*> shown;
  for (const CreatedControl& control : QtDialogOf(fixture.window()).Controls()) {
    if (control.widget->isVisible()) {
      shown.insert(control.widget);
    }
  }
  const std::vector<CreatedControl>& controls = QtDialogOf(fixture.window()).Controls();
  // The two labels and the separator have no ID, so their index in the table is the way to reach
  // them.
  std::set<QWidget*> expected = {controls[0].widget,  // "ネットワークデバイス選択 :"
                                 controls[2].widget,  // "IPアドレス :"
                                 QtDialogOf(fixture.window()).Control(id::kAdapterList),
                                 QtDialogOf(fixture.window()).Control(id::kAddress),
                                 QtDialogOf(fixture.window()).Control(id::kConnect),
                                 QtDialogOf(fixture.window()).Control(id::kConnectionStatus),
                                 controls[24].widget,  // the separator line
                                 QtDialogOf(fixture.window()).Control(id::kStatusLine),
                                 QtDialogOf(fixture.window()).Control(id::kWriteSettings)};
  EXPECT_EQ(shown, expected);
  // The status control is among the visible ones above, but it has no text until there is
  // something to report.
  EXPECT_EQ(fixture.Text(id::kConnectionStatus), "");
  EXPECT_EQ(fixture.Text(id::kConnect), "接続");
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  // The write button is visible from the start yet disabled, as no device is connected to write
  // to.
  EXPECT_FALSE(fixture.Enabled(id::kWriteSettings));
  // The buzzer rows are hidden at this point, but their state is set already: unchecked, with "連続"
  // chosen, and the radio buttons and the seconds edit disabled.
  for (const id::LinkRowIds& row : id::kLinkRows) {
    EXPECT_FALSE(fixture.window().IsChecked(row.check));
    EXPECT_TRUE(fixture.window().IsChecked(row.continuous));
    EXPECT_FALSE(fixture.window().IsChecked(row.timed));
    EXPECT_FALSE(fixture.Enabled(row.continuous));
    EXPECT_FALSE(fixture.Enabled(row.timed));
    EXPECT_FALSE(fixture.Enabled(row.seconds));
  }
}

TEST(MainWindowStart, WithoutAdaptersSaysSoAndNeverShowsTheWindow) {
  WindowSetup setup;
  setup.adapters.clear();
  WindowUnderTest fixture(setup);
  // Init reports the missing adapters twice over: by its false result to the caller and by one
  // message box to the user.
  EXPECT_FALSE(fixture.Init());
  // Fatal, because the first message and its owner are read next.
  ASSERT_EQ(fixture.messages().shown.size(), 1u);
  const auto& box = fixture.messages().shown[0];
  EXPECT_EQ(box.text,
            "ネットワークデバイスが見つかりません。\r\nLANケーブルやパソコンのWi-Fi設定などを確認"
            "してください");
  EXPECT_EQ(box.caption, ApplicationName());
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  // The window owns the message box although it is never shown itself.
  EXPECT_EQ(fixture.messages().owners[0], &fixture.window());
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  // -1 is neither QDialog::Accepted (1) nor QDialog::Rejected (0), so a failed start can be told
  // from a window closed with Esc or its close box, which both end as Rejected.
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), -1);
}

// Pins the value that the test above just compares with ApplicationName(). Renaming the test
// program means changing this string.
TEST(MainWindowStart, MessageBoxCaptionIsTheProgramsFileName) {
  // The test program is vantrel_ui_tests: its name without extension.
  EXPECT_EQ(ApplicationName(), "vantrel_ui_tests");
}

TEST(MainWindowKeys, EnterDoesNothingAnywhere) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  // With an address in the edit there is something to connect to, so Enter has a chance to start a
  // connect if it is not stopped.
  fixture.TypeAddress("127.0.0.132");
  auto* edit = WidgetOf<QLineEdit>(fixture, id::kAddress);
  // The main Enter key and the one on the number pad have different key codes in Qt, so both are
  // tried.
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  auto* connect = WidgetOf<QPushButton>(fixture, id::kConnect);
  // A dialog treats Enter on a focused button differently from Enter in an edit, so the button
  // gets its own try.
  connect->setFocus();
  QTest::keyClick(connect, Qt::Key_Return);
  // Lets queued events run first; a connect started by a posted event would otherwise be missed by
  // the checks below.
  QTest::qWait(50);
  EXPECT_TRUE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_TRUE(fixture.Enabled(id::kConnect));  // no connect started
  EXPECT_EQ(fixture.window().Workers().Running(), 0);
  EXPECT_TRUE(fixture.messages().shown.empty());
  // Space still presses the focused button: only Enter is taken away.
  QTest::keyClick(connect, Qt::Key_Space);
  // The button goes disabled when a connect starts. This shows that the key press reached it, and
  // that the quiet result for Enter was not due to a button that could not be pressed.
  EXPECT_FALSE(fixture.Enabled(id::kConnect));
}

TEST(MainWindowKeys, EscClosesTheWindow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  QTest::keyClick(WidgetOf<QLineEdit>(fixture, id::kAddress), Qt::Key_Escape);
  // Esc hides the window and sets the result through QDialog's own rejection; the close box must
  // end the same way, as the next test checks.
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), QDialog::Rejected);
}

TEST(MainWindowKeys, CloseBoxClosesTheWindow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_TRUE(QtDialogOf(fixture.window()).close());
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), QDialog::Rejected);
}

TEST(MainWindowKeys, DigitsOnlyEditsRefuseOtherTypedCharacters) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* count = WidgetOf<QLineEdit>(fixture, id::kPingErrorCount);
  // Removes whatever Init left in the edit, so that the result holds typed characters alone.
  count->clear();
  QTest::keyClicks(count, "x-1a2 +");
  // Of the seven characters typed, just 1 and 2 are digits; the letters, the signs and the space
  // are dropped one by one without stopping the typing.
  EXPECT_EQ(count->text(), QStringLiteral("12"));
  QTest::keyClick(count, Qt::Key_Backspace);
  // Backspace is an editing key and must get through the filter.
  EXPECT_EQ(count->text(), QStringLiteral("1"));
  // The program may set any text.
  fixture.window().SetControlText(id::kPingErrorCount, "+9");
  EXPECT_EQ(count->text(), QStringLiteral("+9"));
  // An edit without the rule takes everything.
  fixture.TypeAddress("dev-1.example");
  EXPECT_EQ(fixture.Text(id::kAddress), "dev-1.example");
}

// One typing case for the offset edit: the starting text, the keys, and the text expected
// afterwards.
struct SignedTyping {
  const char* before;  // the edit's text, all selected when `selectAll`
  bool selectAll;
  const char* typed;
  const char* after;
};

// The offset edit takes one leading sign, typed, and digits after it.
TEST(MainWindowKeys, OffsetEditTakesALeadingSignThenDigits) {
  // A sign typed after the cursor moved past "+9" is no leading sign.
  const SignedTyping cases[] = {
      {"", false, "-5", "-5"},  {"", false, "+12", "+12"}, {"", false, "x-1a2 +", "-12"},
      {"", false, "--5", "-5"}, {"", false, "+-3", "+3"},  {"", false, "5-", "5"},
      {"", false, "1+2", "12"}, {"+9", false, "-", "+9"},  {"+9", true, "-", "-"},
  };
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* offset = WidgetOf<QLineEdit>(fixture, id::kOffset);
  for (const SignedTyping& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " + " + c.typed);
    // setText replaces the text left by the case before, drops any selection and puts the cursor
    // at the end. That is why "-" typed into "+9" is refused: it would land behind the 9.
    offset->setText(QString::fromUtf8(c.before));
    if (c.selectAll) {
      // Typing replaces the selection, so here the "-" becomes the first character and is
      // accepted, leaving "-" alone.
      offset->selectAll();
    }
    // Each key is judged against the text at that moment. For "x-1a2 +" the x is refused, "-" is
    // taken as the leading sign, 1 and 2 follow, and the a, the space and the "+" are refused,
    // giving "-12". For "+-3" the "-" comes second and is dropped, giving "+3".
    QTest::keyClicks(offset, c.typed);
    EXPECT_EQ(offset->text().toStdString(), c.after);
  }
  // A sign typed in front of one already there makes no second sign.
  offset->setText(QStringLiteral("+9"));
  // At the front a sign has the right position, so this case is refused for another reason: the
  // text already starts with one.
  offset->setCursorPosition(0);
  QTest::keyClicks(offset, "-");
  EXPECT_EQ(offset->text(), QStringLiteral("+9"));
}

}  // namespace
}  // namespace vantrel::ui
