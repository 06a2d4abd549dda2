// The digitizer settings reader on a real "digitize.ini" and the tablet
// drivers on a pseudo-terminal pair: the test reads what a driver sends
// and writes the tablet's replies.
#include "talvo_test.h"  // before the X headers (their macros clash with gtest)
#include "digitizer_tablets.h"

#include "drawing_test.h"

#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace {

using talvo_test::contains;
using talvo_test::DrawingTest;
using namespace std::string_literals;

class DigitizerSettings : public DrawingTest {};

TEST_F(DigitizerSettings, ValuesAfterTheMarkerAndTheVersionCheck) {
  const std::string path = talvo_test::qmDir("QM_QUM") + "/digitize.ini";
  const std::string longValue(300, 'v');
  struct Case {
    std::string content;
    short result;
    std::string first;
    std::string second;
    std::string traced;
  };
  // The result is -1 for a usable file and 0 otherwise; first receives the typ value and second
  // the port. A wrong version gives 0 although both values are still filled in, and a missing typ
  // line just leaves first empty. The marker may be in lower case but must start its line: one
  // blank before it and nothing is read. The last case shows that the keys need not be spelled
  // out. An empty traced is not checked.
  const Case cases[] = {
      {"# Kommentar\n\n\\START\n/ x\nversion = 010994 \nport=/dev/ttyS0\ntyp = summa\n", -1,
       "summa", "/dev/ttyS0", ""},
      {"\\start\nversion=010994\nport=/dev/ttyS1\n", -1, "", "/dev/ttyS1", ""},
      {"\\START\nversion = 010995\nport=/dev/ttyS0\ntyp = summa\n", 0, "summa", "/dev/ttyS0",
       "[TLV4GETD/functionHOLEDIGITIZERDATEN]: digitize.ini nicht Version 010994"},
      {"version = 010994\nport=a\ntyp=b", 0, "", "", path},
      {" \\START\nversion = 010994\nport=a\ntyp=b\n", 0, "", "", path},
      // The line reader gives at most 251 characters of a value.
      {"\\START\nv=010994\np=/dev/ttyS2\nt=" + longValue + "\n", -1, std::string(251, 'v'),
       "/dev/ttyS2", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    talvo_test::writeFile(path, c.content);
    char first[254 + 8];
    char second[254 + 8];
    // The buffers are 8 bytes longer than the 254 the reader may use and are filled with 'X', so a
    // write past the end changes first[254]. The null at the start makes a value that was never
    // written compare as empty.
    std::memset(first, 'X', sizeof first);
    std::memset(second, 'X', sizeof second);
    first[0] = second[0] = '\0';
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(functionholedigitizerdaten_short(nullptr, first, second), c.result);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(second, c.second);
    EXPECT_EQ(first[254], 'X') << "written past the caller's buffer";
    const std::string traced = talvo_test::traceSince(mark);
    if (!c.traced.empty()) { EXPECT_TRUE(contains(traced, c.traced)) << traced; }
  }

  unlink(path.c_str());
  char first[254] = "";
  char second[254] = "";
  EXPECT_EQ(functionholedigitizerdaten_short(nullptr, first, second), 0);
  EXPECT_TRUE(contains(traced(), "Die Steuerdatei " + path + " wird nicht gefunden")) << traced();
  EXPECT_EQ(functionadjustdigitizer_short(), 0);
}

// The tablet end of a pseudo-terminal pair; the driver opens the other end
// by its path. Both ends pass bytes unchanged.
class Tablet {
 public:
  Tablet() {
    termios raw{};
    // Without raw mode the terminal layer would echo the tablet's replies back to the master,
    // translate line ends and hold input until a line is complete, and the byte counts below would
    // be wrong. If openpty fails, path_ stays empty, which is what ok() tests.
    cfmakeraw(&raw);
    char name[128] = "";
    if (openpty(&master_, &slave_, name, &raw, nullptr) == 0) path_ = name;
  }
  ~Tablet() {
    hangUp();
    if (slave_ >= 0) close(slave_);
  }
  const char* path() const { return path_.c_str(); }
  bool ok() const { return !path_.empty(); }
  void reply(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the driver sent: `count` bytes, waiting at most 5 s (times the
  // wait factor) for each.
  std::string sent(std::size_t count) {
    std::string text;
    const int bound = talvo_test::scaledMilliseconds(5000);
    while (text.size() < count) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, bound) <= 0) {
        ADD_FAILURE() << "waited " << bound / 1000 << " s for byte " << text.size() + 1 << " of "
                      << count
                      << " from the driver; got \"" << text << "\"";
        break;
      }
      char c = 0;
      // A failed read returns the shorter text, so the caller's comparison reports it.
      if (read(master_, &c, 1) != 1) break;
      text.push_back(c);
    }
    return text;
  }
  // Nothing more was sent.
  bool quiet() {
    // The poll does not wait. That is enough, because the tests ask only after the driver's call
    // has returned and whatever it sent is already there.
    pollfd ready{master_, POLLIN, 0};
    return poll(&ready, 1, 0) == 0;
  }
  // The tablet goes away: the driver's next read meets the end of data.
  void hangUp() {
    if (master_ >= 0) close(master_);
    // Set to -1 so that the destructor, which calls hangUp again, does not close a descriptor
    // twice.
    master_ = -1;
    if (slave_ >= 0) close(slave_);
    slave_ = -1;
  }

 private:
  int master_ = -1;
  // Kept open beside the driver's own descriptor: once the last open slave is closed, reads on the
  // master fail, and the test could no longer look at what the driver sent before it closed.
  int slave_ = -1;
  std::string path_;
};

