// Number and currency texts. One decimal-mark rule decides whether a point
// or a comma is the decimal mark; amounts are rounded half away from zero
// on their decimal digits (not on binary doubles), so 2.675 gives 2.68.
// Numbers are read and written independently of the C locale.
#include "qm_numtext.h"
#include "qm_fields.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "plain_helpers.h"

using qm_plain::isDigit;
using qm_plain::readNumber;

namespace {

constexpr std::size_t kMaxInput = 1279;
constexpr long kNumberTextBlock = 1280;

// Result buffer of convertnum2num and convertcurrency2num.
char sharedNumber[kNumberTextBlock];

bool allDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), isDigit);
}

std::string boundedInput(const char* text) { return qm_field::text(text, kMaxInput); }

// Point is the decimal mark when the last point follows the last comma (or
// there is no comma): commas are dropped. Otherwise points are dropped and
// commas become points.
std::string applyDecimalMarkRule(std::string_view text) {
  const std::size_t lastPoint = text.rfind('.');
  const std::size_t lastComma = text.rfind(',');
  const bool pointIsDecimal = lastPoint != std::string_view::npos &&
                              (lastComma == std::string_view::npos || lastPoint > lastComma);
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    if (pointIsDecimal) {
      if (c != ',') out += c;
    } else if (c != '.') {
      out += c == ',' ? '.' : c;
    }
  }
  return out;
}

// Rounds the non-negative decimal number `integer`.`fraction` (digits only)
// half away from zero to at most `decimals` fraction digits.
void roundDecimalDigits(std::string& integer, std::string& fraction, std::size_t decimals) {
  if (fraction.size() <= decimals) return;
  const bool roundUp = fraction[decimals] >= '5';
  fraction.resize(decimals);
  if (!roundUp) return;
  for (std::size_t i = fraction.size(); i-- > 0;) {
    if (fraction[i] != '9') {
      ++fraction[i];
      return;
    }
    fraction[i] = '0';
  }
  for (std::size_t i = integer.size(); i-- > 0;) {
    if (integer[i] != '9') {
      ++integer[i];
      return;
    }
    integer[i] = '0';
  }
  integer.insert(integer.begin(), '1');
}

// The number with `decimals` decimals and a decimal point, rounded half
// away from zero on its shortest 15-digit decimal form.
std::string formatRounded(double value, std::size_t decimals) {
  if (!std::isfinite(value)) return _gtprintf("%f", value);
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text - 1, std::fabs(value),
                                    std::chars_format::scientific, 14);
  *result.ptr = '\0';
  // text is "d.ddddddddddddddde[+-]xx".
  std::string digits(1, text[0]);
  char* exponentMark = std::strchr(text, 'e');
  digits.append(text + 2, exponentMark);
  const int exponent = std::atoi(exponentMark + 1);

  std::string integer;
  std::string fraction;
  if (exponent >= 0) {
    const std::size_t integerDigits = static_cast<std::size_t>(exponent) + 1;
    if (integerDigits <= digits.size()) {
      integer = digits.substr(0, integerDigits);
      fraction = digits.substr(integerDigits);
    } else {
      integer = digits + std::string(integerDigits - digits.size(), '0');
    }
  } else {
    integer = "0";
    fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  }
  roundDecimalDigits(integer, fraction, decimals);
  fraction.resize(decimals, '0');

  std::string out = std::signbit(value) ? "-" : "";
  out += integer;
  if (decimals > 0) out += "." + fraction;
  return out;
}

std::size_t decimalCount(short decimals) {
  return decimals > 0 ? static_cast<std::size_t>(decimals) : 0;
}

// A ring block holding `length` bytes of text, cut to the block.
char* numberRingCopy(const char* tag, const char* text, std::size_t length) {
  char* block = qm_TempMemory(tag, kNumberTextBlock);
  length = std::min(length, static_cast<std::size_t>(kNumberTextBlock - 1));
  std::memcpy(block, text, length);
  block[length] = '\0';
  return block;
}

