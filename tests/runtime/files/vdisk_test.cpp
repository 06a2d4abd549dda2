// Tests of the page-buffered file layer on real files: which opens are
// buffered, logical lengths and page changes (also against a model under
// random operations), refusals, line reads and every write-back road.
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "no_fallocate.h"
#include "small_disk.h"
#include "talvo_test.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

using talvo_test::workPath;

namespace {

std::string logText() { return talvo_test::readFile(workPath("talvo.log")); }

using talvo_test::occurrences;

// "f<n>": the name of the n-th test file.
std::string numberedName(std::size_t n) {
  std::string name(1, 'f');
  name += std::to_string(n);
  return name;
}

// Bytes 0, 1, 2, ... (mod 251) so that every position tells its own byte.
std::string numbered(std::size_t length, std::size_t from = 0) {
  std::string bytes(length, '\0');
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<char>((from + i) % 251);
  return bytes;
}

const VdiskSlot& slotOf(FILE* stream) {
  const int index = vdisk_fhandle_finden(stream);
  EXPECT_GE(index, 0);
  return vdisk_fhandles[std::max(index, 0)];
}

class Vdisk : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;  // error windows go to the trace
    ctrace_init("Vdisk-Test", ".", "talvo", 0);
    firstFree = vdisk_fhandle_frei();
  }
  int firstFree = 0;  // slots a test leaves taken are found against this
};

TEST_F(Vdisk, OnlyTheExactUpdateModesAreBuffered) {
  const struct {
    const char* mode;
    bool buffered;
  } cases[] = {
      {"r+b", true}, {"w+b", true}, {"r+", false}, {"rb+", false}, {"w+", false},
      {"wb+", false}, {"r", false}, {"rb", false}, {"wb", false}, {"a+b", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = workPath("mode.dat");
    talvo_test::writeFile(path, numbered(100));
    FILE* f = vdisk_fopen(path.c_str(), c.mode, 64);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(vdisk_fhandle_finden(f) >= 0, c.buffered);
    // Buffered or not, the same calls measure the file.
    const long expected = c.mode[0] == 'w' ? 0 : 100;
    EXPECT_EQ(vdisk_lof(f), expected);
    EXPECT_EQ(vdisk_ftell(f), 0);
    vdisk_fclose(f);
    EXPECT_EQ(vdisk_fhandle_frei(), firstFree);
  }
}

TEST_F(Vdisk, PageLengthZeroOrLessOpensNothingInAnyMode) {
  for (const int pageLength : {0, -5}) {
    for (const char* mode : {"r", "r+b", "w+b", "wb"}) {
      SCOPED_TRACE(std::string(mode) + " " + std::to_string(pageLength));
      const std::string path = workPath(std::string("neu-") + mode + std::to_string(pageLength));
      EXPECT_EQ(vdisk_fopen(path.c_str(), mode, pageLength), nullptr);
      EXPECT_FALSE(talvo_test::fileExists(path));
      EXPECT_EQ(vdisk_fhandle_frei(), firstFree);
      const std::string expected = path + ", filebufffer has length " + std::to_string(pageLength);
      EXPECT_EQ(occurrences(logText(), expected), 1u) << logText();
    }
  }
  EXPECT_NE(logText().find("Programmfehler oder Anwenderfehler"), std::string::npos);
}

TEST_F(Vdisk, MissingFileGivesNullWithoutMessage) {
  const std::string path = workPath("fehlt.dat");
  EXPECT_EQ(vdisk_fopen(path.c_str(), "r+b", 64), nullptr);
  EXPECT_EQ(vdisk_fhandle_frei(), firstFree);
  EXPECT_EQ(logText().find(path), std::string::npos);
}

TEST_F(Vdisk, HundredByteUpdateFileKeepsItsLogicalLength) {
  const std::string path = workPath("hundert.dat");
  talvo_test::writeFile(path, numbered(100));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 32000);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(vdisk_ftell(f), 0);
  EXPECT_EQ(vdisk_lof(f), 100);
  EXPECT_EQ(vdisk_feof(f), 0);

  // Origin 2 counts back from the logical length.
  ASSERT_EQ(vdisk_fseek(f, 10, 2), 0);
  EXPECT_EQ(vdisk_ftell(f), 90);
  EXPECT_EQ(vdisk_fseek(f, 5, 1), 0);
  EXPECT_EQ(vdisk_ftell(f), 95);

  ASSERT_EQ(vdisk_fseek(f, 100, 0), 0);
  EXPECT_EQ(vdisk_feof(f), -1);
  const std::string tail = "0123456789";
  EXPECT_EQ(vdisk_fwrite(tail.data(), 1, 10, f), 10);
  EXPECT_EQ(vdisk_lof(f), 110);
  EXPECT_EQ(vdisk_ftell(f), 110);
  EXPECT_EQ(fs::file_size(path), 100u);

  vdisk_fflush(f);
  EXPECT_EQ(talvo_test::readFile(path), numbered(100) + tail);
  EXPECT_EQ(slotOf(f).dirty, 0);

  char back[10];
  ASSERT_EQ(vdisk_fseek(f, 95, 0), 0);
  EXPECT_EQ(vdisk_fread(back, 1, 10, f), 10);
  EXPECT_EQ(std::string(back, 10), numbered(5, 95) + "01234");
  vdisk_fclose(f);

  // A plain stream keeps the C library's rule: end plus offset.
  FILE* plain = vdisk_fopen(path.c_str(), "rb", 32000);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(vdisk_fseek(plain, 10, 2), 0);
  EXPECT_EQ(vdisk_ftell(plain), 120);
  vdisk_fclose(plain);
}

TEST_F(Vdisk, WriteEndingAtAPageEndChangesPageAtOnce) {
  const std::string path = workPath("seitenende.dat");
  FILE* f = vdisk_fopen(path.c_str(), "w+b", 64);
  ASSERT_NE(f, nullptr);
  const std::string page = numbered(64);
  ASSERT_EQ(vdisk_fwrite(page.data(), 64, 1, f), 1);
  const VdiskSlot& slot = slotOf(f);
  EXPECT_EQ(slot.pageChanges, 1);
  EXPECT_EQ(slot.pageNumber, 1);
  EXPECT_EQ(slot.dirty, 0);
  EXPECT_EQ(talvo_test::readFile(path), page);  // the filled page went back

  ASSERT_EQ(vdisk_fwrite("x", 1, 1, f), 1);
  EXPECT_EQ(slot.dirty, -1);
  EXPECT_EQ(slot.pageChanges, 1);
  EXPECT_EQ(fs::file_size(path), 64u);
  vdisk_fclose(f);
  EXPECT_EQ(talvo_test::readFile(path), page + "x");
}

TEST_F(Vdisk, SlowFileIsTracedOnceAtTheTenthChangeAndAgainAtClose) {
  const std::string slowPath = workPath("langsam.dat");
  const std::string tenPath = workPath("zehn.dat");
  talvo_test::writeFile(slowPath, numbered(200));
  talvo_test::writeFile(tenPath, numbered(200));
  FILE* slow = vdisk_fopen(slowPath.c_str(), "r+b", 16);
  FILE* ten = vdisk_fopen(tenPath.c_str(), "r+b", 16);
  ASSERT_NE(slow, nullptr);
  ASSERT_NE(ten, nullptr);

  // Every target lies in another page than the one before it.
  const long targets[] = {40, 17, 150, 33, 99, 3, 120, 64, 180, 48, 130, 70};
  const std::string slowTrace = "Slow File:[" + slowPath + "] SwapCounter > 10";
  for (int i = 0; i < 12; ++i) {
    ASSERT_EQ(vdisk_fseek(slow, targets[i], 0), 0);
    EXPECT_EQ(slotOf(slow).pageChanges, i + 1);
    EXPECT_EQ(occurrences(logText(), slowTrace), i + 1 >= 10 ? 1u : 0u) << "change " << i + 1;
  }
  for (int i = 0; i < 10; ++i) ASSERT_EQ(vdisk_fseek(ten, targets[i], 0), 0);

  vdisk_fclose(slow);
  vdisk_fclose(ten);
  const std::string log = logText();
  EXPECT_EQ(occurrences(log, "File:[" + slowPath + "] SwapCounter:12 (Seek Min:3 Max:180)"), 1u)
      << log;
  EXPECT_EQ(occurrences(log, "Slow File:[" + tenPath + "] SwapCounter > 10"), 1u);
  EXPECT_EQ(log.find("File:[" + tenPath + "] SwapCounter:"), std::string::npos);
}

