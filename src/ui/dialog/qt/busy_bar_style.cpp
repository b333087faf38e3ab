#include "ui/dialog/qt/busy_bar_style.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace vantrel::ui {

namespace {

class BusyBarStyle : public QProxyStyle {
 public:
  // Takes ownership of `windowsStyle`, which must not be null.
  explicit BusyBarStyle(QStyle* windowsStyle) : QProxyStyle(windowsStyle) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element != CE_ProgressBarGroove) {
      QProxyStyle::drawControl(element, option, painter, widget);
      return;
    }
    const QRect& r = option->rect;
    if (r.isEmpty()) {
      return;
    }
    // A sunken panel one pixel wide filled with the window colour: dark
    // along the top and the left, light along the bottom and the right. An
    // edge colour equal to the fill gives way to the next darker or lighter.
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
    painter->fillRect(r.x(), r.y(), r.width() - 1, 1, dark);
    painter->fillRect(r.x(), r.y(), 1, r.height() - 1, dark);
    painter->fillRect(r.x(), r.bottom(), r.width(), 1, light);
    painter->fillRect(r.right(), r.y(), 1, r.height() - 1, light);
    painter->fillRect(r.adjusted(1, 1, -1, -1), fill);
  }
};

}  // namespace

QStyle* MakeBusyBarStyle() {
  QStyle* windowsStyle = QStyleFactory::create(QStringLiteral("Windows"));
  return windowsStyle == nullptr ? nullptr : new BusyBarStyle(windowsStyle);
}

}  // namespace vantrel::ui
