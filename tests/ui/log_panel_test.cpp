// The log panel through real clicks on the window, against the simulated
// device (or a scripted one for replies the simulator does not give): the
// count, the fetch with its save, the delete, what the device received, the
// bytes of the saved file, and every way a save can fail.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "devsim_runner.h"
#include "scoped_time_zone.h"
#include "scripted_peer.h"
#include "test_addresses.h"
#include "ui/window/control_ids.h"
#include "ui/window/log_panel.h"
#include "ui/window/window_messages.h"
#include "window_fixture.h"

namespace vantrel::ui {
namespace {

using testing::WaitFor;
using testing::WindowUnderTest;
using vantrel::testing::DevsimRunner;

constexpr char kSaved[] = "保存しました。";
// The first of the three lines of a failed save's box; the path and the reason follow it, each
// after "\r\n".
constexpr char kSaveFailed[] = "ログの保存に失敗しました。";

// Records each save dialog's settings and answers with a chosen path, or
// cancels.
class RecordingSaveDialog : public SaveFilePresenter {
 public:
  // The request is noted before the answer is given, so a cancelled dialog counts in `requests`
  // like an answered one. `answer` is not used up: later dialogs get the same path until a test
  // sets another.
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

// The recorder is shared: the setup takes a pointer of its own, while the test keeps one to set
// the answer and read the requests.
testing::WindowSetup WithSaveDialog(std::shared_ptr<RecordingSaveDialog> saves) {
  testing::WindowSetup setup;
  setup.saveFiles = std::move(saves);
  return setup;
}

// The window with its save dialog answered by the test.
class LogWindow {
 public:
  LogWindow() : fixture_(WithSaveDialog(saves_)) {}

  // Stops at the first step that fails. The wait for the busy bar to go keeps the work of
  // connecting apart from what a test then does, so a bar seen later belongs to the test's own
  // action.
  bool InitAndConnect(const std::string& address) {
    return fixture_.Init() && fixture_.ConnectTo(address) && fixture_.window().IsConnected() &&
           WaitFor([&] { return !fixture_.Visible(id::kBusyBar); });
  }

  WindowUnderTest& fixture() { return fixture_; }
  CVantrelDlg& window() { return fixture_.window(); }
  RecordingSaveDialog& saves() { return *saves_; }
  std::vector<std::string> Boxes() { return fixture_.messages().Texts(); }
  std::string Text(int id) { return fixture_.Text(id); }

  // The press and release are delivered to the button before this returns. A fetch goes on after
  // that through events, so its outcome has to be waited for.
  void Click(int id) { QTest::mouseClick(WidgetOf<QPushButton>(fixture_, id), Qt::LeftButton); }
  // Clicks the button and waits until `boxes` message boxes have been shown
  // in all; false when they did not come.
  bool ClickAndWaitForBoxes(int id, std::size_t boxes) {
    Click(id);
    return WaitForBoxes(boxes);
  }
  // `boxes` is a total since the list of shown boxes was last cleared, not the number of new ones:
  // after one box, the next click waits for 2. More boxes than asked for also satisfy the wait, so
  // tests that need an exact number compare Boxes() afterwards.
  bool WaitForBoxes(std::size_t boxes) {
    return WaitFor([&] { return fixture_.messages().shown.size() >= boxes; });
  }
  void AnswerBoxes(MessageAnswer answer) { fixture_.messages().answer = answer; }

