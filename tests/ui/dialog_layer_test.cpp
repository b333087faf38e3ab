// What is Qt's own in the dialog layer, beside the contract suite that both
// windows keep (dialog_contract/): panes that take clicks only where their
// controls are, dialog units from Qt's font metrics, and the save dialog's
// filters as Qt reads them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <ostream>
#include <vector>

#include "ui/dialog/qt/qt_dialog.h"
#include "ui/dialog/qt/qt_presenters.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/window/window_fonts.h"

namespace vantrel::ui {
namespace {

const ControlRow kControls[] = {
    {100, ControlKind::kEdit, "", 5, 5, 60, 14, kTabStop},
    {101, ControlKind::kLabel, "ラベル", 5, 25, 60, 8, kNoStyle},
    {102, ControlKind::kEdit, "", 5, 40, 60, 14, kTabStop},
    {103, ControlKind::kPushButton, "OK", 70, 40, 40, 14, kTabStop},
};

// A window of the table alone.
class TableWindow : public CDialogWindow {
 public:
  TableWindow() { CreateControls(kControls, std::size(kControls), DialogFont()); }
};

// The place of a control in the window, whatever its parent.
QRect PlaceInWindow(CDialogWindow& window, int id) {
  QWidget* widget = QtDialogOf(window).Control(id);
  return QRect(widget->mapTo(&QtDialogOf(window), QPoint(0, 0)), widget->size());
}

// The next tab stop after a widget in the focus chain.
QWidget* NextTabStop(QWidget* widget) {
  QWidget* next = widget->nextInFocusChain();
  while (!(next->focusPolicy() & Qt::TabFocus)) {
    next = next->nextInFocusChain();
  }
  return next;
}

// Panes gather controls without moving them: places, tab order and clicks
// stay as they were, and a control is seen while it and its panes are shown.
TEST(DialogPanes, KeepPlacesTabOrderAndClicksAndShowTheirControlsTogether) {
  TableWindow window;
  QtDialogOf(window).show();
  std::vector<QRect> places;
  for (int id = 100; id <= 103; ++id) {
    places.push_back(PlaceInWindow(window, id));
  }
  const int outer = window.CreatePane({});
  const int labelPane = window.CreatePane(std::vector<int>{101}, outer);
  const int editPane = window.CreatePane(std::vector<int>{102});
  QtDialogOf(window).resize(400, 200);  // the panes follow the window's size
  EXPECT_EQ(window.PaneOf(101), labelPane);
  EXPECT_EQ(window.PaneOf(102), editPane);
  EXPECT_EQ(window.PaneOf(100), -1);
  for (int id = 100; id <= 103; ++id) {
    EXPECT_EQ(PlaceInWindow(window, id), places[id - 100]) << id;
    EXPECT_TRUE(QtDialogOf(window).Control(id)->isVisible()) << id;
  }
  EXPECT_EQ(NextTabStop(QtDialogOf(window).Control(100)), QtDialogOf(window).Control(102));
  EXPECT_EQ(NextTabStop(QtDialogOf(window).Control(102)), QtDialogOf(window).Control(103));

  // The panes lie over the whole window, the last one on top: each takes
  // clicks only where its own controls are.
  for (int id = 100; id <= 103; ++id) {
    EXPECT_EQ(QtDialogOf(window).childAt(places[id - 100].center()), QtDialogOf(window).Control(id))
        << id;
  }
  // A label that grows with its text takes clicks where it grew.
  window.SetControlText(101, "ずっと長いラベルの文字列がここにあります");
  QRect grown = PlaceInWindow(window, 101);
  ASSERT_GT(grown.right(), places[1].right() + 10);
  ASSERT_LT(grown.right(), QtDialogOf(window).width());
  EXPECT_EQ(QtDialogOf(window).childAt(QPoint(grown.right() - 2, grown.center().y())),
            QtDialogOf(window).Control(101));

  // Hidden with its pane, or with the pane around that; its own state stays.
  window.ShowPane(editPane, false);
  EXPECT_FALSE(QtDialogOf(window).Control(102)->isVisible());
  EXPECT_EQ(QtDialogOf(window).childAt(places[2].center()), nullptr);
  window.ShowPane(editPane, true);
  EXPECT_TRUE(QtDialogOf(window).Control(102)->isVisible());
  window.ShowPane(outer, false);
  EXPECT_FALSE(QtDialogOf(window).Control(101)->isVisible());
  EXPECT_TRUE(QtDialogOf(window).Control(102)->isVisible());
  window.ShowControl(101, false);
  window.ShowPane(outer, true);
  EXPECT_FALSE(QtDialogOf(window).Control(101)->isVisible());
  window.ShowControl(101, true);
  EXPECT_TRUE(QtDialogOf(window).Control(101)->isVisible());
}

struct UnitsCase {
  int units;
  int pixelsAcross;  // with an average width of 7 pixels
  int pixelsDown;    // with an em of 12 pixels
};

void PrintTo(const UnitsCase& c, std::ostream* out) {
  *out << c.units << " units";
}

class DialogUnitsTest : public ::testing::TestWithParam<UnitsCase> {};

TEST_P(DialogUnitsTest, RoundToTheNearestPixel) {
  DialogUnits units{7, 12};
  EXPECT_EQ(units.ToPixelsX(GetParam().units), GetParam().pixelsAcross);
  EXPECT_EQ(units.ToPixelsY(GetParam().units), GetParam().pixelsDown);
}

INSTANTIATE_TEST_SUITE_P(Units, DialogUnitsTest,
                         ::testing::Values(UnitsCase{0, 0, 0}, UnitsCase{1, 2, 2},
                                           UnitsCase{2, 4, 3}, UnitsCase{4, 7, 6},
                                           UnitsCase{8, 14, 12}, UnitsCase{491, 859, 737},
                                           UnitsCase{407, 712, 611}));

TEST(DialogUnits, AreTheDialogFontsAverageLetterWidthAndItsEm) {
  // Noto Sans CJK JP, the dialog font here: at 9 pt and 96 dots per inch 12
  // pixels to the em (its line is 17) and Latin letters 7 pixels wide on
  // average; at 144 dots per inch 18 pixels to the em.
  QFont font = QtFontOf(DialogFont());
  ASSERT_EQ(QFontInfo(font).family(), QStringLiteral("Noto Sans CJK JP"));
  ASSERT_EQ(QFontMetrics(font).height(), 17);
  DialogUnits units = DialogUnitsOf(font);
  EXPECT_EQ(units.charWidth, 7);
  EXPECT_EQ(units.charHeight, 12);
  EXPECT_EQ(units.ToPixelsY(407), 611);  // the window's height, 1.5 pixels per unit

  font.setPixelSize(18);
  DialogUnits large = DialogUnitsOf(font);
  EXPECT_EQ(large.charWidth, 10);
  EXPECT_EQ(large.charHeight, 18);
  EXPECT_EQ(large.ToPixelsY(407), 916);  // with its title bar within 1024 pixels
}

TEST(SaveFileFilters, TheLogFilterTextGivesTwoChoices) {
  std::vector<FileFilter> filters =
      ParseFilterText("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||");
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].description, "テキストファイル (*.txt)");
  EXPECT_EQ(filters[0].patterns, "*.txt");
  EXPECT_EQ(filters[1].description, "すべてのファイル (*.*)");
  EXPECT_EQ(filters[1].patterns, "*.*");
  EXPECT_EQ(QtNameFilter(filters[0]), "テキストファイル (*.txt)");
  EXPECT_EQ(QtNameFilter(FileFilter{"Logs", "*.log;*.txt"}), "Logs (*.log *.txt)");
}

}  // namespace
}  // namespace vantrel::ui
