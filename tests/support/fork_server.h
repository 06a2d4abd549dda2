#pragma once
// Test processes forked from one waiting process per test binary: ctest
// starts every test through the launcher (fork_launcher.cpp), which hands
// its command line, working folder and standard streams to a server
// process of the binary, started once with the same environment. The
// server has paid the loader's relocations, the sanitizers' start and the
// static initialisers once; each test runs in a fresh fork of it, its own
// process as before, and its exit status goes back to the launcher.
//
// Protocol on a SOCK_SEQPACKET socket: the launcher sends one message
// whose payload is the working folder and then each argument, every one
// ended by NUL, with its descriptors 0, 1 and 2 attached (SCM_RIGHTS); the
// server answers with two messages of two ints: {kForkStarted, pid} once
// the child runs, {kForkEnded, wait status} when it has ended. When the
// launcher's end closes before that, the child's process group is killed.
// A launcher whose connection closes before the first answer runs the
// binary itself.

namespace talvo_test {

// The variable that starts a test binary as a server: the socket to serve.
inline constexpr const char* kForkServerVariable = "TALVO_TEST_FORK_SERVER";
// The descriptor the server closes once it listens (the launcher waits for
// its end of the pipe to close).
inline constexpr const char* kForkReadyVariable = "TALVO_TEST_FORK_READY";
inline constexpr int kForkStarted = 1;
inline constexpr int kForkEnded = 2;
// Largest request: the working folder and the arguments.
inline constexpr int kForkRequestBytes = 64 * 1024;

// When the process was started as a server, serves forks until it has been
// idle for a while, then ends; returns true only in a forked child, with
// argc and argv set to the launcher's command (from the binary's path on)
// and the child in the launcher's folder with its standard streams.
// Otherwise returns false at once.
bool serveForksWhenAsked(int& argc, char**& argv);

// Ends a forked child with `status` once its tests have run: the streams
// flushed and the leak check made, but no static destructors or exit
// handlers, which in a fork only write again pages it shares with the
// server (the globals' shadow, the tests' registry) before they are thrown
// away. A leak ends it with the leak checker's status, as at exit.
[[noreturn]] void endForkedTest(int status);

}  // namespace talvo_test
