// The busy bar's own style paints exactly what the Windows style paints.
#include <gtest/gtest.h>

#include <QImage>
#include <QProgressBar>
#include <QStyleFactory>
#include <memory>

#include "ui/dialog/qt/busy_bar_style.h"

namespace vantrel::ui {
namespace {

QImage Paint(QStyle* style, QSize size, int value) {
  QProgressBar bar;
  bar.setStyle(style);
  bar.setRange(0, 100);
  bar.setValue(value);
  bar.setTextVisible(false);
  bar.resize(size);
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::magenta);
  bar.render(&image);
  return image;
}

TEST(BusyBarStyle, PaintsTheWindowsStylesPixels) {
  std::unique_ptr<QStyle> windows(QStyleFactory::create(QStringLiteral("Windows")));
  std::unique_ptr<QStyle> busy(MakeBusyBarStyle());
  ASSERT_NE(windows, nullptr);
  ASSERT_NE(busy, nullptr);
  struct Case {
    QSize size;
    int value;
  };
  // The main window's bar, a small one, and the smallest with an inside.
  for (const Case& c :
       {Case{{481, 21}, 40}, Case{{481, 21}, 0}, Case{{17, 6}, 100}, Case{{3, 3}, 50}}) {
    SCOPED_TRACE(testing::Message()
                 << c.size.width() << "x" << c.size.height() << " at " << c.value);
    QImage expected = Paint(windows.get(), c.size, c.value);
    QImage painted = Paint(busy.get(), c.size, c.value);
    EXPECT_EQ(painted, expected);
    // The groove is there: a dark top left corner, a light bottom right one.
    const QPalette palette = QProgressBar().palette();
    EXPECT_EQ(painted.pixel(0, 0), palette.dark().color().rgb());
    EXPECT_EQ(painted.pixel(c.size.width() - 1, c.size.height() - 1),
              palette.light().color().rgb());
  }
}

}  // namespace
}  // namespace vantrel::ui
