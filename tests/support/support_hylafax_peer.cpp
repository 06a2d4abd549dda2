// The test fax server: one thread serves control connections one after
// the other until the peer is destroyed.
#include "hylafax_peer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <chrono>
#include <utility>
#include <cstdio>
#include <cstring>
#include <random>

#include "talvo_test.h"

namespace talvo_test {
namespace {

// The peer's own waits on the client (times the wait factor).
const int kWaitMs = scaledMilliseconds(20000);
// How long a silent server holds a connection: fixed, not scaled, as it is
// what the client's wait limit is checked against; a test's limit (a few
// seconds, times the wait factor) lies below it, the client's default of
// 30 s above.
constexpr int kSilentMs = 20000;

// Waits for input on the socket or the wake-up pipe; true for the socket.
bool readable(int socket, int wake, int milliseconds) {
  // The wake-up pipe wins when both are ready, so a peer being destroyed does not start on further
  // input. A hang-up counts as readable because the recv() that follows then reports the end; a
  // timeout or a failed poll gives false.
  pollfd entries[2] = {{socket, POLLIN, 0}, {wake, POLLIN, 0}};
  const int ready = poll(entries, 2, milliseconds);
  return ready > 0 && (entries[0].revents & (POLLIN | POLLHUP)) != 0 &&
         (entries[1].revents & POLLIN) == 0;
}

// send() may take only part of the text, hence the loop. MSG_NOSIGNAL turns a connection the
// client has closed into a false return instead of a SIGPIPE that would end the test process.
bool sendAll(int socket, const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    const ssize_t n = send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Binds to `source` before connecting, so the caller chooses the loopback address the client sees;
// the local port stays 0 and the kernel picks one. The caller owns the returned descriptor; -1
// means failure.
int connectFrom(const char* source, const char* target, int port) {
  const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) return -1;
  sockaddr_in local{};
  local.sin_family = AF_INET;
  inet_pton(AF_INET, source, &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, target, &remote.sin_addr);
  if (bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(s, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(s);
    return -1;
  }
  return s;
}

}  // namespace

std::string freeLoopbackAddress(int port) {
  std::random_device seed;
  std::mt19937 pick(seed());
  std::uniform_int_distribution<int> part(1, 254);
  for (int attempt = 0; attempt < 50; ++attempt) {
    const std::string address = "127." + std::to_string(part(pick)) + "." +
                                std::to_string(part(pick)) + "." + std::to_string(part(pick));
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0) return "";
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(static_cast<std::uint16_t>(port));
    inet_pton(AF_INET, address.c_str(), &local.sin_addr);
    const bool free = bind(s, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
    close(s);
    if (free) return address;
  }
  return "";
}

// The thread starts last, once the script, pipe and listening socket it uses are in place. Each
// failure on the way returns early, leaving a peer without a thread.
HylafaxPeer::HylafaxPeer(Script script) : script_(std::move(script)) {
  int pipeEnds[2];
  if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
  wakeRead_ = pipeEnds[0];
  wakeWrite_ = pipeEnds[1];
  listening_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
  socklen_t size = sizeof address;
  // The address asks for port 0, so bind() gets a free port from the kernel and getsockname()
  // writes it back into the same structure for port_.
  if (listening_ < 0 || bind(listening_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listening_, 4) != 0 ||
      getsockname(listening_, reinterpret_cast<sockaddr*>(&address), &size) != 0)
    return;
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { serve(); });
}

// Nothing reads the wake-up byte, so the pipe stays readable and ends whichever wait the thread is
// in, the session's as well as the one in serve() after it. The descriptors are closed only after
// the join, as the thread uses them until then.
HylafaxPeer::~HylafaxPeer() {
  if (wakeWrite_ >= 0) {
    const char wake = 1;
    (void)!write(wakeWrite_, &wake, 1);
  }
  if (thread_.joinable()) thread_.join();
  for (int fd : {listening_, wakeRead_, wakeWrite_})
    if (fd >= 0) close(fd);
}

std::vector<std::string> HylafaxPeer::commands() {
  std::lock_guard lock(mutex_);
  return commands_;
}

std::vector<std::string> HylafaxPeer::documents() {
  std::lock_guard lock(mutex_);
  return documents_;
}

std::vector<std::string> HylafaxPeer::problems() {
  std::lock_guard lock(mutex_);
  return problems_;
}

// Counts the sessions ended over the peer's whole life, not since this call, so a second wait
// needs the running total. The count is looked at every 10 ms.
bool HylafaxPeer::waitForSessions(int sessions, int seconds) {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::seconds(scaledSeconds(seconds));
  while (sessionsEnded_ < sessions) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    pollfd none{-1, 0, 0};
    poll(&none, 0, 10);
  }
  return true;
}

void HylafaxPeer::problem(const std::string& text) {
  std::lock_guard lock(mutex_);
  problems_.push_back(text);
}

