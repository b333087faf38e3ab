// One row of a control table: a dialog's control as data, the way a dialog
// template describes it. The dialog layer creates the widgets from a table.
#pragma once

namespace vantrel::ui {

enum class ControlKind {
  kLabel,
  kDisplay,  // a label that shows a value (clock displays)
  kEdit,
  kDropDownList,
  kPushButton,
  kCheckBox,
  kRadioButton,
  kGroupBox,
  kSeparator,
  kProgressBar,
};

// Style flags of a control.
enum ControlStyle : unsigned {
  kNoStyle = 0,
  kTabStop = 1u << 0,
  kGroupStart = 1u << 1,  // a radio button that opens a radio group of its own
  kHidden = 1u << 2,      // created hidden
  kDigitsOnly = 1u << 3,  // an edit that takes typed digits only
  kMultiLine = 1u << 4,
  kReadOnly = 1u << 5,
  kVerticalScroll = 1u << 6,
  kCentreVertically = 1u << 7,  // label text centred vertically
  kCentre = 1u << 8,            // label text centred both ways
  kSunken = 1u << 9,            // sunken edge
  kSorted = 1u << 10,           // a list that keeps its entries sorted by text
  kSignedDigits = 1u << 11,     // an edit that takes typed digits after one leading + or -
};

// The ID of a control that has none.
inline constexpr int kNoId = -1;

struct ControlRow {
  int id;  // kNoId for a control without an ID
  ControlKind kind;
  const char* text;  // UTF-8; empty for none
  int x;             // position and size in dialog units
  int y;
  int width;
  int height;
  unsigned style;  // ControlStyle bits
};

}  // namespace vantrel::ui
