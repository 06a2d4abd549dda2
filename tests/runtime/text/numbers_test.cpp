// Tests of the number functions: tolerance comparisons at and around their
// limits, rounding half away from zero, the integer root, bits, the
// point-index sort, reproducible random numbers and the processor timers.
#include "qm_numbers.h"
#include "talvo_test.h"

#include <climits>
#include <cmath>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

namespace {

// std::clock counts the processor time this process has used, not elapsed time, so a wait that
// merely slept would hardly move it. The cast comes before the division to keep the fractions of a
// second.
double processorSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

}  // namespace

// Each function is wrapped in a lambda of one common signature, whether it takes pointers or
// values, so a single table and loop can drive them all. The expected result is compared exactly:
// most functions answer true with -1, but qm_isCurrencyZero and sign_ne answer with 1, and mixing
// the two up fails the row.
TEST(Tolerances, EachComparisonHonoursItsLimitAndTruthValue) {
  using Pair = std::function<int(float, float)>;
  const Pair equal = [](float a, float b) { return functionequal_short(&a, &b); };
  const Pair equalByValue = [](float a, float b) { return qm_Equal(a, b); };
  const Pair equal0001 = [](float a, float b) { return functionequal0001_short(&a, &b); };
  const Pair near0k1 = [](float a, float b) { return functionnahe0k1mm_short(&a, &b); };
  const Pair coarse = [](float a, float b) { return functionequalgrob_short(a, b); };
  const Pair near5mm = [](float a, float b) { return functionnahe5mm_short(a, b); };
  const Pair notEqual = [](float a, float b) { return functionnotequal_short(&a, &b); };
  // Exact comparison: 1.000001 counts as greater than 1. Its neighbour greaterEqual does allow a
  // tolerance, so 0.999995 passes against 1 while 0.99998 does not.
  const Pair greater = [](float a, float b) { return functiongreater_short(&a, &b); };
  const Pair greaterEqual = [](float a, float b) { return functiongreaterequal_short(&a, &b); };
  // One-argument functions ignore b; their rows pass 0 there merely to fill the column.
  const Pair zero = [](float a, float) { return functionequalzero_short(&a); };
  const Pair zero001 = [](float a, float) { return functionequalzero001_short(&a); };
  const Pair notZero = [](float a, float) { return functionnotzero_short(&a); };
  const Pair currencyZero = [](float a, float) { return qm_isCurrencyZero(a); };
  const Pair signsDiffer = [](float a, float b) { return sign_ne(a, b); };
  struct Case {
    const char* name;
    Pair compare;
    float a, b;
    int expected;
  } cases[] = {
      {"equal 5e-6 apart", equal, 1.0f, 1.000005f, -1},
      {"equal 2e-5 apart", equal, 1.0f, 1.00002f, 0},
      {"qm_Equal 5e-6 apart", equalByValue, 1.0f, 1.000005f, -1},
      {"qm_Equal 2e-5 apart", equalByValue, -1.0f, -1.00002f, 0},
      {"0.0001 inside", equal0001, 0.0f, 0.00005f, -1},
      {"0.0001 outside", equal0001, 0.0f, 0.0002f, 0},
      {"0.1 mm inside", near0k1, 5.0f, 5.00005f, -1},
      {"0.1 mm outside", near0k1, 5.0f, 5.0002f, 0},
      {"coarse inside", coarse, 0.0f, 0.0009f, -1},
      {"coarse outside", coarse, 0.0f, 0.0011f, 0},
      {"5 mm inside", near5mm, 0.0f, 0.004f, -1},
      {"5 mm outside", near5mm, 0.0f, 0.006f, 0},
      {"not equal 2e-5 apart", notEqual, 1.0f, 1.00002f, -1},
      {"not equal 5e-6 apart", notEqual, 1.0f, 1.000005f, 0},
      {"greater without tolerance", greater, 1.000001f, 1.0f, -1},
      {"greater of equals", greater, 1.0f, 1.0f, 0},
      {"greater-equal within tolerance below", greaterEqual, 0.999995f, 1.0f, -1},
      {"greater-equal too far below", greaterEqual, 0.99998f, 1.0f, 0},
      {"zero inside", zero, -0.000005f, 0, -1},
      {"zero outside", zero, 0.00002f, 0, 0},
      {"zero 0.001 inside", zero001, 0.0009f, 0, -1},
      {"zero 0.001 outside", zero001, -0.0011f, 0, 0},
      {"not zero positive", notZero, 0.00002f, 0, -1},
      {"not zero negative", notZero, -0.00002f, 0, -1},
      {"not zero too small", notZero, 0.000005f, 0, 0},
      {"currency zero is 1", currencyZero, 0.0005f, 0, 1},
      {"currency not zero", currencyZero, 0.002f, 0, 0},
      {"signs: zero has none", signsDiffer, 0.0f, -1.0f, 0},
      {"signs: plus and minus", signsDiffer, 2.0f, -1.0f, 1},
      {"signs: minus and plus", signsDiffer, -2.0f, 3.0f, 1},
      {"signs: same", signsDiffer, 2.0f, 3.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.compare(c.a, c.b), c.expected);
  }
}