 private:
  // Must stay declared before fixture_: members are initialised in the order of their declaration,
  // and the constructor copies this pointer into the fixture's setup.
  std::shared_ptr<RecordingSaveDialog> saves_ = std::make_shared<RecordingSaveDialog>();
  WindowUnderTest fixture_;
};

// Tells a missing file (no value) from an empty one (an empty string). The reply cases need both:
// lines without a comma give an empty file, END alone gives none.
std::optional<std::string> FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    return std::nullopt;
  }
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the caller goes on.
void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The names in a folder, sorted.
std::vector<std::string> FolderEntries(const QTemporaryDir& folder) {
  std::vector<std::string> names;
  // Hidden and system entries are listed too, so a file left beside the saved one shows up even if
  // its name begins with a dot.
  for (const QString& name :
       QDir(folder.path())
           .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
    names.push_back(name.toStdString());
  }
  // Puts the names in plain byte order, whatever order QDir gives them, so that they compare with
  // a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

// Only joins the names and creates nothing, so a test can name a folder that does not exist, as
// "missing/log.txt" does.
std::string PathIn(const QTemporaryDir& folder, const char* name) {
  return folder.filePath(QString::fromUtf8(name)).toStdString();
}

long Count(const std::vector<std::string>& requests, const std::string& request) {
  return std::count(requests.begin(), requests.end(), request);
}

TEST(LogPanel, LogMaxZeroShowsTheCountAndDisablesBothButtons) {
  const std::string address = TestAddress(kLogCountZero);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "0"})) << device.failure();
  // Declared after the device and so destroyed before it: the window closes while the device is
  // still there.
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  for (int control : {id::kLogGroup, id::kLogCountText, id::kLogFetch, id::kLogDelete}) {
    EXPECT_TRUE(log.fixture().Visible(control)) << control;
  }
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 0");
  // A count of 0 at connecting disables the buttons. A count that falls to 0 through a delete
  // leaves them enabled, as the delete test checks.
  EXPECT_FALSE(log.fixture().Enabled(id::kLogFetch));
  EXPECT_FALSE(log.fixture().Enabled(id::kLogDelete));
}

TEST(LogPanel, FetchSavesEveryRecordAsItsLineReplacingTheChosenFile) {
  // The file's times take the window's whole-hour offset (+5 here), not the
  // zone's own +5:30.
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  const std::string address = TestAddress(kLogFetchAndSave);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, {"--log-records", "7"})) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  ASSERT_EQ(log.window().OffsetHours(), 5);
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 7");

  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  // An older, longer file is replaced by exactly the new lines.
  WriteFile(path, std::string(4000, 'x') + "\r\n");
  log.saves().answer = path;

  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{kSaved});
  const std::vector<std::string> received = device.ReceivedTcp();
  // back() on an empty vector is undefined, so the test has to end here if nothing was recorded.
  ASSERT_FALSE(received.empty());
  EXPECT_EQ(received.back(), "LOGGET\r\n0,7\r\nEND\r\n\r\n");
  EXPECT_EQ(Count(received, "LOGGET\r\n0,7\r\nEND\r\n\r\n"), 1);
  // The device's times start at 2024/04/01 00:00:00, one minute apart, and +5 hours makes the
  // first 05:00:00. The five texts repeat from the sixth record on. The escapes spell out UTF-8
  // bytes, so the file's encoding is checked as well as its "\r\n" line ends.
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
  ASSERT_EQ(log.saves().requests.size(), 1u);
  const SaveFileRequest& request = log.saves().requests[0];
  ASSERT_EQ(request.filters.size(), 2u);
  EXPECT_EQ(request.filters[0].description, "テキストファイル (*.txt)");
  EXPECT_EQ(request.filters[0].patterns, "*.txt");
  EXPECT_EQ(request.filters[1].description, "すべてのファイル (*.*)");
  EXPECT_EQ(request.filters[1].patterns, "*.*");
  EXPECT_EQ(request.proposedName, "log.txt");
  EXPECT_EQ(request.defaultExtension, "txt");
  EXPECT_TRUE(request.confirmOverwrite);
  EXPECT_EQ(log.saves().owners[0], &log.window());

  // The box can be up before the bar is hidden, so the bar's going is waited for rather than
  // checked at once.
  EXPECT_TRUE(WaitFor([&] { return !log.fixture().Visible(id::kBusyBar); }));
  EXPECT_TRUE(log.fixture().Visible(id::kStatusLine));
  // The text was consumed by the writing; the buttons stay as they were.
  EXPECT_TRUE(log.window().LogText().empty());
  EXPECT_TRUE(log.fixture().Enabled(id::kLogFetch));
  EXPECT_TRUE(log.fixture().Enabled(id::kLogDelete));
}

