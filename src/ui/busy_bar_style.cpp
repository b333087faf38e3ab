#include "ui/busy_bar_style.h"

#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace vantrel::ui {

BusyBarStyle::BusyBarStyle(QStyle* windowsStyle) : QProxyStyle(windowsStyle) {}

void BusyBarStyle::drawControl(ControlElement element, const QStyleOption* option,
                               QPainter* painter, const QWidget* widget) const {
  if (element != CE_ProgressBarGroove) {
    QProxyStyle::drawControl(element, option, painter, widget);
    return;
  }
  // A sunken panel one pixel wide filled with the window colour: dark along
  // the top and the left, light along the bottom and the right. An edge
  // colour equal to the fill gives way to the next darker or lighter one.
  const QPalette& palette = option->palette;
  const QBrush& fill = palette.brush(QPalette::Window);
  QColor dark = palette.dark().color();
  QColor light = palette.light().color();
  if (fill.color() == dark) {
    dark = palette.shadow().color();
  }
  if (fill.color() == light) {
    light = palette.midlight().color();
  }
  const QRect& r = option->rect;
  if (r.width() <= 0 || r.height() <= 0) {
    return;
  }
  painter->fillRect(r.x(), r.y(), r.width() - 1, 1, dark);
  painter->fillRect(r.x(), r.y(), 1, r.height() - 1, dark);
  painter->fillRect(r.x(), r.y() + r.height() - 1, r.width(), 1, light);
  painter->fillRect(r.x() + r.width() - 1, r.y(), 1, r.height() - 1, light);
  painter->fillRect(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2, fill);
}

QStyle* MakeBusyBarStyle() {
  QStyle* windowsStyle = QStyleFactory::create(QStringLiteral("Windows"));
  return windowsStyle == nullptr ? nullptr : new BusyBarStyle(windowsStyle);
}

}  // namespace vantrel::ui
