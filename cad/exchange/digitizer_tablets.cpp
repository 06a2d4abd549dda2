// Digitizer tablets: the settings reader and the four drivers. Each driver
// keeps its own device for the run; a terminal device is switched to raw
// bytes so the tablet's reports arrive unchanged.
#include "digitizer_tablets.h"

#include "command_phases.h"
#include "quantity_exchange.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_messages.h"
#include "qm_services.h"
#include "qm_translate.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr const char* kTabletSource = "tlv4digitizer";
constexpr int kTabletSilenceMs = 2000;
constexpr std::size_t kTabletLine = 253;
constexpr std::size_t kSettingsBuffer = 254;

std::string trimmedUpper(const char* text) {
  std::string value(text);
  const auto first = value.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  value = value.substr(first, value.find_last_not_of(" \t\r\n") - first + 1);
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value;
}

// strncpy fills the rest of the buffer with zeros up to 254 bytes, so each buffer the caller
// passes needs that size even for a short text. Longer values are cut to 253 characters.
void copyCut(char* buffer, const char* value) {
  std::strncpy(buffer, value, kSettingsBuffer - 1);
  buffer[kSettingsBuffer - 1] = '\0';
}

void waitingMessage(const char* text) { qm_InfoWait(4, "", text); }

// One tablet's device, open from phase 1 to phase 5.
class TabletPort {
 public:
  // Opens an existing device for reading and writing; false (reported with
  // the driver's name and line) when it cannot be opened.
  bool open(const char* device, const char* driver, int line) {
    close();
    fd_ = ::open(device, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd_ < 0) {
      qm_Error(QM_ERR_OPEN, device, kTabletSource, driver, line);
      return false;
    }
    termios mode{};
    // Files and pipes are no terminals and stay as they are. cfmakeraw works on the settings found
    // and keeps the line speed, so the speed has to be right before the open.
    if (isatty(fd_) && tcgetattr(fd_, &mode) == 0) {
      cfmakeraw(&mode);
      tcsetattr(fd_, TCSANOW, &mode);
    }
    return true;
  }
  void close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }
  bool isOpen() const { return fd_ >= 0; }
  void send(const char* text) {
    std::size_t left = std::strlen(text);
    // write may take only part of the text, so the loop goes on from the first unsent byte. An
    // error drops the rest without a report and shows up, if at all, as a missing answer.
    while (fd_ >= 0 && left > 0) {
      const ssize_t sent = ::write(fd_, text, left);
      if (sent <= 0) return;
      text += sent;
      left -= static_cast<std::size_t>(sent);
    }
  }
  // One byte, or -1 at the end of data or after the tablet's silence.
  int byte() {
    if (fd_ < 0) return -1;
    pollfd ready{fd_, POLLIN, 0};
    if (poll(&ready, 1, kTabletSilenceMs) <= 0) return -1;
    unsigned char c = 0;
    // The unsigned byte keeps 0xFF apart from the failure value: it comes back as 255, not as -1.
    // A hang-up also wakes poll, and the read of zero bytes then gives -1.
    return ::read(fd_, &c, 1) == 1 ? c : -1;
  }
  // Up to `count` bytes; fewer when the data ends.
  std::string bytes(std::size_t count) {
    std::string text;
    for (int c = 0; text.size() < count && (c = byte()) >= 0;) text.push_back(static_cast<char>(c));
    return text;
  }
  // One line without its end (at most 253 characters); false when no byte came.
  bool line(std::string& text) {
    text.clear();
    int c = byte();
    if (c < 0) return false;
    for (; c >= 0 && c != '\n' && text.size() < kTabletLine; c = byte())
      text.push_back(static_cast<char>(c));
    while (!text.empty() && text.back() == '\r') text.pop_back();
    return true;
  }

 private:
  int fd_ = -1;
};