// A ring block holding the text up to its first NUL, cut to the block.
char* numberRingCopy(const char* tag, const std::string& text) {
  return numberRingCopy(tag, text.c_str(), std::strlen(text.c_str()));
}

// "." before every group of three characters counted from the right.
std::string groupThousands(const std::string& integer) {
  std::string out;
  const std::size_t size = integer.size();
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0 && (size - i) % 3 == 0) out += '.';
    out += integer[i];
  }
  return out;
}

}  // namespace

// The German currency text of a plain number "[-]digits[.digits]" (the
// form the database gives amounts in), written directly: the same text as
// the general road in convert2currency, without its copies. Nullptr for
// any other text, long digit runs or more than seven decimals.
char* qm_PlainCurrencyText(char* out, const char* text, short decimals) {
  constexpr std::ptrdiff_t kLongestRun = 30;
  const std::size_t wanted = decimalCount(decimals);
  if (wanted > 7) return nullptr;
  const char* at = text;
  const bool negative = *at == '-';
  if (negative) ++at;
  const char* integerStart = at;
  while (isDigit(*at)) ++at;
  const char* integerEnd = at;
  const bool point = *at == '.';
  const char* fractionStart = point ? ++at : at;
  while (point && isDigit(*at)) ++at;
  const char* fractionEnd = at;
  if (*at != '\0' || integerEnd - integerStart > kLongestRun ||
      fractionEnd - fractionStart > kLongestRun)
    return nullptr;

  // The integer digits without leading zeros ("0" when none are left),
  // behind one free place for a carry.
  while (integerStart < integerEnd && *integerStart == '0') ++integerStart;
  char integer[kLongestRun + 2];
  char* first = integer + 1;
  std::size_t integerLength = static_cast<std::size_t>(integerEnd - integerStart);
  std::memcpy(first, integerStart, integerLength);
  if (integerLength == 0) {
    *first = '0';
    integerLength = 1;
  }
  char fraction[8];
  std::size_t fractionLength = std::min<std::size_t>(wanted, 6);
  if (!point) {
    std::memset(fraction, '0', fractionLength);
  } else {
    const std::size_t digits = static_cast<std::size_t>(fractionEnd - fractionStart);
    const std::size_t kept = std::min(digits, wanted);
    std::memcpy(fraction, fractionStart, kept);
    if (digits > wanted && fractionStart[wanted] >= '5') {
      // Half away from zero: the carry runs through the fraction into the
      // integer, which may grow by a leading "1".
      std::size_t i = kept;
      for (; i > 0 && fraction[i - 1] == '9'; --i) fraction[i - 1] = '0';
      if (i > 0) {
        ++fraction[i - 1];
      } else {
        std::size_t k = integerLength;
        for (; k > 0 && first[k - 1] == '9'; --k) first[k - 1] = '0';
        if (k > 0) {
          ++first[k - 1];
        } else {
          *--first = '1';
          ++integerLength;
        }
      }
    }
    std::memset(fraction + kept, '0', wanted - kept);
    fractionLength = wanted;
  }

  std::size_t length = 0;
  if (negative) out[length++] = '-';
  for (std::size_t i = 0; i < integerLength; ++i) {
    if (i > 0 && (integerLength - i) % 3 == 0) out[length++] = '.';
    out[length++] = first[i];
  }
  if (wanted > 0) {
    out[length++] = ',';
    std::memcpy(out + length, fraction, fractionLength);
    length += fractionLength;
  }
  return out + length;
}

namespace {

// The integer part of a text without decimal marks is the text itself
// ("0" when empty); nullptr when the text holds a point or a comma within
// the bounded input.
char* plainIntegerText(const char* text) {
  const std::size_t length = strnlen(text, kMaxInput);
  if (std::memchr(text, '.', length) != nullptr || std::memchr(text, ',', length) != nullptr)
    return nullptr;
  return length == 0 ? numberRingCopy("convert2integer", "0", 1)
                     : numberRingCopy("convert2integer", text, length);
}

}  // namespace

