/*
 * Feeds single key/value pairs to ApplyParam and checks what each one leaves in a ParamBlock and
 * in the separate new/old state. The fixture starts each test with a fresh block, and the calls
 * inside a test build on one another. Order matters between MODEL and PINGDO: MODEL rebuilds the
 * target list and drops the selection, so PINGDO has to follow it. Keys the catalogue does not
 * know are ignored and still return true; the false results checked here come from MODEL values
 * without a row. Keys of the buzzer, PING and NTP groups also set capability bits, which add up.
 */
#include "model/apply_param.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vantrel::model {
namespace {

using Texts = std::vector<std::string>;

// GoogleTest constructs a new fixture object for each test and for each parameter value, so no
// block or state carries over from one case to the next.
class ApplyParamTest : public ::testing::Test {
 protected:
  bool Apply(const std::string& key, const std::string& value) {
    return ApplyParam(block, newOldState, key, value);
  }

  ParamBlock block;
  // Starts outside 0 and 1, the two values NEWOLD stores, so a test can tell a state that was
  // never set from one set to 0.
  int newOldState = -1;
};

// The three values run on one block. "-1" is skipped and leaves 120 standing, while "abc" reads as
// 0, which is not -1 and so replaces the count.
TEST_F(ApplyParamTest, LogMaxSetsTheCountUnlessMinusOne) {
  EXPECT_TRUE(Apply("LOGMAX", "120"));
  EXPECT_EQ(block.logCount, 120);
  EXPECT_TRUE(Apply("LOGMAX", "-1"));
  EXPECT_EQ(block.logCount, 120);
  EXPECT_TRUE(Apply("LOGMAX", "abc"));
  EXPECT_EQ(block.logCount, 0);
  EXPECT_EQ(block.capabilities, 0u);
}

TEST_F(ApplyParamTest, ModelRebuildsTheTargetListWithoutASelection) {
  // Set by hand so that the reset is visible: the selection is an index into the list, and MODEL
  // replaces that list.
  block.pingTarget = 2;
  EXPECT_TRUE(Apply("MODEL", "24"));
  EXPECT_EQ(block.modelIndex, 24);
  EXPECT_EQ(block.targetDoEntries, (Texts{"全DO", "DO1", "DO2"}));
  EXPECT_EQ(block.pingTarget, kNoSelection);
  // Model 2 has no outputs, so the list shrinks from three entries to one. That shows it is
  // rebuilt and not appended to.
  EXPECT_TRUE(Apply("MODEL", "2"));
  EXPECT_EQ(block.targetDoEntries, Texts{"全DO"});
  EXPECT_EQ(block.capabilities, 0u);
}

// `accepted` is the expected return value. `modelIndex` is the number read from the text, stored
// whether or not the table has a row for it.
struct ModelValueCase {
  std::string value;
  bool accepted;
  int modelIndex;
};

class ModelValueTest : public ApplyParamTest,
                       public ::testing::WithParamInterface<ModelValueCase> {};

// A rejected value stays in modelIndex (it reads as the empty row) and leaves
// the target list as the last accepted model built it.
TEST_P(ModelValueTest, AcceptsOnlyValuesWithARow) {
  // Model 27 has four outputs, so its five-entry list is easy to recognise when a rejected value
  // must leave it alone.
  ASSERT_TRUE(Apply("MODEL", "27"));
  const ModelValueCase& c = GetParam();
  EXPECT_EQ(Apply("MODEL", c.value), c.accepted);
  EXPECT_EQ(block.modelIndex, c.modelIndex);
  if (!c.accepted) {
    EXPECT_EQ(block.targetDoEntries, (Texts{"全DO", "DO1", "DO2", "DO3", "DO4"}));
    EXPECT_EQ(LinkRowCount(ModelRow(block.modelIndex)), 0);
  }
}

// " 24x" gives 24 because leading blanks are skipped and reading stops at the first character that
// is no digit. 4294967320 is 2^32 + 24 and -4294967272 is -2^32 + 24: cut down to 32 bits, both
// would become the valid model 24, so they must end at the int limits. The lowest int is written
// as -2147483647 - 1 because 2147483648 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Values, ModelValueTest,
    ::testing::Values(ModelValueCase{"47", true, 47}, ModelValueCase{"0", true, 0},
                      ModelValueCase{"abc", true, 0}, ModelValueCase{" 24x", true, 24},
                      ModelValueCase{"48", false, 48}, ModelValueCase{"-1", false, -1},
                      // Far beyond the int range: saturates, never wraps into a row.
                      ModelValueCase{"4294967320", false, 2147483647},
                      ModelValueCase{"-4294967272", false, -2147483647 - 1}));

