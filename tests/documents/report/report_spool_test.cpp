// The spool's formatted writes: every format the engine uses gives the
// bytes printf gives, numbers at rounding ties, negative zero, widths and
// long texts among them.
#include "report_fixture.h"

#include "report_spool.h"

#include "qm_system.h"

#include <unistd.h>

#include <csignal>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace report_test {
namespace {

class ReportSpoolFormat : public SpoolFixture {
 protected:
  // The spool gets what snprintf makes of the same format and values.
  template <typename... Values>
  void expectPrintfBytes(const char* format, Values... values) {
    const int size = std::snprintf(nullptr, 0, format, values...);
    std::string expected(static_cast<std::size_t>(size) + 1, '\0');
    std::snprintf(expected.data(), expected.size(), format, values...);
    expected.resize(static_cast<std::size_t>(size));
    EXPECT_EQ(writtenBy([&] { qm_report::spoolf(view_, format, values...); }), expected)
        << "format \"" << format << "\"";
  }
};

TEST_F(ReportSpoolFormat, NumbersAndTextsAreWrittenAsPrintfWritesThem) {
  // Colours, font scales, pen widths and offsets at rounding ties and
  // edges (values as floats, as the engine passes them).
  const float fractions[] = {0.0f,    -0.0f,   0.0005f,  0.0015f, 0.0025f, 0.125f,
                             0.5f,    0.9995f, 1.0f,     0.09f,   0.18f,   0.7f,
                             -0.005f, -1.5f,   1234.565f, 2.675f, 1e-7f,   99999.9999f};
  for (const float f : fractions) {
    SCOPED_TRACE(f);
    expectPrintfBytes("%1.3f %1.3f %1.3f K\n", f, 1.0f - f, f / 3.0f);
    expectPrintfBytes("%%HPGL2>PW%2.3f,1;\n%2.3f w\n", f, f);
    expectPrintfBytes("(%s) %.2f %d %s\n", "x", f * 100.0, 745, "RS");
    expectPrintfBytes(";\n%%HPGL2>LT8,%.2f,0;\n", static_cast<double>(f));
    expectPrintfBytes("/%s\t{%f mul 1000 div exch %f mul 1000 div exch %s} bd\n", "M", f, -f, "m");
  }
  const double large[] = {1e20, -123456789.125, 0.1 + 0.2, 5e-324,
                          std::numeric_limits<double>::max()};
  for (const double d : large) expectPrintfBytes("%f|%.2f|%.0f|%12.3f|%-12.1f|%012.2f|", d, d, d, d, d, d);
  // Integers of every width the engine passes, with widths and flags.
  expectPrintfBytes("%d %d %d %u %ld %ld\n", 0, -1, std::numeric_limits<int>::min(), 4000000000u,
                    std::numeric_limits<long>::max(), -7L);
  expectPrintfBytes("[%5d|%-5d|%05d|%05d|%2d]", 42, 42, 42, -42, 12345);
  expectPrintfBytes("/%cpicstr %u string def\n", 'r', 640u);
  // Texts: empty, with percent signs and line ends, null, cut, padded.
  expectPrintfBytes("%s%s|%%%s%%\n", "", "a\nb", "50%");
  expectPrintfBytes("[%.3s|%6s|%-6s|%.0s]", "abcdef", "ab", "ab", "gone");
  // A text longer than any line the engine composes at once.
  const std::string longText(5000, 'w');
  expectPrintfBytes("(%s) %d\n", longText.c_str(), 7);
  // Conversions printf formats differently are left to printf.
  expectPrintfBytes("%x %e %g %+d % d %#o %5.2s %c\n", 255, 1.5, 0.0001, 3, 3, 8, "abc", 'z');
  expectPrintfBytes("%f %f %.1f\n", std::nan(""), -HUGE_VAL, HUGE_VAL);
}

TEST_F(ReportSpoolFormat, DecimalsOfManyValuesMatchPrintf) {
  // Values of every magnitude from 1e-12 to 1e21, halves and near-halves
  // of each precision, as doubles and as floats; one spool line each.
  constexpr char kFormat[] = "%.0f %.1f %.2f %.3f %f %.9f %.3f %.2f\n";
  std::string expected;
  std::uint64_t state = 0x2545F4914F6CDD1Dull;
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  char line[1024];
  for (int i = 0; i < 6000; ++i) {
    const double unit = std::ldexp(static_cast<double>(next() >> 11), -53);
    double value = unit * std::pow(10.0, static_cast<int>(next() % 34) - 12);
    if (i % 3 == 0) value = std::round(value * 1000.0) / 1000.0 + 0.0005 * static_cast<double>(i % 7);
    if (i % 5 == 0) value = static_cast<double>(static_cast<std::int64_t>(next() % 20001) - 10000) / 8.0;
    if (i % 2 == 1) value = -value;
    const auto single = static_cast<float>(value);
    std::snprintf(line, sizeof line, kFormat, value, value, value, value, value, value,
                  static_cast<double>(single), static_cast<double>(single));
    expected += line;
    qm_report::spoolf(view_, kFormat, value, value, value, value, value, value,
                      static_cast<double>(single), static_cast<double>(single));
  }
  const std::string got = written();
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t at = 0; at < got.size(); at = got.find('\n', at) + 1) {
    const std::size_t end = got.find('\n', at);
    ASSERT_EQ(got.substr(at, end - at), expected.substr(at, end - at));
  }
}

