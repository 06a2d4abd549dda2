// Tests of the one printf formatter: every format gives vsnprintf's bytes,
// length and cut, whether composed directly or left to vsnprintf.
#include "talvo_test.h"

#include "qm_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <limits>
#include <string>

namespace {

// A call of both formatters with the same arguments into buffers of the
// given capacity: the bytes up to the capacity and the lengths.
struct Both {
  // Both strings hold the whole buffer, including the 8 bytes beyond the capacity, so that
  // comparing them also shows a write past the end.
  std::string own, libc;
  int ownLength = 0, libcLength = 0;
};

Both both(std::size_t capacity, const char* format, ...) {
  Both result;
  // Both buffers start with the same filler; a byte that only one formatter touches makes them
  // differ.
  std::string own(capacity + 8, '#'), libc(capacity + 8, '#');
  va_list a, b;
  va_start(a, format);
  // The copy must be taken before the first formatter reads its arguments, because a va_list that
  // has been read cannot be used again.
  va_copy(b, a);
  // At capacity 0 the buffer is null and only the length is computed, as vsnprintf allows.
  result.ownLength = qm_text::vformat(capacity > 0 ? own.data() : nullptr, capacity, format, a);
  result.libcLength = std::vsnprintf(capacity > 0 ? libc.data() : nullptr, capacity, format, b);
  va_end(b);
  va_end(a);
  result.own = own;
  result.libc = libc;
  return result;
}

// Starts from a filled string, so a vappend that replaced the text would be noticed.
std::string appended(const char* format, ...) {
  std::string out = "vorher:";
  va_list a;
  va_start(a, format);
  qm_text::vappend(out, format, a);
  va_end(a);
  return out;
}

TEST(Formatting, EveryFormatGivesTheBytesOfVsnprintf) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // A function, so that the same arguments can be formatted anew at each capacity.
    std::function<Both(std::size_t)> call;
  };
  const Case cases[] = {
      {"plain text and %%", [](std::size_t n) { return both(n, "100%% Größe „gut“"); }},
      {"texts with width, precision, left", [](std::size_t n) {
         return both(n, "[%s|%8s|%-8s|%.3s|%-6.2s|%s]", "Müller", "ab", "ab", "Straße", "xyz",
                     static_cast<const char*>(nullptr));
       }},
      {"integers", [](std::size_t n) {
         return both(n, "%d %i %5d %-5d| %05d %05d %ld %u %lu %c", -42, 7, -3, 12, -17, 17,
                     std::numeric_limits<long>::min(), 4000000000U,
                     std::numeric_limits<unsigned long>::max(), 'x');
       }},
      {"decimals", [](std::size_t n) {
         // The three "%.0f" are ties that go to the even digit: 0.5, 1.5 and 2.5 give 0, 2 and 2.
         // Negative zero keeps its sign, and 1e300 alone takes 304 characters.
         return both(n, "%f %.2f %10.3f %-10.1f| %010.2f %.0f %.0f %.0f %f %.2f", 1234.5678,
                     -0.005, 3.14159, 2.25, -12.5, 0.5, 1.5, 2.5, -0.0, 1e300);
       }},
      {"left to vsnprintf", [nan](std::size_t n) {
         return both(n, "%x %e %g %+d %5.3d %lf %f %08f %ls", 255, 1.5, 0.25, 5, 7, 1.25, nan,
                     -std::numeric_limits<double>::infinity(), L"w");
       }},
      {"a conversion left to vsnprintf after composed ones", [](std::size_t n) {
         // Gives "Zeile 12 BEEF". At capacity 7 the cut leaves "Zeile " and falls before the %X,
         // yet the length must still be 13.
         return both(n, "%s %d %X", "Zeile", 12, 0xBEEF);
       }},
  };
  for (const Case& c : cases) {
    // From no buffer at all, through room for the NUL alone and cuts within the text, to room for
    // every whole result.
    for (const std::size_t capacity : {std::size_t{0}, std::size_t{1}, std::size_t{7},
                                       std::size_t{23}, std::size_t{400}}) {
      SCOPED_TRACE(std::string(c.name) + ", capacity " + std::to_string(capacity));
      const Both result = c.call(capacity);
      EXPECT_EQ(result.ownLength, result.libcLength);
      EXPECT_EQ(result.own, result.libc) << "the cut, the NUL and the bytes beyond it";
    }
  }
}

TEST(Formatting, AppendAddsTheWholeTextComposedOrNot) {
  EXPECT_EQ(appended("%s=%05.1f;%d", "Maß", 3.14159, -9), "vorher:Maß=003.1;-9");
  // The temporary string lives until the end of the full expression, so its c_str() stays valid
  // during the call.
  EXPECT_EQ(appended("%#x|%s", 255, std::string(5000, 'a').c_str()),
            "vorher:0xff|" + std::string(5000, 'a'));
  EXPECT_EQ(appended("%s", ""), "vorher:");
}

}  // namespace
