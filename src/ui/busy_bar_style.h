#pragma once

#include <QProxyStyle>

namespace vantrel::ui {

// The busy bar's look where the window's style is Fusion: the Windows
// style's running blocks. Its sunken groove is drawn here as four edges and
// a fill, the same pixels the Windows style draws as shaded lines through
// the painter's general line path, which took four fifths of the bar's
// paint; the bar is painted during every connect, write and fetch.
class BusyBarStyle : public QProxyStyle {
 public:
  // Takes ownership of `windowsStyle`, which must not be null.
  explicit BusyBarStyle(QStyle* windowsStyle);

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget = nullptr) const override;
};

// The busy bar's style over the Windows style, or nullptr where that style
// is not available.
QStyle* MakeBusyBarStyle();

}  // namespace vantrel::ui
