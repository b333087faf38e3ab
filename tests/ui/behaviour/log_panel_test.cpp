// The log panel through real clicks on the window, against the simulated
// device (or a scripted one for replies the simulator does not give): the
// count, the fetch with its save, the delete, what the device received, the
// bytes of the saved file, and every way a save can fail.
#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "behaviour/window_test.h"
#include "devsim_runner.h"
#include "scoped_time_zone.h"
#include "scripted_peer.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "ui/window/log_panel.h"
#include "ui/window/window_messages.h"

namespace vantrel::ui {
namespace {

using testing::Key;
using vantrel::testing::DevsimRunner;

constexpr char kSaved[] = "保存しました。";
constexpr char kSaveFailed[] = "ログの保存に失敗しました。";

// Records each save dialog's settings and answers with a chosen path, or
// cancels.
class RecordingSaveDialog : public SaveFilePresenter {
 public:
  std::optional<std::string> AskSavePath(CDialogWindow& owner,
                                         const SaveFileRequest& request) override {
    requests.push_back(request);
    owners.push_back(&owner);
    return answer;
  }

  std::vector<SaveFileRequest> requests;
  std::vector<const CDialogWindow*> owners;
  std::optional<std::string> answer;
};

testing::WindowSetup WithSaveDialog(std::shared_ptr<RecordingSaveDialog> saves) {
  testing::WindowSetup setup;
  setup.saveFiles = std::move(saves);
  return setup;
}

// The window with its save dialog answered by the test.
class LogPanel : public testing::WindowTest {
 protected:
  // The window connected to the device at `address`, its busy bar gone.
  bool OpenAndConnect(const std::string& address) {
    return OpenWindow(WithSaveDialog(saves_)) && ConnectTo(address) && ShowsConnected() &&
           WaitFor([&] { return !Shown(id::kBusyBar); });
  }

  RecordingSaveDialog& saves() { return *saves_; }
  std::vector<std::string> Boxes() { return messages().Texts(); }

  // Clicks the button and waits until `boxes` message boxes have been shown
  // in all; false when they did not come.
  bool ClickAndWaitForBoxes(int id, std::size_t boxes) { return Click(id) && WaitForBoxes(boxes); }
  bool WaitForBoxes(std::size_t boxes) {
    return WaitFor([&] { return messages().shown.size() >= boxes; });
  }
  void AnswerBoxes(MessageAnswer answer) { messages().answer = answer; }
  // The busy bar's count of received records runs from a fetch's start
  // until the fetch is over.
  bool ProgressTimerRuns() { return ui().TimerPeriod(kLogProgressTimer) >= 0; }

 private:
  std::shared_ptr<RecordingSaveDialog> saves_ = std::make_shared<RecordingSaveDialog>();
};

// A folder of the test's own, removed with everything in it at the end.
class TemporaryFolder {
 public:
  TemporaryFolder() {
    static std::atomic<int> made{0};
    std::error_code error;
    const auto base = std::filesystem::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && !valid_; ++attempt) {
      path_ =
          base /
          ("vantrel-ui-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
           std::to_string(reinterpret_cast<std::uintptr_t>(this)) + "-" + std::to_string(made++));
      valid_ = std::filesystem::create_directory(path_, error);
    }
  }
  ~TemporaryFolder() {
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  bool isValid() const { return valid_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  bool valid_ = false;
};

std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const TemporaryFolder& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string PathIn(const TemporaryFolder& folder, const char* name) {
  return folder.path().string() + "/" + name;
}

long Count(const std::vector<std::string>& requests, const std::string& request) {
  return std::count(requests.begin(), requests.end(), request);
}

TEST_F(LogPanel, LogMaxZeroShowsTheCountAndDisablesBothButtons) {
  const std::string address = TestAddress(kLogCountZero);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "0"})) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  for (int control : {id::kLogGroup, id::kLogCountText, id::kLogFetch, id::kLogDelete}) {
    EXPECT_TRUE(Shown(control)) << control;
  }
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 0");
  EXPECT_FALSE(Enabled(id::kLogFetch));
  EXPECT_FALSE(Enabled(id::kLogDelete));
}

