#include "ui/app_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace vantrel::ui {

namespace {

// A small unit with a bell on its face: a dark rounded box, a white bell,
// an amber lamp.
QPixmap PaintIcon(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.scale(size / 64.0, size / 64.0);

  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x1f, 0x4e, 0x79));
  painter.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);

  QPainterPath bell;
  bell.moveTo(20, 44);
  bell.cubicTo(24, 40, 22, 18, 32, 16);
  bell.cubicTo(42, 18, 40, 40, 44, 44);
  bell.closeSubpath();
  painter.setBrush(Qt::white);
  painter.drawPath(bell);
  painter.drawRoundedRect(QRectF(17, 43, 30, 4), 2, 2);
  painter.drawEllipse(QPointF(32, 50), 3.5, 3.5);

  painter.setBrush(QColor(0xff, 0xb0, 0x20));
  painter.drawEllipse(QPointF(49, 15), 5, 5);
  return pixmap;
}

}  // namespace

QIcon MakeApplicationIcon() {
  QIcon icon;
  for (int size : {16, 24, 32, 48, 64, 128, 256}) {
    icon.addPixmap(PaintIcon(size));
  }
  return icon;
}

}  // namespace vantrel::ui