struct ReplyCase {
  const char* name;
  // The pieces the reply is sent in. The first case cuts BACKEND after BACK, so the second piece
  // begins with "END\r\n", which must not be taken for the end of the log.
  std::vector<std::string> chunks;
  std::vector<std::string> boxes;
  std::optional<std::string> file;  // nothing: no dialog, no file
};

TEST(LogPanel, RepliesTheSimulatorDoesNotGiveAreCutAndSavedAsTheirLines) {
  // Fixes the offset at +5 for the expected times, which count seconds from 2000/01/01 00:00:00:
  // 86400 is one day, giving 2000/01/02 05:00:00, and 5 gives 05:00:05. The time -1 is read as the
  // unsigned 32-bit 4294967295, which is 2136/02/07 06:28:15 before the offset and 11:28:15 after
  // it. A record is split at its first comma and trimmed, so " 6 , alarm, DO2 " keeps the comma
  // within its text.
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  const std::string address = TestAddress(kLogReplyCases);
  LogWindow log;
  {
    // The simulator serves for connecting alone: its 3 records set the range "0,3" that each later
    // request carries. The block ends its life, which frees the address for the scripted device.
    DevsimRunner device;
    ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
    ASSERT_TRUE(log.InitAndConnect(address));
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
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  int n = 0;
  for (const ReplyCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new peer for each case, gone at the end of the turn: the address is free again for the
    // next one, and Requests() holds this case's request alone.
    vantrel::testing::ScriptedPeer device(address, vantrel::testing::Chunks(c.chunks));
    ASSERT_TRUE(device.Listening());
    // A name of its own for each case, so a file saved by an earlier case cannot be mistaken for
    // this one's.
    const std::string path = PathIn(folder, ("case" + std::to_string(++n) + ".txt").c_str());
    log.saves().answer = path;
    log.fixture().messages().shown.clear();
    // The boxes are cleared for each case but the dialog requests go on counting, so the check
    // below compares with the number before the click.
    const std::size_t dialogsBefore = log.saves().requests.size();

    ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
    EXPECT_EQ(log.Boxes(), c.boxes);
    EXPECT_EQ(device.Requests(), std::vector<std::string>{"LOGGET\r\n0,3\r\nEND\r\n\r\n"});
    EXPECT_EQ(FileBytes(path), c.file);
    EXPECT_EQ(log.saves().requests.size(), dialogsBefore + (c.file ? 1 : 0));
  }
}

TEST(LogPanel, CancelledSaveWritesNothing) {
  const std::string address = TestAddress(kLogSaveCancelled);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  log.saves().answer = std::nullopt;

  log.Click(id::kLogFetch);
  ASSERT_TRUE(WaitFor([&] { return log.saves().requests.size() == 1; }));
  ASSERT_TRUE(WaitFor([&] { return !log.window().Log().FetchRunning(); }));
  // A cancelled save shows no box that would mark its end. After the dialog and the end of the
  // fetch, this gives a stray box or a second dialog time to appear before the checks that there
  // is none.
  QTest::qWait(200);
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{});
  EXPECT_EQ(log.saves().requests.size(), 1u);
  // The cut text stays until the next fetch or layout change empties it.
  EXPECT_FALSE(log.window().LogText().empty());
}