TEST_F(Vdisk, SlotsRunOutAtTheTwoHundredFiftySixthOpen) {
  rlimit files{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &files), 0);
  if (files.rlim_cur < 400) {
    TALVO_REQUIRE(files.rlim_max >= 400, "400 file descriptors");
    files.rlim_cur = 400;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &files), 0);
  }
  std::vector<FILE*> open;
  for (int expected = firstFree; expected >= 0; expected = vdisk_fhandle_frei()) {
    FILE* f = vdisk_fopen(workPath(numberedName(open.size())).c_str(), "w+b", 16);
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(vdisk_fhandle_finden(f), expected);
    open.push_back(f);
  }

  const std::string extraPath = workPath("extra");
  FILE* extra = vdisk_fopen(extraPath.c_str(), "w+b", 16);
  ASSERT_NE(extra, nullptr);
  EXPECT_EQ(vdisk_fhandle_finden(extra), -1);
  EXPECT_EQ(occurrences(logText(), "Kein Handle frei für " + extraPath +
                                       " in vdisk_fopen(), Datei wird ungepuffert geöffnet!"),
            1u);
  const std::string text = "unbuffered but working";
  EXPECT_EQ(vdisk_fwrite(text.data(), 1, static_cast<long>(text.size()), extra),
            static_cast<long>(text.size()));
  EXPECT_EQ(vdisk_lof(extra), static_cast<long>(text.size()));
  vdisk_fclose(extra);
  EXPECT_EQ(talvo_test::readFile(extraPath), text);

  // Closing and opening in random order: the stream index agrees with a
  // scan of the table, and an open takes the lowest free slot.
  std::mt19937 random(4711);
  auto checkIndex = [] {
    int lowestFree = -1;
    for (int i = 0; i < VDISK_SLOT_COUNT; ++i) {
      FILE* stream = vdisk_fhandles[i].stream;
      if (stream != nullptr) {
        ASSERT_EQ(vdisk_fhandle_finden(stream), i);
      } else if (lowestFree < 0) {
        lowestFree = i;
      }
    }
    ASSERT_EQ(vdisk_fhandle_frei(), lowestFree);
  };
  for (int step = 0; step < 600; ++step) {
    const std::size_t pick = random() % open.size();
    if (open[pick] != nullptr && random() % 3 != 0) {
      vdisk_fclose(open[pick]);
      open[pick] = nullptr;
    } else if (open[pick] == nullptr) {
      const int expected = vdisk_fhandle_frei();
      open[pick] = vdisk_fopen(workPath(numberedName(pick)).c_str(), "r+b", 16);
      ASSERT_NE(open[pick], nullptr);
      ASSERT_EQ(vdisk_fhandle_finden(open[pick]), expected);
    }
    ASSERT_NO_FATAL_FAILURE(checkIndex()) << "step " << step;
  }
  for (FILE* f : open) vdisk_fclose(f);
  EXPECT_EQ(vdisk_fhandle_frei(), firstFree);
}

TEST_F(Vdisk, RefusedSeeksLeaveThePositionAlone) {
  const std::string path = workPath("suchen.dat");
  talvo_test::writeFile(path, numbered(100));
  FILE* buffered = vdisk_fopen(path.c_str(), "r+b", 32);
  FILE* plain = vdisk_fopen(path.c_str(), "rb", 32);
  ASSERT_NE(buffered, nullptr);
  ASSERT_NE(plain, nullptr);
  ASSERT_EQ(vdisk_fseek(buffered, 40, 0), 0);
  ASSERT_EQ(vdisk_fseek(plain, 40, 0), 0);

  const struct {
    bool buffered;
    long offset;
    int origin;
    bool reported;  // "negative offset <n>" through qm_Error
  } cases[] = {
      {true, -5, 0, true},  {false, -5, 0, true}, {true, -1, 1, true}, {false, -7, 2, true},
      {true, 5, 7, false},      // unknown origin
      {true, 101, 2, false},    // before the start, counted from the end
      {true, 1L << 40, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.offset) + "/" + std::to_string(c.origin) +
                 (c.buffered ? " buffered" : " plain"));
    FILE* f = c.buffered ? buffered : plain;
    const std::size_t before = logText().size();
    EXPECT_EQ(vdisk_fseek(f, c.offset, c.origin), -1);
    EXPECT_EQ(vdisk_ftell(f), 40);
    const std::string added = logText().substr(before);
    if (c.reported) {
      EXPECT_EQ(occurrences(added, "negative offset " + std::to_string(c.offset)), 1u) << added;
    } else {
      EXPECT_EQ(added, "");
    }
  }
  EXPECT_EQ(slotOf(buffered).pageChanges, 1);
  vdisk_fclose(buffered);
  vdisk_fclose(plain);
}

TEST_F(Vdisk, ReadsStopAtTheLogicalLengthAndCountWholeItems) {
  const std::string path = workPath("lesen.dat");
  talvo_test::writeFile(path, numbered(40));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 16);
  ASSERT_NE(f, nullptr);
  const struct {
    long start, size, count, items, end;
  } cases[] = {
      {0, 1, 40, 40, 40},  // across two page ends
      {5, 10, 2, 2, 25},   {38, 1, 5, 2, 40}, {40, 1, 1, 0, 40},
      {30, 4, 3, 2, 40},   // the trailing partial item is consumed
      {10, 0, 5, 0, 10},   {10, 4, 0, 0, 10}, {10, -4, -5, 0, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("start " + std::to_string(c.start) + ", " + std::to_string(c.size) + " x " +
                 std::to_string(c.count));
    ASSERT_EQ(vdisk_fseek(f, c.start, 0), 0);
    char buffer[64] = {};
    EXPECT_EQ(vdisk_fread(buffer, c.size, c.count, f), c.items);
    EXPECT_EQ(vdisk_ftell(f), c.end);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(c.end - c.start)),
              numbered(static_cast<std::size_t>(c.end - c.start), static_cast<std::size_t>(c.start)));
    EXPECT_EQ(vdisk_feof(f), c.end >= 40 ? -1 : 0);
  }
  EXPECT_EQ(vdisk_lof(f), 40);
  vdisk_fclose(f);
}

TEST_F(Vdisk, LineReadsMatchTheCLibraryAcrossPageEnds) {
  const std::string path = workPath("zeilen.txt");
  talvo_test::writeFile(path, "abc\nlonger line running across pages\n\nx\nno newline at end");
  for (const int size : {2, 3, 5, 8, 9, 17, 100}) {
    SCOPED_TRACE("size " + std::to_string(size));
    FILE* buffered = vdisk_fopen(path.c_str(), "r+b", 8);
    FILE* plain = std::fopen(path.c_str(), "rb");
    ASSERT_NE(buffered, nullptr);
    ASSERT_NE(plain, nullptr);
    for (int line = 0;; ++line) {
      std::vector<char> ours(static_cast<std::size_t>(size), '#');
      std::vector<char> theirs(static_cast<std::size_t>(size), '#');
      const char* a = vdisk_fgets(ours.data(), size, buffered);
      const char* b = std::fgets(theirs.data(), size, plain);
      ASSERT_EQ(a == nullptr, b == nullptr) << "line " << line;
      if (a == nullptr) break;
      EXPECT_EQ(a, ours.data());
      EXPECT_STREQ(a, b) << "line " << line;
      EXPECT_EQ(vdisk_ftell(buffered), std::ftell(plain));
    }
    vdisk_fclose(buffered);
    std::fclose(plain);
  }

  // A NUL byte ends the line; sizes below 1 and the end give null.
  talvo_test::writeFile(path, std::string("ab\0cd\n", 6));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 4);
  ASSERT_NE(f, nullptr);
  char line[16];
  EXPECT_EQ(vdisk_fgets(line, 0, f), nullptr);
  EXPECT_EQ(vdisk_fgets(line, 1, f), line);
  EXPECT_STREQ(line, "");
  ASSERT_EQ(vdisk_fgets(line, sizeof line, f), line);
  EXPECT_STREQ(line, "ab");
  EXPECT_EQ(vdisk_ftell(f), 3);
  ASSERT_EQ(vdisk_fgets(line, sizeof line, f), line);
  EXPECT_STREQ(line, "cd\n");
  EXPECT_EQ(vdisk_fgets(line, sizeof line, f), nullptr);
  vdisk_fclose(f);
}

