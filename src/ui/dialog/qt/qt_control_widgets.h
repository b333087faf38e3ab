// The Qt widget of each kind of control of a table row: labels, edits,
// lists, buttons, check boxes, radio buttons in their groups, group boxes,
// the separator and the busy bar, each reporting what the operator does.
#pragma once

#include <QButtonGroup>
#include <QWidget>
#include <functional>

#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_types.h"

namespace vantrel::ui {

// Where a control reports the operator's clicks and choices.
using ControlReport = std::function<void(int id, Notification notification)>;

// A new widget of the row's kind, a child of `parent`. A radio button that
// opens a group, or the first one, starts a new group in *radioGroup; the
// others join the group there.
QWidget* MakeControlWidget(const ControlRow& row, QWidget* parent, QButtonGroup** radioGroup,
                           const ControlReport& report);

}  // namespace vantrel::ui
