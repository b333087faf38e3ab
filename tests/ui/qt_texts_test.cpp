// Qt's own texts in the window are Japanese, as its own are: the message
// boxes' buttons, the save dialog and its overwrite question, the edits'
// menu; and the save dialog's columns are wide enough for their headers.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>
#include <cerrno>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/dialog/message_box.h"
#include "ui/dialog/qt/qt_presenters.h"
#include "ui/dialog/save_file_dialog.h"
#include "ui/window/save_failure_text.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WindowUnderTest;

// Runs `look` on the next modal window of type T once it shows, from the
// event loop of whoever opened it.
template <typename T>
void WhenShown(std::function<void(T&)> look) {
  // The timer lives on the heap because this function returns at once, before the window opens.
  // Call it first, then the call that opens the window, since that one blocks until the window
  // closes.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // Timer and `look` are captured by value, as both outlive this call. Whatever `look` itself
  // holds by reference must last until the window has shown.
  QObject::connect(timer, &QTimer::timeout, [timer, look] {
    if (auto* shown = qobject_cast<T*>(QApplication::activeModalWidget())) {
      // Stopped before `look` runs, so that it runs once even when it opens another modal window
      // with an event loop of its own. The timer is in the middle of its own signal here, so it is
      // deleted later, not on the spot.
      timer->stop();
      timer->deleteLater();
      look(*shown);
    }
  });
  timer->start();
}

// The texts keep their mnemonic marks, so expected values are written with them, as in "はい(&Y)".
std::vector<std::string> ButtonTexts(QWidget& window) {
  std::vector<std::string> texts;
  for (QDialogButtonBox* box : window.findChildren<QDialogButtonBox*>()) {
    for (QAbstractButton* button : box->buttons()) {
      texts.push_back(button->text().toStdString());
    }
  }
  return texts;
}

struct MessageBoxCase {
  MessageButtons buttons;
  std::vector<std::string> texts;  // in the order the box lays them out
};

TEST(QtTexts, MessageBoxButtonsAreJapanese) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  const MessageBoxCase cases[] = {
      {MessageButtons::kOk, {"OK"}},
      {MessageButtons::kOkCancel, {"OK", "キャンセル"}},
      {MessageButtons::kYesNo, {"はい(&Y)", "いいえ(&N)"}},
  };
  for (const MessageBoxCase& c : cases) {
    // Fresh for each case: if no box shows its buttons, the list stays empty and the comparison
    // fails.
    std::vector<std::string> seen;
    WhenShown<QMessageBox>([&seen](QMessageBox& box) {
      seen = ButtonTexts(box);
      // Closes the box, so that Show can return and the loop reach its next case.
      box.reject();
    });
    QtMessagePresenter().Show(fixture.window(), "vantrel", "全てのログを削除しますか？", c.buttons);
    EXPECT_EQ(seen, c.texts);
  }
}

TEST(QtTexts, EditMenuIsJapanese) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  auto* edit = WidgetOf<QLineEdit>(fixture, 1029);
  // Qt hands the menu to the caller, who must delete it. It is read without being opened, so no
  // modal loop is needed.
  std::unique_ptr<QMenu> menu(edit->createStandardContextMenu());
  std::vector<std::string> texts;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) {
      texts.push_back(action->text().toStdString());
    }
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"元に戻す(&U)\tCtrl+Z", "やり直す(&R)\tCtrl+Y",
                                      "切り取り(&T)\tCtrl+X", "コピー(&C)\tCtrl+C",
                                      "貼り付け(&P)\tCtrl+V", "削除", "すべてを選択\tCtrl+A"}));
}

SaveFileRequest LogSaveRequest() {
  SaveFileRequest request;
  // Label and pattern alternate between the bars, so this text holds two filters: *.txt and *.*.
  request.filters = ParseFilterText("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||");
  request.proposedName = "log.txt";
  request.defaultExtension = "txt";
  request.confirmOverwrite = true;
  return request;
}

