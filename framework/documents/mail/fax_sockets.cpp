// The fax client's TCP layer: blocking sockets whose waits are bounded by
// poll, replies read whole, and the reply check of the server's protocol.
#include "qm_sockets.h"

#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Longest reply that is kept; the buffer has one byte more for the terminating zero.
constexpr std::size_t kReceiveSize = 65535;
// Reply codes that qmCS_InpCheck reports as a refusal. A code that is not listed counts as
// success.
constexpr int kErrorCodes[] = {421, 425, 426, 450, 451, 452, 460, 500, 501,
                               502, 503, 504, 530, 532, 550, 551, 552, 553};

// Milliseconds allowed for a connect, for the server's data connection, for a whole reply and for
// a blocked send.
int waitLimit = 30000;
// qmCS_InpString returns a pointer into this buffer, so an answer is valid until the next call and
// must be copied if it is needed longer.
char receiveBuffer[kReceiveSize + 1];
char portText[32];

using Clock = std::chrono::steady_clock;

// Never below 0, because poll takes a negative timeout as a wait without end.
int remainingMs(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::max<long long>(left, 0));
}

// Waits for the events on the socket until the deadline; true when they
// came.
bool waitFor(int socket, short events, Clock::time_point deadline) {
  for (;;) {
    pollfd entry{socket, events, 0};
    // The time left is worked out anew in each round, so signals that interrupt poll do not
    // stretch the wait. A result above 0 can also mean an error or a hang-up, which the caller's
    // next socket call then reports.
    const int ready = poll(&entry, 1, remainingMs(deadline));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

bool parseAddress(const char* dotted, in_addr* address) {
  return dotted != nullptr && inet_pton(AF_INET, dotted, address) == 1;
}

std::string peerText(const sockaddr_in& peer) {
  char text[INET_ADDRSTRLEN] = "";
  inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
  return text;
}

// True when the buffer ends with a whole final reply line "nnn ...\n".
bool replyComplete(std::string_view received) {
  // Text without a line feed at its end is still arriving. The check also ensures that the search
  // below finds an end for each line.
  if (received.empty() || received.back() != '\n') return false;
  std::size_t start = 0;
  while (start < received.size()) {
    const std::size_t end = received.find('\n', start);
    const std::string_view line = received.substr(start, end - start);
    // The blank after the digits marks the final line. "220-Hello\n" alone is not complete, as the
    // hyphen announces more lines; with "220 ready\n" behind it, it is.
    if (line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
        std::isdigit(static_cast<unsigned char>(line[1])) &&
        std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == ' ')
      return true;
    start = end + 1;
  }
  return false;
}

}  // namespace

int qmCS_WaitLimit() { return waitLimit; }

// At least 1, because a send timeout of zero would mean no limit at all.
void qmCS_SetWaitLimit(int milliseconds) { waitLimit = std::max(milliseconds, 1); }

int qmCS_CreateServer(int port) {
  in_addr local{};
  if (!parseAddress(talvosys.HFAXD_LOCALHOST, &local)) return -1;
  const int server = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (server < 0) return -1;
  ctrace(0, _gtprintf("\t(Server1)\tThe socket %d(ARPA Internet Protokoll, Stream, IP) was "
                      "created\n",
                      server));
  const int reuse = 1;
  // Lets a restarted program bind the port while old connections on it are still in TIME_WAIT.
  setsockopt(server, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr = local;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  if (bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(server);
    return -1;
  }
  ctrace(0, _gtprintf("\t(Server2)\tBinding Socket to Port:[%d]\n", port));
  if (listen(server, 3) != 0) {
    close(server);
    return -1;
  }
  ctrace(0, _gtprintf("\t(Server3)\tListen on Port:[%d]\n", port));
  return server;
}

int qmCS_CreateClient(const char* dotted, int port) {
  const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (client < 0) return client;
  ctrace(0, _gtprintf("(Client1)\tThe socket %d(ARPA Internet Protokoll, Stream, IP) was "
                      "created\n",
                      client));
  ctrace(0, _gtprintf("(Client2)\tWait for connection with %s port:[%d]...\n",
                      dotted != nullptr ? dotted : "", port));
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool connected = parseAddress(dotted, &address.sin_addr);
  if (connected) {
    // Connect without blocking, so that the wait has its bound.
    const int flags = fcntl(client, F_GETFL);
    fcntl(client, F_SETFL, flags | O_NONBLOCK);
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitLimit);
    int result = connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address);
    // A non-blocking connect usually reports EINPROGRESS. The socket becomes writable on success
    // and on failure alike, so SO_ERROR has to tell which it was.
    if (result != 0 && errno == EINPROGRESS && waitFor(client, POLLOUT, deadline)) {
      int error = 0;
      socklen_t size = sizeof error;
      getsockopt(client, SOL_SOCKET, SO_ERROR, &error, &size);
      result = error == 0 ? 0 : -1;
    }
    connected = result == 0;
    // Back to blocking mode, on which qmCS_OutString relies; the send timeout set below then
    // bounds its waits.
    fcntl(client, F_SETFL, flags);
  }
  if (!connected) {
    close(client);
    return 0;
  }
  // Split into seconds and microseconds: 1500 ms become 1 s and 500000 µs.
  const timeval limit{waitLimit / 1000, (waitLimit % 1000) * 1000};
  setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  ctrace(0, _gtprintf("(Client3)\tThe connection was accepted with the server %s...\n", dotted));
  return client;
}

