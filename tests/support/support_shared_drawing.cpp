// Two users of one drawing in a test (see shared_drawing.h).
#include "shared_drawing.h"

#include "drawing_fixture.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_vdisk.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace talvo_test {

namespace {

// Sizes behind the line count in expectSavedLines: an index file is one header followed by records
// of equal length. Three records make 55 + 3 * 23 = 124 bytes, and (124 - 55) / 23 gives 3 again.
constexpr long kHeaderBytes = 55;
constexpr long kRecordBytes = 23;

}  // namespace

StepProcess::StepProcess(const Step& step) {
  // A socket pair, not pipes: a write to a process that ended fails instead
  // of raising SIGPIPE.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return;
  // Empties the stdio buffers before the fork: pending output would be copied into the child and
  // could be printed twice.
  std::fflush(nullptr);
  pid_ = ::fork();
  if (pid_ == 0) {
    ::close(ends[0]);
    char number = 0;
    // The child takes one byte per step and answers with one line. The parent's closed end makes
    // read return 0, which ends the loop and the process.
    while (::read(ends[1], &number, 1) == 1) {
      const std::string answer = step(number) + "\n";
      if (::send(ends[1], answer.data(), answer.size(), MSG_NOSIGNAL) < 0) break;
    }
    ::_exit(0);
  }
  ::close(ends[1]);
  if (pid_ > 0) channel_ = ends[0];
  else ::close(ends[0]);
}

StepProcess::~StepProcess() {
  // Has to come before the wait: the child leaves its read loop only once this end is closed.
  if (channel_ >= 0) ::close(channel_);
  if (pid_ <= 0) return;
  int status = 0;
  if (!waitForChild(pid_, &status, 10000)) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, &status, 0);
  }
}

std::string StepProcess::run(int number, const std::string& what) {
  if (!send(number)) return what + ": the process is gone";
  return await(what);
}

bool StepProcess::send(int number) {
  const char byte = static_cast<char>(number);
  return ::send(channel_, &byte, 1, MSG_NOSIGNAL) == 1;
}

// Also true once the process has ended, because poll reports the hang-up; await then tells the two
// cases apart.
bool StepProcess::answered(int milliseconds) const {
  pollfd ready{channel_, POLLIN, 0};
  return ::poll(&ready, 1, milliseconds) > 0;
}

std::string StepProcess::await(const std::string& what) {
  std::string line;
  const auto deadline =
      std::chrono::steady_clock::now() + scaled(std::chrono::milliseconds(20000));
  char c = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    pollfd ready{channel_, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    // Read byte by byte so that nothing behind the line end is taken: a second answer stays in the
    // socket for the next await.
    if (::read(channel_, &c, 1) != 1) return what + ": the process ended";
    if (c == '\n') return line;
    line += c;
  }
  return what + ": no answer within the bound";
}

StepProcess holdingProcess(const std::function<std::string()>& open, long first) {
  return StepProcess([open, appended = first](int step) mutable -> std::string {
    if (step == 0) return open();
    if (step == 1) {
      appended += 100;
      return appendAndSave(appended - 100, 100);
    }
    closecadfile();
    return "ok";
  });
}

std::string userName() {
  const passwd* entry = ::getpwuid(::geteuid());
  return entry != nullptr ? entry->pw_name : std::to_string(::geteuid());
}

ino_t inodeOf(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

std::string appendAndSave(long first, long count) {
  for (long i = first; i < first + count; ++i) {
    const float x = static_cast<float>(i);
    // Line i has to become record i + 1, so the drawing must hold exactly `first` records at the
    // call. The x value i is what expectSavedLines looks for later.
    if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") != i + 1)
      return "line " + std::to_string(i) + " not appended";
  }
  putindexheader();
  vdisk_fflushall();
  return "ok";
}

void expectSavedLines(const std::string& dir, const std::string& name, long count) {
  const Bytes index = readBytes(dir + "/" + name + ".iii");
  const Bytes data = readBytes(dir + "/" + name + ".ddd");
  ASSERT_GE(index.size(), static_cast<std::size_t>(kHeaderBytes));
  // The division drops a partial record at the end; the comparison of both lengths with the header
  // catches a truncated file.
  EXPECT_EQ((static_cast<long>(index.size()) - kHeaderBytes) / kRecordBytes, count);
  const FixtureHeader header = parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  long damaged = 0;
  for (long n = 1; n <= count; ++n) {
    if (fixtureRecordPosition(n) + kRecordBytes > index.size()) {
      ++damaged;
      continue;
    }
    const FixtureIndexRecord r = parseIndexRecord(index, n);
    if (r.dataOffset <= 0 || static_cast<std::size_t>(r.dataOffset) + r.dataLength > data.size()) {
      ++damaged;
      continue;
    }
    const FixtureLine line = parseLine(data, static_cast<std::size_t>(r.dataOffset));
    // Record n was written by appendAndSave with i = n - 1, so record 1 starts at x = 0.
    if (line.start[0] != static_cast<float>(n - 1) || line.end[1] != 1.0f) ++damaged;
  }
  EXPECT_EQ(damaged, 0) << "of " << count << " saved lines gone or damaged";
}

}  // namespace talvo_test
