// The small value types of the dialog layer: places in pixels, fonts by name
// and point size, and what a control reports to its window.
#pragma once

#include <string>
#include <vector>

namespace vantrel::ui {

struct Rect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct Size {
  int width = 0;
  int height = 0;
};

// A font: the first of the names that is installed, else the last one named.
struct FontRequest {
  std::vector<std::string> names;
  int pointSize = 9;
};

// What a control reports to its window.
enum class Notification {
  kClicked,           // a button, check box or radio button was clicked
  kKillFocus,         // an edit lost the keyboard focus
  kSelectionChanged,  // the operator chose an entry of a drop-down list
};

}  // namespace vantrel::ui
