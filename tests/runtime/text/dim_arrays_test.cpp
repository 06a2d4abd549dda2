// Tests of the DIM arrays: index arithmetic, sizes, ERASE, parseit and the
// bound check that ends the program (in a child process) naming the array.
#include "qm_dim.h"
#include "qm_trace.h"
#include "talvo_test.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Builds a descriptor from inclusive lower and upper bounds, one pair per subscript, in subscript
// order. An empty list gives an array without dimensions, a case the size and erase tests need.
ArrayDescriptor descriptor(int elementSize, std::vector<std::pair<int, int>> bounds,
                           const char* name = "feld") {
  ArrayDescriptor d{};
  d.dimensions = static_cast<short>(bounds.size());
  d.elementSize = elementSize;
  for (std::size_t i = 0; i < bounds.size(); ++i) {
    // Bounds are stored from index 1, so the pair at position 0 describes subscript 1; entry 0
    // stays zero.
    d.lower[i + 1] = bounds[i].first;
    d.upper[i + 1] = bounds[i].second;
  }
  d.name = name;
  return d;
}

// The fixed strings of a parseit array, subscripts lower..upper.
std::vector<std::string> elements(const ArrayDescriptor& d, const std::vector<char>& data) {
  // Each element is read up to its first NUL, so the caller's block must hold a terminator within
  // every element.
  std::vector<std::string> result;
  for (int i = d.lower[1]; i <= d.upper[1]; ++i)
    result.emplace_back(data.data() + dim1(&d, i) * d.elementSize);
  return result;
}

}  // namespace

TEST(DimArrays, IndexArithmetic) {
  const ArrayDescriptor from0 = descriptor(4, {{0, 4}});
  const ArrayDescriptor from1 = descriptor(8, {{1, 4}});
  // The last subscript runs fastest. In the 4x3 array (4, 3) gives 3 * 3 + 2 = 11; in the
  // four-dimensional one a step of the first subscript skips 4 * 4 * 9 = 144 elements, a step of
  // the third skips 9.
  const ArrayDescriptor square = descriptor(8, {{1, 4}, {1, 4}});
  const ArrayDescriptor frame = descriptor(8, {{1, 4}, {1, 3}});
  const ArrayDescriptor views = descriptor(8, {{1, 4}, {1, 4}, {1, 4}, {0, 8}});
  const ArrayDescriptor negative = descriptor(2, {{-3, 3}});
  struct Case {
    const char* what;
    std::function<long()> run;
    long expected;
  };
  // The dim functions yield element indexes, the sdim functions byte offsets: subscript 3 of a
  // 1-based array of 8-byte elements is index 2, but offset 16.
  const std::vector<Case> cases = {
      {"dim1 from 0", [&] { return long{dim1(&from0, 3)}; }, 3},
      {"dim1 from 1", [&] { return long{dim1(&from1, 3)}; }, 2},
      {"dim1 negative lower", [&] { return long{dim1(&negative, -3)}; }, 0},
      {"dim2 square", [&] { return long{dim2(&square, 2, 3)}; }, 6},
      {"dim2 4x3", [&] { return long{dim2(&frame, 4, 3)}; }, 11},
      {"dim4 first", [&] { return long{dim4(&views, 1, 1, 1, 0)}; }, 0},
      {"dim4 last", [&] { return long{dim4(&views, 4, 4, 4, 8)}; }, 575},
      {"dim4 next window", [&] { return long{dim4(&views, 2, 1, 1, 0)}; }, 144},
      {"dim4 next column", [&] { return long{dim4(&views, 1, 1, 2, 0)}; }, 9},
      {"sdim1", [&] { return sdim1(&from1, 3); }, 16},
      {"sdim2", [&] { return sdim2(&frame, 2, 1); }, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.run(), c.expected);
  }
  EXPECT_EQ(valid_short(), -1);
  const short count = 5;
  // The last subscript follows from the count alone, 5 giving 4, so the null first argument does
  // not matter here.
  EXPECT_EQ(findlast_short(nullptr, &count), 4);
}

