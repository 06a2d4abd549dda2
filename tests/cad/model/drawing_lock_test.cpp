// Tests of two processes on one drawing: the one that opened it first holds
// its index file's lock and writes; the second is told who holds it and
// opens it only to read, and nothing it does reaches the files. The saved
// lines are counted from outside, in the files. Also: a pair opened and
// closed unchanged keeps its header as it stands.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_answers.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <csignal>
#include <cstdio>
#include <chrono>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using talvo_test::Bytes;
using talvo_test::readBytes;

constexpr long kHeaderBytes = 55;
constexpr long kRecordBytes = 23;

std::string userName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : std::to_string(::geteuid());
}

// A process of its own that runs one step at a time on the parent's word
// and answers each with a line ("ok" or what went wrong).
class StepProcess {
 public:
  using Step = std::function<std::string(int)>;
  explicit StepProcess(const Step& step) {
    int toChild[2], toParent[2];
    if (::pipe(toChild) != 0 || ::pipe(toParent) != 0) return;
    std::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(toChild[1]);
      ::close(toParent[0]);
      char number = 0;
      while (::read(toChild[0], &number, 1) == 1) {
        const std::string answer = step(number) + "\n";
        if (::write(toParent[1], answer.data(), answer.size()) < 0) break;
      }
      ::_exit(0);
    }
    ::close(toChild[0]);
    ::close(toParent[1]);
    command_ = toChild[1];
    answer_ = toParent[0];
  }
  ~StepProcess() {
    if (command_ >= 0) ::close(command_);
    if (answer_ >= 0) ::close(answer_);
    if (pid_ > 0) {
      int status = 0;
      if (!talvo_test::waitForChild(pid_, &status, talvo_test::scaledMilliseconds(10000))) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
      }
    }
  }
  StepProcess(const StepProcess&) = delete;
  StepProcess& operator=(const StepProcess&) = delete;

  bool started() const { return pid_ > 0 && command_ >= 0; }
  // Runs step `number` in the process; its answer, or why none came within
  // the bound.
  std::string run(int number, const std::string& what) {
    const char byte = static_cast<char>(number);
    if (::write(command_, &byte, 1) != 1) return what + ": the process is gone";
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() +
                          talvo_test::scaled(std::chrono::milliseconds(20000));
    char c = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      pollfd ready{answer_, POLLIN, 0};
      if (::poll(&ready, 1, 100) <= 0) continue;
      if (::read(answer_, &c, 1) != 1) return what + ": the process ended";
      if (c == '\n') return line;
      line += c;
    }
    return what + ": no answer within the bound";
  }

 private:
  pid_t pid_ = -1;
  int command_ = -1;
  int answer_ = -1;
};

class DrawingLock : public talvo_test::DrawingTest {};

// Appends `count` lines x = first, first + 1, ... and saves (header and
// every page written back); "ok" or what failed.
std::string appendAndSave(long first, long count) {
  for (long i = first; i < first + count; ++i) {
    const float x = static_cast<float>(i);
    if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") != i + 1)
      return "line " + std::to_string(i) + " not appended";
  }
  putindexheader();
  vdisk_fflushall();
  return "ok";
}

// Every line 1..count in the files as appended (x = n - 1), the index
// holding exactly `count` records and the header's lengths the files'.
void expectSavedLines(const std::string& dir, const std::string& name, long count) {
  const Bytes index = readBytes(dir + "/" + name + ".iii");
  const Bytes data = readBytes(dir + "/" + name + ".ddd");
  ASSERT_GE(index.size(), static_cast<std::size_t>(kHeaderBytes));
  EXPECT_EQ((static_cast<long>(index.size()) - kHeaderBytes) / kRecordBytes, count);
  const talvo_test::FixtureHeader header = talvo_test::parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  long damaged = 0;
  for (long n = 1; n <= count; ++n) {
    if (talvo_test::fixtureRecordPosition(n) + kRecordBytes > index.size()) {
      ++damaged;
      continue;
    }
    const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    if (r.dataOffset <= 0 || static_cast<std::size_t>(r.dataOffset) + r.dataLength > data.size()) {
      ++damaged;
      continue;
    }
    const talvo_test::FixtureLine line =
        talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
    if (line.start[0] != static_cast<float>(n - 1) || line.end[1] != 1.0f) ++damaged;
  }
  EXPECT_EQ(damaged, 0) << "of " << count << " saved lines";
}

