// The dialog units of a Qt font (the conversion is the layer's DialogUnits).
#pragma once

#include <QFont>

#include "ui/dialog/dialog_units.h"

namespace vantrel::ui {

// The units of a font: its average width over the Latin letters A-Z and a-z,
// rounded, and its pixel size (the em height).
DialogUnits DialogUnitsOf(const QFont& font);

}  // namespace vantrel::ui
