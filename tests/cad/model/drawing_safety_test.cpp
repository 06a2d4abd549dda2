// Tests of the drawing files on disk as a crash leaves them: a large
// drawing keeps its exact bytes (compared with recorded digests), and a
// writer killed at random moments leaves drawings that open, keep every
// saved entity and hold no index record that points past the data file.
#include "drawing_fixture.h"
#include "record_codec_test.h"
#include "talvo_test.h"
#include "text_settings.h"

#include "drawing_files.h"
#include "drawing_records.h"
#include "entity_writers.h"
#include "qm_parameters.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using talvo_test::Bytes;
using talvo_test::readBytes;

namespace {

constexpr long kIndexHeaderSize = 55;
constexpr long kIndexRecordSize = 23;
// The kill runs' line memory: index and data pages change often.
constexpr std::int32_t kKillLineMemory = 40;

// FNV-1a over the bytes: a digest to compare files with recorded ones.
std::uint64_t digest(const Bytes& bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const std::uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

class DrawingSafety : public ::testing::Test {
 protected:
  void SetUp() override {
    modul_init_mode = 3;
    talvosys.VirtuellerLinienSpeicher = kKillLineMemory;
    zeichnung.Layer = 1;
    zeichnung.Circle_Steps = 36;
    zeichnung.Use_Detail_ViewMode = 0;
    cadindex = IndexRecord{};
    dir_ = talvo_test::workDir();
  }
  void TearDown() override {
    closecadfile();
    zeichnung.textParameters = nullptr;
  }

  // The text settings with the substitute font in the user directory.
  void prepareTexts() {
    TALVO_REQUIRE(talvo_test::installSubstituteFont(talvo_test::qmDir("QM_USE")),
                  "fonts-liberation (Liberation Sans Narrow)");
    talvo_test::fillTextSettings(text_);
    zeichnung.textParameters = &text_;
  }

  TextParameters text_{};
  std::string dir_;
};

// Entity i of the test drawings: lines mostly, every seventh an arc, every
// tenth a text (when texts are on).
bool appendEntity(long i, bool texts) {
  const float x = static_cast<float>(i) * 0.01f;
  if (texts && i % 10 == 9) {
    std::int32_t record = 0;
    const std::string text = "T" + std::to_string(i);
    return addnewtext(text.c_str(), x, 1.0f, 0.0f, x + 1.0f, 2.0f, 0.0f, &record) != 0;
  }
  if (i % 7 == 6)
    return addnewarc(x, 0.0f, 0.0f, 0.5f, 90.0f, 0.0, 0.0, 1.0, 1.0f, 0.0f, 0.0f, 1, 1, "red",
                     "", 1, 1, 1, i % 3 == 0 ? "a=1;" : "") != 0;
  return functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.5f, 1, "black", "", 1, 1, 1,
                                i % 5 == 0 ? "nr=1;" : "") != 0;
}

TEST_F(DrawingSafety, HundredThousandEntitiesKeepTheirRecordedBytes) {
  prepareTexts();
  constexpr long kEntities = 100000;
  // Line memories: the default (no data page change) and a small one (page
  // changes all the time).
  const struct {
    std::int32_t lineMemory;
    std::size_t indexSize;
    std::uint64_t indexDigest;
    std::size_t dataSize;
    std::uint64_t dataDigest;
  } cases[] = {
      {200000, 2300055, 6018742166889806237ull, 9218713, 9373243590371164448ull},
      {64, 2300055, 7416162593979576559ull, 9218713, 9373243590371164448ull},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line memory " + std::to_string(c.lineMemory));
    talvosys.VirtuellerLinienSpeicher = c.lineMemory;
    const std::string name = "gross" + std::to_string(c.lineMemory);
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), name.c_str()));
    cadfile2z();
    for (long i = 0; i < kEntities; ++i) ASSERT_TRUE(appendEntity(i, true)) << i;
    closecadfile();
    const Bytes index = readBytes(dir_ + "/" + name + ".iii");
    const Bytes data = readBytes(dir_ + "/" + name + ".ddd");
    EXPECT_EQ(index.size(), static_cast<std::size_t>(kIndexHeaderSize + kEntities * kIndexRecordSize));
    EXPECT_EQ(index.size(), c.indexSize);
    EXPECT_EQ(digest(index), c.indexDigest);
    EXPECT_EQ(data.size(), c.dataSize);
    EXPECT_EQ(digest(data), c.dataDigest);

    // Read back through the layer, every byte as on disk.
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), name.c_str()));
    for (const auto& [handle, bytes] : {std::pair{talvosys.indexHandle, &index},
                                        std::pair{talvosys.dataHandle, &data}}) {
      Bytes back(bytes->size());
      ASSERT_EQ(vdisk_fseek(handle, 0, SEEK_SET), 0);
      ASSERT_EQ(vdisk_fread(back.data(), 1, static_cast<long>(back.size()), handle),
                static_cast<long>(back.size()));
      EXPECT_EQ(talvo_test::firstDifference(Bytes(back.begin() + kIndexHeaderSize, back.end()),
                                            Bytes(bytes->begin() + kIndexHeaderSize, bytes->end())),
                "");
    }
    closecadfile();
  }
}