TEST(QtTexts, SaveDialogIsJapaneseAndItsColumnsShowTheirHeaders) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  std::string title;
  std::vector<std::string> buttons;
  std::vector<std::string> labels;
  std::vector<std::string> headers;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    title = dialog.windowTitle().toStdString();
    buttons = ButtonTexts(dialog);
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
      // Only labels on screen with a text count; the dialog may also hold hidden or empty ones.
      if (label->isVisible() && !label->text().isEmpty()) {
        labels.push_back(label->text().toStdString());
      }
    }
    // The object name Qt's own file dialog gives its detail list. A native dialog would have no
    // such child.
    auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
    ASSERT_NE(view, nullptr);
    QHeaderView* header = view->header();
    const QFontMetrics metrics(header->font());
    for (int column = 0; column < header->count(); ++column) {
      const QString text = view->model()->headerData(column, Qt::Horizontal).toString();
      headers.push_back(text.toStdString());
      // Strictly wider: a column exactly as wide as its text would leave no room for the header's
      // margins.
      EXPECT_GT(header->sectionSize(column), metrics.horizontalAdvance(text)) << text.toStdString();
    }
    // "3 バイト" and "txt ファイル": the texts the columns cut before.
    const QFontMetrics cells(view->font());
    // Column 1 is the size and column 2 the type, as the expected headers below show. Cells are
    // measured in the view's font, which may differ from the header's. The size text comes from
    // the system locale, not from a fixed string.
    EXPECT_GT(header->sectionSize(1),
              cells.horizontalAdvance(QLocale::system().formattedDataSize(3)));
    EXPECT_GT(header->sectionSize(2), cells.horizontalAdvance(QStringLiteral("txt ファイル")));
    // Every column shows whole, without scrolling across.
    EXPECT_GE(view->viewport()->width(), header->length());
    // Cancels the dialog, which is why AskSavePath below gives no path.
    dialog.reject();
  });
  EXPECT_FALSE(QtSaveFilePresenter().AskSavePath(fixture.window(), LogSaveRequest()));
  EXPECT_EQ(title, "名前を付けて保存");
  EXPECT_EQ(buttons, (std::vector<std::string>{"保存(&S)", "キャンセル"}));
  EXPECT_EQ(labels, (std::vector<std::string>{"アドレス:", "ファイル名(&N):", "ファイルの種類:"}));
  EXPECT_EQ(headers, (std::vector<std::string>{"名前", "サイズ", "タイプ", "更新日"}));
}

TEST(QtTexts, SaveDialogAsksInJapaneseBeforeReplacingAFile) {
  WindowUnderTest fixture;
  ASSERT_TRUE(fixture.Init());
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString existing = folder.filePath(QStringLiteral("log.txt"));
  // The temporary stream closes at the end of this statement, so the file is on disk before the
  // dialog opens.
  std::ofstream(existing.toStdString()) << "old";
  std::string question;
  std::vector<std::string> answers;
  WhenShown<QFileDialog>([&](QFileDialog& dialog) {
    // Armed before Save is clicked, because that click opens the question and does not return
    // until it is answered. Answering No leaves the file dialog open, so it is rejected as well.
    WhenShown<QMessageBox>([&](QMessageBox& box) {
      question = box.text().toStdString();
      answers = ButtonTexts(box);
      box.button(QMessageBox::No)->click();
      dialog.reject();
    });
    // The full path takes the dialog to the temporary folder, yet the question names just
    // "log.txt".
    dialog.selectFile(existing);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    ASSERT_NE(buttons, nullptr);
    buttons->button(QDialogButtonBox::Save)->click();
  });
  EXPECT_FALSE(QtSaveFilePresenter().AskSavePath(fixture.window(), LogSaveRequest()));
  EXPECT_EQ(question, "log.txt は既に存在します。\n置き換えますか?");
  EXPECT_EQ(answers, (std::vector<std::string>{"はい(&Y)", "いいえ(&N)"}));
}

struct ReasonCase {
  int error;
  const char* reason;
};

TEST(SaveFailureReason, CommonFailuresInJapaneseTheRestInTheSystemsWords) {
  // EACCES and EPERM share one text. EIO stands for the errors without a Japanese text, which fall
  // back to the system's message. Error 0 means no cause was recorded, and gives the unknown-error
  // text instead of the system's words for success.
  const ReasonCase cases[] = {
      {ENOENT, "保存先のフォルダーが見つかりません。"},
      {EROFS, "読み取り専用のファイルシステムには書き込めません。"},
      {ENOSPC, "ディスクの空き容量が不足しています。"},
      {EACCES, "アクセスが拒否されました。"},
      {EPERM, "アクセスが拒否されました。"},
      {ENOTDIR, "保存先のパスにフォルダーではないものが含まれています。"},
      {EFBIG, "ファイルが大きすぎます。"},
      {EIO, "Input/output error"},
      {0, "原因不明のエラーです。"},
  };
  for (const ReasonCase& c : cases) {
    EXPECT_EQ(SaveFailureReason(c.error), c.reason) << c.error;
  }
}

}  // namespace
}  // namespace vantrel::ui
