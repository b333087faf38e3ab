// Every core header after windows.h: a unit of the Windows build that meets
// windows.h (an adapter provider, a Windows front end) still compiles, and
// the link's members keep their names.
#ifdef _WIN32
// clang-format off
#include <winsock2.h>
#include <windows.h>
#include <iphlpapi.h>
// clang-format on
#endif

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hostnet/adapters.h"
#include "link/buzzer_test.h"
#include "link/clock_set.h"
#include "link/connect_sequence.h"
#include "link/connection_start.h"
#include "link/current_socket.h"
#include "link/device_address.h"
#include "link/device_clock.h"
#include "link/exchange.h"
#include "link/failure_text.h"
#include "link/link_context.h"
#include "link/log_line_writer.h"
#include "link/log_text_stream.h"
#include "link/log_transfer.h"
#include "link/messages.h"
#include "link/param_list.h"
#include "link/reply_assembler.h"
#include "link/settings_write.h"
#include "link/trace_log.h"
#include "model/apply_param.h"
#include "model/model_table.h"
#include "model/param_block.h"
#include "model/settings_compose.h"
#include "model/units.h"
#include "platform/file_commit.h"
#include "platform/local_time.h"
#include "platform/memory.h"
#include "platform/socket.h"
#include "platform/standard_streams.h"
#include "platform/tick.h"
#include "platform/version.h"
#include "platform/wake_socket.h"
#include "recording_context.h"

namespace vantrel {
namespace {

TEST(WindowsHeader, LinkMembersKeepTheirNamesAfterWindowsH) {
  testing::RecordingContext context;
  link::LinkContext& link = context;
  link.PostResult(link::LinkConnectFailed{1, 2});
  ASSERT_EQ(context.Messages().size(), 1u);
  EXPECT_EQ(context.Messages()[0].message, link::WM_LINK_CONNECT_FAILED);
  EXPECT_EQ(context.Messages()[0].lParam, 2);
}

// windows.h names ReplaceFile and MoveFile as macros; the platform layer's
// rename is called by its own name.
TEST(WindowsHeader, PlatformRenameKeepsItsNameAfterWindowsH) {
  const std::string from = ::testing::TempDir() + "vantrel-rename-from";
  const std::string to = ::testing::TempDir() + "vantrel-rename-to";
  std::FILE* file = std::fopen(from.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(platform::SyncFile(file));
  std::fclose(file);
  EXPECT_TRUE(platform::RenameReplacing(from, to));
  EXPECT_EQ(std::remove(to.c_str()), 0);
}

}  // namespace
}  // namespace vantrel