TEST(LogPanel, DeleteAsksFirstAndOnYesEmptiesTheCount) {
  const std::string address = TestAddress(kLogDelete);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address)) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  ASSERT_EQ(log.Text(id::kLogCountText), "ログ数 : 40");
  // Connecting sends requests of its own, so the checks below compare with this number rather than
  // with zero.
  const std::size_t requestsAfterConnect = device.ReceivedTcp().size();

  log.AnswerBoxes(MessageAnswer::kNo);
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogDelete, 1));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{"全てのログを削除しますか？"});
  EXPECT_EQ(log.fixture().messages().shown[0].buttons, MessageButtons::kYesNo);
  EXPECT_EQ(device.ReceivedTcp().size(), requestsAfterConnect);
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(log.Text(id::kLogFetchCount), "40");

  log.AnswerBoxes(MessageAnswer::kYes);
  // The second box is the confirmation of this click, the first being the one answered No. The
  // request and the new count are checked without a further wait, so the test relies on the delete
  // being done by then.
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogDelete, 2));
  std::vector<std::string> received = device.ReceivedTcp();
  ASSERT_EQ(received.size(), requestsAfterConnect + 1);
  EXPECT_EQ(received.back(), "LOGDEL\r\nEND\r\n");
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 0");
  EXPECT_EQ(log.Text(id::kLogOffset), "0");
  EXPECT_EQ(log.Text(id::kLogFetchCount), "0");
  EXPECT_TRUE(log.fixture().Enabled(id::kLogFetch));
  EXPECT_TRUE(log.fixture().Enabled(id::kLogDelete));
  // The device is a separate process that prints in its own time, hence a wait.
  EXPECT_TRUE(device.WaitForStdout("log deleted"));

  // A fetch now has nothing to ask for and sends nothing.
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 3));
  // Third box after the two confirmations. The buttons stayed enabled at a count of 0, so the
  // click gets as far as this refusal, which comes before anything is sent or a save dialog opens.
  EXPECT_EQ(log.Boxes().back(), "取得するログがありません。");
  EXPECT_EQ(device.ReceivedTcp().size(), requestsAfterConnect + 1);
  EXPECT_TRUE(log.saves().requests.empty());
}

TEST(LogPanel, FailingFetchShowsTheFailureAndNoDialog) {
  const std::string address = TestAddress(kLogFetchFails);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  device.Stop();  // the device goes away: the fetch's connect is refused

  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{"接続エラー : 10061"});
  EXPECT_TRUE(log.saves().requests.empty());
  EXPECT_TRUE(WaitFor([&] { return !log.fixture().Visible(id::kBusyBar); }));
  // The failed fetch is over: the next click fetches again (and fails again)
  // rather than being refused as still running.
  ASSERT_TRUE(WaitFor([&] { return !log.window().Log().FetchRunning(); }));
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 2));
  EXPECT_EQ(log.Boxes().back(), "接続エラー : 10061");
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 40");
}

TEST(LogPanel, SaveToAFolderThatCannotTakeTheFileSaysWhy) {
  const std::string address = TestAddress(kLogSaveTargetUnwritable);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "3"})) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // A plain file used as a folder in one target's path, which has to give a different reason from
  // a folder that is missing.
  WriteFile(PathIn(folder, "plain-file"), "not a folder");
  const std::string readOnly = PathIn(folder, "read-only");
  // Mode 0555 lets the folder be listed and entered but not written to.
  ASSERT_EQ(::mkdir(readOnly.c_str(), 0555), 0);

  struct Target {
    std::string path;
    const char* reason;
  };
  std::vector<Target> targets = {
      {PathIn(folder, "missing/log.txt"), "保存先のフォルダーが見つかりません。"},
      {PathIn(folder, "plain-file/log.txt"),
       "保存先のパスにフォルダーではないものが含まれています。"},
  };
  // The superuser may write into any folder.
  if (::geteuid() != 0) {
    targets.push_back({readOnly + "/log.txt", "アクセスが拒否されました。"});
  }
  for (const Target& target : targets) {
    SCOPED_TRACE(target.path);
    // Cleared for each target, so that the wait for one box cannot be met by the box of the target
    // before.
    log.fixture().messages().shown.clear();
    log.saves().answer = target.path;
    ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
    const std::vector<std::string> boxes = log.Boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0], std::string(kSaveFailed) + "\r\n" + target.path + "\r\n" + target.reason);
    EXPECT_FALSE(FileBytes(target.path));
  }
  // The missing folder was not created for the save either. This lists the top folder alone; what
  // is inside the others is covered by the check of each target path.
  EXPECT_EQ(FolderEntries(folder), (std::vector<std::string>{"plain-file", "read-only"}));
}

