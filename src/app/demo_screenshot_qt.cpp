/*
 * Drives the screenshot with Qt timers and grabs the dialog's picture. A successful connect starts
 * the settle timer, which calls Save. A failed connect or the give-up timer rejects the dialog
 * instead, and saved_ stays false.
 */
#include "demo_screenshot.h"

#include <QPixmap>
#include <QTimer>
#include <cstdio>

#include "ui/dialog/qt/qt_dialog.h"
#include "ui/window/vantrel_dlg.h"

namespace vantrel::app {

void DemoScreenshot::Watch(ui::CVantrelDlg& window) {
  QDialog* dialog = &ui::QtDialogOf(window);
  window.AddConnectFinishedListener([this, &window, dialog](bool connected) {
    if (!connected) {
      std::fprintf(stderr, "vantrel: not connected; no screenshot\n");
      dialog->reject();
      return;
    }
    // The dialog is the timer's context object: if it is destroyed first, Qt drops the call.
    QTimer::singleShot(kSettleMs, dialog, [this, &window] { Save(window); });
  });
  QTimer::singleShot(kGiveUpMs, dialog, [dialog] {
    std::fprintf(stderr, "vantrel: no connection within %d s; no screenshot\n", kGiveUpMs / 1000);
    dialog->reject();
  });
}

bool DemoScreenshot::WritePicture(ui::CVantrelDlg& window, const std::string& path) {
  return ui::QtDialogOf(window).grab().save(QString::fromStdString(path), "PNG");
}

void DemoScreenshot::Close(ui::CVantrelDlg& window) {
  ui::QtDialogOf(window).reject();
}

}  // namespace vantrel::app