// Phase 1 of the self-testing tablets: "t" and "w", then the self-test
// answer; a good one is acknowledged with "D".
short selfTestOpen(TabletPort& port, const char* device, const char* driver, int line) {
  if (!port.open(device, driver, line)) return 0;
  port.send("t\n");
  port.send("w\n");
  const int answer = port.byte();
  // Only the first byte of the answer decides. Silence gives -1, which is not accepted and so
  // leads to the message; the port then stays open until the end phase or the next start closes
  // it.
  if (answer == 0x02 || answer == 0x4F || answer == 0x87 || answer == 0x8F) {
    port.send("D\n");
    return 1;
  }
  waitingMessage(qm_LangTrans("Der Selbsttest des Digitizers ist nicht korrekt."));
  return 0;
}

// The leading whole number of a column range (blanks skipped).
int columnNumber(const std::string& report, std::size_t first, std::size_t count) {
  // substr throws when the start lies beyond the text, so a column missing from a short report is
  // caught here and counts as 0. A range running past the end is merely clipped.
  if (first >= report.size()) return 0;
  return std::atoi(report.substr(first, count).c_str());
}

// The leading number of a column range, fraction allowed, as a key number.
double columnKey(const std::string& report, std::size_t first, std::size_t count) {
  if (first >= report.size()) return 0;
  return std::atof(report.substr(first, count).c_str());
}

TabletPort summaPort;
TabletPort microgridPort;
TabletPort isthreePort;
TabletPort graphtecPort;

}  // namespace

void initdigitizer(Widget, short*, short*) {}

short functionadjustdigitizer_short() { return 0; }

short functionholedigitizerdaten_short(Widget, char* first, char* second) {
  const std::string path = std::string(qm_progDevice()) + "/digitize.ini";
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    waitingMessage(
        _gtprintf(qm_LangTrans("Die Steuerdatei %s wird nicht gefunden"), path.c_str()));
    return 0;
  }
  const PlainStream file = qm_OpenStream(path.c_str(), "r");
  if (!file) {
    qm_Error(QM_ERR_OPEN, path.c_str(), kTabletSource, "functionHOLEDIGITIZERDATEN", 487);
    return 0;
  }
  char line[kTabletLine + 2];
  bool marker = false;
  while (!marker && std::fgets(line, sizeof line, file.get()) != nullptr) {
    // Only the first six characters count, in capitals or not, so text behind the marker on the
    // same line is ignored. In a shorter line the zero falls behind its end and changes nothing.
    line[6] = '\0';
    marker = trimmedUpper(line) == "\\START" && std::strlen(line) == 6;
  }
  if (!marker) {
    qm_Error(QM_ERR_READ, path.c_str(), kTabletSource, "functionHOLEDIGITIZERDATEN", 487);
    return 0;
  }
  // The order of these three calls is the order of the lines in the settings file: the version,
  // then the text for second, then the one for first.
  const std::string version = trimmedUpper(readline(file.get()));
  copyCut(second, readline(file.get()));
  copyCut(first, readline(file.get()));
  // -1 is the success value here and 0 stands for each failure. Both buffers are already filled
  // when the version is refused.
  if (version == "010994") return -1;
  waitingMessage("[TLV4GETD/functionHOLEDIGITIZERDATEN]: digitize.ini nicht Version 010994");
  return 0;
}

short functionsummasketch_short(Widget, short phase, const char* device, int* x, int* y,
                                short* button) {
  switch (phase) {
    case kPhaseStart:
      return selfTestOpen(summaPort, device, "functionSUMMASKETCH", 46);
    case kPhaseStep: {
      *button = 0;
      summaPort.send("P");
      int status = 0;
      // Bytes without the top bit are skipped until one with it set, the status byte, marks the
      // start of a report. This brings the reading back into step when it begins in the middle of
      // one.
      while ((status = summaPort.byte()) >= 0 && (status & 0x80) == 0) {
      }
      if (status < 0) return 0;
      const std::string report = summaPort.bytes(4);
      if (report.size() < 4) return 0;
      // Each coordinate comes as a low and a high part of seven bits: the bytes 16 and 2 give 16 +
      // 128 * 2 = 272.
      const auto value = [&report](std::size_t i) { return static_cast<signed char>(report[i]); };
      *x = value(0) + 128 * value(1);
      *y = value(2) + 128 * value(3);
      // The position is already stored at this point; bit 0x40 only holds back the button. Status
      // 0xC4 leaves it 0, while 0x84 gives 2.
      if ((status & 0x40) != 0) return 0;
      switch (status & 0x07) {
        case 2: *button = 1; break;
        case 4: *button = 2; break;
        case 1: *button = 4; break;
        default: break;
      }
      return 0;
    }
    case kPhaseEnd:
      summaPort.close();
      return 0;
    default:
      return 0;
  }
}

