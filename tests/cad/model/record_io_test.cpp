// Tests of the record I/O at a file position: a record read short is left
// as it was, and each failure road does what its callers rely on.
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_records.h"
#include "qm_vdisk.h"
#include "record_in_place.h"

#include <array>
#include <cstdio>
#include <span>
#include <string>

namespace {

constexpr char kSource[] = "record_io_test";

class RecordIo : public talvo_test::DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Two bytes short of one index record.
    const std::string path = dir_ + "/kurz.dat";
    talvo_test::writeFile(path, std::string(kIndexRecordSize - 2, '\x7f'));
    file_ = vdisk_fopen(path.c_str(), "r+b", 64);
    ASSERT_NE(file_, nullptr);
  }
  void TearDown() override {
    if (file_ != nullptr) vdisk_fclose(file_);
    DrawingTest::TearDown();
  }

  std::FILE* file_ = nullptr;
};

IndexRecord marked() {
  IndexRecord record{};
  record.dataOffset = 4711;
  record.layer = 9;
  return record;
}

TEST_F(RecordIo, ARecordReadShortIsLeftAsItWas) {
  IndexRecord record = marked();
  EXPECT_FALSE(record_io::readAt<kIndexRecordSize>(file_, 0, record));
  EXPECT_EQ(record.dataOffset, 4711);
  EXPECT_EQ(record.layer, 9);
  EXPECT_EQ(traced(), "");
}

TEST_F(RecordIo, AReportNamesThePlaceAndTheCallGoesOn) {
  IndexRecord record = marked();
  EXPECT_FALSE(record_io::readAt<kIndexRecordSize>(
      file_, 0, record, record_io::Report{kSource, "reportedRead", __LINE__}));
  EXPECT_EQ(record.dataOffset, 4711);
  EXPECT_NE(traced().find("reportedRead"), std::string::npos) << traced();
}

TEST_F(RecordIo, AStopEndsTheProgram) {
  IndexRecord record = marked();
  EXPECT_EXIT(record_io::readAt<kIndexRecordSize>(file_, 0, record,
                                                  record_io::Stop{kSource, "stoppedRead", __LINE__}),
              ::testing::ExitedWithCode(9), "");
}

TEST_F(RecordIo, ANegativePositionIsReportedUnlessRefusedFirst) {
  EXPECT_FALSE(record_io::seekUnlessNegative(file_, -23));
  EXPECT_EQ(traced(), "");
  EXPECT_FALSE(record_io::seek(file_, -23));
  EXPECT_NE(traced().find("negative offset -23"), std::string::npos) << traced();
}

// Records read where the page holds them are the records a copying read
// gives, also those that end at a page's end or cross it, in any order;
// the position is left behind each. A record beyond the length is left
// as it was.
TEST_F(RecordIo, ARecordReadInPlaceIsTheRecordACopyingReadGives) {
  constexpr int kCount = 7;
  std::string content;
  for (int n = 0; n < kCount; ++n) {
    IndexRecord record = marked();
    record.dataOffset = 100 + n;
    record.layer = static_cast<std::uint8_t>(n + 1);
    std::array<std::uint8_t, kIndexRecordSize> bytes{};
    encodeRecord(record, std::span<std::uint8_t>(bytes));
    content.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  const std::string path = dir_ + "/saetze.dat";
  talvo_test::writeFile(path, content);
  constexpr long size = static_cast<long>(kIndexRecordSize);
  // Pages of three records (records 2 and 5 end at a page's end) and of
  // two and a half (records 2 and 4 cross one).
  for (const long pageLength : {3 * size, 2 * size + size / 2}) {
    std::FILE* file = vdisk_fopen(path.c_str(), "r+b", static_cast<int>(pageLength));
    ASSERT_NE(file, nullptr);
    for (const int n : {0, 1, 2, 4, 3, 6, 5, 2, 0}) {
      SCOPED_TRACE(std::to_string(pageLength) + " " + std::to_string(n));
      IndexRecord inPlace{}, copied{};
      ASSERT_TRUE(record_io::readInPlace<kIndexRecordSize>(file, n * size, inPlace));
      EXPECT_EQ(vdisk_ftell(file), (n + 1) * size);
      ASSERT_TRUE(record_io::readAt<kIndexRecordSize>(file, n * size, copied));
      EXPECT_EQ(inPlace.dataOffset, 100 + n);
      EXPECT_EQ(inPlace.layer, n + 1);
      EXPECT_EQ(inPlace.dataOffset, copied.dataOffset);
      EXPECT_EQ(inPlace.layer, copied.layer);
    }
    IndexRecord beyond = marked();
    EXPECT_FALSE(record_io::readInPlace<kIndexRecordSize>(file, kCount * size - 1, beyond));
    EXPECT_FALSE(record_io::readInPlace<kIndexRecordSize>(file, -size, beyond));
    EXPECT_EQ(beyond.dataOffset, 4711);
    vdisk_fclose(file);
  }
}

}  // namespace
