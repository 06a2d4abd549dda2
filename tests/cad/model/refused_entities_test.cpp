// Tests of appending to a drawing on a disk that fills up: the writers give
// a record number only to entities the disk holds (where the file system
// has no fallocate, the room is zeros written past the drawing's bytes in
// its own files), the user hears once per command which entities were not
// saved (no window per refused write-back), a new drawing whose header the
// disk refuses is refused whole, and the drawing saved so far stays whole,
// counted from outside.
#include "drawing_fixture.h"
#include "drawing_test.h"
#include "name_changes.h"
#include "file_locks.h"
#include "no_fallocate.h"
#include "small_disk.h"
#include "talvo_test.h"

#include "drawing_files.h"
#include "entity_writers.h"
#include "qm_system.h"
#include "qm_vdisk.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using talvo_test::Bytes;
using talvo_test::readBytes;

constexpr long kEmptyIndexBytes = 55;
constexpr long kIndexRecordBytes = 23;

class RefusedEntities : public talvo_test::DrawingTest {
 protected:
  // Fifty commands of a hundred lines and an arc each into a drawing on
  // the disk until it is full; then what is on disk, counted from outside.
  void fillTheDiskCommandByCommand(const talvo_test::SmallDisk& disk);
};

TEST_F(RefusedEntities, FullDiskGivesNoNumberForLostLinesAndOneMessagePerCommand) {
  talvo_test::SmallDisk disk(192 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  fillTheDiskCommandByCommand(disk);
}

// The same where the file system cannot reserve room (ext2, older NFS):
// the room is taken as zeros past the bytes in the drawing's own files.
TEST_F(RefusedEntities, FullDiskWithoutFallocateGivesNoNumberForLostLinesEither) {
  talvo_test::SmallDisk disk(192 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  TALVO_REQUIRE_NO_FALLOCATE();
  fillTheDiskCommandByCommand(disk);
}

void RefusedEntities::fillTheDiskCommandByCommand(const talvo_test::SmallDisk& disk) {
  const std::string base = disk.path() + "/Grundriß Süd";
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), "Grundriß Süd"));
  cadfile2z();
  const std::size_t mark = talvo_test::traceMark();
  // Fifty commands of a hundred lines and an arc each, saved after each.
  std::vector<float> stored;  // x of each line given a record number
  long arcsStored = 0;
  int refusingCommands = 0;
  std::string firstRefusal;
  for (int command = 0; command < 50; ++command) {
    long refusedLines = 0;
    for (int i = 0; i < 100; ++i) {
      const float x = static_cast<float>(command * 100 + i);
      const std::int32_t n =
          functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "nr=1;");
      if (n == 0) {
        ++refusedLines;
        continue;
      }
      stored.push_back(x);
      ASSERT_EQ(n, static_cast<std::int32_t>(stored.size() + arcsStored)) << "line " << x;
    }
    const std::int32_t arc = addnewarc(0, 0, 0, 1, 90, 0, 0, 1, 1, 0, 0, 1, 1, "red", "", 1, 1,
                                       1, "");
    if (arc != 0) ++arcsStored;
    if (refusedLines > 0 || arc == 0) {
      ++refusingCommands;
      if (firstRefusal.empty())
        firstRefusal = std::to_string(refusedLines) + (refusedLines == 1 ? " Linie" : " Linien") +
                       (arc == 0 ? ", 1 Bogen" : "");
    }
    EXPECT_EQ(refusedEntityCount(), refusedLines + (arc == 0 ? 1 : 0));
    reportRefusedEntities(nullptr);
    putindexheader();
    vdisk_fflushall();
  }
  closecadfile();
  const std::string said = talvo_test::traceSince(mark);
  ASSERT_GT(refusingCommands, 0) << "the disk never filled";
  ASSERT_GT(stored.size(), 100u);
  EXPECT_EQ(talvo_test::occurrences(said, "Auf der Festplatte der Zeichnung " + base +
                                              " ist kein Platz mehr."),
            static_cast<std::size_t>(refusingCommands))
      << said;
  EXPECT_TRUE(talvo_test::contains(said, "Nicht gespeichert: " + firstRefusal + ". Die bisher "
                                         "gespeicherte Zeichnung bleibt unverändert."))
      << said;
  EXPECT_EQ(talvo_test::occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 0u)
      << said;

  // From outside: every numbered entity, in order, and nothing else.
  const Bytes index = readBytes(base + ".iii");
  const Bytes data = readBytes(base + ".ddd");
  const long records = (static_cast<long>(index.size()) - kEmptyIndexBytes) / kIndexRecordBytes;
  EXPECT_EQ(records, static_cast<long>(stored.size()) + arcsStored);
  const talvo_test::FixtureHeader header = talvo_test::parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  std::size_t line = 0;
  for (long n = 1; n <= records; ++n) {
    const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    ASSERT_LE(static_cast<std::size_t>(r.dataOffset) + r.dataLength, data.size()) << n;
    if (r.geometryKind != 1) continue;
    ASSERT_LT(line, stored.size());
    EXPECT_EQ(talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)).start[0],
              stored[line++])
        << "record " << n;
  }
  EXPECT_EQ(line, stored.size());
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), "Grundriß Süd"));
  EXPECT_EQ(functiongetmaxrecords_lng(), records);
  closecadfile();
}

