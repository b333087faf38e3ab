// The contract of the toolkit's message box and save dialog, and of the
// window's frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "dialog_contract/contract_window.h"
#include "ui/dialog/save_file_dialog.h"

namespace vantrel::ui::contract {
namespace {

// One row: the buttons asked for, the answer the driver presses, and how many buttons the box must
// then have, so kYesNo answered with kNo expects 2.
struct BoxCase {
  MessageButtons buttons;
  MessageAnswer pressed;
  int buttonCount;
};

TEST(DialogContractPresenters, AMessageBoxIsOwnedCaptionedWithoutIconAndAnswersItsButton) {
  const BoxCase cases[] = {
      {MessageButtons::kOk, MessageAnswer::kOk, 1},
      {MessageButtons::kOkCancel, MessageAnswer::kOk, 2},
      {MessageButtons::kOkCancel, MessageAnswer::kCancel, 2},
      {MessageButtons::kYesNo, MessageAnswer::kYes, 2},
      {MessageButtons::kYesNo, MessageAnswer::kNo, 2},
  };
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  for (const BoxCase& c : cases) {
    // Fresh for each case, so that what an earlier box left here cannot pass for this one.
    testing::SeenMessageBox seen;
    // Set up before ShowMessage, which returns only once the box is answered: the driver presses
    // the button from inside the box's own event loop.
    window.ui().AnswerNextMessageBox(c.pressed, &seen);
    const MessageAnswer answer = window.ShowMessage("全てのログを削除しますか？", c.buttons);
    EXPECT_EQ(answer, c.pressed);
    EXPECT_TRUE(seen.shown);
    EXPECT_TRUE(seen.ownedByWindow);
    EXPECT_EQ(seen.caption, ApplicationName());
    EXPECT_EQ(seen.buttons, c.buttonCount);
    EXPECT_FALSE(seen.hasIcon);
  }
}

SaveFileRequest LogSaveRequest() {
  SaveFileRequest request;
  // Descriptions and patterns alternate between single bars and a double bar ends the list: two
  // filters here.
  request.filters = ParseFilterText("テキストファイル (*.txt)|*.txt|すべてのファイル (*.*)|*.*||");
  request.proposedName = "log.txt";
  request.defaultExtension = "txt";
  return request;
}

TEST(DialogContractPresenters, TheSaveDialogProposesTheNameAndAddsTheDefaultExtension) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  const std::filesystem::path folder = std::filesystem::temp_directory_path();
  const std::filesystem::path typed = folder / "vantrel-contract-save";
  // A file left by an earlier run could make the dialog ask about overwriting, and nothing here
  // answers that.
  std::filesystem::remove(folder / "vantrel-contract-save.txt");
  std::string proposed;
  // The path has no extension, so the .txt expected below can come only from defaultExtension.
  window.ui().AnswerNextSaveDialog(typed.string(), &proposed);
  const std::optional<std::string> path =
      window.Backend().SaveDialogs()->AskSavePath(window, LogSaveRequest());
  EXPECT_EQ(proposed, "log.txt");
  ASSERT_TRUE(path.has_value());
  EXPECT_EQ(std::filesystem::path(*path), folder / "vantrel-contract-save.txt");
}

TEST(DialogContractPresenters, ACancelledSaveDialogGivesNoPath) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  std::string proposed;
  // An empty path makes the driver cancel, but it reads the proposed name first, so that is still
  // checked below.
  window.ui().AnswerNextSaveDialog("", &proposed);
  EXPECT_FALSE(window.Backend().SaveDialogs()->AskSavePath(window, LogSaveRequest()).has_value());
  EXPECT_EQ(proposed, "log.txt");
}

// A dialog box's frame: a title bar with the system menu and the close box
// only, and a size the operator cannot change.
TEST(DialogContractFrame, IsATitleBarWithTheCloseBoxOnlyAndAFixedSize) {
  ContractWindow window;
  window.Backend().FixClientSize(window.Backend().ClientSize());
  ASSERT_TRUE(window.Open());
  // On Qt this comes from the window flags: without CustomizeWindowHint every box counts as
  // present, and the minimise and maximise checks fail.
  const testing::WindowFrame frame = window.ui().Frame();
  EXPECT_TRUE(frame.title);
  EXPECT_TRUE(frame.systemMenu);
  EXPECT_TRUE(frame.closeBox);
  EXPECT_FALSE(frame.minimiseBox);
  EXPECT_FALSE(frame.maximiseBox);
  EXPECT_FALSE(frame.sizable);
}

}  // namespace
}  // namespace vantrel::ui::contract