// Limits the size of any file this process writes, for one test. The
// simulated device runs in a process of its own and keeps writing its record.
class ScopedFileSizeLimit {
 public:
  // A limit is inherited by processes started while it holds, so a device that must write freely
  // has to be started before this object is made.
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    ok_ = ::getrlimit(RLIMIT_FSIZE, &previous_) == 0;
    // By default this signal ends the process at the first write beyond the limit.
    previousSignal_ = std::signal(SIGXFSZ, SIG_IGN);  // a write fails with EFBIG instead
    rlimit limit = previous_;
    // Only the soft limit is lowered. The hard limit stays as it was, since an ordinary process
    // could not raise it again in the destructor.
    limit.rlim_cur = bytes;
    ok_ = ok_ && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
  }
  ~ScopedFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    // Restored after the limit is lifted: the other way round, a write in between could still meet
    // the limit and end the process.
    std::signal(SIGXFSZ, previousSignal_);
  }
  bool ok() const { return ok_; }

 private:
  rlimit previous_{};
  void (*previousSignal_)(int) = nullptr;
  bool ok_ = false;
};

TEST(LogPanel, SaveThatFailsPartWayKeepsTheOldFile) {
  const std::string address = TestAddress(kLogSaveFailsPartWay);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, {"--log-records", "500"})) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  const std::string old = "2024/03/01 00:00:00 the only copy of an older log\r\n";
  WriteFile(path, old);
  log.saves().answer = path;

  {
    // 500 lines are about 14 KB; the file may grow to 4 KB.
    ScopedFileSizeLimit limit(4096);
    // At about 30 bytes a line, 4096 bytes are reached after some 137 of the 500 lines, so the
    // save fails well into its writing and not at opening the file.
    ASSERT_TRUE(limit.ok());
    ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
  }
  // The checks come after the block because the limit holds for the whole process, the test's own
  // output to a file included.
  const std::vector<std::string> boxes = log.Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0], std::string(kSaveFailed) + "\r\n" + path + "\r\nファイルが大きすぎます。");
  // A save written straight over the old file would have left its first 4096 bytes here. The
  // folder check that follows shows that no partly written file stays beside it.
  EXPECT_EQ(FileBytes(path), old);
  EXPECT_EQ(FolderEntries(folder), std::vector<std::string>{"log.txt"});
}

TEST(LogPanel, FailedDeleteKeepsTheCount) {
  const std::string address = TestAddress(kLogDeleteFails);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address)) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  device.Stop();

  log.AnswerBoxes(MessageAnswer::kYes);
  // Two boxes from one click: the confirmation, then the failure of the delete.
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogDelete, 2));
  EXPECT_EQ(log.Boxes(),
            (std::vector<std::string>{"全てのログを削除しますか？", "接続エラー : 10061"}));
  // The records are still on the device: the count and the range stay.
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 40");
  EXPECT_EQ(log.Text(id::kLogOffset), "0");
  EXPECT_EQ(log.Text(id::kLogFetchCount), "40");
  EXPECT_TRUE(log.fixture().Enabled(id::kLogFetch));
  EXPECT_TRUE(log.fixture().Enabled(id::kLogDelete));
}

// A log that takes a second or two to arrive: 100 to 200 records in pieces
// of 40 bytes, 20 ms apart.
std::vector<std::string> SlowLog(int records) {
  // 40 bytes each 20 ms is about 2000 bytes a second. The tests act while the fetch runs, so the
  // log has to outlast their clicks; fewer records or larger pieces shorten that time.
  return {"--log-records", std::to_string(records), "--chunk", "40", "--trickle", "20"};
}

// Tells that a fetch has reached the device, whatever range it asks for. It reads the device's
// record of requests, so the tests that use it start the device with StartRecorded.
bool LogGetReceived(const DevsimRunner& device) {
  for (const std::string& request : device.ReceivedTcp()) {
    if (request.starts_with("LOGGET")) {
      return true;
    }
  }
  return false;
}

// Counts line ends, so a last line without "\n" would not count. A missing file gives 0, like an
// empty one.
std::size_t LineCount(const std::optional<std::string>& bytes) {
  return bytes ? static_cast<std::size_t>(std::count(bytes->begin(), bytes->end(), '\n')) : 0;
}

