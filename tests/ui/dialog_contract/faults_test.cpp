// The program's own faults in its use of the layer: an ID that no row of the
// table has, a call for another kind of control. A debug build stops at
// each, naming it; a release build goes on, the call doing nothing.
#include <gtest/gtest.h>

#include "dialog_contract/contract_window.h"

namespace vantrel::ui::contract {
namespace {

TEST(DialogContractFaults, AnUnknownControlStopsADebugBuildAndDoesNothingInARelease) {
  ContractWindow window;
  EXPECT_DEBUG_DEATH(window.SetControlText(kUnknownId, "x"),
                     "SetControlText: no row of the table has control 999");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.ControlText(kUnknownId), ""), "control 999");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(window.IsControlShown(kUnknownId)), "control 999");
  EXPECT_DEBUG_DEATH(window.EnableControl(kUnknownId, false), "control 999");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(window.IsChecked(kUnknownId)), "control 999");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.ListCount(kUnknownId), 0), "control 999");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.ListSelection(kUnknownId), -1), "control 999");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.PaneOf(kUnknownId), -1), "control 999");
}

TEST(DialogContractFaults, ACallForAnotherKindStopsADebugBuildAndDoesNothingInARelease) {
  ContractWindow window;
  DialogBackend& backend = window.Backend();
  EXPECT_DEBUG_DEATH(backend.AppendControlText(kNameEdit, "x"), "another kind of control than 101");
  EXPECT_EQ(window.ControlText(kNameEdit), "");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(window.IsChecked(kConnectButton)),
                     "another kind of control than 104");
  EXPECT_DEBUG_DEATH(window.SetChecked(kNameLabel, true), "another kind of control than 100");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.AddListEntry(kNameEdit, "a"), -1),
                     "another kind of control than 101");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(window.ListCount(kConnectButton), 0),
                     "another kind of control than 104");
  EXPECT_DEBUG_DEATH(backend.SetBusyRange(kNameEdit, 0, 10), "another kind of control than 101");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(backend.BusyMaximum(kNameEdit), 0),
                     "another kind of control than 101");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(backend.BusyText(kNameEdit), ""),
                     "another kind of control than 101");
  EXPECT_DEBUG_DEATH(window.SetControlText(kSortedList, "x"), "another kind of control than 105");
  EXPECT_EQ(window.ListCount(kSortedList), 0);
}

}  // namespace
}  // namespace vantrel::ui::contract