void HylafaxPeer::serve() {
  for (;;) {
    pollfd entries[2] = {{listening_, POLLIN, 0}, {wakeRead_, POLLIN, 0}};
    if (poll(entries, 2, -1) <= 0 || (entries[1].revents & POLLIN) != 0) return;
    const int connection = accept4(listening_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    session(connection);
    close(connection);
    // Counted only after the connection is closed, so a test that waitForSessions() lets go on
    // finds that session's commands and documents complete.
    ++sessionsEnded_;
  }
}

// With splitReplies the client gets the text in two pieces and has to join them itself: "200
// OK.\r\n" has 9 characters and goes out as "200 " and "OK.\r\n".
void HylafaxPeer::reply(int connection, const std::string& text) {
  if (!script_.splitReplies || text.size() < 2) {
    sendAll(connection, text);
    return;
  }
  const std::size_t half = text.size() / 2;
  sendAll(connection, text.substr(0, half));
  // Give the client time to read the first piece on its own: wait until
  // nothing is queued for it any more (bounded).
  for (int i = 0; i < 200; ++i) {
    // For TCP this counts the bytes the other side has not yet acknowledged. After 200 rounds of 5
    // ms, about a second, the second half is sent regardless.
    int queued = 0;
    if (ioctl(connection, TIOCOUTQ, &queued) == 0 && queued == 0) break;
    pollfd none{-1, 0, 0};
    poll(&none, 0, 5);
  }
  sendAll(connection, text.substr(half));
}

void HylafaxPeer::session(int connection) {
  if (script_.silent) {
    // Holds the connection open until the client gives up.
    char ignored[256];
    for (;;) {
      if (!readable(connection, wakeRead_, kSilentMs)) {
        problem("the client did not give up on the silent server within " +
                std::to_string(kSilentMs / 1000) + " s");
        return;
      }
      // Input is read and dropped without being recorded, and each piece starts the silence limit
      // anew. The client closing the connection is the expected end and reports no problem.
      if (recv(connection, ignored, sizeof ignored, 0) <= 0) return;
    }
  }
  reply(connection, script_.multiLineGreeting
                        ? "220-talvo test fax server\r\n220-second line\r\n220 ready.\r\n"
                        : "220 talvo test fax server ready.\r\n");
  std::string received, portArgument;
  int documentNumber = 0;
  for (;;) {
    // One recv() may bring several commands or part of one. Complete lines are served first, and
    // the rest stays in `received` until its newline arrives.
    const std::size_t end = received.find('\n');
    if (end == std::string::npos) {
      char buffer[4096];
      if (!readable(connection, wakeRead_, kWaitMs)) {
        problem("no command within the wait");
        return;
      }
      const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
      if (n <= 0) return;
      received.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    std::string line = received.substr(0, end);
    received.erase(0, end + 1);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    {
      // Recorded before the reply goes out, so a test that has seen the reply finds the command in
      // commands(). The lock is dropped before replying, which may block.
      std::lock_guard lock(mutex_);
      commands_.push_back(line);
    }
    const std::string word = line.substr(0, line.find(' '));
    // A scripted reply replaces the built-in handling altogether: a scripted PORT stores no
    // argument and a scripted STOT opens no data connection. QUIT ends the session either way.
    const auto scripted = script_.replies.find(word);
    if (scripted != script_.replies.end()) {
      reply(connection, scripted->second);
      if (word == "QUIT") return;
      continue;
    }
    if (word == "PORT") portArgument = line.substr(5);
    if (word == "STOT") {
      ++documentNumber;
      const std::string name = "docq/doc" + std::to_string(documentNumber) + ".ps";
      reply(connection, "150 FILE: " + name + " (Opening new data connection).\r\n");
      std::string document;
      // The document is stored before the 226 reply, so a client that has read 226 can rely on
      // documents() holding it. On failure the session ends without a 226 and nothing is stored.
      if (!receiveDocument(portArgument, &document)) return;
      {
        std::lock_guard lock(mutex_);
        documents_.push_back(document);
      }
      reply(connection, "226 Transfer complete (FILE: " + name + ").\r\n");
      continue;
    }
    if (word == "QUIT") {
      reply(connection, "221 Goodbye.\r\n");
      return;
    }
    reply(connection, "200 OK.\r\n");
  }
}

bool HylafaxPeer::receiveDocument(const std::string& portArgument, std::string* document) {
  int a = 0, b = 0, c = 0, d = 0, high = 0, low = 0;
  if (std::sscanf(portArgument.c_str(), "%d,%d,%d,%d,%d,%d", &a, &b, &c, &d, &high, &low) != 6) {
    problem("no PORT before STOT: " + portArgument);
    return false;
  }
  const std::string address = std::to_string(a) + "." + std::to_string(b) + "." +
                              std::to_string(c) + "." + std::to_string(d);
  const int port = high * 256 + low;
  if (script_.strangerFirst) {
    const int stranger = connectFrom("127.0.0.2", address.c_str(), port);
    if (stranger < 0) {
      problem("the stranger could not connect");
    } else {
      char probe;
      // True only when the client closes the stranger's connection in order, where recv() returns
      // 0; data sent to it or no reaction within the wait gives false. The genuine connection is
      // attempted only afterwards.
      strangerClosed_ = readable(stranger, wakeRead_, kWaitMs) && recv(stranger, &probe, 1, 0) == 0;
      close(stranger);
    }
  }
  const int data = connectFrom("127.0.0.1", address.c_str(), port);
  if (data < 0) {
    problem("no data connection to " + address + ":" + std::to_string(port));
    return false;
  }
  for (;;) {
    // The limit applies to each wait for the next piece, not to the whole document, whose end is
    // the client closing the data connection.
    if (!readable(data, wakeRead_, kWaitMs)) {
      problem("the document did not end within the wait");
      close(data);
      return false;
    }
    char buffer[8192];
    const ssize_t n = recv(data, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    document->append(buffer, static_cast<std::size_t>(n));
  }
  close(data);
  return true;
}

}  // namespace talvo_test