short functionmicrogrid_short(Widget, short phase, const char* device, int* x, int* y) {
  std::puts("bin in microgrid, beta version!");
  std::fflush(stdout);
  switch (phase) {
    case kPhaseStart:
      return selfTestOpen(microgridPort, device, "functionMICROGRID", 297);
    case kPhaseStep: {
      if (!microgridPort.isOpen()) return 0;
      microgridPort.send("2\n");
      std::string report;
      if (!microgridPort.line(report)) {
        qm_Error(QM_ERR_READ, device, kTabletSource, "functionMICROGRID", 348);
        return 0;
      }
      report = trimmedUpper(report.c_str());
      // "1200,850,1" gives x 1200 and y 850. y is taken only when a second comma closes it;
      // without any comma both keep their old values.
      const auto comma = report.find(',');
      if (comma == std::string::npos) return 0;
      *x = std::atoi(report.substr(0, comma).c_str());
      const auto second = report.find(',', comma + 1);
      if (second != std::string::npos)
        *y = std::atoi(report.substr(comma + 1, second - comma - 1).c_str());
      return 0;
    }
    case kPhaseEnd:
      microgridPort.close();
      return 0;
    default:
      return 0;
  }
}

short functionisthree_short(short phase, const char* device, int* x, int* y, short* button) {
  switch (phase) {
    case kPhaseStart:
      return isthreePort.open(device, "functionISTHREE", 207) ? 1 : 0;
    case kPhaseStep: {
      *button = 0;
      isthreePort.send("\x1bG\n");
      std::string report = isthreePort.bytes(20);
      if (report.empty()) return 0;
      // A digit sent with the top bit set would end the number parsing; 0xB1 becomes 0x31, the
      // digit 1.
      for (char& c : report) c = static_cast<char>(c & 0x7F);
      *x = columnNumber(report, 0, 6);
      *y = columnNumber(report, 7, 6);
      // The keys 1 to 16 repeat in groups of four: remainder 1 gives button 1, remainder 2 button
      // 4, remainders 3 and 0 button 2. With "001200,000850,02" the key is 2 and the button 4. Key
      // 0 or blank columns leave the button 0.
      const double key = columnKey(report, 14, 2);
      if (key == 1 || key == 5 || key == 9 || key == 13)
        *button = 1;
      else if (key == 2 || key == 6 || key == 10 || key == 14)
        *button = 4;
      else if (key == 3 || key == 4 || key == 7 || key == 8 || key == 11 || key == 12 ||
               key == 15 || key == 16)
        *button = 2;
      return 0;
    }
    case kPhaseEnd:
      isthreePort.close();
      return 0;
    default:
      return 0;
  }
}

short functiongraphteckd4030_short(short phase, const char* device, int* x, int* y,
                                   short* button) {
  switch (phase) {
    case kPhaseStart:
      return graphtecPort.open(device, "functionGRAPHTECKD4030", 414) ? 1 : 0;
    case kPhaseStep: {
      *button = 0;
      graphtecPort.send("Y\n");
      const std::string report = graphtecPort.bytes(13);
      if (report.empty()) return 0;
      *x = columnNumber(report, 0, 4);
      *y = columnNumber(report, 5, 4);
      // Columns 4 and 9 are passed over: "1234,0567,2" gives x 1234, y 567 and key 2, thus button
      // 1. A report that ends before column 10 counts as key 0 and leaves the button 0.
      const double key = columnKey(report, 10, 1);
      if (key == 1 || key == 4)
        *button = 4;
      else if (key == 2)
        *button = 1;
      else if (key == 8)
        *button = 2;
      return 0;
    }
    case kPhaseEnd:
      graphtecPort.close();
      return 0;
    default:
      return 0;
  }
}
