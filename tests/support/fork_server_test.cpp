// The forked test processes (fork_server.h): a test started through the
// launcher runs in a fork of its binary's server, writes to the launcher's
// streams, ends the launcher with its own status, and goes with a killed
// launcher; an idle server ends by itself.
#include <gtest/gtest.h>

#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <utility>

#include "program_driver.h"
#include "talvo_test.h"

namespace {

// Run only through the launcher by the tests below (disabled otherwise).
TEST(ForkedChild, DISABLED_SaysWhoItIs) {
  std::printf("child %d of %d\n", static_cast<int>(getpid()), static_cast<int>(getppid()));
  std::fflush(stdout);
  const char* go = std::getenv("FORK_TEST_GO");
  if (go == nullptr) return;
  EXPECT_TRUE(talvo_test::waitForFileState(go, [go] { return talvo_test::fileExists(go); },
                                           60'000))
      << "waited for " << go;
}

TEST(ForkedChild, DISABLED_Fails) { FAIL() << "fails on purpose"; }

// The file of the kernel library this process mapped, as "<path> <inode>"
// after "kernel " (the fields of /proc/self/maps).
TEST(ForkedChild, DISABLED_NamesItsKernelLibrary) {
  std::printf("child %d of %d\n", static_cast<int>(getpid()), static_cast<int>(getppid()));
  std::ifstream maps("/proc/self/maps");
  for (std::string line; std::getline(maps, line);) {
    if (!line.ends_with("/libtalvo.so")) continue;
    std::istringstream fields(line);
    std::string range, mode, offset, device, inode, path;
    fields >> range >> mode >> offset >> device >> inode >> path;
    std::printf("kernel %s %s\n", path.c_str(), inode.c_str());
    break;
  }
  std::fflush(stdout);
}

// Blocks no pointer reaches any more.
__attribute__((noinline)) void dropBlocks() {
  for (int i = 0; i < 100; ++i) {
    volatile char* block = new char[100];
    block[0] = 1;
  }
}
TEST(ForkedChild, DISABLED_Leaks) { dropBlocks(); }

// A signed sum past INT_MAX: undefined, caught by the sanitizer's check
// on the line kSumLine.
constexpr int kSumLine = __LINE__ + 3;
__attribute__((noinline)) int sumPastTheLargest(int step) {
  volatile int largest = INT_MAX;
  return largest + step;
}
TEST(ForkedChild, DISABLED_OverflowsASignedSum) {
  std::printf("sum %d\n", sumPastTheLargest(1));
}

std::string self() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  return std::string(path, size > 0 ? static_cast<std::size_t>(size) : 0);
}

// Waits until the process (not a child of this one) has ended, at most the
// scaled bound; whether it ended.
bool endsWithin(pid_t pid, int milliseconds) {
  const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  if (handle < 0) return errno == ESRCH;
  pollfd ended{handle, POLLIN, 0};
  const bool gone = poll(&ended, 1, talvo_test::scaledMilliseconds(milliseconds)) > 0;
  close(handle);
  return gone;
}

// The servers' sockets in the folder of this test's servers.
int socketsIn(const std::string& folder) {
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir))
      if (entry->d_type == DT_SOCK) ++count;
    closedir(dir);
  }
  return count;
}