TEST_F(Vdisk, BytesBetweenTheLengthAndALaterWriteAreZero) {
  const std::string path = workPath("luecke.dat");
  talvo_test::writeFile(path, std::string(200, 'X'));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 64);
  ASSERT_NE(f, nullptr);
  // Page 15 lies beyond the file; the page held before was full of 'X'.
  ASSERT_EQ(vdisk_fseek(f, 1010, 0), 0);
  ASSERT_EQ(vdisk_fwrite("Y", 1, 1, f), 1);
  EXPECT_EQ(vdisk_lof(f), 1011);
  vdisk_fclose(f);
  EXPECT_EQ(talvo_test::readFile(path), std::string(200, 'X') + std::string(810, '\0') + "Y");
}

// The length rules of the layer, page by page, with the file's bytes and
// the size it has on disk.
class LengthModel {
 public:
  explicit LengthModel(int32_t pageLength) : pageLength_(pageLength) {}

  void seek(int64_t target) { changeTo(target); }

  void write(const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      const int64_t offset = position_ - page_ * pageLength_;
      const int64_t chunk = std::min<int64_t>(static_cast<int64_t>(bytes.size() - done),
                                              pageLength_ - offset);
      if (content_.size() < static_cast<std::size_t>(position_ + chunk))
        content_.resize(static_cast<std::size_t>(position_ + chunk), '\0');
      content_.replace(static_cast<std::size_t>(position_), static_cast<std::size_t>(chunk),
                       bytes, done, static_cast<std::size_t>(chunk));
      dirty_ = true;
      done += static_cast<std::size_t>(chunk);
      position_ += chunk;
      length_ = std::max(length_, position_);
      changeTo(position_);
    }
  }

  std::string read(int64_t count) {
    std::string result;
    int64_t remaining = std::min(count, length_ - position_);
    while (remaining > 0) {
      const int64_t chunk = std::min(remaining, pageLength_ - (position_ - page_ * pageLength_));
      result += byteRange(position_, chunk);
      remaining -= chunk;
      changeTo(position_ + chunk);
    }
    return result;
  }

  void flush() {
    if (!dirty_) return;
    const int64_t start = page_ * pageLength_;
    const int64_t count = std::clamp<int64_t>(length_ - start, 0, pageLength_);
    if (count > 0) diskSize_ = std::max(diskSize_, start + count);
    dirty_ = false;
  }

  std::string disk() const { return byteRange(0, diskSize_); }
  int64_t length() const { return length_; }
  int64_t position() const { return position_; }
  int64_t pageChanges() const { return pageChanges_; }

 private:
  void changeTo(int64_t target) {
    const int64_t targetPage = target / pageLength_;
    if (targetPage != page_) {
      flush();
      const int64_t start = targetPage * pageLength_;
      const int64_t got = std::clamp<int64_t>(diskSize_ - start, 0, pageLength_);
      length_ = std::max({length_, position_, start + got});
      page_ = targetPage;
      ++pageChanges_;
    }
    position_ = target;
  }

  // Bytes never written are zero.
  std::string byteRange(int64_t from, int64_t count) const {
    std::string bytes(static_cast<std::size_t>(count), '\0');
    const auto start = static_cast<std::size_t>(from);
    if (start < content_.size()) content_.copy(bytes.data(), bytes.size(), start);
    return bytes;
  }

  int64_t pageLength_;
  std::string content_;
  int64_t length_ = 0;
  int64_t position_ = 0;
  int64_t page_ = 0;
  bool dirty_ = false;
  int64_t diskSize_ = 0;
  int64_t pageChanges_ = 0;
};

TEST_F(Vdisk, RandomOperationsFollowTheLengthRules) {
  constexpr int32_t kPage = 32000;
  const std::string path = workPath("zufall.dat");
  FILE* f = vdisk_fopen(path.c_str(), "w+b", kPage);
  ASSERT_NE(f, nullptr);
  const VdiskSlot& slot = slotOf(f);
  LengthModel model(kPage);
  std::mt19937 random(20240611);
  // The written bytes come from a stream of their own, eight at a time.
  std::mt19937_64 byteSource(4242);
  auto fill = [&byteSource](std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 8) {
      const std::uint64_t word = byteSource();
      std::memcpy(bytes.data() + at, &word, std::min<std::size_t>(8, bytes.size() - at));
    }
  };
  auto below = [&random](int64_t bound) {
    return static_cast<int64_t>(random() % static_cast<uint32_t>(bound));
  };
  // Counts that end at or cross page ends as often as small ones.
  auto count = [&](int64_t position) -> int64_t {
    switch (below(5)) {
      case 0: return 1 + below(40);
      case 1: return kPage - position % kPage;       // exactly to the page end
      case 2: return kPage - position % kPage + 1 - below(3);
      case 3: return kPage - 2 + below(5);
      default: return 1 + below(2 * kPage + kPage / 2);
    }
  };

  for (int step = 0; step < 10000; ++step) {
    const int64_t operation = below(20);
    if (operation < 7) {
      // Anywhere up to two pages beyond the logical length, often onto a
      // page start.
      int64_t target = below(model.length() + 2 * kPage + 1);
      if (below(4) == 0) target -= target % kPage;
      ASSERT_EQ(vdisk_fseek(f, static_cast<long>(target), 0), 0) << "step " << step;
      model.seek(target);
    } else if (operation < 13) {
      const int64_t k = count(model.position());
      std::string bytes(static_cast<std::size_t>(k), '\0');
      fill(bytes);
      ASSERT_EQ(vdisk_fwrite(bytes.data(), 1, static_cast<long>(k), f), k) << "step " << step;
      model.write(bytes);
    } else if (operation < 19) {
      const int64_t k = count(model.position());
      std::string bytes(static_cast<std::size_t>(k), '\0');
      const std::string expected = model.read(k);
      ASSERT_EQ(vdisk_fread(bytes.data(), 1, static_cast<long>(k), f),
                static_cast<long>(expected.size()))
          << "step " << step;
      ASSERT_TRUE(bytes.compare(0, expected.size(), expected) == 0) << "step " << step;
    } else {
      vdisk_fflush(f);
      model.flush();
    }
    ASSERT_EQ(vdisk_lof(f), model.length()) << "step " << step;
    ASSERT_EQ(vdisk_ftell(f), model.position()) << "step " << step;
    ASSERT_EQ(slot.pageChanges, model.pageChanges()) << "step " << step;
    ASSERT_EQ(vdisk_feof(f), model.position() >= model.length() ? -1 : 0) << "step " << step;
  }
  vdisk_fclose(f);
  model.flush();
  const std::string disk = talvo_test::readFile(path);
  const std::string expected = model.disk();
  ASSERT_EQ(disk.size(), expected.size());
  EXPECT_TRUE(disk == expected);
  EXPECT_GT(model.pageChanges(), 1000);
}