TEST_F(LogPanel, FetchSavesEveryRecordAsItsLineReplacingTheChosenFile) {
  // The file's times take the window's whole-hour offset (+5 here), not the
  // zone's own +5:30.
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(kLogFetchAndSave);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "7"})) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  ASSERT_EQ(Text(id::kOffset), "+5");
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 7");

  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  // An older, longer file is replaced by exactly the new lines.
  WriteFile(path, std::string(4000, 'x') + "\r\n");
  saves().answer = path;

  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
  const std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "LOGGET\r\n0,7\r\nEND\r\n\r\n");
  EXPECT_EQ(Count(received, "LOGGET\r\n0,7\r\nEND\r\n\r\n"), 1);
  EXPECT_EQ(FileBytes(path),
            "2024/04/01 05:00:00 DI1 ON\r\n"
            "2024/04/01 05:01:00 DO2 OFF\r\n"
            "2024/04/01 05:02:00 PING1 NG\r\n"
            "2024/04/01 05:03:00 \xe9\x9b\xbb\xe6\xba\x90ON\r\n"
            "2024/04/01 05:04:00 alarm, DO2\r\n"
            "2024/04/01 05:05:00 DI1 ON\r\n"
            "2024/04/01 05:06:00 DO2 OFF\r\n");
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"log.txt"});

  // The save dialog as the window asks for it.
  ASSERT_EQ(saves().requests.size(), 1u);
  const SaveFileRequest& request = saves().requests[0];
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, "テキストファイル (*.txt)");
  EXPECT_EQ(request.filters[0].patterns, "*.txt");
  EXPECT_EQ(request.filters[1].description, "すべてのファイル (*.*)");
  EXPECT_EQ(request.filters[1].patterns, "*.*");
  EXPECT_EQ(request.proposedName, "log.txt");
  EXPECT_EQ(request.defaultExtension, "txt");
  EXPECT_TRUE(request.confirmOverwrite);
  EXPECT_EQ(saves().owners[0], &window().window());

  EXPECT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  EXPECT_TRUE(Shown(id::kStatusLine));
  // The text was consumed by the writing; the buttons stay as they were.
  EXPECT_FALSE(probe().HoldsFetchedLog());
  EXPECT_TRUE(Enabled(id::kLogFetch));
  EXPECT_TRUE(Enabled(id::kLogDelete));
}

struct ReplyCase {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> boxes;
  std::optional<std::string> file;  // nothing: no dialog, no file
};

TEST_F(LogPanel, RepliesTheSimulatorDoesNotGiveAreCutAndSavedAsTheirLines) {
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(kLogReplyCases);
  {
    DevsimRunner device;
    ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
    ASSERT_TRUE(OpenAndConnect(address));
  }
  // From here on a scripted device answers at the same address.
  const ReplyCase cases[] = {
      {"record ending in END, comma in a text, blanks, -1 as time",
       {"LOGGET\r\n86400,DI1 ON\r\n5,BACK", "END\r\n 6 , alarm, DO2 \r\n-1,x\r\nEND\r\n"},
       {kSaved},
       "2000/01/02 05:00:00 DI1 ON\r\n"
       "2000/01/01 05:00:05 BACKEND\r\n"
       "2000/01/01 05:00:06 alarm, DO2\r\n"
       "2136/02/07 11:28:15 x\r\n"},
      {"lines without a comma", {"LOGGET\r\n\r\nno comma here\r\nEND\r\n"}, {kSaved}, ""},
      {"END alone", {"END\r\n"}, {"保存するログデータがありません。"}, std::nullopt},
  };
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  int n = 0;
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    vantrel::testing::ScriptedPeer device(address, vantrel::testing::Chunks(c.chunks));
    ASSERT_TRUE(device.Listening());
    const std::string path = PathIn(folder, ("case" + std::to_string(++n) + ".txt").c_str());
    saves().answer = path;
    messages().shown.clear();
    const std::size_t dialogsBefore = saves().requests.size();

    ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
    EXPECT_EQ(Boxes(), c.boxes);
    EXPECT_EQ(device.Requests(), std::vector<std::string>{"LOGGET\r\n0,3\r\nEND\r\n\r\n"});
    EXPECT_EQ(FileBytes(path), c.file);
    EXPECT_EQ(saves().requests.size(), dialogsBefore + (c.file ? 1 : 0));
  }
}

