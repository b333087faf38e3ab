// The contract of texts: UTF-8 in and out, the bytes an edit was given kept
// until the operator changes them, line breaks, and the typing rules of the
// edits.
#include <gtest/gtest.h>

#include <string>

#include "dialog_contract/contract_window.h"

namespace vantrel::ui::contract {
namespace {

TEST(DialogContractTexts, JapaneseTextsComeBackAsTheyWentIn) {
  ContractWindow window;
  EXPECT_EQ(window.ControlText(kNameLabel), "名前 :");
  EXPECT_EQ(window.ControlText(kConnectButton), "接続");
  EXPECT_EQ(window.ControlText(kGroup), "連動");
  window.SetControlText(kNameEdit, "送信先1 : ＯＫ");
  window.SetControlText(kConnectButton, "切断");
  window.SetControlText(kLinkCheck, "PINGエラー");
  EXPECT_EQ(window.ControlText(kNameEdit), "送信先1 : ＯＫ");
  EXPECT_EQ(window.ControlText(kConnectButton), "切断");
  EXPECT_EQ(window.ControlText(kLinkCheck), "PINGエラー");
  ASSERT_TRUE(window.Open());
  EXPECT_EQ(window.ui().Text(kNameEdit), "送信先1 : ＯＫ");
  EXPECT_EQ(window.ui().Text(kLinkCheck), "PINGエラー");
}

TEST(DialogContractTexts, AnEditKeepsGivenBytesThatAreNotUtf8UntilTheOperatorChangesThem) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  // "電源ON" in Shift-JIS: not UTF-8.
  const std::string deviceBytes = "\x93\x64\x8C\xB9ON";
  window.SetControlText(kNameEdit, deviceBytes);
  EXPECT_EQ(window.ControlText(kNameEdit), deviceBytes);

  // Typed at its end: the text shown, with each bad byte as U+FFFD, and
  // the key.
  window.ui().FocusControl(kNameEdit);
  window.ui().PressKey(testing::Key::kRight);
  window.ui().TypeKeys("X");
  const std::string changed = window.ControlText(kNameEdit);
  EXPECT_NE(changed, deviceBytes + "X");
  ASSERT_GE(changed.size(), 3u);
  EXPECT_EQ(changed.substr(changed.size() - 3), "ONX");
  EXPECT_NE(changed.find("\xEF\xBF\xBD"), std::string::npos) << changed;

  // Given the same bytes again after the operator changed them, it gives
  // them back again: the change is not mistaken for the text already there.
  window.ui().TypeText(kNameEdit, "host");
  window.SetControlText(kNameEdit, deviceBytes);
  EXPECT_EQ(window.ControlText(kNameEdit), deviceBytes);
}

TEST(DialogContractTexts, AMultiLineEditBreaksLinesAtCrLfAndAppendsAtItsEnd) {
  ContractWindow window;
  window.SetControlText(kTrace, "GETPARAM\r\nMODEL=24");
  EXPECT_EQ(window.ControlText(kTrace), "GETPARAM\nMODEL=24");
  window.Backend().AppendControlText(kTrace, "\r\nアドレス解決失敗\r\n");
  EXPECT_EQ(window.ControlText(kTrace), "GETPARAM\nMODEL=24\nアドレス解決失敗\n");
  ASSERT_TRUE(window.Open());
  window.Backend().AppendControlText(kTrace, "END");
  EXPECT_EQ(window.ui().Text(kTrace), "GETPARAM\nMODEL=24\nアドレス解決失敗\nEND");
}

struct TypingCase {
  int edit;
  const char* typed;
  const char* kept;
};

TEST(DialogContractTexts, EditsKeepTheirTypingRules) {
  const TypingCase cases[] = {
      {kCountEdit, "1x-2 3", "123"},   {kCountEdit, "０9", "9"},  // a full-width digit is no digit
      {kOffsetEdit, "-1a+9", "-19"},   {kOffsetEdit, "+12", "+12"},
      {kOffsetEdit, "9-", "9"},        {kOffsetEdit, "--5", "-5"},
      {kNameEdit, "ab\r\ncd", "abcd"}, {kNameEdit, "host-1.example", "host-1.example"},
  };
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  for (const TypingCase& c : cases) {
    ASSERT_TRUE(window.ui().TypeText(c.edit, c.typed)) << c.typed;
    EXPECT_EQ(window.ControlText(c.edit), c.kept) << c.typed;
  }
  // A sign typed over the whole text replaces it; the program's own text
  // is not checked.
  ASSERT_TRUE(window.ui().TypeText(kOffsetEdit, "-"));
  EXPECT_EQ(window.ControlText(kOffsetEdit), "-");
  window.SetControlText(kCountEdit, "-5");
  EXPECT_EQ(window.ControlText(kCountEdit), "-5");
}

TEST(DialogContractTexts, APasteIntoASingleLineEditTakesItsFirstLine) {
  ContractWindow window;
  ASSERT_TRUE(window.Open());
  ASSERT_TRUE(window.ui().Paste(kNameEdit, "12\r\n34"));
  EXPECT_EQ(window.ControlText(kNameEdit), "12");
  ASSERT_TRUE(window.ui().Paste(kNameEdit, "192.168.0.10\n"));
  EXPECT_EQ(window.ControlText(kNameEdit), "192.168.0.10");
}

}  // namespace
}  // namespace vantrel::ui::contract