TEST_F(ApplyParamTest, NewOldTakesOnlyZeroOrOne) {
  struct Step {
    std::string value;
    int state;
  };
  // The steps share one state, so each expectation depends on the step before. "2" leaves -1 at
  // first, and leaves 1 once "1" has been applied; "abc" reads as 0 and therefore does change the
  // state from 1 to 0.
  for (const Step& step : {Step{"2", -1}, Step{"1", 1}, Step{"2", 1}, Step{"-1", 1}, Step{"0", 0},
                           Step{"7", 0}, Step{"1", 1}, Step{"abc", 0}}) {
    SCOPED_TRACE(step.value);
    EXPECT_TRUE(Apply("NEWOLD", step.value));
    EXPECT_EQ(newOldState, step.state);
  }
  EXPECT_EQ(block.capabilities, 0u);
}

// Mode 0 clears both flags and 2 sets both; the other numbers tried, 1, 7 and -1, link the row
// without timing it. Text such as "x" reads as 0 and unlinks.
struct LinkModeCase {
  std::string key;
  std::string value;
  int row;
  bool linked;
  bool timed;
};

class LinkModeTest : public ApplyParamTest, public ::testing::WithParamInterface<LinkModeCase> {};

TEST_P(LinkModeTest, ModeKeySetsTheRowAndNoBit) {
  const LinkModeCase& c = GetParam();
  // Both flags start true, so a case expecting false proves that the key clears them. "9.9" must
  // survive, since the seconds text belongs to the time key.
  block.linkRows[c.row] = {true, true, "9.9"};
  ParamBlock before = block;
  EXPECT_TRUE(Apply(c.key, c.value));
  EXPECT_EQ(block.linkRows[c.row].linked, c.linked);
  EXPECT_EQ(block.linkRows[c.row].timed, c.timed);
  EXPECT_EQ(block.linkRows[c.row].secondsText, "9.9");
  // Taking over the changed row leaves the comparison below to cover the other rows and the
  // remaining fields.
  before.linkRows[c.row] = block.linkRows[c.row];
  EXPECT_EQ(block, before);  // nothing else changed, no capability bit
}

INSTANTIATE_TEST_SUITE_P(Modes, LinkModeTest,
                         ::testing::Values(LinkModeCase{"BZ2M", "2", 2, true, true},
                                           LinkModeCase{"BZ0M", "1", 0, true, false},
                                           LinkModeCase{"BZ3M", "0", 3, false, false},
                                           LinkModeCase{"BZ5M", "7", 5, true, false},
                                           LinkModeCase{"BZ7M", "-1", 7, true, false},
                                           LinkModeCase{"BZ6M", "x", 6, false, false}));

// Time values arrive in milliseconds and are kept as seconds text with one decimal: 2500 becomes
// "2.5" and 3000 keeps its zero as "3.0". 250 is exactly 0.25 s and must give "0.3", so a half
// goes up; rounding halves to even would give "0.2".
TEST_F(ApplyParamTest, TimeKeySetsTheSecondsTextAndTheBuzzerBit) {
  EXPECT_TRUE(Apply("BZ2S", "2500"));
  EXPECT_EQ(block.linkRows[2].secondsText, "2.5");
  EXPECT_EQ(block.capabilities, unsigned{CAP_BUZZER});
  EXPECT_TRUE(Apply("BZ0S", "3000"));
  EXPECT_EQ(block.linkRows[0].secondsText, "3.0");
  EXPECT_TRUE(Apply("BZ7S", "250"));
  EXPECT_EQ(block.linkRows[7].secondsText, "0.3");
}

TEST_F(ApplyParamTest, ModeKeysAloneGiveNoBuzzerGroup) {
  for (int i = 0; i <= 9; ++i) {
    EXPECT_TRUE(Apply("BZ" + std::to_string(i) + "M", "1"));
  }
  EXPECT_EQ(block.capabilities, 0u);
}

// BZ8 and BZ9 have no row of their own: no row changes, but their time keys
// still report the buzzer group.
TEST_F(ApplyParamTest, BuzzerKeysEightAndNineChangeNoRow) {
  ParamBlock before = block;
  for (const char* key : {"BZ8M", "BZ9M"}) {
    EXPECT_TRUE(Apply(key, "2"));
  }
  EXPECT_EQ(block, before);
  EXPECT_TRUE(Apply("BZ8S", "1000"));
  EXPECT_EQ(block.capabilities, unsigned{CAP_BUZZER});
  // Cleared so that BZ9S has to set the bit by itself.
  block.capabilities = 0;
  EXPECT_TRUE(Apply("BZ9S", "1000"));
  EXPECT_EQ(block.capabilities, unsigned{CAP_BUZZER});
  // The copy was taken before any bit was set, so the bit has to go before the blocks can compare
  // equal.
  block.capabilities = 0;
  EXPECT_EQ(block, before);
}

