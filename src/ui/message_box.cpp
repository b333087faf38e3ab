/*
 * Shows a modal Qt message box and turns the button that closed it into a MessageAnswer, and
 * derives the application's name from its executable. Show decodes caption and text as UTF-8,
 * offers the buttons asked for, blocks in exec until the operator answers, then maps the result.
 */
#include "ui/message_box.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace vantrel::ui {

MessageAnswer QtMessagePresenter::Show(QWidget* owner, const std::string& caption,
                                       const std::string& text, MessageButtons buttons) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  // Callers may break lines with "\r\n"; Qt needs only "\n".
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(owner);
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
  // Without this Qt guesses the format, and a text that looks like HTML would be rendered as
  // markup.
  box.setTextFormat(Qt::PlainText);
  box.setText(shown);
  switch (buttons) {
    case MessageButtons::kOk:
      box.setStandardButtons(QMessageBox::Ok);
      break;
    case MessageButtons::kOkCancel:
      box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
      break;
    case MessageButtons::kYesNo:
      box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
      break;
  }
  int chosen = box.exec();
  switch (chosen) {
    case QMessageBox::Ok:
      return MessageAnswer::kOk;
    case QMessageBox::Yes:
      return MessageAnswer::kYes;
    case QMessageBox::No:
      return MessageAnswer::kNo;
    default:
      // Esc or the close box: the box's cancelling answer.
      return buttons == MessageButtons::kYesNo ? MessageAnswer::kNo
             : buttons == MessageButtons::kOk  ? MessageAnswer::kOk
                                               : MessageAnswer::kCancel;
  }
}

std::string ApplicationName() {
  QString path = QCoreApplication::applicationFilePath();
  // Only the last suffix is dropped: "tool.v2.exe" gives "tool.v2".
  return QFileInfo(path).completeBaseName().toStdString();
}

}  // namespace vantrel::ui
