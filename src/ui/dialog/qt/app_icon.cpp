#include "ui/dialog/qt/app_icon.h"

#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// The resource lives in a static library, so it is registered by hand before
// its first use (outside any namespace, as the registration function is).
static void RegisterIconResource() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(app_icon);
    return true;
  }();
  (void)registered;
}

namespace vantrel::ui {

QImage RenderApplicationIcon(int size) {
  RegisterIconResource();
  QSvgRenderer renderer(QStringLiteral(":/icons/vantrel.svg"));
  if (!renderer.isValid()) {
    return QImage();
  }
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  renderer.render(&painter);
  return image;
}

QIcon MakeApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(QPixmap::fromImage(RenderApplicationIcon(size)));
  }
  return icon;
}

}  // namespace vantrel::ui
