// The simulator's record of what it received (--record FILE), read back the
// way the tests of the tool read it.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "device_client.h"
#include "devsim_runner.h"

namespace vantrel::testing {
namespace {

using Kind = ReceivedRequest::Kind;

TEST(DevsimRecord, KeepsEveryRequestAndDatagramByteForByteInOrder) {
  const char* address = "127.0.13.200";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();

  // A write whose host holds a NUL, a bare LF and a byte above 0x7f: the
  // record keeps bytes, not lines.
  const char kWrite[] = "PINGH0\r\nho\0st\nA\xe3\x81\x82\r\nNORESET\r\nEND\r\n";
  const std::string write(kWrite, sizeof kWrite - 1);
  EXPECT_EQ(Exchange(address, "GETPARAM\r\n").connectError, 0);
  EXPECT_EQ(Exchange(address, write).connectError, 0);
  ASSERT_TRUE(SendClockDatagram(address, "KVTM20240102030405"));
  ASSERT_TRUE(device.WaitForStdout("clock set to"));
  // A datagram the device refuses is still recorded.
  ASSERT_TRUE(SendClockDatagram(address, "XY"));
  ASSERT_TRUE(device.WaitForStderr("clock-set datagram ignored"));
  EXPECT_EQ(Exchange(address, "BZTEST\r\n1000\r\nEND\r\n").connectError, 0);

  const std::vector<ReceivedRequest> expected = {
      {Kind::kTcp, "GETPARAM\r\n"},
      {Kind::kTcp, write},
      {Kind::kUdp, "KVTM20240102030405"},
      {Kind::kUdp, "XY"},
      {Kind::kTcp, "BZTEST\r\n1000\r\nEND\r\n"},
  };
  EXPECT_EQ(device.Received(), expected);
  EXPECT_EQ(device.ReceivedTcp(),
            (std::vector<std::string>{"GETPARAM\r\n", write, "BZTEST\r\n1000\r\nEND\r\n"}));
}

TEST(DevsimRecord, ConnectionWithoutAWholeRequestRecordsNothing) {
  const char* address = "127.0.13.201";
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  {
    DeviceConnection connection(address);
    ASSERT_TRUE(connection.connected());
    ASSERT_TRUE(connection.Send("TIME\r\n"));
  }  // closed before END
  ASSERT_TRUE(device.WaitForStderr("connection closed before a whole request arrived"));
  EXPECT_EQ(Exchange(address, "LOGDEL\r\nEND\r\n").data, "OK\r\n");
  EXPECT_EQ(device.ReceivedTcp(), std::vector<std::string>{"LOGDEL\r\nEND\r\n"});
}

TEST(DevsimRecord, UnopenableRecordFileEndsWithStatusOne) {
  DevsimRunner device;
  EXPECT_EQ(device.RunToExit({"--address", "127.0.13.202", "--record", "/nonexistent/dir/rec"}), 1);
  EXPECT_NE(device.Stderr().find("cannot open the record file /nonexistent/dir/rec"),
            std::string::npos)
      << device.Stderr();
}

struct RecordFileCase {
  const char* name;
  std::string content;
  bool ok;
  std::size_t entries;  // read before the end or the fault
};

class RecordReaderTest : public ::testing::TestWithParam<RecordFileCase> {};

TEST_P(RecordReaderTest, SplitsEntriesAndRefusesMalformedOnes) {
  // A file of its own: the cases run at once as separate tests.
  const std::string path = ::testing::TempDir() + "devsim_record_reader_" + GetParam().name;
  std::ofstream(path, std::ios::binary) << GetParam().content;
  std::vector<ReceivedRequest> entries;
  std::string error;
  EXPECT_EQ(ReadDevsimRecord(path, &entries, &error), GetParam().ok) << error;
  EXPECT_EQ(entries.size(), GetParam().entries);
  std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Devsim, RecordReaderTest,
    ::testing::Values(RecordFileCase{"Empty", "", true, 0},
                      RecordFileCase{"TwoEntries", "TCP 3\nA\nBUDP 0\n", true, 2},
                      RecordFileCase{"BodyHoldsHeaderText", "TCP 6\nUDP 1\n", true, 1},
                      RecordFileCase{"CutBody", "TCP 3\nAB\nUDP 5\nab", false, 1},
                      RecordFileCase{"UnknownKind", "TCP 1\nxFOO 1\nx", false, 1},
                      RecordFileCase{"NoSize", "TCP \n", false, 0},
                      RecordFileCase{"SizeWithJunk", "TCP 1x\nx", false, 0},
                      RecordFileCase{"HeaderWithoutNewline", "TCP 1", false, 0}),
    [](const ::testing::TestParamInfo<RecordFileCase>& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace vantrel::testing