TEST_F(DrawingLock, SecondOpenerReadsOnlyAndTheWritersSavedLinesStay) {
  const std::string base = dir_ + "/gemeinsam";
  constexpr long kRounds = 10;
  constexpr long kBeforeRead = 100;
  constexpr long kWhileRead = 50;
  long appended = 0;
  // The writer: step 0 opens, 1 appends and saves, 2 closes.
  StepProcess writer([&](int step) -> std::string {
    switch (step) {
      case 0:
        if (!opencadfile(nullptr, dir_.c_str(), "gemeinsam")) return "writer: not opened";
        cadfile2z();
        return cadfileReadOnly(talvosys.indexHandle) ? "writer: read-only" : "ok";
      case 1: {
        const long count = appended % (kBeforeRead + kWhileRead) == 0 ? kBeforeRead : kWhileRead;
        const std::string result = appendAndSave(appended, count);
        appended += count;
        return result;
      }
      default:
        closecadfile();
        return "ok";
    }
  });
  // The reader: step 0 opens (answering "Ja" to the question), 1 reads
  // every record and closes.
  StepProcess reader([&](int step) -> std::string {
    if (step == 0) {
      const std::size_t mark = talvo_test::traceMark();
      qm_QueueAnswer(-1);
      if (!opencadfile(nullptr, dir_.c_str(), "gemeinsam")) return "reader: not opened";
      cadfile2z();
      const std::string said = talvo_test::traceSince(mark);
      const std::string question = "Die Zeichnung " + base + " wird von " + userName() +
                                   " bearbeitet. Wollen Sie sie nur zum Lesen öffnen?";
      if (!talvo_test::contains(said, question)) return "reader: no question naming the holder: " + said;
      if (!cadfileReadOnly(talvosys.indexHandle)) return "reader: opened for writing";
      // What the reader tries to add is refused, and told once.
      if (functionaddnewline_lng(9, 9, 9, 9, 9, 9, 1, "black", "", 1, 1, 1, "") != 0)
        return "reader: a line was taken";
      reportRefusedEntities(nullptr);
      if (!talvo_test::contains(talvo_test::traceSince(mark),
                                "Die Zeichnung " + base +
                                    " ist nur zum Lesen geöffnet. Nicht gespeichert: 1 Linie."))
        return "reader: refusal not told";
      return "ok";
    }
    for (long n = 1; n <= functiongetmaxrecords_lng(); ++n) functionreadindex_short(&n);
    putindexheader();
    closecadfile();
    return "ok";
  });
  ASSERT_TRUE(writer.started());
  ASSERT_TRUE(reader.started());

  ASSERT_EQ(writer.run(0, "writer opens"), "ok");
  for (long round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    ASSERT_EQ(writer.run(1, "writer appends before the read"), "ok");
    ASSERT_EQ(reader.run(0, "reader opens"), "ok");
    ASSERT_EQ(writer.run(1, "writer appends while the drawing is read"), "ok");
    ASSERT_EQ(reader.run(1, "reader reads and closes"), "ok");
  }
  ASSERT_EQ(writer.run(2, "writer closes"), "ok");
  expectSavedLines(dir_, "gemeinsam", kRounds * (kBeforeRead + kWhileRead));
}

TEST_F(DrawingLock, SecondOpenerWhoDeclinesOpensNothing) {
  StepProcess writer([&](int step) -> std::string {
    if (step != 0) {
      closecadfile();
      return "ok";
    }
    if (!opencadfile(nullptr, dir_.c_str(), "plan")) return "writer: not opened";
    cadfile2z();
    return appendAndSave(0, 10);
  });
  ASSERT_TRUE(writer.started());
  ASSERT_EQ(writer.run(0, "writer opens and saves ten lines"), "ok");
  const Bytes index = readBytes(dir_ + "/plan.iii");
  qm_QueueAnswer(0);  // "Nein"
  EXPECT_FALSE(opencadfile(nullptr, dir_.c_str(), "plan"));
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
  EXPECT_EQ(readBytes(dir_ + "/plan.iii"), index);
  ASSERT_EQ(writer.run(1, "writer closes"), "ok");
  // Once it is closed, the drawing opens for writing again.
  ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "plan"));
  EXPECT_FALSE(cadfileReadOnly(talvosys.indexHandle));
  EXPECT_EQ(functiongetmaxrecords_lng(), 10);
  closecadfile();
  expectSavedLines(dir_, "plan", 10);
}

// Pairs whose header does not tell the files' lengths: opening and
// closing them without a change leaves every byte as it was.
TEST_F(DrawingLock, PairOpenedAndClosedUnchangedKeepsItsHeader) {
  struct Case {
    const char* what;
    std::int32_t indexShift;
    std::int32_t dataShift;
  };
  const Case cases[] = {
      {"header lengths short of the files", -23, -71},
      {"header lengths past the files", 46, 142},
      {"only the data length off", 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    talvo_test::FixtureDrawing drawing;
    for (int i = 0; i < 3; ++i) drawing.addLine(talvo_test::lineFrom(i, 0, i, 1));
    drawing.header.indexLength = static_cast<std::int32_t>(drawing.indexImage().size()) + c.indexShift;
    drawing.header.dataLength = static_cast<std::int32_t>(drawing.dataImage().size()) + c.dataShift;
    drawing.write(dir_, "kaputt");
    const Bytes index = readBytes(dir_ + "/kaputt.iii");
    const Bytes data = readBytes(dir_ + "/kaputt.ddd");
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "kaputt"));
    cadfile2z();
    EXPECT_EQ(functiongetmaxrecords_lng(), 3);
    closecadfile();
    EXPECT_EQ(readBytes(dir_ + "/kaputt.iii"), index);
    EXPECT_EQ(readBytes(dir_ + "/kaputt.ddd"), data);
  }
}

}  // namespace
