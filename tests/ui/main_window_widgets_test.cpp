// The main window's Qt widgets as it starts: every row of the control table
// made into its widget where the layout puts it, the window's frame, fonts
// and icon, and Qt's side of its keys.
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

#include "behaviour/window_probe.h"
#include "ui/window/control_ids.h"
#include "ui/window/main_window_controls.h"
#include "ui/window/window_fonts.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WindowSetup;
using testing::WindowUnderTest;

bool IsKind(QWidget* widget, const ControlRow& row) {
  switch (row.kind) {
    case ControlKind::kLabel:
    case ControlKind::kDisplay:
      return qobject_cast<QLabel*>(widget) != nullptr;
    case ControlKind::kDropDownList:
      return qobject_cast<QComboBox*>(widget) != nullptr;
    case ControlKind::kEdit:
      return (row.style & kMultiLine) ? qobject_cast<QPlainTextEdit*>(widget) != nullptr
                                      : qobject_cast<QLineEdit*>(widget) != nullptr;
    case ControlKind::kPushButton:
      return qobject_cast<QPushButton*>(widget) != nullptr;
    case ControlKind::kGroupBox:
      return qobject_cast<QGroupBox*>(widget) != nullptr;
    case ControlKind::kCheckBox:
      return qobject_cast<QCheckBox*>(widget) != nullptr;
    case ControlKind::kRadioButton:
      return qobject_cast<QRadioButton*>(widget) != nullptr;
    case ControlKind::kSeparator: {
      auto* frame = qobject_cast<QFrame*>(widget);
      return frame != nullptr && frame->frameShape() == QFrame::HLine;
    }
    case ControlKind::kProgressBar:
      return qobject_cast<QProgressBar*>(widget) != nullptr;
  }
  return false;
}

// The text a control shows as its own (labels, buttons, group titles).
QString OwnText(QWidget* widget) {
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    return label->text();
  }
  if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    return button->text();
  }
  if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    return group->title();
  }
  return QString();
}

// The Qt window makes each row of the control table into its widget, in the
// table's order: its kind, its own text, its place in pixels, whether it is
// a tab stop and whether it starts hidden. (The table itself is checked by
// the behaviour tests.)
TEST(MainWindowQtLayout, EveryRowOfTheTableBecomesItsWidget) {
  WindowUnderTest fixture;
  CVantrelDlg& window = fixture.window();
  const std::vector<CreatedControl>& controls = QtDialogOf(window).Controls();
  ASSERT_EQ(controls.size(), kMainWindowControlCount);
  const DialogUnits& units = QtDialogOf(window).Units();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlRow& expected = kMainWindowControls[i];
    QWidget* widget = controls[i].widget;
    SCOPED_TRACE(::testing::Message() << "control " << i << " (ID " << expected.id << ")");
    EXPECT_EQ(controls[i].row.id, expected.id);
    if (expected.id != kNoId) {
      EXPECT_EQ(QtDialogOf(window).Control(expected.id), widget);
    }
    EXPECT_TRUE(IsKind(widget, expected));
    EXPECT_EQ(OwnText(widget), QString::fromUtf8(expected.text));
    Rect place = units.ToPixels(expected.x, expected.y, expected.width, expected.height);
    EXPECT_EQ(widget->x(), units.ToPixelsX(expected.x));
    // Labels and displays may be higher, to hold the font's line, centred on
    // their place (to half a pixel).
    bool higher = expected.kind == ControlKind::kLabel || expected.kind == ControlKind::kDisplay;
    if (higher) {
      EXPECT_LE(widget->y(), place.y);
      EXPECT_GE(widget->y() + widget->height(), place.y + place.height);
      EXPECT_LE(std::abs(2 * widget->y() + widget->height() - 2 * place.y - place.height), 1);
    } else {
      EXPECT_EQ(widget->y(), place.y);
    }
    // Labels, boxes, radios and lists may be wider, to show their text whole.
    bool grows = expected.kind == ControlKind::kLabel || expected.kind == ControlKind::kCheckBox ||
                 expected.kind == ControlKind::kRadioButton ||
                 expected.kind == ControlKind::kDropDownList;
    if (grows) {
      EXPECT_GE(widget->width(), place.width);
    } else {
      EXPECT_EQ(widget->width(), place.width);
    }
    if (expected.kind == ControlKind::kDropDownList) {
      // The closed list; the table's height includes the opened list.
      EXPECT_LE(widget->height(), place.height);
    } else if (!higher) {
      EXPECT_EQ(widget->height(), place.height);
    }
    EXPECT_EQ(controls[i].row.style & kHidden, expected.style & kHidden);
    bool tabStop = (widget->focusPolicy() & Qt::TabFocus) != 0;
    EXPECT_EQ(tabStop, (expected.style & kTabStop) != 0);
  }
}

