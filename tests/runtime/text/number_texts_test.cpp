// Tests of the number and currency texts: the decimal-mark rule, rounding
// half away from zero on decimal digits, the German currency form, the
// bounded buffers and the small in-place trimmers.
#include "qm_numtext.h"
#include "talvo_test.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>

TEST(NumberTexts, PlainNumbersFollowTheDecimalMarkRuleAndRoundHalfAway) {
  struct Case {
    const char* text;
    short decimals;
    const char* expected;
  } cases[] = {
      {"1.234,5", 2, "1234.50"},      {"1,234.5", 2, "1234.50"},
      {"12,3,4", 2, "12.30"},         {"abc", 2, "0.00"},
      {"", 2, "0.00"},                {"0.125", 2, "0.13"},
      {"2.675", 2, "2.68"},           {"-2.675", 2, "-2.68"},
      {"1.005", 2, "1.01"},           {"9.995", 2, "10.00"},
      {"1234567.891", 2, "1234567.89"}, {"0,5", 0, "1"},
      {"-0,5", 0, "-1"},              {"0,4", 0, "0"},
      {"0.0005", 3, "0.001"},         {"0.00049", 3, "0.000"},
      {" 42", 2, "42.00"},            {"+7,25", 1, "7.3"},
      {"1e3", 1, "1000.0"},           {"12", -1, "12"},
      {"1.5", 4, "1.5000"},           {"123456789012", 2, "123456789012.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.decimals));
    EXPECT_STREQ(convertnum2num(c.text, c.decimals), c.expected);
    EXPECT_STREQ(convertcurrency2num(c.text, c.decimals), c.expected);
  }
}

TEST(NumberTexts, PlainNumbersShareOneBufferAndCutLongInput) {
  char* first = convertnum2num("1", 0);
  char* second = convertcurrency2num("2", 0);
  EXPECT_EQ(first, second);
  EXPECT_STREQ(first, "2");

  // Only the first 1279 characters count: the "5" beyond them is ignored.
  const std::string longZeros = "0." + std::string(1277, '0') + "5";
  EXPECT_STREQ(convertnum2num(longZeros.c_str(), 2), "0.00");
  const std::string longDigits(5000, '9');
  const char* huge = convertnum2num(longDigits.c_str(), 2);
  EXPECT_LT(std::strlen(huge), 1280u);
  // Many decimals are cut to the buffer, never written past it.
  EXPECT_EQ(std::strlen(convertnum2num("1", 3000)), 1279u);
}

TEST(CurrencyTexts, GermanFormWithGroupingSignAndRoundedDecimals) {
  struct Case {
    const char* text;
    short decimals;
    const char* expected;
  } cases[] = {
      {"1234567.891", 2, "1.234.567,89"},
      {"0.125", 2, "0,13"},
      {"2.675", 2, "2,68"},
      {"-0,5", 2, "-0,50"},
      {"0", 2, "0,00"},
      {"", 2, "0,00"},
      {"007", 0, "7"},
      {"12", 8, "12,000000"},   // at most six zeros without a decimal mark
      {"12.5", 10, "12,50000000"},  // at most the digits plus seven zeros
      {"1.234,5", 2, "1.234,50"},
      {"999,995", 2, "1.000,00"},
      {"-999.5", 0, "-1.000"},
      {"12.5", 0, "13"},
      {"12.4", 0, "12"},
      {"  +1234  ", 2, "1.234,00"},
      {"123", 2, "123,00"},
      {"1234", 0, "1.234"},
      {"123456", 2, "123.456,00"},
      {"12,3,4", 2, "12,30"},
      {"-007", 2, "-7,00"},
      {"0,999", 2, "1,00"},
      {"abc", 2, "abc,00"},  // non-digits pass through
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + std::to_string(c.decimals));
    EXPECT_STREQ(convert2currency(c.text, c.decimals), c.expected);
  }
}

TEST(CurrencyTexts, AgreeWithPlainNumbers) {
  const char* texts[] = {"0.125", "2.675", "-1.234,565", "1,234,567.891", "999,995",
                         "0,5",   "-0,005", "100",       "12,3,4",        "5000000,4999"};
  for (const char* text : texts) {
    for (short decimals : {0, 1, 2, 3}) {
      SCOPED_TRACE(std::string(text) + " / " + std::to_string(decimals));
      std::string currency = convert2currency(text, decimals);
      std::string plain;
      for (char c : currency) {
        if (c == ',') plain += '.';
        else if (c != '.') plain += c;
      }
      EXPECT_EQ(plain, convertnum2num(text, decimals));
    }
  }
}

TEST(CurrencyTexts, LongInputStaysInItsBlock) {
  const std::string digits(3000, '7');
  const char* result = convert2currency((digits + ",5").c_str(), 2);
  EXPECT_LT(std::strlen(result), 1280u);
  EXPECT_EQ(std::string(result, 4), "7.77");
}

