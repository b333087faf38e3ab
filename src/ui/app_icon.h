// The application icon, painted at start.
#pragma once

#include <QIcon>

namespace vantrel::ui {

QIcon MakeApplicationIcon();

}  // namespace vantrel::ui