TEST_F(ApplyParamTest, HostAndServerTextsAreKeptExactly) {
  // Outer blanks, an empty text, a tab and non-ASCII characters must all come through unchanged
  // here; trimming is left to the composing of the write.
  const Texts hosts = {" 192.168.0.1 ", "", "host\tname", "ホスト"};
  for (int j = 1; j <= 4; ++j) {
    // Keys count from 1 and the arrays from 0, so PING1 fills pingHost[0].
    EXPECT_TRUE(Apply("PING" + std::to_string(j), hosts[j - 1]));
  }
  EXPECT_EQ(Texts(block.pingHost.begin(), block.pingHost.end()), hosts);
  EXPECT_EQ(block.capabilities, unsigned{CAP_PING});

  block.capabilities = 0;
  const Texts servers = {"ntp.example ", " ", "10.0.0.1"};
  for (int k = 1; k <= 3; ++k) {
    EXPECT_TRUE(Apply("NTP" + std::to_string(k), servers[k - 1]));
  }
  EXPECT_EQ(Texts(block.ntpServer.begin(), block.ntpServer.end()), servers);
  EXPECT_EQ(block.capabilities, unsigned{CAP_NTP});
}

// PINGTO and PINGCY are milliseconds shown as seconds, but PINGNG is a plain count: its text is
// read as an integer and written back, so " -3x" becomes "-3". Negative counts are not rejected.
TEST_F(ApplyParamTest, PingDurationsAndErrorCount) {
  EXPECT_TRUE(Apply("PINGTO", "1500"));
  EXPECT_TRUE(Apply("PINGCY", "60000"));
  EXPECT_TRUE(Apply("PINGNG", "abc"));
  EXPECT_EQ(block.pingTimeoutText, "1.5");
  EXPECT_EQ(block.pingIntervalText, "60.0");
  EXPECT_EQ(block.pingErrorCountText, "0");
  EXPECT_TRUE(Apply("PINGNG", " -3x"));
  EXPECT_EQ(block.pingErrorCountText, "-3");
  EXPECT_EQ(block.capabilities, unsigned{CAP_PING});
}

struct SelectionCase {
  std::string value;
  int selection;
};

class PingActionTest : public ApplyParamTest,
                       public ::testing::WithParamInterface<SelectionCase> {};

// The action list has entries 0 to 3, and the value is the index itself. A value beyond it, such
// as 9, selects nothing, yet the raw number stays in reportedPingAction so that a later write can
// return it.
TEST_P(PingActionTest, SelectsTheEntryOrNone) {
  EXPECT_TRUE(Apply("PINGAC", GetParam().value));
  EXPECT_EQ(block.pingAction, GetParam().selection);
  EXPECT_EQ(block.reportedPingAction, std::stoi(GetParam().value));
  EXPECT_EQ(block.capabilities, unsigned{CAP_PING});
}

INSTANTIATE_TEST_SUITE_P(Values, PingActionTest,
                         ::testing::Values(SelectionCase{"0", 0}, SelectionCase{"2", 2},
                                           SelectionCase{"3", 3}, SelectionCase{"4", kNoSelection},
                                           SelectionCase{"9", kNoSelection},
                                           SelectionCase{"-1", kNoSelection}));

class PingTargetTest : public ApplyParamTest,
                       public ::testing::WithParamInterface<SelectionCase> {};

// MODEL 24 has two outputs: "全DO", "DO1", "DO2".
TEST_P(PingTargetTest, SelectsTheEntryOrNone) {
  // Has to come first: PINGDO is checked against the list that this model builds.
  ASSERT_TRUE(Apply("MODEL", "24"));
  EXPECT_TRUE(Apply("PINGDO", GetParam().value));
  EXPECT_EQ(block.pingTarget, GetParam().selection);
  EXPECT_EQ(block.capabilities, unsigned{CAP_PING});
}

// 99 stands for the first entry, "全DO", and output n sits at index n + 1, so 1 selects index 2,
// "DO2". The value 2 would need index 3, past the end of three entries. For 2147483647 the sum n +
// 1 does not fit an int, and the result must still be no selection.
INSTANTIATE_TEST_SUITE_P(Values, PingTargetTest,
                         ::testing::Values(SelectionCase{"99", 0}, SelectionCase{"0", 1},
                                           SelectionCase{"1", 2}, SelectionCase{"2", kNoSelection},
                                           SelectionCase{"98", kNoSelection},
                                           SelectionCase{"-2", kNoSelection},
                                           SelectionCase{"2147483647", kNoSelection}));

