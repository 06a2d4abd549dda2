// A fax server for tests that speaks the client protocol of HylaFAX as the
// fax client uses it, on 127.0.0.1 only: it greets, answers each command by
// a script (default "200 OK."), and on "STOT" answers 150, connects back to
// the address of the last "PORT" command, reads the document to its end and
// answers "226 Transfer complete (FILE: docq/doc<n>.ps).". It records every
// command line and every document. Each wait is bounded; a run that waited
// too long records why.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace talvo_test {

// A loopback address (in 127.0.0.0/8, not 127.0.0.1 nor 127.0.0.2) on which
// `port` is free now, for a client that listens on a fixed port: test
// processes of one host, and of several runs at once, each take their own.
// Empty when none was found.
std::string freeLoopbackAddress(int port);

class HylafaxPeer {
 public:
  struct Script {
    // Replies by command word ("USER", "STOT", ...), replacing the default.
    std::map<std::string, std::string> replies;
    // Answer nothing at all (not even the greeting).
    bool silent = false;
    // The greeting as several lines ("220-...", then "220 ...").
    bool multiLineGreeting = false;
    // Each reply sent in two pieces, the second after the client could
    // have read the first.
    bool splitReplies = false;
    // Before the real data connection, one from 127.0.0.2 that the client
    // must close.
    bool strangerFirst = false;
  };

  explicit HylafaxPeer(Script script);
  ~HylafaxPeer();
  HylafaxPeer(const HylafaxPeer&) = delete;
  HylafaxPeer& operator=(const HylafaxPeer&) = delete;

  // The port it listens on (127.0.0.1), 0 when it could not listen.
  int port() const { return port_; }
  // The command lines of all sessions so far, without line ends.
  std::vector<std::string> commands();
  // The documents received, in order.
  std::vector<std::string> documents();
  // Whether the stranger's connection was closed by the client.
  bool strangerClosed() const { return strangerClosed_; }
  // Problems the peer met (a wait that ran out, a failed connect back, a
  // client that did not give up on a silent server within the wait).
  std::vector<std::string> problems();
  // Waits until `sessions` control connections have ended, at most the
  // seconds; false when they did not.
  bool waitForSessions(int sessions, int seconds);

 private:
  void serve();
  void session(int connection);
  void reply(int connection, const std::string& text);
  bool receiveDocument(const std::string& portArgument, std::string* document);
  void problem(const std::string& text);

  Script script_;
  int listening_ = -1;
  int port_ = 0;
  int wakeRead_ = -1, wakeWrite_ = -1;
  std::thread thread_;
  std::mutex mutex_;
  std::vector<std::string> commands_;
  std::vector<std::string> documents_;
  std::vector<std::string> problems_;
  std::atomic<int> sessionsEnded_{0};
  std::atomic<bool> strangerClosed_{false};
};

}  // namespace talvo_test
