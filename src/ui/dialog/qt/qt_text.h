// Texts between the dialog layer (UTF-8) and Qt.
#pragma once

#include <QString>
#include <string>

namespace vantrel::ui {

inline QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace vantrel::ui