// Bytes held for one write keep their order: with the formats printf
// writes itself, with another spool written in between, and nested holds
// write when the outer one ends.
TEST_F(ReportSpoolFormat, HeldBytesReachTheSpoolInTheirOrderWhenTheHoldEnds) {
  const std::string otherPath = view_->report.spoolName + std::string(".other");
  std::FILE* other = std::fopen(otherPath.c_str(), "w");
  ASSERT_NE(other, nullptr);
  std::FILE* own = view_->report.spool;
  const std::string before = written();
  {
    const qm_report::SpoolHold outer;
    qm_report::spoolBytes(view_, "a", 1);
    {
      const qm_report::SpoolHold inner;
      qm_report::spoolf(view_, "%d|", 2);
      qm_report::spoolf(view_, "%x|", 255);  // left to printf
    }
    qm_report::spoolLine(view_, "c");
    view_->report.spool = other;
    qm_report::spoolBytes(view_, "x", 1);
    view_->report.spool = own;
    qm_report::spoolf(view_, "%s", "d");
    // printf's text and the change of spool wrote what was held before
    // them; "d" waits for the end of the hold.
    EXPECT_EQ(written(), before + "a2|ff|c\n");
  }
  EXPECT_EQ(written(), before + "a2|ff|c\nd");
  std::fclose(other);
  EXPECT_EQ(talvo_test::readFile(otherPath), "x");
  std::remove(otherPath.c_str());
}

// The page length the file openers ask for, set while one lives.
class PageLengthForOpening {
 public:
  PageLengthForOpening() : kept_(talvosys.VirtuellerSpeicher_Klein) {
    if (kept_ <= 0) talvosys.VirtuellerSpeicher_Klein = 32000;
  }
  ~PageLengthForOpening() { talvosys.VirtuellerSpeicher_Klein = kept_; }
  PageLengthForOpening(const PageLengthForOpening&) = delete;
  PageLengthForOpening& operator=(const PageLengthForOpening&) = delete;

 private:
  std::int32_t kept_;
};