// The writer of the kill runs: appends lines x = i, and after every 37 it
// saves (header and write-back of every page) and then reports the count
// on `report`. Never returns.
[[noreturn]] void writeUntilKilled(const std::string& dir, int report) {
  if (!opencadfile(nullptr, dir.c_str(), "kill")) _exit(2);
  cadfile2z();
  for (long i = 0;; ++i) {
    const float x = static_cast<float>(i);
    if (functionaddnewline_lng(x, 0.0f, 0.0f, x, 1.0f, 0.0f, 1, "black", "", 1, 1, 1,
                               i % 4 == 0 ? "nr=1;" : "") == 0)
      _exit(3);
    if ((i + 1) % 37 == 0) {
      putindexheader();
      vdisk_fflushall();
      const std::string line = std::to_string(i + 1) + "\n";
      if (write(report, line.data(), line.size()) != static_cast<ssize_t>(line.size())) _exit(4);
    }
  }
}

// Reads whole lines from the pipe until `wanted` saves were reported; the
// last count reported.
long waitForSaves(int pipe, long wanted) {
  std::string pending;
  long saves = 0;
  long last = 0;
  char buffer[256];
  while (saves < wanted) {
    const ssize_t got = read(pipe, buffer, sizeof buffer);
    if (got <= 0) break;
    pending.append(buffer, static_cast<std::size_t>(got));
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
      last = std::stol(pending.substr(0, end));
      pending.erase(0, end + 1);
      ++saves;
    }
  }
  return last;
}

TEST_F(DrawingSafety, KilledWriterLosesNoSavedEntityAndNoRecordPointsPastTheData) {
  std::mt19937 random(4711);
  for (int run = 0; run < 50; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    killcadfile(dir_.c_str(), "kill");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::fflush(nullptr);
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
      close(ends[0]);
      writeUntilKilled(dir_, ends[1]);
    }
    close(ends[1]);
    // Killed at once after a random number of saves, while it writes on.
    const long saved = waitForSaves(ends[0], 1 + static_cast<long>(random() % 25));
    kill(writer, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(writer, &status, 0), writer);
    close(ends[0]);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer ended by itself: " << status;
    ASSERT_GT(saved, 0);

    const Bytes index = readBytes(dir_ + "/kill.iii");
    const Bytes data = readBytes(dir_ + "/kill.ddd");
    const long records = (static_cast<long>(index.size()) - kIndexHeaderSize) / kIndexRecordSize;
    ASSERT_GE(records, saved);
    for (long n = 1; n <= records; ++n) {
      const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
      ASSERT_LE(static_cast<std::size_t>(r.dataOffset) + r.dataLength, data.size())
          << "record " << n << " of " << records;
      if (r.attributeLength > 0) {
        ASSERT_LE(static_cast<std::size_t>(r.attributeOffset + r.attributeLength), data.size())
            << "record " << n;
      }
    }
    for (long n = 1; n <= saved; ++n) {
      const talvo_test::FixtureIndexRecord r = talvo_test::parseIndexRecord(index, n);
      const talvo_test::FixtureLine line = talvo_test::parseLine(data, static_cast<std::size_t>(r.dataOffset));
      ASSERT_EQ(line.start[0], static_cast<float>(n - 1)) << "record " << n;
      ASSERT_EQ(line.end[1], 1.0f) << "record " << n;
    }
    ASSERT_TRUE(opencadfile(nullptr, dir_.c_str(), "kill"));
    EXPECT_GE(functiongetmaxrecords_lng(), saved);
    closecadfile();
  }
}

}  // namespace