// The message of a new drawing whose header the disk refuses, as its
// window reaches the trace (start mode 3).
std::string refusedCreation(const std::string& base) {
  return "Warnung:[Auf der Festplatte der Zeichnung " + base +
         " ist kein Platz mehr. Die Zeichnung wird nicht angelegt.]";
}

// Whether `said` (the trace, which another program may share) tells a
// refused creation of `base` in one window, with no other window about the
// drawing and none naming one of its files (a refused write).
bool toldRefusedCreationOnce(const std::string& said, const std::string& base) {
  return talvo_test::occurrences(said, refusedCreation(base)) == 1 &&
         talvo_test::occurrences(said, "Warnung:[Auf der Festplatte der Zeichnung " + base + " ") ==
             1 &&
         talvo_test::occurrences(said, base + ".") == 0;
}

// How a child ends whose new drawing was refused at its creation, told
// once, with no window of a refused write-back.
constexpr int kCreationRefused = 10;
constexpr int kCreationRefusedOtherwise = 11;

// In a child: the drawing `name` in `folder` opened (created where it is
// new); where the open refuses it, the child ends with kCreationRefused when
// the user was told as a refused creation is told (else
// kCreationRefusedOtherwise), with 4 when the open refused it otherwise.
void openOrEndTheChild(const std::string& folder, const std::string& name) {
  const std::size_t mark = talvo_test::traceMark();
  if (opencadfile(nullptr, folder.c_str(), name.c_str())) return;
  const std::string said = talvo_test::traceSince(mark);
  if (talvo_test::occurrences(said, "Die Zeichnung wird nicht angelegt.") == 0) _exit(4);
  std::fflush(nullptr);
  _exit(toldRefusedCreationOnce(said, folder + "/" + name) ? kCreationRefused
                                                            : kCreationRefusedOtherwise);
}

// A drawing of its own appended to in a forked child, as another program
// would: `commands` commands of `lines` lines each, each told and flushed
// as the dispatch does, in pages of the program's size, where the file
// system has no fallocate. The x of every line given a number goes to a
// file outside the disk at once, so it is known even when the child ends
// early. The child waits until the pipe `release` ends before it starts.
pid_t appendInAChild(const std::string& folder, const std::string& name, const int release[2],
                     const std::string& numbered, int commands, int lines, float firstX) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(release[1]);
  std::string why;
  if (!talvo_test::refuseFallocate(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    _exit(3);
  }
  char byte = 0;
  while (::read(release[0], &byte, 1) > 0) {
  }
  // The program's own pages: a command's appends reach the disk at its flush.
  talvosys.VirtuellerLinienSpeicher = 200000;
  const int out = ::open(numbered.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0) _exit(4);
  openOrEndTheChild(folder, name);
  cadfile2z();
  for (int command = 0; command < commands; ++command) {
    for (int i = 0; i < lines; ++i) {
      const float x = firstX + static_cast<float>(command * lines + i);
      if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") == 0) continue;
      const std::string text = std::to_string(static_cast<long>(x)) + "\n";
      if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(5);
    }
    reportRefusedEntities(nullptr);
    putindexheader();
    vdisk_fflushall();
  }
  closecadfile();
  std::fflush(nullptr);
  _exit(0);
}

