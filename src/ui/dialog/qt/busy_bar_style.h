#pragma once

#include <QStyle>

namespace vantrel::ui {

// The busy bar's look where the window's style is Fusion: the Windows
// style's running blocks. Its sunken groove is drawn as four edges and a
// fill, the same pixels the Windows style draws as shaded lines through the
// painter's general line path, which took four fifths of the bar's paint;
// the bar is painted during every connect, write and fetch. Returns nullptr
// where the Windows style is not available.
QStyle* MakeBusyBarStyle();

}  // namespace vantrel::ui