char* convertnum2num(const char* text, short decimals) {
  const std::string normalised = applyDecimalMarkRule(boundedInput(text));
  const std::string result = formatRounded(readNumber(normalised), decimalCount(decimals));
  std::snprintf(sharedNumber, sizeof sharedNumber, "%s", result.c_str());
  return sharedNumber;
}

char* convertcurrency2num(const char* text, short decimals) {
  return convertnum2num(text, decimals);
}

char* convert2currency(const char* text, short decimals) {
  const std::size_t wanted = decimalCount(decimals);
  if (text != nullptr) {
    char plain[kPlainCurrencyTextSize];
    if (const char* end = qm_PlainCurrencyText(plain, text, decimals); end != nullptr)
      return numberRingCopy("convert2currency", plain, static_cast<std::size_t>(end - plain));
  }
  std::string body = qm_field::trimmedBlanks(boundedInput(text));

  bool negative = false;
  std::string withoutSigns;
  for (const char c : body) {
    if (c == '-') negative = true;
    if (c != '-' && c != '+') withoutSigns += c;
  }
  withoutSigns.erase(0, withoutSigns.find_first_not_of('0'));
  body = applyDecimalMarkRule(withoutSigns);

  const std::string sign = negative ? "-" : "";
  const std::size_t point = body.find('.');
  if (point == std::string::npos) {
    const std::string integer = body.empty() ? "0" : groupThousands(body);
    if (wanted == 0) return numberRingCopy("convert2currency", sign + integer);
    return numberRingCopy("convert2currency", sign + integer + "," + std::string(std::min<std::size_t>(wanted, 6), '0'));
  }

  std::string integer = body.substr(0, point);
  if (integer.empty() || readNumber(integer) == 0.0) integer.assign(1, '0');
  // The fraction is the run of digits after the point (a second point,
  // left by several commas, ends it as it ends the number).
  const std::string afterPoint = body.substr(point + 1);
  std::string fraction = afterPoint.substr(0, std::min(afterPoint.find_first_not_of("0123456789"), afterPoint.size()));
  if (allDigits(integer)) {
    roundDecimalDigits(integer, fraction, wanted);
  } else {
    fraction.resize(std::min(fraction.size(), wanted));
  }
  // At most the available digits plus seven zeros are given.
  fraction = (fraction + "0000000").substr(0, wanted);

  integer = groupThousands(integer);
  if (wanted == 0) return numberRingCopy("convert2currency", sign + integer);
  return numberRingCopy("convert2currency", sign + integer + "," + fraction);
}

char* convert2integer(const char* text) {
  if (text != nullptr)
    if (char* plain = plainIntegerText(text); plain != nullptr) return plain;
  const std::string normalised = applyDecimalMarkRule(boundedInput(text));
  const std::string integer = normalised.substr(0, normalised.find('.'));
  return numberRingCopy("convert2integer", integer.empty() ? "0" : integer);
}

char* trunczero_str(char* text) {
  if (text == nullptr || std::strchr(text, ',') == nullptr) return text;
  std::size_t length = std::strlen(text);
  while (length > 0 && text[length - 1] == '0') --length;
  if (length > 0 && text[length - 1] == ',') --length;
  text[length] = '\0';
  return text;
}

char* convert2ZippedNum(const char* text) {
  return trunczero_str(qm_StrAlloc("convert2ZippedNum", qm_field::orEmpty(text)));
}

char* qm_truncleadingzero(char* text) {
  if (text == nullptr || text[0] == '\0') return qm_TempMemory("qm_truncleadingzero", 1);
  while (*text == '0') ++text;
  return text;
}

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10};

}  // namespace