// Steps of the journal over two files at once, each kept or undone at
// random, against a model of the files' bytes: writes in place and appends,
// with pages smaller and larger than a block, so that a step leaves pages
// and holds them again, writes the same bytes twice and writes back in its
// middle; the files are paired as a drawing's index and data file, so that
// putting back the index file writes its data file. An undone step leaves
// each file as at the step's begin, read through the layer and, once
// written back, on disk.
TEST_F(Vdisk, StepsKeptOrUndoneLeaveTheFilesAsAModelOfThem) {
  std::mt19937 random(20261218);
  auto below = [&random](int64_t bound) {
    return static_cast<int64_t>(random() % static_cast<uint32_t>(std::max<int64_t>(bound, 1)));
  };
  struct File {
    std::string path;
    int32_t page;
    FILE* stream = nullptr;
    std::string bytes;  // the model
    std::string atBegin;
    int64_t last = 0;  // where the last write went
  };
  File files[] = {{workPath("schritt-a.dat"), 700, nullptr, "", "", 0},
                  {workPath("schritt-b.dat"), 3000, nullptr, "", "", 0}};
  for (File& file : files) {
    file.bytes = numbered(9000);
    talvo_test::writeFile(file.path, file.bytes);
    file.stream = vdisk_fopen(file.path.c_str(), "r+b", file.page);
    ASSERT_NE(file.stream, nullptr);
  }
  // The index file is the one opened first, so that it is put back first.
  vdisk_pair(files[0].stream, files[1].stream);
  const auto expectAsTheModel = [&](const File& file, int step) {
    ASSERT_EQ(vdisk_lof(file.stream), static_cast<long>(file.bytes.size())) << "step " << step;
    std::string read(file.bytes.size(), '\0');
    ASSERT_EQ(vdisk_fseek(file.stream, 0, 0), 0);
    ASSERT_EQ(vdisk_fread(read.data(), 1, static_cast<long>(read.size()), file.stream),
              static_cast<long>(read.size()))
        << "step " << step;
    ASSERT_TRUE(read == file.bytes) << file.path << ", step " << step;
  };
  int undone = 0;
  for (int step = 0; step < 300; ++step) {
    vdisk_journal_begin();
    for (File& file : files) file.atBegin = file.bytes;
    for (int operation = below(40); operation >= 0; --operation) {
      File& file = files[below(2)];
      // Half of the writes near the file's last one: a step often changes
      // bytes a step before it left waiting in the same page.
      const int64_t size = static_cast<int64_t>(file.bytes.size());
      const int64_t at = below(2) == 0 ? std::clamp<int64_t>(file.last - 100 + below(200), 0, size)
                                       : below(size + 1);
      file.last = at;
      ASSERT_EQ(vdisk_fseek(file.stream, static_cast<long>(at), 0), 0);
      if (below(10) == 0) {
        vdisk_fflush(file.stream);
        continue;
      }
      const int64_t count = below(4) == 0 ? 1 + below(3 * file.page) : 1 + below(60);
      std::string written(static_cast<std::size_t>(count), '\0');
      for (char& byte : written) byte = static_cast<char>(below(256));
      ASSERT_EQ(vdisk_fwrite(written.data(), 1, static_cast<long>(count), file.stream), count);
      if (file.bytes.size() < static_cast<std::size_t>(at + count))
        file.bytes.resize(static_cast<std::size_t>(at + count));
      file.bytes.replace(static_cast<std::size_t>(at), written.size(), written);
    }
    const bool undo = below(2) == 0;
    vdisk_journal_end(undo);
    if (undo) {
      ++undone;
      for (File& file : files) file.bytes = file.atBegin;
    }
    // A read of the whole file writes back what waits: most steps begin
    // with the changes of the step before still waiting.
    if (below(3) == 0) {
      for (const File& file : files) ASSERT_NO_FATAL_FAILURE(expectAsTheModel(file, step));
    }
    if (below(5) == 0) {
      vdisk_fflushall();
      for (const File& file : files)
        ASSERT_TRUE(talvo_test::readFile(file.path) == file.bytes) << file.path << ", step " << step;
    }
  }
  EXPECT_GT(undone, 100);
  for (const File& file : files) ASSERT_NO_FATAL_FAILURE(expectAsTheModel(file, -1));
  for (File& file : files) {
    vdisk_fclose(file.stream);
    EXPECT_TRUE(talvo_test::readFile(file.path) == file.bytes) << file.path;
  }
}

// Bytes the disk at `folder` has in use beside the blocks the given
// logical lengths of its files need (what the layer holds ahead, beyond
// a file's end or as zeros past its bytes, and anything beside the files).
int64_t usedBeside(const std::string& folder, const std::vector<int64_t>& lengths) {
  struct statvfs disk {};
  EXPECT_EQ(::statvfs(folder.c_str(), &disk), 0);
  const int64_t block = static_cast<int64_t>(disk.f_frsize);
  int64_t used = static_cast<int64_t>(disk.f_blocks - disk.f_bfree) * block;
  for (const int64_t length : lengths) used -= (length + block - 1) / block * block;
  return used;
}

// The size of the file at `path` on disk, and its blocks in bytes.
struct OnDisk {
  int64_t size = -1;
  int64_t allocated = -1;
};
OnDisk onDisk(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return {};
  return {static_cast<int64_t>(info.st_size), static_cast<int64_t>(info.st_blocks) * 512};
}

int64_t freeBytes(const std::string& folder) {
  struct statvfs disk {};
  EXPECT_EQ(::statvfs(folder.c_str(), &disk), 0);
  return static_cast<int64_t>(disk.f_bavail) * static_cast<int64_t>(disk.f_frsize);
}

// `body` in a child process, with fallocate or, refusing it, with room
// taken as zeros in the files; the child exits 2 where fallocate cannot be
// refused.
talvo_test::ChildResult inChildWithFallocate(bool fallocate, const std::function<void()>& body) {
  return talvo_test::runInChild([&] {
    std::string why;
    if (!fallocate && !talvo_test::refuseFallocate(&why)) {
      std::fprintf(stderr, "%s", why.c_str());
      std::_Exit(2);
    }
    body();
  });
}