TEST(Tolerances, DoubleComparisonsAreStrictAtTheLimit) {
  const double one = 1.0, close = 1.000005, far = 1.00002;
  EXPECT_EQ(functionequal_dbl_short(&one, &close), -1);
  EXPECT_EQ(functionequal_dbl_short(&one, &far), 0);
  // A value equal to the limit must already count as not zero, so the comparison has to be "less
  // than", not "less than or equal".
  const double limit = 0.00001, inside = 0.0000099;
  EXPECT_EQ(functionequalzerodbl_short(&limit), 0);
  EXPECT_EQ(functionequalzerodbl_short(&inside), -1);
}

TEST(Rounding, HalvesGoAwayFromZero) {
  // The two expected columns differ once the rounded value leaves the 16-bit range: 70000 - 65536
  // = 4464, and -32768.6 rounds to -32769, which becomes -32769 + 65536 = 32767.
  struct Case {
    double value;
    int expectedLong;
    short expectedShort;
  } cases[] = {
      {2.5, 3, 3}, {-2.5, -3, -3}, {1.49, 1, 1}, {-0.4, 0, 0}, {0.5, 1, 1},
      {70000.0, 70000, 4464},     // the short keeps the low 16 bits
      {-32768.6, -32769, 32767},  // -32769 wraps
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(round_long(c.value), c.expectedLong);
    EXPECT_EQ(round_short(c.value), c.expectedShort);
  }
  // Beyond the int range the result sticks at the nearest end instead of wrapping as the short
  // does. Converting such a double straight to int would be undefined behaviour.
  EXPECT_EQ(round_long(1e12), INT_MAX);
  EXPECT_EQ(round_long(-1e12), INT_MIN);

  // These functions differ in their step: round001 and functionrunde_sng keep three decimals,
  // round01 two and round0001 four. The float comparison allows a few units in the last place
  // because results such as 1.235 have no exact float.
  EXPECT_FLOAT_EQ(round001(1.2345f), 1.235f);
  EXPECT_FLOAT_EQ(round001(-1.2345f), -1.235f);
  EXPECT_FLOAT_EQ(round01(2.345f), 2.35f);
  EXPECT_FLOAT_EQ(round01(-2.344f), -2.34f);
  EXPECT_FLOAT_EQ(round0001(0.00025f), 0.0003f);
  EXPECT_FLOAT_EQ(functionrunde_sng(0.0004f), 0.0f);
  EXPECT_FLOAT_EQ(functionrunde_sng(-0.0005f), -0.001f);
  // Zero and negative zero compare equal, so only the sign bit can show that the minus was
  // dropped; printf would otherwise write "-0".
  EXPECT_FALSE(std::signbit(functionrunde_sng(-0.0f)));
}