char* qm_FixedText(char* out, double value, int precision) {
  if (precision < 0 || precision > 9) return nullptr;
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return nullptr;
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  const std::uint64_t mantissa = biased == 0 ? fraction : fraction | (std::uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;  // value = mantissa * 2^exponent
  std::uint32_t scale = 1;
  for (int i = 0; i < precision; ++i) scale *= 10;
  std::uint64_t whole = 0;
  std::uint32_t decimals = 0;
  if (exponent >= 0) {
    if (exponent > 10) return nullptr;
    whole = mantissa << exponent;
  } else if (exponent > -128) {  // below that every precision rounds to 0
    using Wide = unsigned __int128;
    const int shift = -exponent;
    whole = shift >= 64 ? 0 : mantissa >> shift;
    const Wide part =
        shift >= 64 ? Wide{mantissa} : Wide{mantissa & ((std::uint64_t{1} << shift) - 1)};
    const Wide scaled = part * scale;
    const Wide quotient = scaled >> shift;
    const Wide rest = scaled - (quotient << shift);
    const Wide half = Wide{1} << (shift - 1);
    decimals = static_cast<std::uint32_t>(quotient);
    // A tie goes to the even last digit: the last decimal, or the units.
    const bool lastOdd = ((precision > 0 ? decimals : whole) & 1) != 0;
    if (rest > half || (rest == half && lastOdd)) ++decimals;
    if (decimals == scale) {
      decimals = 0;
      ++whole;
    }
  }
  if ((bits >> 63) != 0) *out++ = '-';
  out = std::to_chars(out, out + 20, whole).ptr;
  if (precision > 0) {
    *out++ = '.';
    for (int i = precision - 1; i >= 0; --i) {
      out[i] = static_cast<char>('0' + decimals % 10);
      decimals /= 10;
    }
    out += precision;
  }
  return out;
}

char* qm_GeneralText(char* out, double value, int precision) {
  assert(precision >= 1 && precision <= 9);
  const double size = std::fabs(value);
  // "%g" is "%f" with precision - 1 - X decimals, trailing zeros dropped,
  // where X is the decimal exponent of the value rounded to `precision`
  // digits, for -4 <= X < precision. Below 1 the powers of ten are compared
  // as doubles, each a little above the exact power: no double lies in
  // between. Rounding up to the next power leaves the text alike.
  if (size >= 1e-4 && size < kPowersOfTen[precision] - 0.5) {
    int exponent = -4;
    if (size >= 1) {
      exponent = 0;
      while (size >= kPowersOfTen[exponent + 1]) ++exponent;
    } else if (size >= 0.1) {
      exponent = -1;
    } else if (size >= 0.01) {
      exponent = -2;
    } else if (size >= 0.001) {
      exponent = -3;
    }
    const int decimals = precision - 1 - exponent;
    if (decimals <= 9) {
      if (char* end = qm_FixedText(out, value, decimals)) {
        if (decimals > 0) {
          while (end[-1] == '0') --end;
          if (end[-1] == '.') --end;
        }
        return end;
      }
    }
  }
  if (value == 0) {
    if (std::signbit(value)) *out++ = '-';
    *out++ = '0';
    return out;
  }
  return std::to_chars(out, out + kGeneralTextSize, value, std::chars_format::general, precision)
      .ptr;
}

double qm_ReadDecimal(const char* text) {
  if (text == nullptr) return 0.0;
  const char* at = text;
  if (*at == '-') ++at;
  const char* digits = at;
  while (isDigit(*at)) ++at;
  bool plain = at > digits;
  if (plain && *at == '.') {
    const char* fraction = ++at;
    while (isDigit(*at)) ++at;
    plain = at > fraction;
  }
  // Long digit runs stay with atof.
  if (!plain || *at != '\0' || at - text > 40) return std::atof(text);
  double value = 0.0;
  const std::from_chars_result read = std::from_chars(text, at, value);
  if (read.ec != std::errc() || read.ptr != at) return std::atof(text);
  return value;
}