TEST_F(LogPanel, CancelledSaveWritesNothing) {
  const std::string address = TestAddress(kLogSaveCancelled);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  saves().answer = std::nullopt;

  ASSERT_TRUE(Click(id::kLogFetch));
  ASSERT_TRUE(WaitFor([&] { return saves().requests.size() == 1; }));
  ui().Pause(200);
  EXPECT_EQ(Boxes(), std::vector<std::string>{});
  EXPECT_EQ(saves().requests.size(), 1u);
  EXPECT_FALSE(Shown(id::kBusyBar));
  // The cut text stays until the next fetch or layout change empties it.
  EXPECT_TRUE(probe().HoldsFetchedLog());
  ASSERT_TRUE(Click(id::kConnect));  // disconnect
  EXPECT_FALSE(probe().HoldsFetchedLog());
}

TEST_F(LogPanel, DeleteAsksFirstAndOnYesEmptiesTheCount) {
  const std::string address = TestAddress(kLogDelete);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  ASSERT_EQ(Text(id::kLogCountText), "ログ数 : 40");
  const std::size_t requestsAfterConnect = device.ReceivedTcp().size();

  AnswerBoxes(MessageAnswer::kNo);
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogDelete, 1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"全てのログを削除しますか？"});
  EXPECT_EQ(messages().shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(device.ReceivedTcp().size(), requestsAfterConnect);
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(Text(id::kLogFetchCount), "40");

  AnswerBoxes(MessageAnswer::kYes);
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogDelete, 2));
  std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), requestsAfterConnect + 1);
  EXPECT_EQ(received.back(), "LOGDEL\r\nEND\r\n");
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 0");
  EXPECT_EQ(Text(id::kLogOffset), "0");
  EXPECT_EQ(Text(id::kLogFetchCount), "0");
  EXPECT_TRUE(Enabled(id::kLogFetch));
  EXPECT_TRUE(Enabled(id::kLogDelete));
  EXPECT_TRUE(device.WaitForStdout("log deleted"));

  // A fetch now has nothing to ask for and sends nothing.
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 3));
  EXPECT_EQ(Boxes().back(), "取得するログがありません。");
  EXPECT_EQ(device.ReceivedTcp().size(), requestsAfterConnect + 1);
  EXPECT_TRUE(saves().requests.empty());
}

TEST_F(LogPanel, FailingFetchShowsTheFailureAndNoDialog) {
  const std::string address = TestAddress(kLogFetchFails);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  device.Stop();  // the device goes away: the fetch's connect is refused

  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"接続エラー : 10061"});
  EXPECT_TRUE(saves().requests.empty());
  EXPECT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  // The failed fetch is over once its worker has ended, which the stop of
  // the progress timer shows: the next click fetches again (and fails
  // again) rather than being refused as still running.
  ASSERT_TRUE(WaitFor([&] { return !ProgressTimerRuns(); }));
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 2));
  EXPECT_EQ(Boxes().back(), "接続エラー : 10061");
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 40");
}

TEST_F(LogPanel, SaveToAFolderThatCannotTakeTheFileSaysWhy) {
  const std::string address = TestAddress(kLogSaveTargetUnwritable);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  WriteFile(PathIn(folder, "plain-file"), "not a folder");
  const std::string readOnly = PathIn(folder, "read-only");
#if defined(_WIN32)
  ASSERT_TRUE(std::filesystem::create_directory(readOnly));
#else
  ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);
#endif

  struct Target {
    std::string path;
    const char* reason;
  };
  std::vector<Target> targets = {
      {PathIn(folder, "missing/log.txt"), "保存先のフォルダーが見つかりません。"},
      {PathIn(folder, "plain-file/log.txt"),
       "保存先のパスにフォルダーではないものが含まれています。"},
  };
#if !defined(_WIN32)
  // The superuser may write into any folder.
  if (::geteuid() != 0) {
    targets.push_back({readOnly + "/log.txt", "アクセスが拒否されました。"});
  }
#endif
  for (const Target& target : targets) {
    SCOPED_TRACE(target.path);
    messages().shown.clear();
    saves().answer = target.path;
    ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
    const std::vector<std::string> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(kSaveFailed) + "\r\n" + target.path + "\r\n" + target.reason);
    EXPECT_FALSE(FileBytes(target.path));
  }
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"plain-file", "read-only"}));
}

#if !defined(_WIN32)
// Limits the size of any file this process writes, for one test. The
// simulated device runs in a process of its own and keeps writing its record.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ok_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write fails with EFBIG instead
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previousSignal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
  bool ok_ = false;
};

