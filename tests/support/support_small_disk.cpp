// A tmpfs of a test's own size in a mount namespace held by a child process.
#include "small_disk.h"

#include "talvo_test.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <vector>

extern char** environ;

namespace talvo_test {
namespace {

constexpr int kMountMilliseconds = 10000;
constexpr int kReleaseMilliseconds = 10000;

int& serial() {
  static int count = 0;
  return count;
}

// What the holder printed up to its first line end, or until the bound.
std::string firstLine(int fd, int milliseconds) {
  std::string line;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                          until - std::chrono::steady_clock::now())
                          .count();
    pollfd ready{fd, POLLIN, 0};
    if (left <= 0 || ::poll(&ready, 1, static_cast<int>(left)) <= 0) break;
    char chunk[256];
    const ssize_t got = ::read(fd, chunk, sizeof chunk);
    if (got <= 0) break;
    line.append(chunk, static_cast<std::size_t>(got));
  }
  return line;
}

}  // namespace

SmallDisk::SmallDisk(std::size_t bytes) {
  const std::string mountPoint = workPath("small-disk-" + std::to_string(++serial()));
  std::filesystem::create_directories(mountPoint);
  int toHolder[2] = {-1, -1}, fromHolder[2] = {-1, -1};
  if (::pipe2(toHolder, O_CLOEXEC) != 0 || ::pipe2(fromHolder, O_CLOEXEC) != 0) {
    why_ = std::string("pipes for the holder: ") + std::strerror(errno);
    return;
  }
  // The holder mounts the disk, says so and keeps the namespace until its
  // standard input ends. Folder and size reach the shell as arguments.
  const std::vector<std::string> argv = {
      "/usr/bin/unshare", "--user", "--map-root-user", "--mount", "/bin/sh", "-c",
      "/bin/mount -t tmpfs -o \"size=$1,mode=0700\" tmpfs \"$0\" && echo mounted && exec /bin/cat",
      mountPoint, std::to_string(bytes)};
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toHolder[0], 0);
  posix_spawn_file_actions_adddup2(&actions, fromHolder[1], 1);
  const int spawned = posix_spawn(&holder_, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(toHolder[0]);
  ::close(fromHolder[1]);
  release_ = toHolder[1];
  if (spawned != 0) {
    holder_ = -1;
    ::close(fromHolder[0]);
    why_ = std::string("starting unshare: ") + std::strerror(spawned);
    return;
  }
  const std::string said = firstLine(fromHolder[0], scaledMilliseconds(kMountMilliseconds));
  ::close(fromHolder[0]);
  if (said != "mounted\n") {
    why_ = "waited for the tmpfs of " + std::to_string(bytes) + " bytes to be mounted at " +
           mountPoint + "; the holder said \"" + said + "\"";
    return;
  }
  // unshare and the shell exec in turn: the holder keeps its process id.
  path_ = "/proc/" + std::to_string(holder_) + "/root" + mountPoint;
  ready_ = true;
}

SmallDisk::~SmallDisk() {
  if (release_ >= 0) ::close(release_);
  if (holder_ <= 0) return;
  int status = 0;
  if (!waitForChild(holder_, &status, kReleaseMilliseconds)) {
    ::kill(holder_, SIGKILL);
    while (::waitpid(holder_, &status, 0) < 0 && errno == EINTR) {
    }
    ADD_FAILURE() << "the small disk's holder " << holder_ << " did not end within "
                  << scaledMilliseconds(kReleaseMilliseconds) << " ms of its release";
  }
}

}  // namespace talvo_test