// Spools open at the same time, one of them closed past the engine, each
// get exactly their own bytes, written interleaved in pieces and more than
// any buffer holds; a closed spool holds everything written to it.
TEST_F(ReportSpoolFormat, SpoolsOpenTogetherKeepTheirOwnBytes) {
  const PageLengthForOpening pageLength;
  std::fclose(view_->report.spool);
  view_->report.spool = nullptr;
  ViewRecord* views[3] = {view_, nullptr, nullptr};
  for (int v = 1; v < 3; ++v) {
    ASSERT_TRUE(qm_AllocCBMemory(&views[v], nullptr, "spool_test"));
    qm_field::fillTerminated(views[v]->report.spoolName,
                             talvo_test::workPath("spool" + std::to_string(v) + ".ps"));
  }
  std::string expected[3];
  // Writes a piece to each open spool in turn, different bytes for each.
  const auto writePieces = [&](int pieces) {
    for (int p = 0; p < pieces; ++p)
      for (int v = 0; v < 3; ++v) {
        if (views[v]->report.spool == nullptr) continue;
        const std::string piece(1000 + 37 * v + p % 11, static_cast<char>('a' + v + p % 5 * 3));
        qm_report::spoolBytes(views[v], piece.data(), piece.size());
        expected[v] += piece;
      }
  };
  for (ViewRecord* v : views) ASSERT_NE(qm_report::openSpool(v->report), nullptr);
  writePieces(1500);
  // Closed past the engine: its buffer is never lent to another open spool.
  closefile(&views[0]->report.spool);
  EXPECT_EQ(talvo_test::readFile(views[0]->report.spoolName), expected[0]);
  expected[0].clear();
  ASSERT_NE(qm_report::openSpool(views[0]->report), nullptr);
  writePieces(1500);
  // A spool opened again starts empty.
  EXPECT_TRUE(qm_report::closeSpool(views[1]->report));
  ASSERT_NE(qm_report::openSpool(views[1]->report), nullptr);
  expected[1].clear();
  writePieces(1500);
  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE(v);
    EXPECT_TRUE(qm_report::closeSpool(views[v]->report)) << "every write went through";
    EXPECT_EQ(views[v]->report.spool, nullptr);
    const std::string got = talvo_test::readFile(views[v]->report.spoolName);
    EXPECT_EQ(got.size(), expected[v].size());
    EXPECT_TRUE(got == expected[v]) << "the bytes of spool " << v << " differ";
  }
  for (int v = 1; v < 3; ++v) qm_FreeCBMemory(&views[v]);
}

// A spool still open when the process exits holds every byte written.
TEST_F(ReportSpoolFormat, ASpoolLeftOpenAtExitIsComplete) {
  std::fclose(view_->report.spool);
  view_->report.spool = nullptr;
  const PageLengthForOpening pageLength;
  std::string expected;
  for (int p = 0; expected.size() < (std::size_t{3} << 20) + 999; ++p)
    expected += "(Zeile " + std::to_string(p) + ") 72 700 SH\n";
  const talvo_test::ChildResult child = talvo_test::runInChild(
      [&] {
        if (qm_report::openSpool(view_->report) == nullptr) ::_exit(2);
        qm_report::spoolBytes(view_, expected.data(), expected.size());
        std::exit(0);
      },
      60);
  ASSERT_FALSE(child.timedOut) << "the process writing the spool did not end";
  EXPECT_TRUE(child.exited && child.status == 0) << child.status << " " << child.signal;
  const std::string got = talvo_test::readFile(view_->report.spoolName);
  EXPECT_EQ(got.size(), expected.size());
  EXPECT_TRUE(got == expected) << "the spool's bytes differ";
}

// A process killed while it writes a spool line by line loses at most the
// last 4 KB block: the file holds the start of what was written.
TEST_F(ReportSpoolFormat, AKilledProcessLosesAtMostTheLastBlockOfTheSpool) {
  std::fclose(view_->report.spool);
  view_->report.spool = nullptr;
  const PageLengthForOpening pageLength;
  std::string written;
  for (int p = 0; written.size() < 300000; ++p)
    written += "(Zeile " + std::to_string(p) + ") 72 700 SH\n";
  const talvo_test::ChildResult child = talvo_test::runInChild(
      [&] {
        if (qm_report::openSpool(view_->report) == nullptr) ::_exit(2);
        for (std::size_t at = 0; at < written.size();) {
          const std::size_t end = written.find('\n', at);
          qm_report::spoolLine(view_, written.substr(at, end - at).c_str());
          at = end + 1;
        }
        ::raise(SIGKILL);
      },
      60);
  ASSERT_FALSE(child.timedOut) << "the process writing the spool did not end";
  EXPECT_EQ(child.signal, SIGKILL);
  const std::string got = talvo_test::readFile(view_->report.spoolName);
  EXPECT_GE(got.size() + 4096, written.size()) << got.size() << " of " << written.size();
  EXPECT_TRUE(written.compare(0, got.size(), got) == 0) << "the spool's bytes differ";
}

TEST_F(ReportSpoolFormat, NothingIsWrittenWithoutASpool) {
  std::fclose(view_->report.spool);
  view_->report.spool = nullptr;
  qm_report::spoolf(view_, "%d %.2f %s\n", 1, 2.0, "drei");
  EXPECT_EQ(talvo_test::readFile(view_->report.spoolName), "");
  qm_report::spoolf(nullptr, "%d\n", 1);
}

}  // namespace
}  // namespace report_test