class DigitizerDrivers : public DrawingTest {};

TEST_F(DigitizerDrivers, SummasketchSelfTestAndBinaryReports) {
  struct SelfTest {
    unsigned char answer;
    short result;
  };
  // The accepted answers 0x87 and 0x02 have only bit 0x02 in common, and 0x00 lacks it. "t" and
  // "w" are sent in either case, "D" only after a passed test.
  for (const SelfTest& c : {SelfTest{0x87, 1}, SelfTest{0x02, 1}, SelfTest{0x00, 0}}) {
    SCOPED_TRACE(static_cast<int>(c.answer));
    Tablet tablet;
    TALVO_REQUIRE(tablet.ok(), "a pseudo-terminal pair");
    // The reply is written before the call, since the driver waits for it inside the call and the
    // test has no second thread. The pseudo-terminal keeps the byte until then.
    tablet.reply(std::string(1, static_cast<char>(c.answer)));
    const std::size_t mark = talvo_test::traceMark();
    EXPECT_EQ(functionsummasketch_short(nullptr, 1, tablet.path(), nullptr, nullptr, nullptr),
              c.result);
    EXPECT_EQ(tablet.sent(4), "t\nw\n");
    if (c.result == 1) { EXPECT_EQ(tablet.sent(2), "D\n"); }
    EXPECT_TRUE(tablet.quiet());
    EXPECT_EQ(contains(talvo_test::traceSince(mark),
                       "Der Selbsttest des Digitizers ist nicht korrekt."),
              c.result == 0);
    functionsummasketch_short(nullptr, 5, tablet.path(), nullptr, nullptr, nullptr);
  }

  struct Report {
    std::string bytes;
    bool hangUp;
    short button;
    int x;
    int y;
  };
  // Bytes without the high bit are skipped until a status byte comes; then x and y follow, low
  // byte first, with 7 bits to a byte: 0x0a 0x01 is 10 + 1 * 128 = 138 and 0x14 0x02 is 20 + 2 *
  // 128 = 276. A low byte of 0xff counts as -1. The status 0x82 gives button 1, 0x84 gives 2 and
  // 0x81 gives 4, while 0x83 and 0xc2 give none.
  const Report reports[] = {
      {"\x05\x82\x0a\x01\x14\x02", false, 1, 138, 276},
      {"\xc2\x0a\x01\x14\x02", false, 0, 138, 276},
      {"\x84\x7f\x00\xff\x00"s, false, 2, 127, -1},
      {"\x81\x00\x00\x00\x00"s, false, 4, 0, 0},
      {"\x83\x01\x00\x01\x00"s, false, 0, 1, 1},
      {"\x05\x06", true, 0, 7, 9},  // the data ends before the status byte
      {"", false, 0, 7, 9},          // silent for 2 s
  };
  for (const Report& r : reports) {
    SCOPED_TRACE(testing::PrintToString(r.bytes));
    Tablet tablet;
    TALVO_REQUIRE(tablet.ok(), "a pseudo-terminal pair");
    tablet.reply("\x87");
    ASSERT_EQ(functionsummasketch_short(nullptr, 1, tablet.path(), nullptr, nullptr, nullptr), 1);
    // Takes the six bytes of the start out of the way, so that the next byte read is the request
    // "P".
    tablet.sent(6);
    tablet.reply(r.bytes);
    if (r.hangUp) tablet.hangUp();
    // Start values no report contains: without a complete report x and y must keep 7 and 9, while
    // the button is set to 0 all the same.
    int x = 7;
    int y = 9;
    short button = 3;
    EXPECT_EQ(functionsummasketch_short(nullptr, 3, tablet.path(), &x, &y, &button), 0);
    if (!r.hangUp) { EXPECT_EQ(tablet.sent(1), "P"); }
    EXPECT_EQ(button, r.button);
    EXPECT_EQ(x, r.x);
    EXPECT_EQ(y, r.y);
    EXPECT_EQ(functionsummasketch_short(nullptr, 5, tablet.path(), &x, &y, &button), 0);
  }
}

