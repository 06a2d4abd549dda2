// Tests of the record I/O at a file position: a record read short is left
// as it was, and each failure road does what its callers rely on.
#include "drawing_test.h"
#include "talvo_test.h"

#include "drawing_records.h"
#include "qm_vdisk.h"
#include "record_io.h"

#include <cstdio>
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

}  // namespace