TEST(LogPanel, FileTakesTheOffsetAtSavingNotAtFetching) {
  vantrel::testing::ScopedTimeZone zone("Asia/Kolkata");
  const std::string address = TestAddress(kLogOffsetAtSaving);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  ASSERT_EQ(log.Text(id::kOffset), "+5");
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  log.saves().answer = path;

  log.Click(id::kLogFetch);
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  // While the records arrive the operator sets the offset to -3 and leaves
  // the edit.
  QtDialogOf(log.window()).activateWindow();
  // Qt gives a widget its focus events only in an active window, and the new offset is taken when
  // the edit loses the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&QtDialogOf(log.window())));
  auto* offset = WidgetOf<QLineEdit>(log.fixture(), id::kOffset);
  offset->setFocus(Qt::TabFocusReason);
  offset->setText("-3");
  QtDialogOf(log.window()).Control(id::kConnect)->setFocus(Qt::TabFocusReason);
  // Setting the text alone is not what the test relies on: the offset is checked after the focus
  // has moved to the connect button.
  ASSERT_EQ(log.window().OffsetHours(), -3);
  // The test would prove nothing if the fetch were already over here, as the file could then have
  // been saved with the old offset.
  ASSERT_TRUE(log.window().Log().FetchRunning());

  ASSERT_TRUE(log.WaitForBoxes(1));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{kSaved});
  const std::optional<std::string> bytes = FileBytes(path);
  EXPECT_EQ(LineCount(bytes), 100u);
  // With -3 the first record's 2024/04/01 00:00:00 becomes 21:00:00 of the day before; the +5 in
  // force when the fetch began would have given 05:00:00.
  EXPECT_TRUE(bytes && bytes->starts_with("2024/03/31 21:00:00 DI1 ON\r\n"
                                          "2024/03/31 21:01:00 DO2 OFF\r\n"
                                          "2024/03/31 21:02:00 PING1 NG\r\n"))
      << bytes.value_or("(no file)").substr(0, 120);
}

TEST(LogPanel, WhileAFetchRunsNeitherAFetchNorADeleteStarts) {
  const std::string address = TestAddress(kLogOneFetchAtATime);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const std::string path = PathIn(folder, "log.txt");
  log.saves().answer = path;
  log.AnswerBoxes(MessageAnswer::kYes);  // a delete would be confirmed

  log.Click(id::kLogFetch);
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  EXPECT_TRUE(log.window().Log().FetchRunning());
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 1));
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogDelete, 2));
  // Both clicks get the same refusal, and the delete gets it in place of its question, so the Yes
  // set above is never put to use for a delete.
  EXPECT_EQ(log.Boxes(), (std::vector<std::string>{kLogFetchRunningText, kLogFetchRunningText}));

  // The third box belongs to the first fetch, which the refused clicks have left to finish and
  // save its 100 lines.
  ASSERT_TRUE(log.WaitForBoxes(3));
  EXPECT_EQ(log.Boxes().back(), kSaved);
  const std::vector<std::string> received = device.ReceivedTcp();
  EXPECT_EQ(Count(received, "LOGGET\r\n0,100\r\nEND\r\n\r\n"), 1);
  EXPECT_EQ(Count(received, "LOGDEL\r\nEND\r\n"), 0);
  EXPECT_EQ(log.saves().requests.size(), 1u);
  EXPECT_EQ(LineCount(FileBytes(path)), 100u);
  EXPECT_EQ(log.Text(id::kLogCountText), "ログ数 : 100");
  EXPECT_FALSE(log.window().Log().FetchRunning());
}