TEST(Numbers, AnglesRootsAndFactorials) {
  EXPECT_DOUBLE_EQ(deg2rad(180.0f), M_PI);
  const double halfTurn = M_PI;
  EXPECT_NEAR(rad2deg(&halfTurn), 180.0, 1e-6);

  // The rows sit on both sides of perfect squares: 0x40000000 is 32768 squared, and one less must
  // drop to 32767. For the largest int the root is 46340, since 46341 squared is 2147488281 and no
  // longer fits. A negative value gives 0.
  struct Root {
    int value, root;
  } roots[] = {{15, 3}, {16, 4}, {0, 0}, {1, 1}, {-4, 0}, {0x40000000, 32768},
               {0x3FFFFFFF, 32767}, {2147483647, 46340}};
  for (const Root& r : roots) {
    SCOPED_TRACE(r.value);
    EXPECT_EQ(int_sqrt(r.value), r.root);
  }
  // Checks the definition of the integer root, r * r <= v < (r + 1) * (r + 1), on 19 values from 0
  // upwards (0, 7, 28, 91, ...). long long is needed because the last step of v and the square of
  // r + 1 can pass INT_MAX.
  for (long long v = 0; v <= INT_MAX; v = v * 3 + 7) {
    SCOPED_TRACE(v);
    const long long r = int_sqrt(static_cast<int>(v));
    EXPECT_LE(r * r, v);
    EXPECT_GT((r + 1) * (r + 1), v);
  }

  EXPECT_EQ(factorial_dbl(5), 120.0);
  EXPECT_EQ(factorial_dbl(1), 1.0);
  // Zero yields 0, not the mathematical 1, and -3 comes back unchanged. For 171 the answer is -1,
  // because 171! exceeds the range of a double while 170! still fits.
  EXPECT_EQ(factorial_dbl(0), 0.0);
  EXPECT_EQ(factorial_dbl(171), -1.0);
  EXPECT_EQ(factorial_dbl(-3), -3.0);
  EXPECT_TRUE(std::isfinite(factorial_dbl(170)));
  EXPECT_GT(factorial_dbl(170), 7.2e306);
}

TEST(Numbers, BitsSwapsAndDialogPointer) {
  unsigned char bytes[3] = {0, 0, 0xFF};
  // Bit numbers run through the array from the low bit of byte 0: bit 10 lies in byte 10 / 8 = 1
  // with the mask 1 << 2 = 0x04.
  EXPECT_EQ(sh_setbit(bytes, 10, 1), 0x04);
  EXPECT_EQ(bytes[1], 0x04);
  EXPECT_EQ(getbit_short(bytes, 10), 1);
  EXPECT_EQ(getbit_short(bytes, 11), 0);
  // Any non-zero value sets the bit, so the truth value -1 works as well as 1.
  EXPECT_EQ(sh_setbit(bytes, 0, -1), 0x01);
  EXPECT_EQ(sh_setbit(bytes, 23, 0), 0x7F);
  EXPECT_EQ(bytes[2], 0x7F);
  EXPECT_EQ(getbit_short(bytes, 23), 0);
  EXPECT_EQ(getbit_short(bytes, 16), 1);
  // Clearing returns the inverted mask, not the stored byte: 0xFF - 0x04 = 0xFB, although bytes[1]
  // itself becomes 0.
  EXPECT_EQ(sh_setbit(bytes, 10, 0), 0xFB);
  EXPECT_EQ(bytes[0], 0x01);
  EXPECT_EQ(bytes[1], 0x00);

  float f1 = 1.5f, f2 = -2.5f;
  qm_SwapFloat(&f1, &f2);
  EXPECT_EQ(f1, -2.5f);
  EXPECT_EQ(f2, 1.5f);
  double d1 = 1e300, d2 = -3.25;
  qm_SwapDbl(&d1, &d2);
  EXPECT_EQ(d1, -3.25);
  EXPECT_EQ(d2, 1e300);
  short s1 = 7, s2 = -32768;
  qm_SwapShort(&s1, &s2);
  EXPECT_EQ(s1, -32768);
  EXPECT_EQ(s2, 7);

  int target = 0;
  void* dialog = &target;
  // The pointer is passed by its address so that the call can reset it to null in the caller.
  destroy_dialog(&target, &dialog);
  EXPECT_EQ(dialog, nullptr);
}