// The x of the lines a program gave a number (one a line in `numbered`)
// against the lines of the drawing at `base`, read from outside: the same,
// in order, with a header that tells the files' lengths. How many.
std::size_t expectEveryNumberedLineStored(const std::string& base, const std::string& numbered) {
  std::vector<long> told;
  std::istringstream lines(talvo_test::readFile(numbered));
  for (long x = 0; lines >> x;) told.push_back(x);
  const Bytes index = readBytes(base + ".iii");
  const Bytes data = readBytes(base + ".ddd");
  EXPECT_GE(index.size(), static_cast<std::size_t>(kEmptyIndexBytes));
  if (index.size() < static_cast<std::size_t>(kEmptyIndexBytes)) return told.size();
  EXPECT_EQ((static_cast<long>(index.size()) - kEmptyIndexBytes) % kIndexRecordBytes, 0);
  const long records = (static_cast<long>(index.size()) - kEmptyIndexBytes) / kIndexRecordBytes;
  const talvo_test::FixtureHeader header = talvo_test::parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  std::vector<long> stored;
  for (long n = 1; n <= records; ++n) {
    const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    if (r.dataOffset <= 0 || static_cast<std::size_t>(r.dataOffset) + r.dataLength > data.size()) {
      ADD_FAILURE() << "record " << n << " points outside the data file";
      break;
    }
    stored.push_back(static_cast<long>(
        talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)).start[0]));
  }
  EXPECT_EQ(stored.size(), told.size());
  EXPECT_TRUE(stored == told) << "the lines on disk are those given a number, in order";
  return told.size();
}

// The names in `folder`.
std::set<std::string> namesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// Whether a byte came on `fd` within `milliseconds` (times the wait factor).
bool heard(int fd, int milliseconds) {
  pollfd wait{fd, POLLIN, 0};
  char byte = 0;
  return ::poll(&wait, 1, talvo_test::scaledMilliseconds(milliseconds)) == 1 &&
         ::read(fd, &byte, 1) == 1;
}

// Fills the disk at `folder` with a file of its own until it takes no more.
void fillUp(const std::string& folder) {
  const int fd = ::open((folder + "/Füllung").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  const std::string block(4096, 'x');
  while (::write(fd, block.data(), block.size()) > 0) {
  }
  while (::write(fd, block.data(), 1) > 0) {
  }
  ::close(fd);
}

// One of two programs of the next test, in a forked child, as another
// program would run where the file system has no fallocate: it opens
// drawing `name` in `folder`, says so (a byte on `said`), and then goes a
// step further each time it is told (a byte on `told`): appends up to
// `lines` lines (the x of each numbered one to `numbered` at once; the
// second program stops at the first refused) and says so; then writes the
// drawing back and closes it.
pid_t appendAtTheWord(const std::string& folder, const std::string& name, bool first,
                      const std::string& numbered, int lines, float firstX, int told[2],
                      int said[2]) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid != 0) return pid;
  ::close(told[1]);
  ::close(said[0]);
  std::string why;
  if (!talvo_test::refuseFallocate(&why)) {
    std::fprintf(stderr, "%s\n", why.c_str());
    _exit(3);
  }
  const auto step = [&] {
    char byte = 0;
    if (::read(told[0], &byte, 1) != 1) _exit(6);
  };
  const auto say = [&] {
    if (::write(said[1], "x", 1) != 1) _exit(7);
  };
  talvosys.VirtuellerLinienSpeicher = 200000;
  const int out = ::open(numbered.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (out < 0 || !opencadfile(nullptr, folder.c_str(), name.c_str())) _exit(4);
  cadfile2z();
  say();
  step();
  for (int i = 0; i < lines; ++i) {
    const float x = firstX + static_cast<float>(i);
    if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") == 0) {
      if (first) _exit(8);
      break;
    }
    const std::string text = std::to_string(static_cast<long>(x)) + "\n";
    if (::write(out, text.data(), text.size()) != static_cast<ssize_t>(text.size())) _exit(5);
  }
  reportRefusedEntities(nullptr);
  say();
  step();
  putindexheader();
  vdisk_fflushall();
  closecadfile();
  std::fflush(nullptr);
  _exit(0);
}