int qmCS_InpMultLineString_Init(Widget, int listening) {
  ctrace(0, "\t(Server4)\tWait for Client...\n");
  in_addr expected{};
  const bool known = parseAddress(talvosys.HFAXD_HOST, &expected);
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitLimit);
  std::string peerName = "?";
  // One deadline covers the whole wait, so refused callers do not prolong it. With an address that
  // cannot be parsed, the loop is skipped and the error below is reported.
  while (known && waitFor(listening, POLLIN, deadline)) {
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    const int connection =
        accept4(listening, reinterpret_cast<sockaddr*>(&peer), &size, SOCK_CLOEXEC);
    if (connection < 0) {
      // A caller that gave up before accept is no reason to stop waiting for the server.
      if (errno == EINTR || errno == ECONNABORTED) continue;
      break;
    }
    ctrace(0, _gtprintf("Incoming connection %d.\n", connection));
    peerName = peerText(peer);
    if (peer.sin_addr.s_addr != expected.s_addr) {
      // Only the fax server may deliver the document's connection.
      ctrace(0, _gtprintf("\t(Server4.2)\tClient %s refused\n", peerName.c_str()));
      close(connection);
      continue;
    }
    const timeval limit{waitLimit / 1000, (waitLimit % 1000) * 1000};
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    ctrace(0, _gtprintf("\t(Server4)\tClient %s is connected...\n", peerName.c_str()));
    return connection;
  }
  qm_Error(QM_ERR_PROGRAM,
           _gtprintf("\t(Server4.1)\tClient %s is NOT CORRECTLY connected...\n", peerName.c_str()),
           "vrn4sock", "qmCS_InpMultLineString_Init", __LINE__);
  return -1;
}

void qmCS_InpMultLineString_End(Widget, int socket) { qmCS_CloseSocket(socket); }

void qmCS_CloseSocket(int socket) {
  // 0 stands for "no connection" among the callers, so it is not closed here.
  if (socket > 0) close(socket);
}

bool qmCS_OutString(Widget, int socket, const char* text) {
  const std::string_view data = text != nullptr ? text : "";
  std::size_t sent = 0;
  while (sent < data.size()) {
    // send may take just a part of the text, hence the loop. MSG_NOSIGNAL turns a connection
    // closed by the other side into an error result; otherwise SIGPIPE could end the program.
    const ssize_t n = send(socket, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  ctrace(0, _gtprintf("Send:\t%s", std::string(data).c_str()));
  return true;
}

char* qmCS_InpString(Widget, int socket) {
  // The deadline holds for the whole reply, not for each piece of it.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitLimit);
  std::size_t used = 0;
  receiveBuffer[0] = '\0';
  while (used < kReceiveSize) {
    if (!waitFor(socket, POLLIN, deadline)) return nullptr;
    const ssize_t n = recv(socket, receiveBuffer + used, kReceiveSize - used, 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means that the other side closed the connection. A reply cut off this way is given up, and
    // the caller gets a null pointer as after a timeout.
    if (n <= 0) return nullptr;
    used += static_cast<std::size_t>(n);
    if (replyComplete(std::string_view(receiveBuffer, used))) break;
  }
  receiveBuffer[used] = '\0';
  ctrace(0, _gtprintf("Recv:\t%s", receiveBuffer));
  return receiveBuffer;
}

int qmCS_InpCheck(Widget, const char* answer) {
  // A missing answer, or one too short for a code and text, counts as a failure with the value 1.
  // The length check also makes the three characters read below available.
  if (answer == nullptr || std::strlen(answer) <= 4) return 1;
  int code = 0;
  std::from_chars(answer, answer + 3, code);
  if (std::find(std::begin(kErrorCodes), std::end(kErrorCodes), code) == std::end(kErrorCodes))
    return 0;
  std::string line(answer, std::strcspn(answer, "\r\n"));
  std::printf("Fehlerrückmeldung auf die Anfrage %s.\n", line.c_str());
  std::fflush(stdout);
  return code;
}

char* qmCS_makePort(int a, int b, int c, int d, int port) {
  std::snprintf(portText, sizeof portText, "%d,%d,%d,%d,%d,%d", a, b, c, d, (port >> 8) & 0xFF,
                port & 0xFF);
  return portText;
}

bool qmCS_getOwnIP(unsigned char* bytes) {
  in_addr own{};
  if (bytes == nullptr || !parseAddress(talvosys.HFAXD_LOCALHOST, &own)) {
    qmVw_DispError(qmWidget_TopLevel, 0, "qmCS_getOwnIP", "hfaxd",
                   qm_LangTrans("Kann den Host 'localhost' nicht bearbeiten. (talvo.ini; "
                                "hfaxd.localhost)"));
    return false;
  }
  // s_addr is in network order, so bytes[0] is the first number of the dotted address, as
  // qmCS_makePort expects.
  std::memcpy(bytes, &own.s_addr, 4);
  return true;
}
