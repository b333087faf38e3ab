// The application icon: the picture of data/icons/vantrel.svg (a dark box, a
// white bell with its clapper, an amber lamp) at the sizes the window and the
// desktop use, and the window showing that same picture.
#include "ui/dialog/qt/app_icon.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <string>

#include "window_fixture.h"

namespace vantrel::ui {
namespace {

// One sample of the design. Both coordinates must stay below 64, or the scaled pixel falls outside
// the image.
struct IconPoint {
  const char* part;
  double x, y;  // on the design's 64 × 64 grid
  QRgb expected;
};

// QRgb holds alpha, red, green and blue from the top byte down: kLamp is opaque with red 255,
// green 176 and blue 32.
constexpr QRgb kTransparent = 0x00000000;
constexpr QRgb kBox = 0xff1f4e79;
constexpr QRgb kBell = 0xffffffff;
constexpr QRgb kLamp = 0xffffb020;

const IconPoint kPoints[] = {
    {"outside the rounded corner", 3.5, 3.5, kTransparent},
    {"outside the box", 63.5, 32, kTransparent},
    {"box, left of the bell", 8, 32, kBox},
    {"box, between bell and lamp", 44, 26, kBox},
    {"box, below the clapper", 32, 57, kBox},
    {"bell body", 32, 30, kBell},
    {"bell rim", 20, 45, kBell},
    {"clapper", 32, 50, kBell},
    {"lamp", 49, 15, kLamp},
};

// Keeps the alpha, so transparent and opaque black differ, and makes a mismatch print as
// #AARRGGBB.
std::string ArgbText(QRgb colour) {
  return QColor::fromRgba(colour).name(QColor::HexArgb).toStdString();
}

// A failed ASSERT leaves only this function, so a caller's loop goes on to its next size.
void ExpectPicture(const QImage& picture, int size) {
  ASSERT_FALSE(picture.isNull()) << "size " << size;
  ASSERT_EQ(picture.width(), size);
  ASSERT_EQ(picture.height(), size);
  const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  for (const IconPoint& point : kPoints) {
    // The cast truncates: 63.5 becomes pixel 63 at size 64 and 254 at size 256.
    const int x = static_cast<int>(point.x * size / 64);
    const int y = static_cast<int>(point.y * size / 64);
    EXPECT_EQ(ArgbText(image.pixel(x, y)), ArgbText(point.expected))
        << point.part << " at " << x << "," << y << " of size " << size;
  }
}

TEST(ApplicationIcon, PictureAtTheDesktopSizes) {
  for (int size : {64, 128, 256}) {
    ExpectPicture(RenderApplicationIcon(size), size);
  }
}

TEST(ApplicationIcon, WindowShowsTheSamePicture) {
  testing::WindowUnderTest window;
  ASSERT_TRUE(window.Init());
  const QIcon icon = QtDialogOf(window.window()).windowIcon();
  // The loop compares whole images with the renderer only; the call after it ties the window's
  // icon to the design's colours.
  for (int size : {16, 32, 48, 256}) {
    // Both images need the same format, since QImage's == compares that too.
    const QImage shown = icon.pixmap(size, size).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage rendered = RenderApplicationIcon(size).convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(shown, rendered) << "size " << size;
  }
  ExpectPicture(icon.pixmap(64, 64).toImage(), 64);
}

}  // namespace
}  // namespace vantrel::ui