// Two programs append to drawings of their own on one small disk whose file
// system cannot reserve room, and meet at the point where the room of one
// matters to the other: the first numbered its lines, which wait in its
// pages, and the disk is full but for the room it took for them (zeros in
// its own files, seen from outside) when the second asks for room. The
// second cannot take that room, waits for no lock and is refused; the
// first's write-back then needs no block more. So neither ends on the way,
// every line either gave a number is on the disk, counted from outside, and
// nothing but the drawings and the filling is left there.
TEST_F(RefusedEntities, TwoDrawingsAppendingOnOneSmallDiskWithoutFallocateKeepEveryNumberedLine) {
  talvo_test::SmallDisk disk(512 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string names[2] = {"Nord", "Süd"};
  int told[2][2], said[2][2];
  pid_t programs[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_EQ(::pipe2(told[k], O_CLOEXEC), 0);
    ASSERT_EQ(::pipe2(said[k], O_CLOEXEC), 0);
    programs[k] = appendAtTheWord(disk.path(), names[k], k == 0,
                                  talvo_test::workPath(names[k] + ".nummern"), k == 0 ? 500 : 20000,
                                  static_cast<float>(k * 100000), told[k], said[k]);
    ::close(told[k][0]);
    ::close(said[k][1]);
  }
  const auto tell = [&](int k) { ASSERT_EQ(::write(told[k][1], "x", 1), 1); };
  const auto ended = [&](int k, const char* step) {
    int status = 0;
    const bool done = talvo_test::waitForChild(programs[k], &status, 60000);
    if (!done) {
      ::kill(programs[k], SIGKILL);
      ::waitpid(programs[k], &status, 0);
    }
    EXPECT_TRUE(done) << "waited for " << names[k] << " to end " << step;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << names[k] << ": wait status " << status;
  };
  const auto endAll = [&] {
    for (int k = 0; k < 2; ++k) {
      ::kill(programs[k], SIGKILL);
      ::waitpid(programs[k], nullptr, 0);
    }
  };

  for (int k = 0; k < 2; ++k)
    if (!heard(said[k][0], 30000)) {
      endAll();
      FAIL() << names[k] << " did not open its drawing";
    }
  tell(0);
  if (!heard(said[0][0], 60000)) {
    endAll();
    FAIL() << names[0] << " did not append its lines";
  }
  // The first's lines wait in its pages; their room is zeros in its files.
  const std::string first = disk.path() + "/" + names[0];
  EXPECT_GE(std::filesystem::file_size(first + ".ddd"), 500u * 72u) << "no room in the data file";
  EXPECT_GE(std::filesystem::file_size(first + ".iii"),
            static_cast<std::uintmax_t>(kEmptyIndexBytes + 500 * kIndexRecordBytes))
      << "no room in the index file";
  ASSERT_NO_FATAL_FAILURE(fillUp(disk.path()));
  tell(1);
  bool appended = false;
  const auto until = std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::seconds(60));
  while (!appended && std::chrono::steady_clock::now() < until) {
    appended = heard(said[1][0], 5);
    EXPECT_FALSE(talvo_test::waitsForFileLock(programs[1])) << names[1] << " waits for a lock";
  }
  if (!appended) {
    endAll();
    FAIL() << names[1] << " did not append until refused";
  }
  tell(0);
  ended(0, "after its write-back");
  tell(1);
  ended(1, "after the first");

  std::size_t numbered = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    numbered += expectEveryNumberedLineStored(disk.path() + "/" + name,
                                              talvo_test::workPath(name + ".nummern"));
  }
  EXPECT_LT(numbered, 500u + 20000u) << "the disk never filled";
  EXPECT_EQ(namesIn(disk.path()),
            (std::set<std::string>{"Nord.iii", "Nord.ddd", "Süd.iii", "Süd.ddd", "Füllung"}));
}