#endif  // !defined(_WIN32)

TEST_F(LogPanel, SaveThatFailsPartWayKeepsTheOldFile) {
#if defined(_WIN32)
  GTEST_SKIP() << "a write is made to fail part way by a file size limit (RLIMIT_FSIZE), which "
                  "Windows does not have";
#else
  const std::string address = TestAddress(kLogSaveFailsPartWay);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "500"})) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  const std::string old = "2024/03/01 00:00:00 the only copy of an older log\r\n";
  WriteFile(path, old);
  saves().answer = path;

  {
    // 500 lines are about 14 KB; the file may grow to 4 KB.
    ScopedFileSizeLimit limit(4096);
    ASSERT_TRUE(limit.ok());
    ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
  }
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(kSaveFailed) + "\r\n" + path + "\r\nファイルが大きすぎます。");
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"log.txt"});
#endif
}

TEST_F(LogPanel, FailedDeleteKeepsTheCount) {
  const std::string address = TestAddress(kLogDeleteFails);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  device.Stop();

  AnswerBoxes(MessageAnswer::kYes);
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogDelete, 2));
  EXPECT_EQ(Boxes(),
            (std::vector<std::string>{"全てのログを削除しますか？", "接続エラー : 10061"}));
  // The records are still on the device: the count and the range stay.
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(Text(id::kLogOffset), "0");
  EXPECT_EQ(Text(id::kLogFetchCount), "40");
  EXPECT_TRUE(Enabled(id::kLogFetch));
  EXPECT_TRUE(Enabled(id::kLogDelete));
}

// A log that takes a second or two to arrive: 100 to 200 records in pieces
// of 40 bytes, 20 ms apart.
std::vector<std::string> SlowLog(int records) {
  return {"--log-records", std::to_string(records), "--chunk", "40", "--trickle", "20"};
}

bool LogGetReceived(const DevsimRunner& device) {
  for (const std::string& request : device.ReceivedTcp()) {
    if (request.starts_with("LOGGET")) {
      return true;
    }
  }
  return false;
}

std::size_t LineCount(const std::optional<std::string>& bytes) {
  return bytes ? static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n')) : 0;
}

TEST_F(LogPanel, FileTakesTheOffsetAtSavingNotAtFetching) {
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  if (!zone.InForce()) {
    GTEST_SKIP() << vantrel::testing::kCannotSetTimeZone;
  }
  const std::string address = TestAddress(kLogOffsetAtSaving);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  ASSERT_EQ(Text(id::kOffset), "+5");
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  saves().answer = path;

  ASSERT_TRUE(Click(id::kLogFetch));
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  // While the records arrive the operator sets the offset to -3 and leaves
  // the edit.
  ASSERT_TRUE(ui().ActivateWindow());
  ASSERT_TRUE(ui().TypeText(id::kOffset, "-3"));
  ui().PressKey(Key::kTab);
  ASSERT_NE(ui().FocusedControl(), id::kOffset);
  ASSERT_EQ(Text(id::kOffset), "-3");
  // Still before the save: its dialog has not been asked for.
  ASSERT_TRUE(saves().requests.empty());

  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
  const std::optional<std::string> bytes = FileBytes(path);
  EXPECT_EQ(LineCount(bytes), 100u);
  EXPECT_TRUE(bytes && bytes->starts_with("2024/03/31 21:00:00 DI1 ON\r\n"
                                          "2024/03/31 21:01:00 DO2 OFF\r\n"
                                          "2024/03/31 21:02:00 PING1 NG\r\n"))
      << bytes.value_or("(no file)").substr(0, 120);
}

TEST_F(LogPanel, WhileAFetchRunsNeitherAFetchNorADeleteStarts) {
  const std::string address = TestAddress(kLogOneFetchAtATime);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  saves().answer = path;
  AnswerBoxes(MessageAnswer::kYes);  // a delete would be confirmed

  ASSERT_TRUE(Click(id::kLogFetch));
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  EXPECT_TRUE(ProgressTimerRuns());
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 1));
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogDelete, 2));
  EXPECT_EQ(Boxes(), (std::vector<std::string>{kLogFetchRunningText, kLogFetchRunningText}));

  ASSERT_TRUE(WaitForBoxes(3));
  EXPECT_EQ(Boxes().back(), kSaved);
  const std::vector<std::string> received = device.ReceivedTcp();
  EXPECT_EQ(Count(received, "LOGGET\r\n0,100\r\nEND\r\n\r\n"), 1);
  EXPECT_EQ(Count(received, "LOGDEL\r\nEND\r\n"), 0);
  EXPECT_EQ(saves().requests.size(), 1u);
  EXPECT_EQ(LineCount(FileBytes(path)), 100u);
  EXPECT_EQ(Text(id::kLogCountText), "ログ数 : 100");
  // Once saved, a delete is asked for again.
  EXPECT_FALSE(ProgressTimerRuns());
  AnswerBoxes(MessageAnswer::kNo);
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogDelete, 4));
  EXPECT_EQ(Boxes().back(), "全てのログを削除しますか？");
}