// Growing files on a small disk, with fallocate and without (zeros past
// their bytes), a few small ones and then one that grows into most of the
// disk: all the room held ahead of their bytes stays within a quarter of
// the space the disk would have free without it, and every byte written
// reaches the disk.
TEST_F(Vdisk, RoomHeldAheadOnASmallDiskStaysWithinAQuarterOfItsFreeSpace) {
  for (const bool fallocate : {true, false}) {
    SCOPED_TRACE(fallocate ? "with fallocate" : "without fallocate");
    talvo_test::SmallDisk disk(1 << 20);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const auto child = inChildWithFallocate(fallocate, [&] {
      const int64_t before = usedBeside(disk.path(), {});
      std::vector<std::string> paths;
      std::vector<int64_t> lengths;
      std::vector<FILE*> files;
      const auto grow = [&](int times) {
        paths.push_back(disk.path() + "/" + numberedName(paths.size()));
        files.push_back(vdisk_fopen(paths.back().c_str(), "w+b", 32000));
        if (files.back() == nullptr) std::_Exit(3);
        for (int k = 0; k < times; ++k)
          vdisk_fwrite(numbered(5000, 5000 * static_cast<std::size_t>(k)).data(), 1, 5000,
                       files.back());
        vdisk_fflush(files.back());
        lengths.push_back(5000 * times);
      };
      for (int k = 0; k < 6; ++k) grow(1);
      grow(120);
      const int64_t held = usedBeside(disk.path(), lengths) - before;
      const int64_t free = freeBytes(disk.path());
      std::fprintf(stderr, "held %lld free %lld\n", static_cast<long long>(held),
                   static_cast<long long>(free));
      if (held > (free + held) / 4) std::_Exit(4);
      for (FILE* file : files) vdisk_fclose(file);
      for (std::size_t k = 0; k < paths.size(); ++k)
        if (talvo_test::readFile(paths[k]) != numbered(k + 1 < paths.size() ? 5000 : 600000))
          std::_Exit(5);
      std::_Exit(0);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "4: more held ahead; 5: bytes lost\n" << child.err;
  }
}

// A file refused room on a full disk gets the room another file holds ahead
// of its bytes, with fallocate and without (zeros past its bytes): the other file's
// bytes not yet written back keep theirs, nothing is refused, and both
// files hold every byte written.
TEST_F(Vdisk, AFileRefusedRoomTakesTheRoomAnotherHoldsAhead) {
  for (const bool fallocate : {true, false}) {
    SCOPED_TRACE(fallocate ? "with fallocate" : "without fallocate");
    talvo_test::SmallDisk disk(1 << 20);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const std::size_t mark = talvo_test::traceMark();
    const auto child = inChildWithFallocate(fallocate, [&] {
      const std::string first = disk.path() + "/vorn.dat", second = disk.path() + "/hinten.dat";
      FILE* holder = vdisk_fopen(first.c_str(), "w+b", 32000);
      if (holder == nullptr) std::_Exit(3);
      vdisk_fwrite(numbered(100).data(), 1, 100, holder);
      vdisk_fflush(holder);
      // Bytes the disk has not seen yet, then the disk filled by another writer.
      vdisk_fwrite(numbered(3000, 100).data(), 1, 3000, holder);
      std::string filling(static_cast<std::size_t>(freeBytes(disk.path())), 'x');
      talvo_test::writeFile(disk.path() + "/Füllung", filling);
      if (freeBytes(disk.path()) != 0) std::_Exit(3);
      const long refusals = vdisk_room_refusals();
      FILE* grower = vdisk_fopen(second.c_str(), "w+b", 32000);
      if (grower == nullptr) std::_Exit(3);
      vdisk_fwrite(numbered(9000).data(), 1, 9000, grower);
      vdisk_fflushall();
      if (vdisk_room_refusals() != refusals) std::_Exit(4);
      vdisk_fclose(grower);
      vdisk_fclose(holder);
      if (talvo_test::readFile(first) != numbered(3100)) std::_Exit(5);
      if (talvo_test::readFile(second) != numbered(9000)) std::_Exit(5);
      std::_Exit(0);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "4: room refused; 5: bytes lost\n" << child.err;
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 0u) << said;
  }
}

// Room asked for bytes not yet written (vdisk_reserve before the writes,
// as a writer does before it gives an entity its number) stays taken when
// the room held ahead is given back to another writer, with fallocate and
// without (zeros past the bytes): on the disk filled up then, the bytes written
// afterwards still reach it.
TEST_F(Vdisk, RoomAskedForBytesNotYetWrittenStaysWhenTheRoomAheadIsGivenBack) {
  for (const bool fallocate : {true, false}) {
    SCOPED_TRACE(fallocate ? "with fallocate" : "without fallocate");
    talvo_test::SmallDisk disk(1 << 20);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const std::size_t mark = talvo_test::traceMark();
    const auto child = inChildWithFallocate(fallocate, [&] {
      const std::string path = disk.path() + "/versprochen.dat";
      FILE* file = vdisk_fopen(path.c_str(), "w+b", 32000);
      if (file == nullptr) std::_Exit(3);
      vdisk_fwrite(numbered(100).data(), 1, 100, file);
      vdisk_fflush(file);
      if (!vdisk_reserve(file, 20100)) std::_Exit(3);
      vdisk_give_back_room((disk.path() + "/Füllung").c_str());
      talvo_test::writeFile(disk.path() + "/Füllung",
                            std::string(static_cast<std::size_t>(freeBytes(disk.path())), 'x'));
      vdisk_fwrite(numbered(20000, 100).data(), 1, 20000, file);
      vdisk_fclose(file);
      std::_Exit(talvo_test::readFile(path) == numbered(20100) ? 0 : 5);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "5: bytes lost\n" << child.err;
    const std::string said = talvo_test::traceSince(mark);
    EXPECT_EQ(occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 0u) << said;
  }
}

void leaveThroughTheSignalHandler(int) {
  vdisk_writeback_in_signal();
  _exit(0);
}

// Without fallocate the room a growing file takes is zeros written past
// its bytes in that very file: while it is open the disk holds nothing
// beside the file's own blocks, and its size passes its logical length by
// zeros only; when it ends, by its close or on the way out of a signal
// handler, it holds exactly the bytes written.
TEST_F(Vdisk, RoomWithoutFallocateIsZerosPastTheBytesOfTheFileItself) {
  struct Ending {
    const char* name;
    bool bySignal;
  };
  for (const Ending ending : {Ending{"closed", false}, Ending{"ended in a signal handler", true}}) {
    SCOPED_TRACE(ending.name);
    talvo_test::SmallDisk disk(1 << 20);
    TALVO_REQUIRE_SMALL_DISK(disk);
    const std::string path = disk.path() + "/Raum für Zeilen.dat";
    const auto child = inChildWithFallocate(false, [&] {
      const int64_t before = usedBeside(disk.path(), {});
      FILE* file = vdisk_fopen(path.c_str(), "w+b", 32000);
      if (file == nullptr) std::_Exit(3);
      vdisk_fwrite(numbered(30000).data(), 1, 30000, file);
      vdisk_fflush(file);
      // Bytes that wait in the page: their room is taken all the same.
      vdisk_fwrite(numbered(100, 30000).data(), 1, 100, file);
      const OnDisk open = onDisk(path);
      const std::string bytes = talvo_test::readFile(path);
      std::fprintf(stderr, "open: %lld bytes, %lld allocated, %lld used beside\n",
                   static_cast<long long>(open.size), static_cast<long long>(open.allocated),
                   static_cast<long long>(usedBeside(disk.path(), {open.size}) - before));
      if (open.size <= 30100) std::_Exit(4);
      if (bytes.compare(0, 30000, numbered(30000)) != 0 ||
          bytes.find_first_not_of('\0', 30000) != std::string::npos)
        std::_Exit(5);
      if (usedBeside(disk.path(), {open.size}) > before) std::_Exit(6);
      if (ending.bySignal) {
        std::signal(SIGUSR1, leaveThroughTheSignalHandler);
        std::raise(SIGUSR1);
      }
      vdisk_fclose(file);
      std::_Exit(0);
    });
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 0) << "4: no zeros past the bytes; 5: other bytes than those written "
                                  "and zeros; 6: room held beside the file\n"
                               << child.err;
    EXPECT_TRUE(talvo_test::readFile(path) == numbered(30100))
        << onDisk(path).size << " bytes on disk after the end";
  }
}

// A step undone where the file system has no fallocate: the bytes it
// wrote in place are put back and those it added cut, with the zeros of
// the room it took, so that the file on disk holds the bytes of the
// step's begin and nothing past them; the next growth takes room again,
// and the file ends with exactly the bytes kept.
TEST_F(Vdisk, AnUndoneStepWithoutFallocateLeavesTheFileOnDiskAsAtItsBegin) {
  talvo_test::SmallDisk disk(1 << 20);
  TALVO_REQUIRE_SMALL_DISK(disk);
  const std::string path = disk.path() + "/schritt.dat";
  const auto child = inChildWithFallocate(false, [&] {
    FILE* file = vdisk_fopen(path.c_str(), "w+b", 4000);
    if (file == nullptr) std::_Exit(3);
    vdisk_fwrite(numbered(10000).data(), 1, 10000, file);
    vdisk_fflush(file);
    vdisk_journal_begin();
    vdisk_fseek(file, 500, 0);
    vdisk_fwrite(numbered(200, 7).data(), 1, 200, file);
    vdisk_fseek(file, 10000, 0);
    vdisk_fwrite(numbered(50000, 10000).data(), 1, 50000, file);
    vdisk_fflush(file);
    vdisk_journal_end(true);
    vdisk_fflush(file);
    if (vdisk_lof(file) != 10000 || talvo_test::readFile(path) != numbered(10000)) std::_Exit(4);
    vdisk_fseek(file, 10000, 0);
    vdisk_fwrite(numbered(3000, 10000).data(), 1, 3000, file);
    vdisk_fflush(file);
    if (onDisk(path).size <= 13000) std::_Exit(5);
    vdisk_fclose(file);
    std::_Exit(0);
  });
  EXPECT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0) << "4: the file not as at the step's begin; 5: no room taken again\n"
                             << child.err;
  EXPECT_TRUE(talvo_test::readFile(path) == numbered(13000)) << onDisk(path).size << " bytes";
}

TEST_F(Vdisk, RefusedWriteBackIsReportedAndThePageStaysDirty) {
  const std::string path = workPath("voll.dat");
  constexpr long kStart = 999950;
  const auto child = talvo_test::runInChild([&path] {
    std::signal(SIGXFSZ, SIG_IGN);
    FILE* f = vdisk_fopen(path.c_str(), "w+b", 100);
    vdisk_fseek(f, kStart, 0);
    vdisk_fwrite(numbered(40).data(), 1, 40, f);
    // For a while no file may grow past the middle of the written bytes
    // (the trace log stays far below).
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    const rlim_t soft = size.rlim_cur;
    size.rlim_cur = kStart + 10;
    setrlimit(RLIMIT_FSIZE, &size);
    vdisk_fflush(f);
    const int dirtyAfterFlush = slotOf(f).dirty;
    const int seek = vdisk_fseek(f, 10, 0);
    const long position = vdisk_ftell(f);
    const int dirtyAfterSeek = slotOf(f).dirty;
    size.rlim_cur = soft;
    setrlimit(RLIMIT_FSIZE, &size);
    vdisk_fclose(f);
    std::fprintf(stderr, "%d %d %ld %d", dirtyAfterFlush, seek, position, dirtyAfterSeek);
  });
  ASSERT_TRUE(child.exited);
  // The seek goes on: the refused bytes are kept apart from the new page.
  EXPECT_EQ(child.err, "-1 0 10 0");
  const std::string disk = talvo_test::readFile(path);
  ASSERT_EQ(disk.size(), static_cast<std::size_t>(kStart + 40));
  EXPECT_EQ(disk.substr(kStart), numbered(40));
  const std::string log = logText();
  EXPECT_NE(log.find(path), std::string::npos) << log;
  EXPECT_NE(log.find("vdisk_fflush"), std::string::npos);
  EXPECT_NE(log.find("vdisk_fseek"), std::string::npos);
  EXPECT_EQ(log.find("vdisk_fclose"), std::string::npos);
}

// Pages left while the disk refuses them (here: no file may grow past a
// size) keep their bytes: reads see them, flushes and page changes go on
// with one message in all, and once the disk takes them again the file
// holds every byte written.
TEST_F(Vdisk, RefusedWriteBacksAreToldOnceAndTheirBytesReachTheFileLater) {
  const std::string path = workPath("voll2.dat");
  constexpr long kLimit = 5000;
  constexpr long kPages = 12;
  const std::size_t mark = talvo_test::traceMark();
  const auto child = talvo_test::runInChild([&path] {
    std::signal(SIGXFSZ, SIG_IGN);
    FILE* f = vdisk_fopen(path.c_str(), "w+b", 100);
    vdisk_fwrite(numbered(kLimit).data(), 1, kLimit, f);
    vdisk_fflush(f);
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    const rlim_t soft = size.rlim_cur;
    size.rlim_cur = kLimit;
    setrlimit(RLIMIT_FSIZE, &size);
    // Every page past the limit, then back over them: each change of page
    // meets a refused write-back.
    std::string wrong;
    for (int round = 0; round < 2; ++round) {
      for (long page = 0; page < kPages; ++page) {
        const long at = kLimit + page * 100;
        vdisk_fseek(f, at, 0);
        if (round == 0) {
          vdisk_fwrite(numbered(100, at).data(), 1, 100, f);
          continue;
        }
        std::string back(100, '\0');
        if (vdisk_fread(back.data(), 1, 100, f) != 100 || back != numbered(100, at))
          wrong += std::to_string(page) + " ";
      }
      vdisk_fflushall();
    }
    vdisk_fflushall();
    size.rlim_cur = soft;
    setrlimit(RLIMIT_FSIZE, &size);
    vdisk_fflushall();
    vdisk_fclose(f);
    std::fprintf(stderr, "%s", wrong.c_str());
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 0);
  EXPECT_EQ(child.err, "") << "pages read back wrong";
  const std::string said = talvo_test::traceSince(mark);
  EXPECT_EQ(occurrences(said, "Auf die Datei kann nicht geschrieben werden"), 1u) << said;
  EXPECT_GT(occurrences(said, "wird noch nicht geschrieben"), 0u) << "the later ones are traced";
  EXPECT_TRUE(talvo_test::readFile(path) == numbered(kLimit + kPages * 100));
}

TEST_F(Vdisk, LengthOfPlainStreams) {
  const std::string path = workPath("plain.dat");
  talvo_test::writeFile(path, numbered(100));
  FILE* f = vdisk_fopen(path.c_str(), "rb", 64);
  ASSERT_NE(f, nullptr);
  char buffer[7];
  ASSERT_EQ(vdisk_fread(buffer, 1, 7, f), 7);
  EXPECT_EQ(vdisk_lof(f), 100);
  EXPECT_EQ(vdisk_ftell(f), 7);
  vdisk_fclose(f);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  FILE* pipeStream = fdopen(ends[0], "rb");
  ASSERT_NE(pipeStream, nullptr);
  EXPECT_EQ(vdisk_lof(pipeStream), 0);
  EXPECT_NE(logText().find("vdisk_lof"), std::string::npos);
  vdisk_fclose(pipeStream);
  close(ends[1]);
}

TEST_F(Vdisk, FlushAllWritesEveryDirtyPage) {
  const std::string first = workPath("eins.dat");
  const std::string second = workPath("zwei.dat");
  FILE* a = vdisk_fopen(first.c_str(), "w+b", 64);
  FILE* b = vdisk_fopen(second.c_str(), "w+b", 64);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(vdisk_fwrite("eins", 4, 1, a), 1);
  ASSERT_EQ(vdisk_fwrite(numbered(100).data(), 1, 100, b), 100);
  EXPECT_EQ(fs::file_size(first), 0u);
  vdisk_fflushall();
  EXPECT_EQ(talvo_test::readFile(first), "eins");
  EXPECT_EQ(talvo_test::readFile(second), numbered(100));
  EXPECT_EQ(slotOf(a).dirty, 0);
  EXPECT_EQ(slotOf(b).dirty, 0);
  vdisk_fclose(a);
  vdisk_fclose(b);
}

void writeBackAndLeave(int) {
  vdisk_writeback_in_signal();
  _exit(9);
}

TEST_F(Vdisk, SignalHandlerWritesBackUnflushedPages) {
  const std::string first = workPath("signal1.dat");
  const std::string second = workPath("signal2.dat");
  talvo_test::writeFile(second, numbered(300));
  const auto child = talvo_test::runInChild([&] {
    FILE* a = vdisk_fopen(first.c_str(), "w+b", 32000);
    FILE* b = vdisk_fopen(second.c_str(), "r+b", 64);
    vdisk_fwrite("0123456789", 1, 10, a);
    vdisk_fseek(b, 130, 0);
    vdisk_fwrite("ABC", 1, 3, b);
    std::fprintf(stderr, "%ld|", static_cast<long>(fs::file_size(first)));
    std::fflush(stderr);
    std::signal(SIGUSR1, writeBackAndLeave);
    std::raise(SIGUSR1);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.status, 9);
  EXPECT_EQ(child.err, "0|");
  EXPECT_EQ(talvo_test::readFile(first), "0123456789");
  std::string expected = numbered(300);
  expected.replace(130, 3, "ABC");
  EXPECT_EQ(talvo_test::readFile(second), expected);
}

TEST_F(Vdisk, PairedIndexFileGoesToDiskOnlyAfterItsDataFile) {
  const std::string indexPath = workPath("paar.iii");
  const std::string dataPath = workPath("paar.ddd");
  FILE* index = vdisk_fopen(indexPath.c_str(), "w+b", 64);
  FILE* data = vdisk_fopen(dataPath.c_str(), "w+b", 1000);
  ASSERT_NE(index, nullptr);
  ASSERT_NE(data, nullptr);
  vdisk_pair(index, data);
  ASSERT_EQ(vdisk_fwrite("DATEN", 1, 5, data), 5);
  ASSERT_EQ(vdisk_fwrite(numbered(10).data(), 1, 10, index), 10);
  // Each road that writes the index page back: a flush, a page change,
  // the close.
  vdisk_fflush(index);
  EXPECT_EQ(talvo_test::readFile(dataPath), "DATEN");
  EXPECT_EQ(talvo_test::readFile(indexPath), numbered(10));
  ASSERT_EQ(vdisk_fwrite("MEHR", 1, 4, data), 4);
  ASSERT_EQ(vdisk_fseek(index, 100, 0), 0);  // index page 0 still clean: nothing moves
  EXPECT_EQ(talvo_test::readFile(dataPath), "DATEN");
  ASSERT_EQ(vdisk_fwrite("x", 1, 1, index), 1);
  ASSERT_EQ(vdisk_fseek(index, 0, 0), 0);
  EXPECT_EQ(talvo_test::readFile(dataPath), "DATENMEHR");
  ASSERT_EQ(vdisk_fwrite("!", 1, 1, data), 1);
  ASSERT_EQ(vdisk_fwrite("y", 1, 1, index), 1);
  vdisk_fclose(index);
  EXPECT_EQ(talvo_test::readFile(dataPath), "DATENMEHR!");
  // The bond ended with the index file: the data file flushes alone.
  ASSERT_EQ(vdisk_fwrite("?", 1, 1, data), 1);
  vdisk_fflush(data);
  EXPECT_EQ(talvo_test::readFile(dataPath), "DATENMEHR!?");
  vdisk_fclose(data);
  EXPECT_EQ(vdisk_fhandle_frei(), firstFree);
}

// An in-order walk in records that straddle blocks reads far ahead, also
// on into the next page; what it reads ahead never covers bytes written and
// not yet written back, nor bytes past the logical length, and the walk
// gives the file's bytes. In one large page and in many small ones (not a
// whole number of blocks).
TEST_F(Vdisk, InOrderWalkReadsAheadAroundUnwrittenChanges) {
  for (const int pageLength : {4000000, 30000}) {
    SCOPED_TRACE(pageLength);
    const std::string path = workPath("voraus" + std::to_string(pageLength) + ".dat");
    constexpr std::size_t kOnDisk = 3000000;
    talvo_test::writeFile(path, numbered(kOnDisk));
    FILE* f = vdisk_fopen(path.c_str(), "r+b", pageLength);
    ASSERT_NE(f, nullptr);
    std::string expected = numbered(kOnDisk);
    // A short change inside a block, a change of whole blocks and bytes
    // behind the length on disk.
    const struct {
      long at;
      std::string bytes;
    } changes[] = {
        {300001, "XYZ"},
        {1200000, std::string(5000, 'w')},
        {static_cast<long>(kOnDisk) + 100, std::string(700, 'e')},
    };
    for (const auto& change : changes) {
      ASSERT_EQ(vdisk_fseek(f, change.at, 0), 0);
      ASSERT_EQ(vdisk_fwrite(change.bytes.data(), 1, static_cast<long>(change.bytes.size()), f),
                static_cast<long>(change.bytes.size()));
      expected.resize(std::max(expected.size(), change.at + change.bytes.size()), '\0');
      expected.replace(static_cast<std::size_t>(change.at), change.bytes.size(), change.bytes);
    }
    // The file on disk changes behind the layer where nothing was read yet:
    // the walk must see those bytes, so nothing was held before it.
    {
      FILE* other = std::fopen(path.c_str(), "r+b");
      ASSERT_NE(other, nullptr);
      ASSERT_EQ(std::fseek(other, 2500000, SEEK_SET), 0);
      ASSERT_EQ(std::fwrite("ANDERS", 1, 6, other), 6u);
      std::fclose(other);
      expected.replace(2500000, 6, "ANDERS");
    }
    ASSERT_EQ(vdisk_fseek(f, 0, 0), 0);
    std::string walked;
    char record[23];
    long got = 0;
    while ((got = vdisk_fread(record, 1, sizeof record, f)) > 0)
      walked.append(record, static_cast<std::size_t>(got));
    EXPECT_EQ(walked.size(), expected.size());
    EXPECT_TRUE(walked == expected);
    vdisk_fclose(f);
    EXPECT_TRUE(talvo_test::readFile(path) == expected);
  }
}

TEST_F(Vdisk, WriteBackSendsOnlyTheBytesWrittenIntoALargePage) {
  // Bytes beside the written ones may change on disk behind the layer
  // (another file of the pair, a repair) and stay as they are.
  const std::string path = workPath("gross.dat");
  talvo_test::writeFile(path, std::string(100000, 'a'));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 4600000);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(vdisk_fseek(f, 50000, 0), 0);
  ASSERT_EQ(vdisk_fwrite("XYZ", 1, 3, f), 3);
  ASSERT_EQ(vdisk_fseek(f, 99999, 0), 0);
  ASSERT_EQ(vdisk_fwrite("END", 1, 3, f), 3);
  std::string changed = std::string(100000, 'b');
  talvo_test::writeFile(path, changed);
  vdisk_fclose(f);
  changed.replace(50000, 3, "XYZ");
  changed.replace(99999, 1, "END");
  EXPECT_TRUE(talvo_test::readFile(path) == changed);
}

// The large page of a closed file may serve the next open of the same
// page length: the new file sees only its own bytes (zeros past its end),
// and a write-back sends only what was written into it.
TEST_F(Vdisk, ALargePageOfAClosedFileShowsNothingOfItInTheNextFile) {
  constexpr int kPage = 4600000;
  const std::string first = workPath("erste.dat");
  const std::string second = workPath("zweite.dat");
  FILE* f = vdisk_fopen(first.c_str(), "w+b", kPage);
  ASSERT_NE(f, nullptr);
  const std::string filled(3000000, 'A');
  ASSERT_EQ(vdisk_fwrite(filled.data(), 1, static_cast<long>(filled.size()), f),
            static_cast<long>(filled.size()));
  vdisk_fclose(f);

  talvo_test::writeFile(second, numbered(1000));
  f = vdisk_fopen(second.c_str(), "r+b", kPage);
  ASSERT_NE(f, nullptr);
  // A write far behind the end; the bytes between are zero.
  ASSERT_EQ(vdisk_fseek(f, 2000000, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fwrite("Z", 1, 1, f), 1);
  std::string expected = numbered(1000) + std::string(2000000 - 1000, '\0') + "Z";
  ASSERT_EQ(vdisk_fseek(f, 0, SEEK_SET), 0);
  std::string read(expected.size(), '-');
  ASSERT_EQ(vdisk_fread(read.data(), 1, static_cast<long>(read.size()), f),
            static_cast<long>(read.size()));
  EXPECT_TRUE(read == expected);
  long available = 0;
  const char* tail = vdisk_peek(f, 1990000, 10001, &available);
  ASSERT_NE(tail, nullptr);
  EXPECT_TRUE(std::string(tail, static_cast<std::size_t>(available)) ==
              expected.substr(1990000));
  vdisk_fclose(f);
  EXPECT_TRUE(talvo_test::readFile(second) == expected);
}

// The page buffer of a closed file serves the next open: a large page
// written through again takes next to no fresh memory (in a buffer of its
// own each of its 4 KB pages would fault in anew), and two files open at
// once never share a buffer.
TEST_F(Vdisk, PageBuffersOfClosedFilesServeTheNextOpens) {
  constexpr int kPage = 4600000;
  const std::string bytes = numbered(4500000);
  const long size = static_cast<long>(bytes.size());
  const auto faults = [] {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
  };
  FILE* f = vdisk_fopen(workPath("erste.dat").c_str(), "w+b", kPage);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(vdisk_fwrite(bytes.data(), 1, size, f), size);
  vdisk_fclose(f);

  const std::string second = workPath("zweite.dat");
  const long before = faults();
  f = vdisk_fopen(second.c_str(), "w+b", kPage);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(vdisk_fwrite(bytes.data(), 1, size, f), size);
  const long fresh = faults() - before;
  EXPECT_LT(fresh, size / 4096 / 4) << "pages faulted in for the second file";

  FILE* beside = vdisk_fopen(workPath("daneben.dat").c_str(), "w+b", kPage);
  ASSERT_NE(beside, nullptr);
  EXPECT_NE(slotOf(beside).page, slotOf(f).page);
  vdisk_fclose(beside);
  vdisk_fclose(f);
  EXPECT_TRUE(talvo_test::readFile(second) == bytes);
}

// The "VmFlags:" line of the mapping that holds `address`.
std::string mappingFlags(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  const auto at = reinterpret_cast<std::uintptr_t>(address);
  bool holds = false;
  for (std::string line; std::getline(maps, line);) {
    std::istringstream fields(line);
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    if (fields >> std::hex >> from >> dash >> to && dash == '-') {
      holds = from <= at && at < to;
    } else if (holds && line.starts_with("VmFlags:")) {
      return line;
    }
  }
  return "";
}

// A large page lies at a huge-page boundary in a mapping advised for huge
// pages, also when its buffer comes back from a closed file: its first
// fill then faults once per 2 MB instead of once per 4 KB.
TEST_F(Vdisk, ALargePageLiesOnAHugePageBoundaryAdvisedForHugePages) {
  constexpr int kPage = 4600000;
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  for (const char* name : {"erste.dat", "zweite.dat"}) {
    SCOPED_TRACE(name);
    FILE* f = vdisk_fopen(workPath(name).c_str(), "w+b", kPage);
    ASSERT_NE(f, nullptr);
    const char* page = slotOf(f).page;
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(page) % kHugePage, 0u);
    const std::string flags = mappingFlags(page) + ' ';
    EXPECT_NE(flags.find(" hg "), std::string::npos) << flags;
    ASSERT_EQ(vdisk_fwrite("Zürich", 1, 7, f), 7);
    vdisk_fclose(f);
    EXPECT_TRUE(talvo_test::readFile(workPath(name)) == std::string("Zürich", 7));
  }
}

// A reused buffer of a small page shows nothing of the file before: a read
// of the new file gives its own bytes, zeros between its end and a write
// behind it, and the write-back leaves those bytes on disk.
TEST_F(Vdisk, ASmallPageOfAClosedFileShowsNothingOfItInTheNextFile) {
  constexpr int kPage = 32000;
  const std::string first = workPath("klein1.dat");
  const std::string second = workPath("klein2.dat");
  FILE* f = vdisk_fopen(first.c_str(), "w+b", kPage);
  ASSERT_NE(f, nullptr);
  const std::string filled(kPage - 100, 'A');
  ASSERT_EQ(vdisk_fwrite(filled.data(), 1, static_cast<long>(filled.size()), f),
            static_cast<long>(filled.size()));
  const char* buffer = slotOf(f).page;
  vdisk_fclose(f);

  talvo_test::writeFile(second, numbered(700));
  f = vdisk_fopen(second.c_str(), "r+b", kPage);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(slotOf(f).page, buffer);
  ASSERT_EQ(vdisk_fseek(f, 20000, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fwrite("Z", 1, 1, f), 1);
  const std::string expected = numbered(700) + std::string(20000 - 700, '\0') + "Z";
  ASSERT_EQ(vdisk_fseek(f, 0, SEEK_SET), 0);
  std::string read(expected.size(), '-');
  ASSERT_EQ(vdisk_fread(read.data(), 1, static_cast<long>(read.size()), f),
            static_cast<long>(read.size()));
  EXPECT_TRUE(read == expected);
  vdisk_fclose(f);
  EXPECT_TRUE(talvo_test::readFile(second) == expected);
}

// A look at the held page gives the file's bytes with the writes not yet
// written back, up to the page's end and the logical length, and nothing
// outside the held page, beyond the length or on a plain stream; it moves
// neither the position nor the page.
TEST_F(Vdisk, PeekShowsTheHeldPageUpToItsEndAndTheLength) {
  const std::string path = workPath("peek.dat");
  talvo_test::writeFile(path, numbered(5000));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 3000);
  ASSERT_NE(f, nullptr);
  // A change in a block not read yet: the block comes in around it.
  ASSERT_EQ(vdisk_fseek(f, 1500, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fwrite("XY", 1, 2, f), 2);
  ASSERT_EQ(vdisk_fseek(f, 100, SEEK_SET), 0);
  std::string expected = numbered(5000);
  expected.replace(1500, 2, "XY");
  const struct {
    long position;
    long wanted;
    long available;  // 0: null
  } cases[] = {
      {0, 10, 10}, {1490, 20, 20}, {2990, 100, 10}, {2999, 1, 1}, {1000, 5000, 2000},
      {3000, 10, 0}, {6000, 10, 0}, {-1, 10, 0}, {10, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    long available = -1;
    const char* bytes = vdisk_peek(f, c.position, c.wanted, &available);
    EXPECT_EQ(available, c.available);
    EXPECT_EQ(bytes == nullptr, c.available == 0);
    if (bytes != nullptr) {
      EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(available)),
                expected.substr(static_cast<std::size_t>(c.position),
                                static_cast<std::size_t>(available)));
    }
    EXPECT_EQ(vdisk_ftell(f), 100);
    EXPECT_EQ(slotOf(f).pageNumber, 0);
  }
  // Past the logical length on the second page.
  ASSERT_EQ(vdisk_fseek(f, 4990, SEEK_SET), 0);
  long available = -1;
  const char* tail = vdisk_peek(f, 4990, 100, &available);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(std::string(tail, static_cast<std::size_t>(available)), expected.substr(4990));
  EXPECT_EQ(vdisk_peek(f, 100, 10, &available), nullptr) << "page 0 is not held now";
  vdisk_fclose(f);
  FILE* plain = vdisk_fopen(path.c_str(), "rb", 3000);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(vdisk_peek(plain, 0, 10, &available), nullptr);
  EXPECT_EQ(available, 0);
  vdisk_fclose(plain);
}

// A read without a copy gives the same bytes and leaves the same position
// as a seek and a read, with the writes not yet written back; where the
// bytes do not end inside the held page, short of its end, and within the
// logical length, or on a plain stream, it gives nothing and changes
// nothing, and the seek and read go on as before.
TEST_F(Vdisk, TakeReadsInsideTheHeldPageLikeASeekAndARead) {
  const std::string path = workPath("take.dat");
  talvo_test::writeFile(path, numbered(5000));
  FILE* f = vdisk_fopen(path.c_str(), "r+b", 3000);
  ASSERT_NE(f, nullptr);
  ASSERT_EQ(vdisk_fseek(f, 1500, SEEK_SET), 0);
  ASSERT_EQ(vdisk_fwrite("XY", 1, 2, f), 2);
  ASSERT_EQ(vdisk_fseek(f, 100, SEEK_SET), 0);
  std::string expected = numbered(5000);
  expected.replace(1500, 2, "XY");
  const struct {
    long position;
    long count;
    bool taken;
  } cases[] = {
      {0, 10, true},     {1490, 20, true},  {2000, 999, true}, {2999, 1, false},
      {2990, 10, false}, {2990, 20, false}, {3000, 10, false}, {6000, 10, false},
      {-1, 10, false},   {10, 0, false},    {10, -5, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    ASSERT_EQ(vdisk_fseek(f, 100, SEEK_SET), 0);
    const char* bytes = vdisk_take(f, c.position, c.count);
    EXPECT_EQ(bytes != nullptr, c.taken);
    EXPECT_EQ(slotOf(f).pageNumber, 0);
    if (bytes == nullptr) {
      EXPECT_EQ(vdisk_ftell(f), 100) << "a refused take changes nothing";
      continue;
    }
    const auto at = static_cast<std::size_t>(c.position), count = static_cast<std::size_t>(c.count);
    EXPECT_EQ(std::string(bytes, count), expected.substr(at, count));
    EXPECT_EQ(vdisk_ftell(f), c.position + c.count);
    // A read goes on behind the bytes taken.
    char next[4] = {};
    ASSERT_EQ(vdisk_fread(next, 1, 4, f), 4);
    EXPECT_EQ(std::string(next, 4), expected.substr(at + count, 4));
  }
  // On the second page, up to the logical length.
  ASSERT_EQ(vdisk_fseek(f, 4000, SEEK_SET), 0);
  const char* tail = vdisk_take(f, 4990, 10);
  ASSERT_NE(tail, nullptr);
  EXPECT_EQ(std::string(tail, 10), expected.substr(4990));
  EXPECT_TRUE(vdisk_feof(f));
  EXPECT_EQ(vdisk_take(f, 4995, 10), nullptr) << "past the logical length";
  EXPECT_EQ(vdisk_take(f, 100, 10), nullptr) << "page 0 is not held now";
  vdisk_fclose(f);
  FILE* plain = vdisk_fopen(path.c_str(), "rb", 3000);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(vdisk_take(plain, 0, 10), nullptr);
  vdisk_fclose(plain);
}

}  // namespace