// Two programs append to drawings of their own on one small disk whose file
// system cannot reserve room, command by command, as they come: the room
// one took is its own, so the other is refused it. Neither ends on the way,
// every line either was given a number is on the disk, counted from outside,
// and nothing but the drawings is left there. A program that comes so late
// that the other filled the disk before its drawing's header was stored is
// refused that drawing at its creation, told once, and leaves nothing.
TEST_F(RefusedEntities, TwoDrawingsAppendingFreelyOnOneSmallDiskWithoutFallocateKeepEveryNumberedLine) {
  talvo_test::SmallDisk disk(384 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  constexpr int kCommands = 6;
  constexpr int kLines = 1000;
  const std::vector<std::string> names = {"Nord", "Süd"};
  int release[2] = {-1, -1};
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  std::vector<pid_t> children;
  for (std::size_t k = 0; k < names.size(); ++k)
    children.push_back(appendInAChild(disk.path(), names[k], release,
                                      talvo_test::workPath(names[k] + ".nummern"), kCommands,
                                      kLines, static_cast<float>(k * 100000)));
  ::close(release[0]);
  ::close(release[1]);
  std::set<std::string> left;
  std::size_t numbered = 0;
  for (std::size_t k = 0; k < children.size(); ++k) {
    SCOPED_TRACE(names[k]);
    int status = 0;
    const bool ended = talvo_test::waitForChild(children[k], &status, 300000);
    if (!ended) {
      ::kill(children[k], SIGKILL);
      ::waitpid(children[k], &status, 0);
    }
    EXPECT_TRUE(ended) << "waited for the program appending to " << names[k] << " to end";
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_TRUE(code == 0 || code == kCreationRefused)
        << "wait status " << status << " (" << kCreationRefusedOtherwise
        << ": a refused creation told otherwise than once)";
    const std::string base = disk.path() + "/" + names[k];
    if (code == kCreationRefused) {
      EXPECT_FALSE(std::filesystem::exists(base + ".iii")) << "left by the refused creation";
      EXPECT_FALSE(std::filesystem::exists(base + ".ddd")) << "left by the refused creation";
      EXPECT_EQ(talvo_test::readFile(talvo_test::workPath(names[k] + ".nummern")), "");
      continue;
    }
    left.insert({names[k] + ".iii", names[k] + ".ddd"});
    numbered += expectEveryNumberedLineStored(base, talvo_test::workPath(names[k] + ".nummern"));
  }
  EXPECT_FALSE(left.empty()) << "both drawings were refused";
  EXPECT_LT(numbered, names.size() * kCommands * kLines) << "the disk never filled";
  EXPECT_EQ(namesIn(disk.path()), left);
}

// A new drawing on a full disk: its header cannot be stored, so it is
// refused at its creation with the one message, no window tells of a
// refused write, and none of its files is left; once there is room the
// same name is created whole (a header of 55 bytes, an empty data file).
void refuseANewDrawingOnAFullDisk() {
  talvo_test::SmallDisk disk(256 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string name = "Neubau „Süd“ › é";
  const std::string base = disk.path() + "/" + name;
  ASSERT_NO_FATAL_FAILURE(fillUp(disk.path()));
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_FALSE(opencadfile(nullptr, disk.path().c_str(), name.c_str()));
  vdisk_fflushall();
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_TRUE(toldRefusedCreationOnce(said, base)) << said;
  EXPECT_EQ(talvosys.indexHandle, nullptr);
  EXPECT_EQ(talvosys.dataHandle, nullptr);
  EXPECT_EQ(namesIn(disk.path()), std::set<std::string>{"Füllung"});

  std::filesystem::remove(disk.path() + "/Füllung");
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), name.c_str()));
  closecadfile();
  const Bytes index = readBytes(base + ".iii");
  ASSERT_EQ(index.size(), static_cast<std::size_t>(kEmptyIndexBytes));
  EXPECT_EQ(talvo_test::parseHeader(index).indexLength, kEmptyIndexBytes);
  EXPECT_EQ(readBytes(base + ".ddd").size(), 0u);
}

