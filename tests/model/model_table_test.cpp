/*
 * Checks the model table and the functions that read it. Chosen models are compared by series
 * name, row labels and target list; then every row is held to the settings panel's limits, and
 * indices outside the table must read as an empty row. Labels run inputs first, then outputs, then
 * the PING error row, and the target list is "全DO" followed by the outputs.
 */
#include "model/model_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace vantrel::model {
namespace {

using Texts = std::vector<std::string>;

struct ModelCase {
  int model;
  std::string series;
  Texts rowLabels;
  Texts targetEntries;
};

class ModelRowTest : public ::testing::TestWithParam<ModelCase> {};

TEST_P(ModelRowTest, NameRowsAndTargetList) {
  const ModelCase& c = GetParam();
  ASSERT_TRUE(HasModelRow(c.model));
  const ModelEntry& entry = ModelRow(c.model);
  EXPECT_EQ(std::string(entry.seriesName), c.series);
  // Stops the test on a wrong count, before labels are read.
  ASSERT_EQ(LinkRowCount(entry), static_cast<int>(c.rowLabels.size()));
  Texts labels;
  for (int i = 0; i < LinkRowCount(entry); ++i) {
    labels.push_back(RowLabel(entry, i));
  }
  EXPECT_EQ(labels, c.rowLabels);
  EXPECT_EQ(TargetDoEntries(entry), c.targetEntries);
}

// Models 8 and 10 share a name and have no link rows, so a name neither identifies a model nor
// promises rows.
INSTANTIATE_TEST_SUITE_P(
    Models, ModelRowTest,
    ::testing::Values(
        ModelCase{2, "KV-203", {"DI1", "DI2", "DI3", "DI4", "DI5", "DI6", "DI7"}, {"全DO"}},
        ModelCase{4,
                  "KV-205",
                  {"DI1", "DI2", "DO1", "DO2", "DO3", "DO4", "DO5"},
                  {"全DO", "DO1", "DO2", "DO3", "DO4", "DO5"}},
        ModelCase{24, "KV-401", {"DI1", "DI2", "DO1", "DO2", "PINGエラー"}, {"全DO", "DO1", "DO2"}},
        ModelCase{27,
                  "KV-404",
                  {"DO1", "DO2", "DO3", "DO4", "PINGエラー"},
                  {"全DO", "DO1", "DO2", "DO3", "DO4"}},
        ModelCase{28, "KV-405", {"DI1", "DI2", "DI3", "DI4", "PINGエラー"}, {"全DO"}},
        ModelCase{47, "", {}, {"全DO"}}, ModelCase{8, "KV-301", {}, {"全DO"}},
        ModelCase{10, "KV-301", {}, {"全DO"}}, ModelCase{7, "", {}, {"全DO"}}));

TEST(ModelTable, EveryRowFitsTheSettingsPanel) {
  for (int model = 0; model < kModelCount; ++model) {
    const ModelEntry& entry = kModelTable[model];
    SCOPED_TRACE(model);
    EXPECT_LE(LinkRowCount(entry), 7);  // the panel has 8 rows
    EXPECT_TRUE(entry.pingCount == 0 || entry.pingCount == 1);
    if (std::string(entry.seriesName).empty()) {
      EXPECT_EQ(LinkRowCount(entry), 0);  // an empty row is a row of zeros
    }
  }
}

TEST(ModelTable, IndicesWithoutARowReadAsTheEmptyRow) {
  // 48 is the first index past the end, and INT_MIN has no positive counterpart, so a bounds check
  // must not negate it.
  for (int index : {kNoModel, 48, -48, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(HasModelRow(index));
    const ModelEntry& entry = ModelRow(index);
    EXPECT_STREQ(entry.seriesName, "");
    EXPECT_EQ(LinkRowCount(entry), 0);
    EXPECT_EQ(TargetDoEntries(entry), Texts{"全DO"});
  }
  EXPECT_TRUE(HasModelRow(0));
  EXPECT_TRUE(HasModelRow(47));
}

}  // namespace
}  // namespace vantrel::model
