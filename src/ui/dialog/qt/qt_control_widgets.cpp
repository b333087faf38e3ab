/*
 * Builds the Qt widget for one table row and wires its signals to the caller's report. The row's
 * kind picks the widget class, and its style bits settle details such as alignment, frame and
 * read-only state. The signal handlers keep their own copies of the report and the ID, and their
 * connections end with the parent. Radio buttons depend on earlier calls: the caller's group
 * pointer carries the current group from row to row, so rows must come in table order.
 */
#include "ui/dialog/qt/qt_control_widgets.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

#include "ui/dialog/qt/busy_bar_style.h"
#include "ui/dialog/qt/single_line_validator.h"

namespace vantrel::ui {

namespace {

// A radio group is one tab stop, at its checked button, whoever checked it
// (the operator or the program). A group without a tab stop stays without.
void MoveGroupTabStopTo(QAbstractButton& checked) {
  QButtonGroup* group = checked.group();
  if (group == nullptr) {
    return;
  }
  const QList<QAbstractButton*> buttons = group->buttons();
  bool hasTabStop = false;
  for (const QAbstractButton* button : buttons) {
    hasTabStop = hasTabStop || (button->focusPolicy() & Qt::TabFocus);
  }
  if (!hasTabStop) {
    return;
  }
  for (QAbstractButton* button : buttons) {
    const int policy = button->focusPolicy();
    // Changes the tab bit alone, so a click still gives focus: StrongFocus is 11, an unchecked
    // button drops to 10, and 10 | 1 restores 11 when it is checked.
    button->setFocusPolicy(static_cast<Qt::FocusPolicy>(
        &checked == button ? policy | Qt::TabFocus : policy & ~Qt::TabFocus));
  }
}

// Centring both ways wins when both centring bits are set.
Qt::Alignment LabelAlignment(unsigned style) {
  if (style & kCentre) {
    return Qt::AlignCenter;
  }
  if (style & kCentreVertically) {
    return Qt::AlignLeft | Qt::AlignVCenter;
  }
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

QWidget* MakeControlWidget(const ControlRow& row, QWidget* parent, QButtonGroup** radioGroup,
                           const ControlReport& report) {
  QString text = QString::fromUtf8(row.text);
  int id = row.id;
  switch (row.kind) {
    case ControlKind::kLabel:
    case ControlKind::kDisplay: {
      auto* label = new QLabel(text, parent);
      // Otherwise QLabel guesses the format and would render text that looks like markup.
      label->setTextFormat(Qt::PlainText);
      label->setAlignment(LabelAlignment(row.style));
      if (row.style & kSunken) {
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
      }
      return label;
    }
    case ControlKind::kEdit: {
      if (row.style & kMultiLine) {
        auto* edit = new QPlainTextEdit(text, parent);
        edit->setReadOnly(row.style & kReadOnly);
        edit->setVerticalScrollBarPolicy((row.style & kVerticalScroll) ? Qt::ScrollBarAlwaysOn
                                                                       : Qt::ScrollBarAsNeeded);
        // Text that AppendControlText inserts through a cursor would otherwise be recorded for
        // undo too.
        edit->setUndoRedoEnabled(false);
        return edit;
      }
      auto* edit = new QLineEdit(text, parent);
      edit->setReadOnly(row.style & kReadOnly);
      // setValidator takes no ownership; as a child of the edit the validator is freed with it.
      edit->setValidator(new SingleLineValidator(edit));
      return edit;
    }
    case ControlKind::kDropDownList: {
      auto* list = new QComboBox(parent);
      list->setEditable(false);
      // activated follows the operator's choice alone, so filling or selecting by program reports
      // nothing, while choosing the current entry again does.
      QObject::connect(list, &QComboBox::activated, parent,
                       [report, id](int) { report(id, Notification::kSelectionChanged); });
      return list;
    }
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, parent);
      // Push buttons in a QDialog are auto-default unless told otherwise, which lets Enter press
      // them.
      button->setAutoDefault(false);
      button->setDefault(false);
      QObject::connect(button, &QPushButton::clicked, parent,
                       [report, id] { report(id, Notification::kClicked); });
      return button;
    }
    case ControlKind::kCheckBox: {
      auto* box = new QCheckBox(text, parent);
      QObject::connect(box, &QCheckBox::clicked, parent,
                       [report, id] { report(id, Notification::kClicked); });
      return box;
    }
    case ControlKind::kRadioButton: {
      auto* radio = new QRadioButton(text, parent);
      radio->setAutoExclusive(false);
      // Rows A (group start), B, C (group start), D give the groups {A, B} and {C, D}.
      if ((row.style & kGroupStart) || *radioGroup == nullptr) {
        *radioGroup = new QButtonGroup(parent);
        (*radioGroup)->setExclusive(true);
      }
      (*radioGroup)->addButton(radio);
      // toggled also fires when the program checks the button, which clicked does not. Unchecking
      // moves nothing, so a cleared group keeps its tab stop where it was.
      QObject::connect(radio, &QRadioButton::toggled, parent, [radio](bool checked) {
        if (checked) {
          MoveGroupTabStopTo(*radio);
        }
      });
      QObject::connect(radio, &QRadioButton::clicked, parent,
                       [report, id] { report(id, Notification::kClicked); });
      return radio;
    }
    case ControlKind::kGroupBox:
      return new QGroupBox(text, parent);
    case ControlKind::kSeparator: {
      auto* line = new QFrame(parent);
      line->setFrameShape(QFrame::HLine);
      line->setFrameShadow(QFrame::Sunken);
      return line;
    }
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(parent);
      bar->setTextVisible(false);
      bar->setValue(0);  // at the start of its range, as every bar of the layer
      // Blocks that run across, as the marquee of the designed window does.
      // Fusion's striped bar takes forty times as long to paint (0.58 against
      // 0.014 ms), and the bar is painted during every connect, write and
      // fetch.
      if (bar->style()->name().compare(QStringLiteral("fusion"), Qt::CaseInsensitive) == 0) {
        if (QStyle* blocks = MakeBusyBarStyle()) {
          // setStyle takes no ownership either, so the bar becomes the parent that frees the
          // style.
          blocks->setParent(bar);
          bar->setStyle(blocks);
        }
      }
      return bar;
    }
  }
  // A kind outside the cases still gets a plain widget, so the caller need not expect nullptr.
  return new QWidget(parent);
}

}  // namespace vantrel::ui