TEST_F(RefusedEntities, ANewDrawingOnAFullDiskIsRefusedWithOneMessageAndLeavesNothing) {
  refuseANewDrawingOnAFullDisk();
}

TEST_F(RefusedEntities, ANewDrawingOnAFullDiskWithoutFallocateIsRefusedAndLeavesNothing) {
  TALVO_REQUIRE_NO_FALLOCATE();
  refuseANewDrawingOnAFullDisk();
}

// A program killed where the file system has no fallocate leaves the zeros
// of the room it held in the drawing's files: past the records it wrote
// back after its last header, and past their data. The next open counts
// every record written back and none of the zeros; the next line gets the
// number after the last written one, and the close cuts the files to the
// drawing's bytes.
TEST_F(RefusedEntities, ZerosLeftByAKilledProgramAreNoPartOfTheDrawingAtTheNextOpen) {
  talvo_test::SmallDisk disk(1024 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string base = disk.path() + "/Abbruch";
  const auto child = talvo_test::runInChild([&] {
    std::string why;
    if (!talvo_test::refuseFallocate(&why)) std::_Exit(2);
    if (!opencadfile(nullptr, disk.path().c_str(), "Abbruch")) std::_Exit(3);
    cadfile2z();
    for (int i = 0; i < 300; ++i) {
      const float x = static_cast<float>(i);
      if (functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, "") != i + 1)
        std::_Exit(4);
      if (i == 199) {
        putindexheader();
        vdisk_fflushall();
      }
    }
    vdisk_fflushall();
    ::raise(SIGKILL);
  });
  ASSERT_EQ(child.signal, SIGKILL) << child.err;
  const long records = 300;
  const long indexBytes = kEmptyIndexBytes + records * kIndexRecordBytes;
  {
    const Bytes index = readBytes(base + ".iii");
    ASSERT_GT(static_cast<long>(index.size()), indexBytes) << "no zeros past the records";
    EXPECT_EQ(talvo_test::parseHeader(index).indexLength,
              kEmptyIndexBytes + 200 * kIndexRecordBytes);
  }
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), "Abbruch"));
  cadfile2z();
  EXPECT_EQ(functiongetmaxrecords_lng(), records);
  EXPECT_EQ(functionaddnewline_lng(300, 0, 0, 300, 1, 0, 1, "black", "", 1, 1, 1, ""), 301);
  closecadfile();
  const Bytes index = readBytes(base + ".iii");
  const Bytes data = readBytes(base + ".ddd");
  ASSERT_EQ(static_cast<long>(index.size()), indexBytes + kIndexRecordBytes);
  const talvo_test::FixtureHeader header = talvo_test::parseHeader(index);
  EXPECT_EQ(header.indexLength, static_cast<std::int32_t>(index.size()));
  EXPECT_EQ(header.dataLength, static_cast<std::int32_t>(data.size()));
  // The new line follows the last one written back, with no zeros between:
  // each line takes its 71 bytes and the unused byte before them.
  const talvo_test::FixtureIndexRecord last = talvo_test::parseIndexRecord(index, records + 1);
  EXPECT_EQ(static_cast<std::size_t>(last.dataOffset) + last.dataLength, data.size());
  EXPECT_EQ(data.size(), static_cast<std::size_t>(72 * (records + 1)));
  for (long n = 1; n <= records + 1; ++n) {
    const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
    ASSERT_LE(static_cast<std::size_t>(r.dataOffset) + r.dataLength, data.size()) << n;
    EXPECT_EQ(talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset)).start[0],
              static_cast<float>(n - 1))
        << "record " << n;
  }
}

