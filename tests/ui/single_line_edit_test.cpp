// A single-line edit never holds a line break: of a text that comes in with
// one, only the part before the first line break stays, as single-line edit
// controls do. Otherwise a pasted "host\r\nNTP1\r\nother" would go onto the
// wire and split the settings message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>
#include <ostream>

#include "ui/window/control_ids.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WindowUnderTest;

struct PasteCase {
  const char* name;
  int control;
  std::string before;  // the edit's text
  int cursor;          // where the paste goes in
  std::string pasted;
  std::string after;
};

void PrintTo(const PasteCase& c, std::ostream* out) {
  *out << c.name;
}

class SingleLinePasteTest : public ::testing::TestWithParam<PasteCase> {};

TEST_P(SingleLinePasteTest, KeepsThePastedTextUpToItsFirstLineBreak) {
  const PasteCase& c = GetParam();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* edit = WidgetOf<QLineEdit>(fixture, c.control);
  ASSERT_NE(edit, nullptr);
  edit->setText(QString::fromStdString(c.before));
  edit->setCursorPosition(c.cursor);
  QApplication::clipboard()->setText(QString::fromStdString(c.pasted));
  ASSERT_EQ(QApplication::clipboard()->text().toStdString(), c.pasted);

  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);

  EXPECT_EQ(edit->text().toStdString(), c.after);
  EXPECT_EQ(fixture.Text(c.control), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Pastes, SingleLinePasteTest,
    ::testing::Values(
        PasteCase{"PingHostWithAnNtpPair", id::kPingHost1, "", 0, "host\r\nNTP1\r\nother", "host"},
        PasteCase{"NtpServerLoneLf", id::kNtpServer1 + 2, "", 0, "ntp.example\nPING1",
                  "ntp.example"},
        PasteCase{"LoneCr", id::kAddress, "", 0, "10.0.0.1\rx", "10.0.0.1"},
        PasteCase{"IntoTheMiddleKeepsTheTail", id::kPingHost1 + 1, "abcdef", 3, "XY\r\nZ",
                  "abcXYdef"},
        PasteCase{"BreakFirstPastesNothing", id::kNtpServer1, "abc", 1, "\r\nxyz", "abc"},
        PasteCase{"WithoutABreakWhole", id::kPingHost1 + 3, "a", 1, "bc d", "abc d"}));

TEST(SingleLineEdit, ReplacingASelectionKeepsTheTextAroundIt) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* edit = WidgetOf<QLineEdit>(fixture, id::kPingHost1);
  edit->setText("host-old-name");
  edit->setSelection(5, 3);  // "old"
  QApplication::clipboard()->setText("new\nNTP1");
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit->text().toStdString(), "host-new-name");
}

TEST(SingleLineEdit, TextSetByTheProgramKeepsItsFirstLine) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  fixture.window().SetControlText(id::kNtpServer1, "ntp1.example\r\nNTP2\r\nx");
  EXPECT_EQ(fixture.Text(id::kNtpServer1), "ntp1.example");
}

TEST(SingleLineEdit, InputMethodCommitKeepsItsFirstLine) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* edit = WidgetOf<QLineEdit>(fixture, id::kPingHost1);
  edit->setText("ab");
  edit->setCursorPosition(1);
  QInputMethodEvent event;
  event.setCommitString("X\nY");
  QApplication::sendEvent(edit, &event);
  EXPECT_EQ(edit->text().toStdString(), "aXb");
}

// The trace pane is the one edit of many lines: its line breaks stay.
TEST(SingleLineEdit, TracePaneKeepsItsLines) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  fixture.window().SetControlText(id::kTrace, "a\r\nb");
  EXPECT_NE(fixture.window().ControlText(id::kTrace).find('\n'), std::string::npos);
}

}  // namespace
}  // namespace vantrel::ui