TEST(LogPanel, DisconnectEndsARunningFetchWithoutASave) {
  const std::string address = TestAddress(kLogDisconnectDuringFetch);
  DevsimRunner device;
  ASSERT_TRUE(device.StartRecorded(address, SlowLog(100))) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  log.saves().answer = PathIn(folder, "log.txt");

  log.Click(id::kLogFetch);
  ASSERT_TRUE(WaitFor([&] { return LogGetReceived(device); }));
  log.fixture().ClickConnect();  // disconnect
  EXPECT_FALSE(log.window().IsConnected());
  ASSERT_TRUE(log.WaitForBoxes(1));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{"通信エラー : 10060"});
  EXPECT_TRUE(log.saves().requests.empty());
  // A fetch clicked while the ended one still counted as running would be refused, so its end is
  // awaited before connecting again.
  ASSERT_TRUE(WaitFor([&] { return !log.window().Log().FetchRunning(); }));

  // Connected again, the log is fetched and saved whole.
  ASSERT_TRUE(log.fixture().ConnectTo(address));
  ASSERT_TRUE(log.ClickAndWaitForBoxes(id::kLogFetch, 2));
  EXPECT_EQ(log.Boxes().back(), kSaved);
  EXPECT_EQ(LineCount(FileBytes(*log.saves().answer)), 100u);
}

TEST(LogPanel, BusyBarShowsTheRecordsReceivedDuringAFetchThenItsMarqueeAgain) {
  const std::string address = TestAddress(kLogFetchProgress);
  DevsimRunner device;
  ASSERT_TRUE(device.Start(address, SlowLog(200))) << device.failure();
  LogWindow log;
  ASSERT_TRUE(log.InitAndConnect(address));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  log.saves().answer = PathIn(folder, "log.txt");
  // Taken once and read through the whole test: the same bar serves the fetch's progress and, at
  // the end, the marquee.
  auto* bar = WidgetOf<QProgressBar>(log.fixture(), id::kBusyBar);

  log.Click(id::kLogFetch);
  // Watches the bar until the save: the values it shows, and a picture of
  // the window halfway.
  std::vector<int> values;
  std::string textHalfway;
  const QString picturePath =
      QDir(VANTREL_UI_TEST_OUTPUT_DIR).filePath("vantrel_window_log_progress.png");
  ASSERT_TRUE(WaitFor(
      [&] {
        // A maximum of 0 is the marquee, which has no progress to note. The checks in here are
        // EXPECTs because an ASSERT returns without a value and cannot stand in a function that
        // returns bool.
        if (bar->isVisible() && bar->maximum() != 0) {
          EXPECT_EQ(bar->minimum(), 0);
          EXPECT_EQ(bar->maximum(), 200);
          // Notes a value only when it differs from the last one, so `values` counts the changes
          // seen and not the turns of the wait.
          if (values.empty() || values.back() != bar->value()) {
            values.push_back(bar->value());
          }
          // A wide band around 100, since the bar moves on by several records at a time and could
          // step over a narrow one. The text being set keeps it to one picture.
          if (textHalfway.empty() && bar->value() >= 60 && bar->value() <= 140) {
            textHalfway = bar->text().toStdString();
            EXPECT_TRUE(QtDialogOf(log.window()).grab().toImage().save(picturePath, "PNG"));
          }
        }
        // Any box ends the watch, a failure's too, so a failed fetch does not run into the 30
        // seconds; the check after it tells which box it was.
        return !log.fixture().messages().shown.empty();
      },
      30000));
  EXPECT_EQ(log.Boxes(), std::vector<std::string>{kSaved});
  std::printf("window picture: %s\n", picturePath.toStdString().c_str());

  // A few updates a second over the fetch's second or two, only forward.
  EXPECT_GE(values.size(), 4u);
  EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
  EXPECT_FALSE(textHalfway.empty());
  EXPECT_TRUE(textHalfway.ends_with(" / 200 件")) << textHalfway;
  EXPECT_EQ(LineCount(FileBytes(*log.saves().answer)), 200u);

  // Done: the bar goes, its timer stops, and other busy work gets the marquee.
  EXPECT_TRUE(WaitFor([&] { return !bar->isVisible(); }));
  EXPECT_FALSE(log.window().HasTimer(kLogProgressTimer));
  log.window().Post(BusyBegin{});
  ASSERT_TRUE(WaitFor([&] { return bar->isVisible(); }));
  // Three periods of the progress timer: if it were still running, it would have had time to give
  // the bar a range again.
  QTest::qWait(3 * kLogProgressPeriodMs);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 0);
}

}  // namespace
}  // namespace vantrel::ui
