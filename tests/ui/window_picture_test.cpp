// A picture of the window connected to the simulated device, saved next to
// the test program for a look, and the checks that keep it legible: every
// text whole in its control, no two controls on top of each other.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>

#include "devsim_runner.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WindowUnderTest;

// The room a drop-down list has for the entry it shows.
int ListTextRoom(QComboBox* list) {
  QStyleOptionComboBox option;
  option.initFrom(list);
  option.editable = false;
  return list->style()
      ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list)
      .width();
}

// The controls whose text is cut off, by text.
std::vector<std::string> CutTexts(CVantrelDlg& window) {
  std::vector<std::string> cut;
  for (const CreatedControl& control : QtDialogOf(window).Controls()) {
    QWidget* widget = control.widget;
    if (!widget->isVisible()) {
      continue;
    }
    QFontMetrics metrics(widget->font());
    QString text;
    int needed = 0;
    int room = widget->width();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      text = label->text();
      needed = metrics.horizontalAdvance(text) + 2 * label->frameWidth();
      if (metrics.height() > widget->height()) {
        cut.push_back(text.toStdString() + " (height)");
      }
    } else if (auto* push = qobject_cast<QPushButton*>(widget)) {
      text = push->text();
      needed = metrics.horizontalAdvance(text) + 8;
    } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
      text = button->text();
      needed = button->sizeHint().width();
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
      text = group->title();
      needed = metrics.horizontalAdvance(text);
    } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
      text = list->currentText();
      needed = metrics.horizontalAdvance(text);
      room = ListTextRoom(list);
    }
    if (!text.isEmpty() && needed > room) {
      cut.push_back(text.toStdString());
    }
  }
  return cut;
}

// Pairs of visible controls that lie on each other (group boxes hold
// others by design and are left out).
std::vector<std::string> Overlaps(CVantrelDlg& window) {
  std::vector<const CreatedControl*> shown;
  for (const CreatedControl& control : QtDialogOf(window).Controls()) {
    if (control.widget->isVisible() && control.row.kind != ControlKind::kGroupBox) {
      shown.push_back(&control);
    }
  }
  std::vector<std::string> overlaps;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    for (std::size_t j = i + 1; j < shown.size(); ++j) {
      if (shown[i]->widget->geometry().intersects(shown[j]->widget->geometry())) {
        overlaps.push_back(std::to_string(shown[i]->row.id) + "/" +
                           std::to_string(shown[j]->row.id));
      }
    }
  }
  return overlaps;
}

TEST(WindowPicture, ConnectedWindowShowsEveryTextWholeAndIsSaved) {
  const std::string address = TestAddress(kPicture);
  vantrel::testing::DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  EXPECT_EQ(CutTexts(fixture.window()), std::vector<std::string>{});
  EXPECT_EQ(Overlaps(fixture.window()), std::vector<std::string>{});

  ASSERT_TRUE(fixture.ConnectTo(address));
  ASSERT_TRUE(fixture.ShowsConnected());
  ASSERT_TRUE(testing::WaitFor([&] { return !fixture.Visible(id::kBusyBar); }));
  EXPECT_EQ(CutTexts(fixture.window()), std::vector<std::string>{});
  EXPECT_EQ(Overlaps(fixture.window()), std::vector<std::string>{});

  QImage picture = QtDialogOf(fixture.window()).grab().toImage();
  EXPECT_EQ(picture.size(), QtDialogOf(fixture.window()).size());
  QString path = QDir(VANTREL_UI_TEST_OUTPUT_DIR).filePath("vantrel_window_connected.png");
  ASSERT_TRUE(picture.save(path, "PNG")) << path.toStdString();
  std::printf("window picture: %s\n", path.toStdString().c_str());
}

}  // namespace
}  // namespace vantrel::ui