TEST(DimArrays, SizesAndErase) {
  const ArrayDescriptor fields = descriptor(1280, {{0, 16}});
  const ArrayDescriptor views = descriptor(8, {{1, 4}, {1, 4}, {1, 4}, {0, 8}});
  const ArrayDescriptor none = descriptor(6, {});
  // Bounds 0 to 16 are inclusive, so 17 elements * 1280 bytes = 21760. Without dimensions the size
  // is that of one element.
  EXPECT_EQ(sizeofdim_lng(&fields), 21760);
  EXPECT_EQ(sizeofdim_lng(&views), 576 * 8);
  EXPECT_EQ(sizeofdim_lng(&none), 6);

  // Each erase clears its array and not one byte behind it.
  struct Case {
    const char* what;
    long (*erase)(void*, const ArrayDescriptor*);
    ArrayDescriptor d;
    long cleared;  // bytes
    long result;
  };
  // The sng and int erasers return the number of elements, the str eraser the number of bytes (3 *
  // 20 = 60). Without dimensions the first two clear nothing, while str clears its single element.
  // The length cleared follows the descriptor's element size: five 2-byte elements make 10 bytes,
  // even through the sng eraser.
  const std::vector<Case> cases = {
      {"sng", b_erasesng_go, descriptor(4, {{0, 9}}), 40, 10},
      {"sng 2d", b_erasesng_go, descriptor(4, {{1, 2}, {1, 3}}), 24, 6},
      {"sng without dimensions", b_erasesng_go, descriptor(4, {}), 0, 0},
      {"sng never past the block", b_erasesng_go, descriptor(2, {{1, 5}}), 10, 5},
      {"int", b_eraseint_go, descriptor(2, {{0, 4}}), 10, 5},
      {"int without dimensions", b_eraseint_go, descriptor(2, {}), 0, 0},
      {"str", b_erasestr_go, descriptor(20, {{1, 3}}), 60, 60},
      {"str without dimensions", b_erasestr_go, descriptor(7, {}), 7, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The filler is nonzero and the block longer than the largest erase (60 bytes), so both a
    // missed byte and an overrun show.
    std::vector<unsigned char> data(100, 0xAB);
    EXPECT_EQ(c.erase(data.data(), &c.d), c.result);
    for (long i = 0; i < 100; ++i) {
      // ASSERT leaves the whole test at the first wrong byte, so later cases do not run after a
      // failure here.
      ASSERT_EQ(data[i], i < c.cleared ? 0 : 0xAB) << "byte " << i;
    }
  }
}

TEST(DimArrays, ParseitSplitsIntoFixedStrings) {
  struct Case {
    const char* text;
    const char* separator;
    int lower, upper, size;
    short count;
    std::vector<std::string> parts;  // subscripts lower..upper
  };
  // Parts are stored from subscript 1 even if the array starts at 0. Only the first character of
  // the separator splits, so ", " leaves the blank in " b". The last element takes the unsplit
  // rest ("4:5:6"), and a 6-byte element holds five characters and the NUL.
  const std::vector<Case> cases = {
      {"a:b:c", ":", 0, 4, 16, 3, {"-", "a", "b", "c", "-"}},
      {"a::c", ":", 1, 4, 16, 3, {"a", "", "c", "-"}},
      {"a::", ":", 1, 4, 16, 2, {"a", ":", "-", "-"}},
      {"a:", ":", 1, 4, 16, 2, {"a", "", "-", "-"}},
      {"", ":", 1, 3, 16, 1, {"", "-", "-"}},
      {"ohne", ":", 1, 3, 16, 1, {"ohne", "-", "-"}},
      {"a, b, c", ", ", 1, 4, 16, 3, {"a", " b", " c", "-"}},
      {"1:2:3:4:5:6", ":", 0, 4, 16, 4, {"-", "1", "2", "3", "4:5:6"}},
      {"1:2:3", ":", 1, 1, 16, 1, {"1:2:3"}},
      {"langer Teil:x", ":", 1, 3, 6, 2, {"lange", "x", "-"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ArrayDescriptor d = descriptor(c.size, {{c.lower, c.upper}});
    std::vector<char> data(static_cast<std::size_t>(sizeofdim_lng(&d)), '\0');
    // The marker tells an element parseit never wrote ("-") from one it set to an empty string;
    // the zeroed block terminates it.
    for (int i = c.lower; i <= c.upper; ++i) data[dim1(&d, i) * c.size] = '-';
    // No case expects -1, so a count that parseit fails to store is noticed.
    short count = -1;
    parseit(c.text, &d, data.data(), c.separator, &count);
    EXPECT_EQ(count, c.count);
    EXPECT_EQ(elements(d, data), c.parts);
  }
}

TEST(DimArrays, IndexOutsideTheBoundsEndsTheProgramNamingTheArray) {
  // Static storage lets the lambdas below use the descriptors without capturing them.
  static ArrayDescriptor points = descriptor(12, {{0, 32000}}, "koor");
  static ArrayDescriptor views = descriptor(8, {{1, 4}, {1, 4}, {1, 4}, {0, 8}}, "ViewMatrix");
  static ArrayDescriptor clip = descriptor(8, {{1, 4}, {1, 4}}, "fenstergrenze");
  static ArrayDescriptor unnamed = descriptor(4, {{1, 3}}, nullptr);
  static ArrayDescriptor none = descriptor(16, {{0, 0}}, "leer");
  struct Case {
    const char* what;
    std::function<void()> body;
    std::string named;
  };
  // Each subscript must be checked on its own: (1, 5) in the 4x4 array would be flat index 4,
  // still inside the block. An array without a name is reported as "DIM-Feld".
  const std::vector<Case> cases = {
      {"dim1 above", [] { dim1(&points, 32001); }, "koor"},
      {"dim1 below", [] { dim1(&points, -1); }, "koor"},
      {"dim2 second subscript", [] { dim2(&clip, 1, 5); }, "fenstergrenze"},
      {"dim4 last subscript", [] { dim4(&views, 1, 1, 1, 9); }, "ViewMatrix"},
      {"dim4 negative as 16 bits", [] { dim4(&views, -1, 1, 1, 0); }, "ViewMatrix"},
      {"sdim1", [] { sdim1(&unnamed, 4); }, "DIM-Feld"},
      {"sdim2", [] { sdim2(&clip, 0, 1); }, "fenstergrenze"},
      {"parseit into an array without subscript 1",
       [] {
         char data[16] = {};
         short count = 0;
         parseit("a:b", &none, data, ":", &count);
       },
       "leer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this, text left by an earlier case could satisfy the searches below.
    std::remove("Quilmer.log");
    // A failed bound check ends the process, so each case needs its own child; the log file
    // carries the message back.
    const talvo_test::ChildResult child = talvo_test::runInChild(c.body);
    EXPECT_TRUE(child.exited);
    EXPECT_EQ(child.status, 9);
    const std::string log = talvo_test::readFile("Quilmer.log");
    EXPECT_NE(log.find(c.named), std::string::npos) << log;
    EXPECT_NE(log.find("außerhalb der Grenzen"), std::string::npos) << log;
  }
}