// MODEL clears the selection but not the reported number. Repeating PINGDO after MODEL finds "DO2"
// at index 2.
TEST_F(ApplyParamTest, PingTargetBeforeModelIsLost) {
  EXPECT_TRUE(Apply("PINGDO", "1"));
  EXPECT_TRUE(Apply("MODEL", "24"));
  EXPECT_EQ(block.pingTarget, kNoSelection);
  EXPECT_EQ(block.reportedPingTarget, 1);  // the write can still send it back
  EXPECT_TRUE(Apply("PINGDO", "1"));
  EXPECT_EQ(block.pingTarget, 2);
}

TEST_F(ApplyParamTest, KeysOutsideTheCatalogueChangeNothing) {
  ParamBlock before = block;
  // Keys must match exactly: case, blanks, signs and leading zeros all count. 4294967297 is 2^32 +
  // 1 and would turn into the valid index 1 if it were cut to 32 bits.
  for (const char* key :
       {"FOO", "", "BZ01M", "bz0M", "BZ10M", "BZ10S", "BZ0", "BZ0M ", " BZ0M", "PING0", "PING5",
        "PING01", "ping1", "NTP0", "NTP4", "PINGTO ", "Model", "MODEL ", "LOGMAX\r",
        // Indexed keys whose index does not read as a plain decimal in range.
        "PING", "NTP", "BZM", "BZS", "BZ1", "NTP5", "BZ00M", "BZ00S", "BZ+1M", "BZ-1S", "PING+1",
        "NTP-1", "BZ 1M", "NTP 1", "PING1 ", "BZ1m", "BZ1MS", "BZ1SM", "BZ1M1", "BZMS", "BZ99M",
        "PING10", "NTP11", "BZ4294967297M", "PING4294967297", "NTP\xef\xbc\x91"}) {
    SCOPED_TRACE(key);
    EXPECT_TRUE(Apply(key, "1"));
  }
  EXPECT_EQ(block, before);
  EXPECT_EQ(newOldState, -1);
}

// `bits` is the whole expected mask, so a key that sets a further bit fails too.
struct BitCase {
  std::string key;
  unsigned bits;
};

class CapabilityBitTest : public ApplyParamTest, public ::testing::WithParamInterface<BitCase> {};

TEST_P(CapabilityBitTest, OnlyTheMarkedKeysSetBits) {
  EXPECT_TRUE(Apply(GetParam().key, "1"));
  EXPECT_EQ(block.capabilities, GetParam().bits);
}

INSTANTIATE_TEST_SUITE_P(Keys, CapabilityBitTest,
                         ::testing::Values(BitCase{"LOGMAX", 0}, BitCase{"MODEL", 0},
                                           BitCase{"NEWOLD", 0}, BitCase{"BZ0M", 0},
                                           BitCase{"BZ9M", 0}, BitCase{"BZ0S", CAP_BUZZER},
                                           BitCase{"BZ7S", CAP_BUZZER}, BitCase{"PING1", CAP_PING},
                                           BitCase{"PING4", CAP_PING}, BitCase{"NTP1", CAP_NTP},
                                           BitCase{"NTP3", CAP_NTP}, BitCase{"PINGTO", CAP_PING},
                                           BitCase{"PINGCY", CAP_PING}, BitCase{"PINGNG", CAP_PING},
                                           BitCase{"PINGAC", CAP_PING}, BitCase{"PINGDO", CAP_PING},
                                           BitCase{"OTHER", 0}));

TEST_F(ApplyParamTest, BitsAccumulate) {
  EXPECT_TRUE(Apply("NTP2", "x"));
  EXPECT_TRUE(Apply("BZ1S", "100"));
  EXPECT_EQ(block.capabilities, unsigned{CAP_NTP | CAP_BUZZER});
  EXPECT_TRUE(Apply("PINGAC", "1"));
  EXPECT_EQ(block.capabilities, unsigned{CAP_NTP | CAP_BUZZER | CAP_PING});
}

// The callable takes just key and value and writes through to the caller's two variables, so both
// must outlive it.
TEST(MakeParamApplier, BindsTheBlockAndTheNewOldState) {
  ParamBlock block;
  int newOldState = -1;
  auto apply = MakeParamApplier(block, newOldState);
  EXPECT_TRUE(apply("MODEL", "27"));
  EXPECT_TRUE(apply("NEWOLD", "0"));
  EXPECT_TRUE(apply("PINGDO", "3"));
  EXPECT_FALSE(apply("MODEL", "48"));
  // With model 27, PINGDO 3 selects index 4, "DO4". The rejected MODEL 48 replaces modelIndex but
  // leaves this selection in place.
  EXPECT_EQ(block.pingTarget, 4);
  EXPECT_EQ(block.modelIndex, 48);
  EXPECT_EQ(newOldState, 0);
}

}  // namespace
}  // namespace vantrel::model
