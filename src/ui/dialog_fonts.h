// The window's fonts: "MS UI Gothic" 9 pt for the dialog and "MS Gothic"
// 13 pt for the clock displays where they are installed, else installed
// Japanese fonts in their place.
#pragma once

#include <QFont>
#include <QString>
#include <initializer_list>

namespace vantrel::ui {

// The first of the families that is installed, else the last one named.
QString FirstInstalledFamily(std::initializer_list<const char*> families);

QFont DialogFont();
QFont ClockFont();  // CLOCK_FONT

}  // namespace vantrel::ui
