// Number and currency texts: amounts typed the German way (1.234,56) or the
// English way (1,234.56) become plain number texts (1234.56) for the
// database, and German currency texts again for display and printing.
// Amounts are rounded half away from zero on every path.
#pragma once

// The number printed with `decimals` decimals and a decimal point, in a
// buffer shared with convertcurrency2num that the next call of either
// overwrites. Input beyond 1279 characters is ignored; a text that is no
// number reads as 0.
char* convertnum2num(const char* text, short decimals);
char* convertcurrency2num(const char* text, short decimals);

// The German currency text (sign, thousands points, decimal comma,
// `decimals` decimals) as a ring block of 1280 bytes.
char* convert2currency(const char* text, short decimals);

// The text convert2currency gives for a plain number "[-]digits[.digits]"
// of at most 30 digits on either side and up to 7 decimals, written at
// `out` (kPlainCurrencyTextSize bytes) without a closing NUL; returns the
// end, or nullptr for any other text, which convert2currency takes.
inline constexpr int kPlainCurrencyTextSize = 80;
char* qm_PlainCurrencyText(char* out, const char* text, short decimals);

// The integer part (no rounding) after the decimal-mark rule, "0" when
// empty; ring block of 1280 bytes.
char* convert2integer(const char* text);

// In place: when the text holds a comma, removes trailing zeros and then a
// trailing comma. Returns the text.
char* trunczero_str(char* text);

// A ring copy of the text with trunczero_str applied.
char* convert2ZippedNum(const char* text);

// The text after its leading zeros (a pointer into the argument); an empty
// or missing text gives an empty ring block.
char* qm_truncleadingzero(char* text);

// Writes `value` with `precision` decimals as "%.Nf" writes it in the "C"
// locale (the exact binary value rounded to the nearest, a tie to the even
// digit, "-" for every negative value and -0) at `out`, without a closing
// NUL; returns the end, or nullptr for infinities, NaN, precisions outside
// 0 to 9 and magnitudes of 2^63 or more, which the caller formats
// otherwise. Needs 32 bytes.
char* qm_FixedText(char* out, double value, int precision);

// Writes `value` with `precision` (1 to 9) significant digits as "%.Ng"
// writes it in the "C" locale ("%g" with 6) at `out`, without a closing
// NUL; returns the end. Infinities and NaN as printf writes them. Needs
// kGeneralTextSize bytes.
inline constexpr int kGeneralTextSize = 32;
char* qm_GeneralText(char* out, double value, int precision = 6);

// The value std::atof gives for the text: a plain decimal number
// ("[-]digits[.digits]", as the database gives amounts) is read with
// std::from_chars (the same correctly rounded value), anything else by
// std::atof itself; 0 for a null text.
double qm_ReadDecimal(const char* text);
