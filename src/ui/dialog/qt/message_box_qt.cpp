#include "ui/dialog/qt/qt_presenters.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGridLayout>
#include <QIcon>
#include <QMessageBox>
#include <QSpacerItem>

#include "ui/dialog/qt/qt_dialog.h"

namespace vantrel::ui {

namespace {

// Title bars draw the caption in a font of the window manager's own, most
// often bold, beside an icon and up to three buttons; a box only as wide as
// a short text would cut the caption off. The room for the icon and the
// buttons is counted in lines of the title font, so it grows with the font.
constexpr int kTitleBarRoomInLines = 6;

int CaptionWidth(const QMessageBox& box) {
  QFont titleFont = box.font();
  titleFont.setBold(true);
  const QFontMetrics metrics(titleFont);
  return metrics.horizontalAdvance(box.windowTitle()) + kTitleBarRoomInLines * metrics.height();
}

// QMessageBox sizes itself from its layout's minimum width, so a spacer
// across the whole grid is what keeps it wide enough for its caption.
void ReserveCaptionWidth(QMessageBox& box) {
  auto* grid = qobject_cast<QGridLayout*>(box.layout());
  if (grid == nullptr) {
    return;
  }
  grid->addItem(new QSpacerItem(CaptionWidth(box), 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                grid->rowCount(), 0, 1, grid->columnCount());
}

}  // namespace

MessageAnswer QtMessagePresenter::Show(CDialogWindow& owner, const std::string& caption,
                                       const std::string& text, MessageButtons buttons) {
  QString shown = QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  QMessageBox box(&QtDialogOf(owner));
  box.setIcon(QMessageBox::NoIcon);
  box.setWindowTitle(QString::fromUtf8(caption.data(), static_cast<qsizetype>(caption.size())));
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
  // Buttons show their text alone; some styles (Fusion) give OK an icon.
  for (QAbstractButton* button : box.buttons()) {
    button->setIcon(QIcon());
  }
  ReserveCaptionWidth(box);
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
  return QFileInfo(path).completeBaseName().toStdString();
}

}  // namespace vantrel::ui