// Appending where the file system has no fallocate takes no lock another
// user can hold: with the disk's top folder (and the folder of the
// drawing) locked by another process throughout, a program appends its
// commands and closes its drawing without ever waiting for a lock.
TEST_F(RefusedEntities, AppendingWithoutFallocateWaitsForNoLockAnotherProcessHolds) {
  talvo_test::SmallDisk disk(1024 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string folder = disk.path() + "/Projekt";
  std::filesystem::create_directories(folder);
  std::vector<int> held;
  for (const std::string& locked : {disk.path(), folder}) {
    held.push_back(::open(locked.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    ASSERT_GE(held.back(), 0) << locked;
    ASSERT_EQ(::flock(held.back(), LOCK_EX), 0) << locked;
  }
  int release[2] = {-1, -1};
  ASSERT_EQ(::pipe2(release, O_CLOEXEC), 0);
  const std::string numberedFile = talvo_test::workPath("West.nummern");
  const pid_t child = appendInAChild(folder, "West", release, numberedFile, 4, 1000, 0.0f);
  ::close(release[0]);
  ::close(release[1]);
  int status = 0;
  bool ended = false;
  bool waited = false;
  const auto until = std::chrono::steady_clock::now() + talvo_test::scaled(std::chrono::seconds(60));
  while (!ended && std::chrono::steady_clock::now() < until) {
    waited = waited || talvo_test::waitsForFileLock(child);
    ended = talvo_test::waitForChild(child, &status, 5);
  }
  if (!ended) {
    ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
  }
  for (const int fd : held) ::close(fd);
  EXPECT_TRUE(ended) << "waited for the program appending beside the held locks to end";
  EXPECT_FALSE(waited) << "the program waited for a lock";
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "wait status " << status;
  EXPECT_EQ(expectEveryNumberedLineStored(folder + "/West", numberedFile), 4000u);
}

// Closing a drawing gives back the room its appends took ahead: while it is
// open each file holds room beyond its bytes (blocks beyond its end, or
// zeros past its bytes without fallocate); after the close each takes no
// more blocks than its bytes need, and its size is the drawing's length.
void giveBackTheRoomAtTheClose() {
  talvo_test::SmallDisk disk(1024 * 1024);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string base = disk.path() + "/Rest";
  ASSERT_TRUE(opencadfile(nullptr, disk.path().c_str(), "Rest"));
  cadfile2z();
  for (int i = 0; i < 10; ++i) {
    const float x = static_cast<float>(i);
    ASSERT_NE(functionaddnewline_lng(x, 0, 0, x, 1, 0, 1, "black", "", 1, 1, 1, ""), 0);
  }
  putindexheader();
  vdisk_fflushall();
  // Blocks the file takes beyond those its `length` bytes need.
  const auto heldBeyond = [&](const char* extension, long length) {
    struct stat info {};
    EXPECT_EQ(::stat((base + extension).c_str(), &info), 0) << extension;
    const long long used = static_cast<long long>(info.st_blocks) * 512;
    const long long needed = (static_cast<long long>(length) + 4095) / 4096 * 4096;
    return used - needed;
  };
  // The room ahead is held while the drawing is open.
  ASSERT_GE(heldBeyond(".ddd", talvosys.dataLength), 32 * 1024);
  ASSERT_GE(heldBeyond(".iii", talvosys.indexLength), 32 * 1024);
  const long indexLength = talvosys.indexLength;
  const long dataLength = talvosys.dataLength;
  closecadfile();
  EXPECT_LE(heldBeyond(".ddd", dataLength), 0);
  EXPECT_LE(heldBeyond(".iii", indexLength), 0);
  EXPECT_EQ(std::filesystem::file_size(base + ".iii"), static_cast<std::uintmax_t>(indexLength));
  EXPECT_EQ(std::filesystem::file_size(base + ".ddd"), static_cast<std::uintmax_t>(dataLength));
}

TEST_F(RefusedEntities, ClosingADrawingGivesBackTheRoomTakenAhead) { giveBackTheRoomAtTheClose(); }

TEST_F(RefusedEntities, ClosingADrawingWithoutFallocateCutsTheZerosOfItsRoom) {
  TALVO_REQUIRE_NO_FALLOCATE();
  giveBackTheRoomAtTheClose();
}

}  // namespace