TEST_F(DigitizerDrivers, TextReportsOfMicrogridIsthreeAndGraphtec) {
  struct Case {
    const char* tablet;
    std::string reply;
    std::string request;
    short button;
    int x;
    int y;
  };
  // Microgrid separates by commas and takes y only when another comma follows it, so "120,340"
  // changes x alone. Isthree goes by columns: six characters of x, a blank, six of y, a blank and
  // a two-digit button code. The high bit of its characters is ignored, so 0xb1 reads as '1'.
  // Graphtec ends with a one-digit code, of which 3 means no button here.
  const Case cases[] = {
      {"microgrid", "120,340\r\n", "2\n", 0, 120, 9},
      {"microgrid", " 120,-340,7\n", "2\n", 0, 120, -340},
      {"microgrid", "120\n", "2\n", 0, 7, 9},
      {"isthree", "  1234   5678 16xxxx", "\x1bG\n", 2, 1234, 5678},
      {"isthree", std::string("\xb1\xb2\xb3\xb4\xb5\xb6 000042 05xxxx", 20), "\x1bG\n", 1,
       123456, 42},
      {"isthree", "  1234   5678 17xxxx", "\x1bG\n", 0, 1234, 5678},
      {"isthree", "  1234   5678 14xxxx", "\x1bG\n", 4, 1234, 5678},
      {"graphtec", "1234 5678 8\r\n", "Y\n", 2, 1234, 5678},
      {"graphtec", "1234 5678 3\r\n", "Y\n", 0, 1234, 5678},
      {"graphtec", "0012 0034 2\r\n", "Y\n", 1, 12, 34},
      {"graphtec", "0012 0034 4\r\n", "Y\n", 4, 12, 34},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tablet) + " " + testing::PrintToString(c.reply));
    const std::string tabletName = c.tablet;
    Tablet tablet;
    TALVO_REQUIRE(tablet.ok(), "a pseudo-terminal pair");
    int x = 7;
    int y = 9;
    short button = 3;
    auto call = [&](short phase) -> short {
      if (tabletName == "microgrid")
        return functionmicrogrid_short(nullptr, phase, tablet.path(), &x, &y);
      if (tabletName == "isthree") return functionisthree_short(phase, tablet.path(), &x, &y, &button);
      return functiongraphteckd4030_short(phase, tablet.path(), &x, &y, &button);
    };
    // Only the microgrid driver waits for a self-test answer. A byte queued for the other two
    // would be read as the start of their report.
    if (tabletName == "microgrid") tablet.reply("\x4f");
    ASSERT_EQ(call(1), 1);
    if (tabletName == "microgrid") { EXPECT_EQ(tablet.sent(6), "t\nw\nD\n"); }
    EXPECT_TRUE(tablet.quiet()) << "isthree and Graphtec start without a self-test";
    tablet.reply(c.reply);
    EXPECT_EQ(call(3), 0);
    EXPECT_EQ(tablet.sent(c.request.size()), c.request);
    if (tabletName != "microgrid") { EXPECT_EQ(button, c.button); }
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(call(5), 0);
  }
}

TEST_F(DigitizerDrivers, MissingDeviceAndMissingReplyAreReportedNotFatal) {
  const std::string device = dir_ + "/ttyNone";
  int x = 7;
  int y = 9;
  short button = 3;
  EXPECT_EQ(functionsummasketch_short(nullptr, 1, device.c_str(), &x, &y, &button), 0);
  EXPECT_EQ(functionmicrogrid_short(nullptr, 1, device.c_str(), &x, &y), 0);
  EXPECT_EQ(functionisthree_short(1, device.c_str(), &x, &y, &button), 0);
  EXPECT_EQ(functiongraphteckd4030_short(1, device.c_str(), &x, &y, &button), 0);
  EXPECT_FALSE(talvo_test::fileExists(device)) << "a driver created the device file";
  // One mention of the path for each of the four drivers, so none of them fails silently.
  EXPECT_EQ(talvo_test::occurrences(traced(), device), 4u) << traced();
  EXPECT_TRUE(contains(traced(), "tlv4digitizer")) << traced();
  EXPECT_EQ(functionsummasketch_short(nullptr, 2, device.c_str(), &x, &y, &button), 0);

  Tablet tablet;
  TALVO_REQUIRE(tablet.ok(), "a pseudo-terminal pair");
  tablet.reply("\x8f");
  ASSERT_EQ(functionmicrogrid_short(nullptr, 1, tablet.path(), &x, &y), 1);
  tablet.sent(6);
  // The tablet disappears after a good start. Phase 3 then has to return 0 with x and y unchanged
  // and name the driver in the trace.
  tablet.hangUp();
  const std::size_t mark = talvo_test::traceMark();
  EXPECT_EQ(functionmicrogrid_short(nullptr, 3, tablet.path(), &x, &y), 0);
  EXPECT_EQ(x, 7);
  EXPECT_EQ(y, 9);
  EXPECT_TRUE(contains(talvo_test::traceSince(mark), "functionMICROGRID")) << traced();
  functionmicrogrid_short(nullptr, 5, tablet.path(), &x, &y);
}

}  // namespace
