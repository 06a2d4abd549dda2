// A file written beside its target replaces it only when it was written
// completely; otherwise the target stays as it was and nothing is left.
#include "qm_files.h"
#include "talvo_test.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The names in the folder other than `keep`.
int othersIn(const std::string& folder, const std::string& keep) {
  // Directory iteration skips "." and "..", so an empty `keep` matches no entry and everything in
  // the folder is counted.
  int n = 0;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().filename() != keep) ++n;
  return n;
}

class Replacement : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = talvo_test::workPath("replace");
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    target_ = folder_ + "/plan.dxf";
  }
  std::string folder_, target_;
};

TEST_F(Replacement, ACommittedFileTakesThePlaceOfTheTarget) {
  struct Case {
    bool existing;
    int mode;
    mode_t expected;
  };
  // A mode of -1 takes over the permissions of the existing target (0604 stays 0604), while a
  // given mode wins over them (0600 replaces 0604). Without a target the given mode is used as it
  // is.
  const Case cases[] = {{false, 0640, 0640}, {true, -1, 0604}, {true, 0600, 0600}};
  for (const Case& c : cases) {
    fs::remove(target_);
    if (c.existing) {
      talvo_test::writeFile(target_, "alt");
      fs::permissions(target_, static_cast<fs::perms>(0604));
    }
    ReplacementFile file(target_, c.mode);
    ASSERT_NE(file.stream(), nullptr);
    std::fputs("neu\n", file.stream());
    EXPECT_EQ(talvo_test::readFile(target_), c.existing ? "alt" : "")
        << "the target is untouched while the file is written";
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(talvo_test::readFile(target_), "neu\n");
    struct stat s {};
    ASSERT_EQ(::stat(target_.c_str(), &s), 0);
    // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky
    // bits.
    EXPECT_EQ(s.st_mode & 07777, c.expected) << c.mode;
    EXPECT_EQ(othersIn(folder_, "plan.dxf"), 0);
  }
}

TEST_F(Replacement, ADroppedOrUncommittedFileLeavesTheTargetAsItWas) {
  talvo_test::writeFile(target_, "alt");
  {
    // Both ways of giving up are covered: here drop() makes a later commit() fail, and in the next
    // block the object simply goes out of scope without a commit.
    ReplacementFile file(target_);
    std::fputs("halb", file.stream());
    file.drop();
    EXPECT_FALSE(file.commit());
  }
  {
    ReplacementFile file(target_);
    std::fputs("halb", file.stream());
  }
  EXPECT_EQ(talvo_test::readFile(target_), "alt");
  EXPECT_EQ(othersIn(folder_, "plan.dxf"), 0);
}

TEST_F(Replacement, AFolderThatCannotBeWrittenGivesNoStream) {
  TALVO_BIND_PERMISSIONS();
  // Without write permission on the folder no new file can be created beside the target, so the
  // constructor ends up with a null stream and commit() must cope with that.
  fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
  ReplacementFile file(target_);
  EXPECT_EQ(file.stream(), nullptr);
  EXPECT_FALSE(file.commit());
  fs::permissions(folder_, fs::perms::owner_all);
  EXPECT_FALSE(fs::exists(target_));
  EXPECT_EQ(othersIn(folder_, ""), 0);
}

TEST_F(Replacement, AWriteThatFailsMidwayKeepsTheTargetAndLeavesNothing) {
  talvo_test::writeFile(target_, "alt");
  const std::string target = target_;
  const auto child = talvo_test::runInChild([&target] {
    // The default action of SIGXFSZ ends the process. Ignored, the signal lets the write past the
    // limit fail with an error instead, which commit() then has to notice.
    std::signal(SIGXFSZ, SIG_IGN);
    ReplacementFile file(target);
    // No file may grow past 64 KiB for the rest of this process.
    rlimit size{};
    getrlimit(RLIMIT_FSIZE, &size);
    size.rlim_cur = 65536;
    setrlimit(RLIMIT_FSIZE, &size);
    const std::string block(1000, 'x');
    // 200 blocks of 1000 bytes make 200000 bytes, well past the limit of 65536. The fputs results
    // are ignored on purpose of the check: commit() alone must report the failure, and its answer
    // reaches the parent through stderr.
    for (int i = 0; i < 200; ++i) std::fputs(block.c_str(), file.stream());
    std::fprintf(stderr, "%d", file.commit() ? 1 : 0);
  });
  ASSERT_TRUE(child.exited);
  EXPECT_EQ(child.err, "0");
  EXPECT_EQ(talvo_test::readFile(target_), "alt");
  EXPECT_EQ(othersIn(folder_, "plan.dxf"), 0);
}

}  // namespace
