// The application icon. Its picture is data/icons/vantrel.svg, built into the
// program as a resource; the window and the desktop's PNG icons are rendered
// from that one file.
#pragma once

#include <QIcon>
#include <QImage>

namespace vantrel::ui {

// The picture at size × size pixels on a transparent ground; a null image
// when the picture cannot be read.
QImage RenderApplicationIcon(int size);

QIcon MakeApplicationIcon();

}  // namespace vantrel::ui
