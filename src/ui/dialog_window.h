// A small dialog layer over Qt Widgets: a window whose controls are created
// from a control table and found by ID, with posted messages, timers and
// message boxes in the manner of a classic dialog box.
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/control_row.h"
#include "ui/dialog_units.h"
#include "ui/message_box.h"
#include "ui/message_mailbox.h"

class QButtonGroup;
class QComboBox;

namespace vantrel::ui {

// What a control reports to its window.
enum class Notification {
  kClicked,           // a button, check box or radio button was clicked
  kKillFocus,         // an edit lost the keyboard focus
  kSelectionChanged,  // the operator chose an entry of a drop-down list
};

struct CreatedControl {
  ControlRow row;
  QWidget* widget;
  // Labels, check boxes, radio buttons and drop-down lists grow to the width
  // their text needs, up to here (pixels from the window's left edge): the
  // next control on their right, or the frame of the group box around them.
  int rightLimit;
  // The pane that holds the control, or -1 (CDialogWindow::CreatePane).
  int pane = -1;
};

class CDialogWindow : public QDialog {
  Q_OBJECT

 public:
  explicit CDialogWindow(QWidget* parent = nullptr);
  ~CDialogWindow() override;

  // Creates the controls of the table in its order, which is also the tab
  // order, with the font and its dialog units.
  void CreateControls(const ControlRow* table, std::size_t count, const QFont& font);
  // Sets the size of the window's inside in dialog units.
  void SetClientSizeInUnits(int width, int height);

  const DialogUnits& Units() const { return units_; }
  const std::vector<CreatedControl>& Controls() const { return controls_; }

  // The control with this ID, or nullptr.
  QWidget* Control(int id) const;
  template <typename T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }

  void ShowControl(int id, bool show);

  // Panes: layers over the whole window, each holding some of its controls
  // (and panes within it), that show and hide them together. A control
  // keeps its own shown state in its pane and is seen while it and every
  // pane around it are shown; places and the tab order stay as the table has
  // them. Showing a widget while the pointer is over the window makes Qt ask
  // the window system where the pointer is: a pane shown after the controls
  // in it asks once for all of them.
  // Gathers the controls with these IDs into a new pane, within the window or
  // within another pane; returns its number.
  int CreatePane(std::span<const int> ids, int within = -1);
  // The innermost pane of a control, or -1.
  int PaneOf(int id) const;
  void ShowPane(int pane, bool show);
  void EnableControl(int id, bool enable);
  // The text of a label, button, group box or edit (UTF-8). An edit keeps
  // the bytes it was given: while the operator leaves its text unchanged,
  // ControlText returns those bytes, even when they are not valid UTF-8.
  void SetControlText(int id, const std::string& text);
  std::string ControlText(int id) const;
  // A font of the control's own; the control fits its text again.
  void SetControlFont(int id, const QFont& font);
  bool IsChecked(int id) const;
  void SetChecked(int id, bool checked);

  // Drop-down lists. AddListEntry keeps a sorted list sorted; it returns the
  // entry's position. Selections are positions, -1 for none.
  int AddListEntry(int id, const std::string& text, int data = 0);
  void ClearList(int id);
  // The list as ClearList and AddListEntry for each of `entries` leave it,
  // save that a list already holding exactly these entries is left alone,
  // its selection too (refilling it costs more than the rest of showing a
  // unit's settings).
  void SetListEntries(int id, const std::vector<std::string>& entries);
  void SelectListEntry(int id, int index);
  int ListSelection(int id) const;
  int ListCount(int id) const;
  std::string ListEntryText(int id, int index) const;
  int ListEntryData(int id, int index) const;

  // Messages posted to this window: delivered in order on its thread while
  // it lives, dropped afterwards.
  std::shared_ptr<MessageMailbox> Mailbox() const { return mailbox_; }
  template <typename Body>
  void PostMessage(Body body) {
    mailbox_->Post(std::move(body));
  }

  // Timers known by the window's own numbers.
  void SetTimer(int timerId, int periodMs);
  void KillTimer(int timerId);
  bool HasTimer(int timerId) const;
  // The period of a running timer in milliseconds; -1 for none.
  int TimerPeriod(int timerId) const;

  // A modal message box owned by this window, with the application's name
  // as caption and no icon.
  MessageAnswer MessageBox(const std::string& text, MessageButtons buttons = MessageButtons::kOk);
  void SetMessagePresenter(std::shared_ptr<MessagePresenter> presenter);

  void done(int result) override;

 protected:
  virtual void OnCommand(int id, Notification notification);
  virtual void OnPostedMessage(PostedMessageEvent& event);
  virtual void OnTimer(int timerId);

  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
  QWidget* CreateWidget(const ControlRow& row);
  int RightLimitOf(const ControlRow& row, const ControlRow* table, std::size_t count) const;
  // Widens a control, and heightens a label, to show its text whole.
  void FitToText(const CreatedControl& control);
  // The width of `text` in `widget`'s font.
  int TextWidth(const QWidget& widget, const QString& text);
  // The width a drop-down list needs to show its longest entry whole.
  int WidthForEntries(QComboBox& list);
  // A pane takes clicks only where the controls in it are: its mask is
  // their union, kept as they grow.
  void UpdatePaneMasks(int innermost);
  bool IsWithin(int pane, int outer) const;
  const CreatedControl* FindCreated(const QObject* object) const;
  bool BelongsToThisWindow(const QObject* object) const;

  DialogUnits units_;
  std::vector<CreatedControl> controls_;
  std::map<int, std::size_t> byId_;  // ID -> position in controls_
  QButtonGroup* radioGroup_ = nullptr;
  // Edits given bytes by the program: the bytes and the text shown for them.
  std::map<int, std::pair<std::string, QString>> givenBytes_;
  // The widths of the texts measured in the window's own font.
  QHash<QString, int> textWidths_;
  struct Pane {
    QWidget* widget;
    int within;  // the pane around it, or -1
  };
  std::vector<Pane> panes_;
  struct RunningTimer {
    int qtTimer;
    int periodMs;
  };
  std::map<int, RunningTimer> timers_;  // by the window's timer number
  std::shared_ptr<MessageMailbox> mailbox_;
  std::shared_ptr<MessagePresenter> messages_;
};

// printf-style formatting into at most 4095 bytes.
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace vantrel::ui
