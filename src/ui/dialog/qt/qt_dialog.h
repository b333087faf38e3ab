// The dialog layer on Qt Widgets: a QDialog whose controls are created from
// a control table and found by ID, with posted messages as Qt events and the
// window's timers as Qt timers. Its work lies in rooms of one job each: the
// window, its events and posted messages (qt_dialog.cpp), the controls in
// their places and panes (qt_dialog_layout.cpp), the controls by ID
// (qt_dialog_controls.cpp), the widget of each kind (qt_control_widgets) and
// the edits' typing rules (qt_typing_rules).
#pragma once

#include <QDialog>
#include <QFont>
#include <QHash>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/dialog/control_row.h"
#include "ui/dialog/dialog_backend.h"
#include "ui/dialog/dialog_check.h"
#include "ui/dialog/dialog_window.h"
#include "ui/dialog/qt/dialog_units.h"

class QButtonGroup;
class QComboBox;

namespace vantrel::ui {

struct CreatedControl {
  ControlRow row;
  QWidget* widget;
  // Labels, check boxes, radio buttons and drop-down lists grow to the width
  // their text needs, up to here (pixels from the window's left edge): the
  // next control on their right, or the frame of the group box around them.
  int rightLimit;
  // The pane that holds the control, or -1 (CreatePane).
  int pane = -1;
};

// The font of a FontRequest: its first installed name, else its last.
QFont QtFontOf(const FontRequest& request);

class QtDialog : public QDialog, public DialogBackend {
  Q_OBJECT

 public:
  explicit QtDialog(DialogHost& host);
  ~QtDialog() override;

  // DialogBackend.
  void CreateControls(const ControlRow* table, std::size_t count, const FontRequest& font) override;
  void SetTitle(const std::string& title) override;
  void UseDialogFrame() override;
  void ShowApplicationIcon() override;
  void SetClientSizeInUnits(int width, int height) override;
  Size ClientSize() const override;
  void FixClientSize(Size size) override;
  void CentreOnScreen() override;
  bool IsMade() const override { return true; }  // a QDialog always is
  void ShowWindow() override;
  int RunModal() override;
  void End(int result) override;
  void ShowControl(int id, bool show) override;
  bool IsControlShown(int id) const override;
  bool IsControlVisible(int id) const override;
  void EnableControl(int id, bool enable) override;
  bool IsControlEnabled(int id) const override;
  Rect ControlRect(int id) const override;
  void SetControlText(int id, const std::string& text) override;
  std::string ControlText(int id) const override;
  void AppendControlText(int id, const std::string& text) override;
  void SetControlFont(int id, const FontRequest& font) override;
  bool IsChecked(int id) const override;
  void SetChecked(int id, bool checked) override;
  void FocusControl(int id) override;
  int FocusedControl() const override;
  int CreatePane(std::span<const int> ids, int within) override;
  int PaneOf(int id) const override;
  void ShowPane(int pane, bool show) override;
  int AddListEntry(int id, const std::string& text, int entryData) override;
  void ClearList(int id) override;
  void SetListEntries(int id, const std::vector<std::string>& entries) override;
  void SelectListEntry(int id, int index) override;
  int ListSelection(int id) const override;
  int ListCount(int id) const override;
  std::string ListEntryText(int id, int index) const override;
  int ListEntryData(int id, int index) const override;
  void SetBusyRange(int id, int minimum, int maximum) override;
  int BusyMaximum(int id) const override;
  void SetBusyValue(int id, int value) override;
  int BusyValue(int id) const override;
  void ShowBusyCount(int id, bool show) override;
  std::string BusyText(int id) const override;
  void SetTimer(int timerId, int periodMs) override;
  void KillTimer(int timerId) override;
  bool HasTimer(int timerId) const override;
  int TimerPeriod(int timerId) const override;
  void BeginThreadWait() override;
  void EndThreadWait() override;
  std::shared_ptr<MessagePresenter> MessageBoxes() override;
  std::shared_ptr<SaveFilePresenter> SaveDialogs() override;
  bool Queue(PostedMessage& message) override;

  // Qt's side, for the Qt implementation and its tests.
  const DialogUnits& Units() const { return units_; }
  const std::vector<CreatedControl>& Controls() const { return controls_; }
  // The control with this ID, or nullptr (a fault of `call`); its ID, or -1.
  QWidget* Control(int id, const char* call = __builtin_FUNCTION()) const;
  int IdOf(const QWidget* widget) const;
  template <typename T>
  T* ControlAs(int id) const {
    return qobject_cast<T*>(Control(id));
  }
  // A tick of a window timer now, as its Qt timer would give it.
  void FireTimer(int timerId);

  void done(int result) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void customEvent(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void timerEvent(QTimerEvent* event) override;

 private:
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
  // The control with this ID as a T when it is of one of these kinds, else
  // nullptr (a fault of `call` when it is of another kind or unknown).
  template <typename T>
  T* KindAs(int id, std::initializer_list<ControlKind> kinds,
            const char* call = __builtin_FUNCTION()) const {
    auto found = byId_.find(id);
    if (!CheckedCall(found != byId_.end(), call, kNoSuchControl, id)) {
      return nullptr;
    }
    const CreatedControl& control = controls_[found->second];
    const bool ofKind = std::find(kinds.begin(), kinds.end(), control.row.kind) != kinds.end();
    return CheckedCall(ofKind, call, kOtherKind, id) ? qobject_cast<T*>(control.widget) : nullptr;
  }
  // Hands the messages and timer ticks held during a thread wait over, in
  // order, while no wait holds them.
  void HandHeldOver();

  // A wait on the window's thread holds the window's posted messages and
  // timer ticks back until the thread is back in an event loop.
  int threadWaits_ = 0;
  std::deque<PostedMessage> held_;
  std::set<int> heldTicks_;
  bool ended_ = false;

  DialogHost& host_;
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
  QIcon icon_;
};

// The Qt window of a dialog window made with the Qt implementation.
QtDialog& QtDialogOf(const CDialogWindow& window);

}  // namespace vantrel::ui