TEST(NumberTexts, IntegerPartsAndZeroTrimming) {
  struct IntegerCase {
    const char* text;
    const char* expected;
  } integers[] = {{"1.234,99", "1234"}, {"", "0"},     {"1,234.99", "1234"},
                  {"-12,7", "-12"},     {",5", "0"},   {"42", "42"}};
  for (const IntegerCase& c : integers) {
    SCOPED_TRACE(c.text);
    EXPECT_STREQ(convert2integer(c.text), c.expected);
  }

  struct TrimCase {
    const char* text;
    const char* expected;
  } trims[] = {{"12,500", "12,5"}, {"12,000", "12"}, {"100", "100"},
               {"1.500", "1.500"}, {"0,0", "0"},     {"-3,10", "-3,1"}};
  for (const TrimCase& c : trims) {
    SCOPED_TRACE(c.text);
    char buffer[32];
    std::strcpy(buffer, c.text);
    EXPECT_EQ(trunczero_str(buffer), buffer);
    EXPECT_STREQ(buffer, c.expected);
    EXPECT_STREQ(convert2ZippedNum(c.text), c.expected);
  }
  const char original[] = "1,2500";
  const char* zipped = convert2ZippedNum(original);
  EXPECT_NE(zipped, original);
  EXPECT_STREQ(original, "1,2500");
  EXPECT_STREQ(convert2ZippedNum(convert2currency("1234.5", 4)), "1.234,5");
}

TEST(NumberTexts, LeadingZerosAreSkippedInPlace) {
  char text[] = "0070";
  EXPECT_EQ(qm_truncleadingzero(text), text + 2);
  char zeros[] = "000";
  EXPECT_STREQ(qm_truncleadingzero(zeros), "");
  char empty[] = "";
  EXPECT_STREQ(qm_truncleadingzero(empty), "");
  EXPECT_STREQ(qm_truncleadingzero(nullptr), "");
}

// Plain numbers ("[-]digits[.digits]", as the database gives amounts) take
// a short road; a blank before the number (or a comma after an integer)
// sends the same number down the general road, so both must agree.
TEST(CurrencyTexts, PlainNumbersGiveWhatTheGeneralRoadGives) {
  const auto generalCurrency = [](const std::string& text, short decimals) {
    return std::string(convert2currency((" " + text).c_str(), decimals));
  };
  const auto generalInteger = [](const std::string& text) {
    return std::string(convert2integer((text + ",").c_str()));
  };
  const char* table[] = {"", "-", ".", "-.", "0", "00", "-0", "0.", "5.", ".5", "-.5",
                         "0.004", "-0.005", "0.125", "2.675", "12.50", "7.25", "0.00",
                         "999.995", "999.994", "-999.5", "9.9999999", "99999999.999",
                         "1000", "0001234.5600", "123456789012345678901234567890.5",
                         "1234567890123456789012345678901", "1.12345678", "42.0000005"};
  for (const char* text : table) {
    for (short decimals = -1; decimals <= 8; ++decimals) {
      SCOPED_TRACE(std::string("\"") + text + "\" / " + std::to_string(decimals));
      EXPECT_EQ(std::string(convert2currency(text, decimals)), generalCurrency(text, decimals));
    }
  }
  for (const char* text : {"", "0", "-12", "2184", "007", "-", "+5", " 12 ", "1e5"}) {
    SCOPED_TRACE(text);
    EXPECT_EQ(std::string(convert2integer(text)), generalInteger(text));
  }

  std::mt19937_64 random(90);
  for (int i = 0; i < 100000; ++i) {
    std::string text;
    if (random() % 2 == 0) {
      // An amount as the database writes it.
      const double value = std::ldexp(static_cast<double>(random() % (1u << 30)),
                                      static_cast<int>(random() % 40) - 30) *
                           (random() % 2 == 0 ? 1 : -1);
      char written[128];
      std::snprintf(written, sizeof written, "%.*f", static_cast<int>(random() % 8), value);
      text = written;
    } else {
      // Digit runs with leading zeros, nines and an optional point.
      const int length = static_cast<int>(random() % 12);
      for (int k = 0; k < length; ++k) text += "0995"[random() % 4];
      if (random() % 2 == 0) text.insert(random() % (text.size() + 1), ".");
      if (random() % 3 == 0) text.insert(0, "-");
    }
    const short decimals = static_cast<short>(random() % 9);
    ASSERT_EQ(std::string(convert2currency(text.c_str(), decimals)),
              generalCurrency(text, decimals))
        << "\"" << text << "\" / " << decimals;
    if (text.find('.') == std::string::npos) {
      ASSERT_EQ(std::string(convert2integer(text.c_str())), generalInteger(text)) << text;
    }
  }
}