TEST(MainWindowQtLayout, OneRadioGroupPerBuzzerRow) {
  WindowUnderTest fixture;
  std::set<QButtonGroup*> groups;
  for (const id::LinkRowIds& row : id::kLinkRows) {
    auto* continuous = WidgetOf<QRadioButton>(fixture, row.continuous);
    auto* timed = WidgetOf<QRadioButton>(fixture, row.timed);
    ASSERT_NE(continuous->group(), nullptr);
    EXPECT_EQ(continuous->group(), timed->group());
    EXPECT_TRUE(continuous->group()->exclusive());
    EXPECT_EQ(continuous->group()->buttons().size(), 2);
    groups.insert(continuous->group());
  }
  EXPECT_EQ(groups.size(), id::kLinkRows.size());
}

TEST(MainWindowQtStart, FrameFontsAndIcon) {
  WindowUnderTest fixture;
  CVantrelDlg& window = fixture.window();
  const DialogUnits& units = QtDialogOf(window).Units();
  EXPECT_EQ(QtDialogOf(window).windowTitle(), QStringLiteral("Vantrel"));
  EXPECT_EQ(QtDialogOf(window).width(), units.ToPixelsX(491));
  EXPECT_EQ(QtDialogOf(window).height(), units.ToPixelsY(407));
  int paneWidth = QtDialogOf(window).Control(id::kTrace)->width();
  int fullWidth = QtDialogOf(window).width();
  ASSERT_TRUE(fixture.Init());

  // The trace pane is hidden and the window narrowed by its width and 10
  // pixels, for good.
  EXPECT_FALSE(fixture.Visible(id::kTrace));
  EXPECT_EQ(QtDialogOf(window).width(), fullWidth - paneWidth - 10);
  EXPECT_EQ(QtDialogOf(window).minimumSize(), QtDialogOf(window).maximumSize());
  EXPECT_FALSE(QtDialogOf(window).windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_FALSE(QtDialogOf(window).windowFlags() & Qt::WindowMaximizeButtonHint);

  QFont dialogFont = QtDialogOf(window).font();
  EXPECT_EQ(dialogFont.family(), QFontDatabase::hasFamily(QStringLiteral("MS UI Gothic"))
                                     ? QStringLiteral("MS UI Gothic")
                                     : QStringLiteral("Noto Sans CJK JP"));
  EXPECT_EQ(dialogFont.pointSize(), 9);
  QFont clockFont = QtDialogOf(window).Control(id::kPcClock)->font();
  EXPECT_EQ(clockFont, QtDialogOf(window).Control(id::kDeviceClock)->font());
  EXPECT_EQ(clockFont.pointSize(), 13);
  for (const QFont& font : {dialogFont, clockFont}) {
    QString family = QFontInfo(font).family();
    EXPECT_TRUE(QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
        << family.toStdString();
  }

  QIcon icon = QtDialogOf(window).windowIcon();
  ASSERT_FALSE(icon.isNull());
  EXPECT_FALSE(icon.pixmap(16, 16).isNull());
  EXPECT_FALSE(icon.pixmap(32, 32).isNull());
}

TEST(MainWindowQtStart, FitsA1366By768ScreenWithItsTitleBar) {
  // At the test platform's 96 dots per inch the dialog font has 12 pixels to
  // the em: a dialog unit down is 1.5 pixels, across 1.75.
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_EQ(QtDialogOf(fixture.window()).size(), QSize(604, 611));
  constexpr int kTitleBar = 40;  // a generous title bar with the frame
  EXPECT_LE(QtDialogOf(fixture.window()).width(), 1366);
  EXPECT_LE(QtDialogOf(fixture.window()).height() + kTitleBar, 768);
}

TEST(MainWindowQtStart, DisconnectedLayoutShowsOnlyTheConnectionRow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  std::set<QWidget*> shown;
  for (const CreatedControl& control : QtDialogOf(fixture.window()).Controls()) {
    if (control.widget->isVisible()) {
      shown.insert(control.widget);
    }
  }
  const std::vector<CreatedControl>& controls = QtDialogOf(fixture.window()).Controls();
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
  EXPECT_EQ(fixture.Text(id::kConnectionStatus), "");
  EXPECT_EQ(fixture.Text(id::kConnect), "接続");
  EXPECT_TRUE(fixture.Enabled(id::kConnect));
  EXPECT_FALSE(fixture.Enabled(id::kWriteSettings));
  for (const id::LinkRowIds& row : id::kLinkRows) {
    EXPECT_FALSE(fixture.window().IsChecked(row.check));
    EXPECT_TRUE(fixture.window().IsChecked(row.continuous));
    EXPECT_FALSE(fixture.window().IsChecked(row.timed));
    EXPECT_FALSE(fixture.Enabled(row.continuous));
    EXPECT_FALSE(fixture.Enabled(row.timed));
    EXPECT_FALSE(fixture.Enabled(row.seconds));
  }
}

TEST(MainWindowQtStart, WithoutAdaptersSaysSoAndNeverShowsTheWindow) {
  WindowSetup setup;
  setup.adapters.clear();
  WindowUnderTest fixture(setup);
  EXPECT_FALSE(fixture.Init());
  ASSERT_EQ(fixture.messages().shown.size(), 1u);
  const auto& box = fixture.messages().shown[0];
  EXPECT_EQ(box.text,
            "ネットワークデバイスが見つかりません。\r\nLANケーブルやパソコンのWi-Fi設定などを確認"
            "してください");
  EXPECT_EQ(box.caption, ApplicationName());
  EXPECT_EQ(box.buttons, MessageButtons::kOk);
  EXPECT_EQ(fixture.messages().owners[0], &fixture.window());
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), -1);
}

