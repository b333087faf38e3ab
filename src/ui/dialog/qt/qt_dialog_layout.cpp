// The Qt dialog's controls in their places: made from the table in the
// dialog font's units, each as wide as its text needs (labels also as high
// as their font's line), and gathered in panes that lie over the whole
// window and take clicks only where their controls are.
#include <QComboBox>
#include <QLabel>
#include <QRegion>
#include <QResizeEvent>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "ui/dialog/control_layout.h"
#include "ui/dialog/qt/qt_control_widgets.h"
#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui {

namespace {

// A rectangle in pixels as Qt places widgets.
QRect QRectOf(const Rect& rect) {
  return QRect(rect.x, rect.y, rect.width, rect.height);
}

}  // namespace

void QtDialog::CreateControls(const ControlRow* table, std::size_t count,
                              const FontRequest& request) {
  const QFont font = QtFontOf(request);
  setFont(font);
  units_ = DialogUnitsOf(font);
  // Every control that can take the focus has its place in the focus chain
  // in table order, tab stop or not: a radio button that becomes its group's
  // tab stop later is then reached in its own place.
  QWidget* previousFocusable = nullptr;
  for (std::size_t i = 0; i < count; ++i) {
    const ControlRow& row = table[i];
    QWidget* widget = MakeControlWidget(
        row, this, &radioGroup_,
        [this](int id, Notification notification) { host_.OnCommand(id, notification); });
    widget->setGeometry(QRectOf(units_.ToPixels(row.x, row.y, row.width, ShownHeight(row))));
    if (row.style & kTabStop) {
      widget->setFocusPolicy(Qt::StrongFocus);
    } else if (widget->focusPolicy() != Qt::NoFocus) {
      widget->setFocusPolicy(Qt::ClickFocus);
    }
    if (widget->focusPolicy() != Qt::NoFocus) {
      if (previousFocusable != nullptr) {
        QWidget::setTabOrder(previousFocusable, widget);
      }
      previousFocusable = widget;
    }
    widget->setVisible(!(row.style & kHidden));
    if (row.id != kNoId) {
      byId_[row.id] = controls_.size();
    }
    controls_.push_back(CreatedControl{row, widget, RightLimitOf(row, table, count, units_)});
    FitToText(controls_.back());
  }
}

void QtDialog::FitToText(const CreatedControl& control) {
  const ControlRow& row = control.row;
  QRect rect = QRectOf(units_.ToPixels(row.x, row.y, row.width, ShownHeight(row)));
  int needed = 0;
  if (row.kind == ControlKind::kLabel && !(row.style & (kCentre | kSunken))) {
    auto* label = static_cast<QLabel*>(control.widget);
    needed = TextWidth(*label, label->text());
  } else if (row.kind == ControlKind::kCheckBox || row.kind == ControlKind::kRadioButton) {
    needed = control.widget->sizeHint().width();
  } else if (row.kind == ControlKind::kDropDownList) {
    needed = WidthForEntries(*static_cast<QComboBox*>(control.widget));
  } else if (row.kind != ControlKind::kDisplay) {
    return;
  }
  rect.setWidth(std::max(rect.width(), std::min(needed, control.rightLimit - rect.x())));
  if (row.kind == ControlKind::kLabel || row.kind == ControlKind::kDisplay) {
    // Dialog units follow the font's em. A font whose line is higher than
    // its em (a Japanese font in place of the designed one) gets its whole
    // line: the label grows as much up as down, its text centred where the
    // table puts it.
    int extra = control.widget->fontMetrics().height() - rect.height();
    if (extra > 0) {
      rect.adjust(0, -(extra / 2), 0, extra - extra / 2);
    }
  }
  if (rect == control.widget->geometry()) {
    return;
  }
  control.widget->setGeometry(rect);
  UpdatePaneMasks(control.pane);
}

int QtDialog::TextWidth(const QWidget& widget, const QString& text) {
  // Measuring a text shapes it, the largest part of showing a unit's
  // settings; labels and lists take the same few texts on every connect.
  if (widget.font() != font()) {
    return widget.fontMetrics().horizontalAdvance(text);
  }
  auto known = textWidths_.constFind(text);
  if (known != textWidths_.constEnd()) {
    return *known;
  }
  const int width = widget.fontMetrics().horizontalAdvance(text);
  textWidths_.insert(text, width);
  return width;
}

int QtDialog::WidthForEntries(QComboBox& list) {
  int textWidth = 0;
  for (int i = 0; i < list.count(); ++i) {
    textWidth = std::max(textWidth, TextWidth(list, list.itemText(i)));
  }
  // What the style takes around the text (frame, arrow).
  QStyleOptionComboBox option;
  option.initFrom(&list);
  option.editable = false;
  int textRoom =
      list.style()
          ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list)
          .width();
  return list.width() - textRoom + textWidth;
}

void QtDialog::SetClientSizeInUnits(int width, int height) {
  resize(units_.ToPixelsX(width), units_.ToPixelsY(height));
}

int QtDialog::CreatePane(std::span<const int> ids, int within) {
  QWidget* parent = within >= 0 ? panes_[within].widget : this;
  auto* pane = new QWidget(parent);
  pane->setGeometry(rect());
  const int number = static_cast<int>(panes_.size());
  panes_.push_back(Pane{pane, within});
  // In table order, so that a group box stays under the controls it frames.
  // The window stays the same, and with it the focus chain (the tab order).
  for (CreatedControl& control : controls_) {
    if (control.row.id == kNoId || std::find(ids.begin(), ids.end(), control.row.id) == ids.end()) {
      continue;
    }
    const bool hidden = control.widget->isHidden();
    control.widget->setParent(pane);
    control.widget->setVisible(!hidden);
    control.pane = number;
  }
  UpdatePaneMasks(number);
  pane->show();
  return number;
}

int QtDialog::PaneOf(int id) const {
  auto found = byId_.find(id);
  if (!CheckedCall(found != byId_.end(), "PaneOf", kNoSuchControl, id)) {
    return -1;
  }
  return controls_[found->second].pane;
}

void QtDialog::ShowPane(int pane, bool show) {
  if (pane >= 0 && pane < static_cast<int>(panes_.size())) {
    panes_[pane].widget->setVisible(show);
  }
}

bool QtDialog::IsWithin(int pane, int outer) const {
  for (; pane >= 0; pane = panes_[pane].within) {
    if (pane == outer) {
      return true;
    }
  }
  return false;
}

void QtDialog::UpdatePaneMasks(int innermost) {
  for (int pane = innermost; pane >= 0; pane = panes_[pane].within) {
    QRegion region;
    for (const CreatedControl& control : controls_) {
      if (IsWithin(control.pane, pane)) {
        region += control.widget->geometry();
      }
    }
    if (region.isEmpty()) {
      // No control yet: a point outside the pane, as an empty mask would
      // be no mask and take every click.
      region = QRegion(-1, -1, 1, 1);
    }
    panes_[pane].widget->setMask(region);
  }
}

void QtDialog::resizeEvent(QResizeEvent* event) {
  for (const Pane& pane : panes_) {
    pane.widget->setGeometry(QRect(QPoint(0, 0), event->size()));
  }
  QDialog::resizeEvent(event);
}

}  // namespace vantrel::ui