// qm_ReadDecimal reads what atof reads, plain decimal numbers by a faster
// road: every value must be the same double, bit for bit.
TEST(NumberTexts, DecimalsReadAsAtofReadsThem) {
  const auto same = [](const std::string& text) {
    const double fast = qm_ReadDecimal(text.c_str()), slow = std::atof(text.c_str());
    return std::memcmp(&fast, &slow, sizeof fast) == 0;
  };
  for (const char* text :
       {"", "-", ".", "-.", "0", "-0", "-0.0", "12.50", "7.25", "0.1", "0.3", "2.675",
        "1234567.891", "5.", ".5", "-.5", " 12.5", "+3", "1e5", "12,5", "0x10", "inf", "nan",
        "9007199254740993", "0.30000000000000004441", "123456789012345678901234567890.123456789",
        "00000000000000000000000000000000000000001.5", "1.7976931348623157e308", "abc"}) {
    EXPECT_TRUE(same(text)) << "\"" << text << "\"";
  }
  EXPECT_EQ(qm_ReadDecimal(nullptr), 0.0);

  std::mt19937_64 random(84);
  for (int i = 0; i < 200000; ++i) {
    std::string text;
    switch (random() % 3) {
      case 0: {
        // An amount as the database writes it.
        char written[64];
        std::snprintf(written, sizeof written, "%.*f", static_cast<int>(random() % 8),
                      static_cast<double>(static_cast<std::int64_t>(random() % 2000000000000) -
                                          1000000000000) /
                          100.0);
        text = written;
        break;
      }
      case 1: {
        // Any double's shortest or long form.
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) continue;
        char written[64];
        std::snprintf(written, sizeof written, "%.*g", static_cast<int>(1 + random() % 17), value);
        text = written;
        break;
      }
      default: {
        const int length = static_cast<int>(1 + random() % 30);
        for (int k = 0; k < length; ++k) text += "0123456789"[random() % 10];
        if (random() % 2 == 0) text.insert(random() % (text.size() + 1), ".");
        if (random() % 2 == 0) text.insert(0, "-");
      }
    }
    ASSERT_TRUE(same(text)) << "\"" << text << "\"";
  }
}

// qm_GeneralText writes what "%.Ng" writes: the edges where the rounded
// value reaches the next power of ten (and "%g" turns to the exponent
// form), the powers of ten below 1 that no double holds, exact ties (to
// the even digit), signs, zeros, tiny and huge values, infinities and NaN;
// then random bit patterns, coordinates and ties at every precision.
TEST(NumberTexts, GeneralTextsAreWhatPrintfWrites) {
  int wrong = 0;
  const auto check = [&wrong](double value, int precision) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "%.*g", precision, value);
    char got[kGeneralTextSize];
    const std::string text(got, qm_GeneralText(got, value, precision));
    EXPECT_EQ(text, expected) << std::hexfloat << value << " precision " << precision;
    if (text != expected) ++wrong;
  };
  const double cases[] = {0.0, -0.0, 1.0, -1.0, 0.5, 1.5, 2.5, 0.125, 9.5, 0.95, 0.0001, -0.0001,
                          0.00009999995, 0.000099999949, 0.1, 0.01, 0.001, 0.09999995, 0.0999999,
                          9.9999995, 9.9999949999, 9.999995, 99999.95, 99999.949999, 999999.5,
                          999999.49999, -999999.5, 1e6, 123456789.5, 999999999.5, 1e-5, 4.9e-324,
                          1e300, -1e300, static_cast<double>(0.1f), static_cast<double>(1.1234f),
                          INFINITY, -INFINITY, NAN, -NAN};
  for (const double value : cases)
    for (int precision = 1; precision <= 9; ++precision) check(value, precision);
  // Each power of ten, its neighbours and the ties of every precision there.
  for (int k = -6; k <= 10; ++k)
    for (int precision = 1; precision <= 9; ++precision) {
      const double power = std::pow(10.0, k), tie = power - 0.5 * std::pow(10.0, k - precision + 1);
      for (const double value : {power, std::nextafter(power, 0.0), std::nextafter(power, 1e300),
                                 tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300)})
        check(value, precision);
    }
  std::mt19937_64 random(85);
  for (int i = 0; i < 200000 && wrong < 5; ++i) {
    const std::uint64_t bits = random();
    const int precision = 1 + static_cast<int>(bits % 9);
    check(std::bit_cast<double>(bits), precision);
    const float coordinate = static_cast<float>(static_cast<double>(static_cast<std::int32_t>(bits)) / 1e5);
    check(coordinate, 6);
    check(coordinate, precision);
    check(std::ldexp(static_cast<double>(bits >> 40), -static_cast<int>(bits >> 58) - 1), precision);
  }
}