TEST(PointSort, OrdersIndexesByXThenYThenZ) {
  {
    const ModelPoint points[] = {{1, 0, 0}, {0, 5, 0}, {0, 1, 0}};
    short indexes[3];
    const short start = 0, count = 3;
    sh_initint(indexes, &start, &count);
    EXPECT_EQ(std::vector<short>(indexes, indexes + 3), (std::vector<short>{0, 1, 2}));
    // The sort rearranges the index array and leaves the points where they are. Points 2 and 1
    // share x = 0 and are ordered by y (1 before 5); point 0 with x = 1 comes last.
    isortt(points, indexes, &count);
    EXPECT_EQ(std::vector<short>(indexes, indexes + 3), (std::vector<short>{2, 1, 0}));
  }
  {
    // Ties on x and y are broken by z; differences far below any
    // tolerance still order.
    const ModelPoint points[] = {{9, 9, 9},       {0, 1, 2},       {0, 1, 1},  {0, 0, 5},
                                 {-1, 9, 9},      {0, 1, 1.0000001f}};
    short indexes[6];
    const short start = 0, count = 6;
    sh_initint(indexes, &start, &count);
    isortt(points, indexes, &count);
    // Index 4 leads with x = -1, then 3 with y = 0. Indexes 2, 5 and 1 tie on x and y and follow
    // by z: 1, 1.0000001, 2.
    EXPECT_EQ(std::vector<short>(indexes, indexes + 6), (std::vector<short>{4, 3, 2, 5, 1, 0}));
  }
  {
    short indexes[4];
    const short start = 5, count = 4;
    sh_initint(indexes, &start, &count);
    EXPECT_EQ(std::vector<short>(indexes, indexes + 4), (std::vector<short>{5, 6, 7, 8}));
    const short none = 0;
    // With a count of 0 the points must not be touched, which the null pointer would reveal.
    isortt(nullptr, indexes, &none);  // nothing to compare
  }
}

TEST(Random, SeededSequencesRepeatAndStayInRange) {
  // The fraction of the seed is dropped, so 4711.9 and 4711.0 below must give the same 50 numbers,
  // compared exactly.
  b_2randomize(4711.9);
  std::vector<double> first;
  for (int i = 0; i < 50; ++i) first.push_back(b_rnd());
  for (double value : first) {
    EXPECT_GE(value, 0.0);
    EXPECT_LE(value, 1.0);
  }
  b_2randomize(4711.0);  // the same integer seed
  for (int i = 0; i < 50; ++i) EXPECT_EQ(b_rnd(), first[i]);

  b_2randomize(1.0);
  // Argument 1 draws a new number; argument 0 repeats the last one without advancing. Seeding
  // again with 1.0 and getting the same number from b_rnd shows that both functions draw from one
  // generator.
  const double remembered = b_2rnd(1);
  EXPECT_EQ(b_2rnd(0), remembered);
  EXPECT_EQ(b_2rnd(0), remembered);
  b_2randomize(1.0);
  EXPECT_EQ(b_rnd(), remembered);
  b_2randomize(-1e300);  // far out of range: still seeds
  b_randomize();
  EXPECT_LE(b_rnd(), 1.0);
}

TEST(Timers, WaitAndDeadlinesCountProcessorTime) {
  const double before = processorSeconds();
  qm_WaitSeconds(0.05f);
  // One millisecond of slack covers the granularity of the clock. Just the lower bound is checked,
  // as the waits may overrun.
  EXPECT_GE(processorSeconds() - before, 0.05 - 1e-3);

  const double beforeMs = processorSeconds();
  warte_millisekunden(30);
  EXPECT_GE(processorSeconds() - beforeMs, 0.03 - 1e-3);

  // Flag 1 starts a deadline of the given seconds; flag 0 asks about the one already running and
  // ignores the seconds, so the 0.0f does not make it expire. After 0.06 s of waiting the 0.05 s
  // are over.
  EXPECT_EQ(qm_isTimeOver(0.05f, 1), 0);
  EXPECT_EQ(qm_isTimeOver(0.0f, 0), 0);
  qm_WaitSeconds(0.06f);
  EXPECT_EQ(qm_isTimeOver(0.0f, 0), 1);

  const double startMax = processorSeconds();
  // Flag 1 sets the limit and flag 0 continues with it. The time is taken across both calls, so it
  // does not matter which of them does the waiting.
  qm_WaitMaxSeconds(0.05f, 1);
  qm_WaitMaxSeconds(0.0f, 0);
  EXPECT_GE(processorSeconds() - startMax, 0.05 - 1e-3);
}