TEST(MainWindowQtStart, MessageBoxCaptionIsTheProgramsFileName) {
  // The test program is vantrel_ui_tests: its name without extension.
  EXPECT_EQ(ApplicationName(), "vantrel_ui_tests");
}

TEST(MainWindowQtKeys, EnterDoesNothingAnywhere) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  fixture.TypeAddress("127.0.0.132");
  auto* edit = WidgetOf<QLineEdit>(fixture, id::kAddress);
  QTest::keyClick(edit, Qt::Key_Return);
  QTest::keyClick(edit, Qt::Key_Enter);
  auto* connect = WidgetOf<QPushButton>(fixture, id::kConnect);
  connect->setFocus();
  QTest::keyClick(connect, Qt::Key_Return);
  QTest::qWait(50);
  EXPECT_TRUE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_TRUE(fixture.Enabled(id::kConnect));  // no connect started
  EXPECT_EQ(testing::WindowProbe(fixture.window()).RunningWorkers(), 0);
  EXPECT_TRUE(fixture.messages().shown.empty());
  // Space still presses the focused button: only Enter is taken away.
  QTest::keyClick(connect, Qt::Key_Space);
  EXPECT_FALSE(fixture.Enabled(id::kConnect));
}

TEST(MainWindowQtKeys, EscClosesTheWindow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  QTest::keyClick(WidgetOf<QLineEdit>(fixture, id::kAddress), Qt::Key_Escape);
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), QDialog::Rejected);
}

TEST(MainWindowQtKeys, CloseBoxClosesTheWindow) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_TRUE(QtDialogOf(fixture.window()).close());
  EXPECT_FALSE(QtDialogOf(fixture.window()).isVisible());
  EXPECT_EQ(QtDialogOf(fixture.window()).result(), QDialog::Rejected);
}

TEST(MainWindowQtKeys, DigitsOnlyEditsRefuseOtherTypedCharacters) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* count = WidgetOf<QLineEdit>(fixture, id::kPingErrorCount);
  count->clear();
  QTest::keyClicks(count, "x-1a2 +");
  EXPECT_EQ(count->text(), QStringLiteral("12"));
  QTest::keyClick(count, Qt::Key_Backspace);
  EXPECT_EQ(count->text(), QStringLiteral("1"));
  // The program may set any text.
  fixture.window().SetControlText(id::kPingErrorCount, "+9");
  EXPECT_EQ(count->text(), QStringLiteral("+9"));
  // An edit without the rule takes everything.
  fixture.TypeAddress("dev-1.example");
  EXPECT_EQ(fixture.Text(id::kAddress), "dev-1.example");
}

struct SignedTyping {
  const char* before;  // the edit's text, all selected when `selectAll`
  bool selectAll;
  const char* typed;
  const char* after;
};

// The offset edit takes one leading sign, typed, and digits after it.
TEST(MainWindowQtKeys, OffsetEditTakesALeadingSignThenDigits) {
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
    offset->setText(QString::fromUtf8(c.before));
    if (c.selectAll) {
      offset->selectAll();
    }
    QTest::keyClicks(offset, c.typed);
    EXPECT_EQ(offset->text().toStdString(), c.after);
  }
  // A sign typed in front of one already there makes no second sign.
  offset->setText(QStringLiteral("+9"));
  offset->setCursorPosition(0);
  QTest::keyClicks(offset, "-");
  EXPECT_EQ(offset->text(), QStringLiteral("+9"));
}

}  // namespace
}  // namespace vantrel::ui