TEST_F(LogPanel, DisconnectEndsARunningFetchWithoutASave) {
  const std::string address = TestAddress(kLogDisconnectDuringFetch);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  saves().answer = PathIn(folder, "log.txt");

  ASSERT_TRUE(Click(id::kLogFetch));
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  ASSERT_TRUE(Click(id::kConnect));  // disconnect
  EXPECT_TRUE(ShowsDisconnected());
  ASSERT_TRUE(WaitForBoxes(1));
  EXPECT_EQ(Boxes(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_TRUE(saves().requests.empty());
  ASSERT_TRUE(WaitFor([&] { return !ProgressTimerRuns(); }));

  // Connected again, the log is fetched and saved whole.
  ASSERT_TRUE(ConnectTo(address));
  ASSERT_TRUE(ClickAndWaitForBoxes(id::kLogFetch, 2));
  EXPECT_EQ(Boxes().back(), kSaved);
  EXPECT_EQ(LineCount(FileBytes(*saves().answer)), 100u);
}

TEST_F(LogPanel, BusyBarShowsTheRecordsReceivedDuringAFetchThenItsMarqueeAgain) {
  const std::string address = TestAddress(kLogFetchProgress);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, SlowLog(200))) << device.failure();
  ASSERT_TRUE(OpenAndConnect(address));
  TemporaryFolder folder;
  ASSERT_TRUE(folder.isValid());
  saves().answer = PathIn(folder, "log.txt");

  ASSERT_TRUE(Click(id::kLogFetch));
  // Watches the bar until the save: the values it shows, and a picture of
  // the window halfway.
  std::vector<int> values;
  std::string textHalfway;
  const std::string picturePath =
      std::string(VANTREL_UI_TEST_OUTPUT_DIR) + "/vantrel_window_log_progress.png";
  ASSERT_TRUE(WaitFor(
      [&] {
        const testing::BusyBarState bar = ui().BusyBar(id::kBusyBar);
        if (Shown(id::kBusyBar) && bar.maximum != 0) {
          EXPECT_EQ(bar.minimum, 0);
          EXPECT_EQ(bar.maximum, 200);
          if (values.empty() || values.back() != bar.value) {
            values.push_back(bar.value);
          }
          if (textHalfway.empty() && bar.value >= 60 && bar.value <= 140) {
            textHalfway = bar.text;
            EXPECT_TRUE(ui().SavePicture(picturePath));
          }
        }
        return !messages().shown.empty();
      },
      30000));
  EXPECT_EQ(Boxes(), std::vector<std::string>{kSaved});
  std::printf("window picture: %s\n", picturePath.c_str());

  // A few updates a second over the fetch's second or two, only forward.
  EXPECT_GE(values.size(), 4u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_FALSE(textHalfway.empty());
  EXPECT_TRUE(textHalfway.ends_with(" / 200 件")) << textHalfway;
  EXPECT_EQ(LineCount(FileBytes(*saves().answer)), 200u);

  // Done: the bar goes, its timer stops, and other busy work gets the marquee.
  EXPECT_TRUE(WaitFor([&] { return !Shown(id::kBusyBar); }));
  EXPECT_EQ(ui().TimerPeriod(kLogProgressTimer), -1);
  window().window().Post(BusyBegin{});
  ASSERT_TRUE(WaitFor([&] { return Shown(id::kBusyBar); }));
  ui().Pause(3 * kLogProgressPeriodMs);
  EXPECT_EQ(ui().BusyBar(id::kBusyBar).minimum, 0);
  EXPECT_EQ(ui().BusyBar(id::kBusyBar).maximum, 0);
}

}  // namespace
}  // namespace vantrel::ui