class ForkServer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A server of this test's own: its environment differs from every other.
    setenv("TMPDIR", talvo_test::workPath("tmp").c_str(), 1);
    setenv("TALVO_TEST_FORK_IDLE_SECONDS", "1", 1);
    std::filesystem::create_directories(talvo_test::workPath("tmp"));
    servers_ = talvo_test::workPath("tmp") + "/talvo-forks-" + std::to_string(getuid());
  }
  void TearDown() override {
    EXPECT_TRUE(talvo_test::waitForFileState(servers_ + "/socket",
                                             [this] { return socketsIn(servers_) == 0; }, 30'000))
        << "the idle server did not end";
  }

  // Runs the helper test `name` through the launcher; its output in *output.
  int run(const std::string& name, std::string* output) {
    talvo_test::ProgramProcess launcher(
        TALVO_FORK_LAUNCHER, {self(), "--gtest_also_run_disabled_tests", "--gtest_filter=" + name},
        talvo_test::workPath(name));
    const int status = launcher.exitStatus(talvo_test::scaledMilliseconds(60'000));
    *output = launcher.output();
    return status;
  }

  std::string servers_;
};

// "child <pid> of <parent pid>" from a helper's output; {0, 0} when missing.
std::pair<int, int> childAndParent(const std::string& output) {
  const std::size_t at = output.find("child ");
  int child = 0, parent = 0;
  if (at != std::string::npos) std::sscanf(output.c_str() + at, "child %d of %d", &child, &parent);
  return {child, parent};
}

TEST_F(ForkServer, TestsRunAsForksOfOneServerWithTheLaunchersStreamsAndStatus) {
  std::string first, second, failed;
  EXPECT_EQ(run("ForkedChild.DISABLED_SaysWhoItIs", &first), 0) << first;
  EXPECT_EQ(run("ForkedChild.DISABLED_SaysWhoItIs", &second), 0) << second;
  EXPECT_EQ(run("ForkedChild.DISABLED_Fails", &failed), 1) << failed;
  EXPECT_NE(failed.find("fails on purpose"), std::string::npos) << failed;

  const auto [firstChild, firstServer] = childAndParent(first);
  const auto [secondChild, secondServer] = childAndParent(second);
  ASSERT_NE(firstChild, 0) << first;
  ASSERT_NE(secondChild, 0) << second;
  EXPECT_NE(firstChild, secondChild);
  EXPECT_EQ(firstServer, secondServer) << "both forked from one server";
  EXPECT_NE(firstServer, static_cast<int>(getpid()));
}

// A forked test ends without the exit handlers, and a leak still fails it.
TEST_F(ForkServer, AForkedTestEndsWithItsLeakCheck) {
  std::string leaked;
  EXPECT_NE(run("ForkedChild.DISABLED_Leaks", &leaked), 0) << leaked;
  EXPECT_NE(leaked.find("LeakSanitizer: detected memory leaks"), std::string::npos) << leaked;
}

// Undefined behaviour stops a test at the check and the report names the
// function and the line where it happened.
TEST_F(ForkServer, UndefinedBehaviourStopsATestWithTheLineOfTheCheck) {
  std::string stopped;
  EXPECT_NE(run("ForkedChild.DISABLED_OverflowsASignedSum", &stopped), 0) << stopped;
  EXPECT_EQ(stopped.find("sum "), std::string::npos) << "the sum was printed: " << stopped;
  EXPECT_NE(stopped.find("sumPastTheLargest"), std::string::npos) << stopped;
  EXPECT_NE(stopped.find("fork_server_test.cpp:" + std::to_string(kSumLine)), std::string::npos)
      << stopped;
}

// "kernel <path> <inode>" from a helper's output: the library's path and
// inode; {"", 0} when missing.
std::pair<std::string, unsigned long> kernelLibrary(const std::string& output) {
  const std::size_t at = output.find("kernel ");
  if (at == std::string::npos) return {"", 0};
  std::istringstream fields(output.substr(at + 7));
  std::string path;
  unsigned long inode = 0;
  fields >> path >> inode;
  return {path, inode};
}

unsigned long inodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<unsigned long>(st.st_ino) : 0;
}

// A server maps the build's libraries once: when one of them is built anew
// (here the kernel library, found first in LD_LIBRARY_PATH, replaced by a
// copy), the next test runs in a new server that maps the new file, not
// in the idle one that holds the old.
TEST_F(ForkServer, ALibraryBuiltAnewGetsANewServer) {
  std::string plain;
  ASSERT_EQ(run("ForkedChild.DISABLED_NamesItsKernelLibrary", &plain), 0) << plain;
  const std::string built = kernelLibrary(plain).first;
  ASSERT_FALSE(built.empty()) << plain;
  const std::string folder = talvo_test::workPath("libraries");
  std::filesystem::create_directories(folder);
  const std::string library = folder + "/libtalvo.so";
  std::filesystem::create_symlink(built, library);
  setenv("LD_LIBRARY_PATH", folder.c_str(), 1);

  std::string first, rebuilt, again;
  ASSERT_EQ(run("ForkedChild.DISABLED_NamesItsKernelLibrary", &first), 0) << first;
  EXPECT_EQ(kernelLibrary(first).second, inodeOf(built)) << first;
  // Built anew: a new file in the library's place.
  std::filesystem::copy_file(built, library + ".new");
  std::filesystem::rename(library + ".new", library);
  ASSERT_EQ(run("ForkedChild.DISABLED_NamesItsKernelLibrary", &rebuilt), 0) << rebuilt;
  ASSERT_EQ(run("ForkedChild.DISABLED_NamesItsKernelLibrary", &again), 0) << again;
  unsetenv("LD_LIBRARY_PATH");

  EXPECT_EQ(kernelLibrary(rebuilt).second, inodeOf(library))
      << "the test ran with the library of before: " << rebuilt;
  EXPECT_NE(childAndParent(rebuilt).second, childAndParent(first).second)
      << "the idle server of the old library served";
  EXPECT_EQ(childAndParent(again).second, childAndParent(rebuilt).second)
      << "an unchanged library gets a new server each time";
}

TEST_F(ForkServer, AKilledLauncherTakesItsTestAlong) {
  const std::string go = talvo_test::workPath("go");
  setenv("FORK_TEST_GO", go.c_str(), 1);
  pid_t child = 0;
  {
    talvo_test::ProgramProcess launcher(
        TALVO_FORK_LAUNCHER,
        {self(), "--gtest_also_run_disabled_tests", "--gtest_filter=ForkedChild.DISABLED_SaysWhoItIs"},
        talvo_test::workPath("waiting"));
    ASSERT_TRUE(talvo_test::waitForFileState(
        talvo_test::workPath("waiting") + "/program.out",
        [&] { return childAndParent(launcher.output()).first != 0; }, 60'000))
        << "the forked test did not start: " << launcher.outputTail();
    child = childAndParent(launcher.output()).first;
    ASSERT_EQ(kill(launcher.pid(), SIGKILL), 0);
    EXPECT_EQ(launcher.exitStatus(talvo_test::scaledMilliseconds(10'000)), -2);
  }
  EXPECT_TRUE(endsWithin(child, 30'000))
      << "the test of the killed launcher still runs";
  unsetenv("FORK_TEST_GO");
}

}  // namespace
