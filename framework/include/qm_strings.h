// Fixed strings, the scratch ring and the BASIC-style string functions.
// Positions count from 1 and 0 means "not found"; strings returned by the
// `_str` functions live in the scratch ring and stay valid while the next
// 511 ring requests are served.
#pragma once

#include <cstdio>

// The next block of the scratch ring, sized to `size` bytes, first byte NUL.
char* qm_TempMemory(const char* tag, long size);
// A ring copy of `text`.
char* qm_StrAlloc(const char* tag, const char* text);

// Frees a heap block; a null pointer is traced instead of freed.
void sh_free(const char* sourceName, int line, void* pointer);

// --- Heap texts and swaps -------------------------------------------------

// A heap copy of `text` (length + 1 bytes, zero-filled); the caller frees it.
// Null when no memory is left.
char* qm_AllocString(const char* text);
// (Re)allocates *pointer to max(length + 8, 128) bytes and copies `text`
// into it; returns the block. On failure *pointer is left as it was and
// null is returned.
char* qm_realloccpy(char** pointer, const char* text);
// The same for `text1` followed by `text2`.
char* qm_realloccpy2(char** pointer, const char* text1, const char* text2);
// Exchanges the texts of two buffers; each must hold the other's text.
void qm_SwapStr(char* first, char* second);
// Exchanges two blocks of `count` bytes.
void swaptype(void* first, void* second, short count);
// Cuts `text` in place to at most 65535 bytes; returns its former length.
long qm_CutToNeuerstringLength(char* text);

// --- Fixed strings ----------------------------------------------------------
// A fixed string is a field of n bytes: a shorter text ends with a NUL, a
// text of exactly n bytes fills the field without one.

// Copies min(text length, n) bytes into the field; NUL only when shorter.
void b_2fstrcpy(char* field, const char* text, int n);
// Copies one fixed field into another; NUL only when the text is shorter
// than the destination field.
void b_fstrcpy(char* field, int fieldLength, const char* source, int sourceLength);
// Copies n bytes of `source` (NUL-padded where the text is shorter) and a
// NUL after them; `buffer` holds n + 1 bytes.
void b_3fstrcpy(char* buffer, const char* source, int n);
// Fills exactly n bytes: text1, then as much of text2 as fits, rest NUL.
void b_fstrcpy2(char* field, int n, const char* text1, const char* text2);
// A NUL-terminated ring copy of the field's text (at most n bytes).
char* b_fstr0(const char* field, int n);
// Overwrites `buffer` from the 1-based position with the whole text
// (BASIC MID$ statement); writes no NUL.
void b_mid_set(char* buffer, int position, const char* text);
// Overwrites min(count, text length) bytes from the 1-based position.
void b_3mid_set(char* buffer, int position, int count, const char* text);

// --- BASIC string functions (results in the scratch ring) -----------------

// The first n characters ("" for n < 1, the whole text for n beyond it).
char* b_left_str(const char* tag, const char* text, int n);
// The last n characters ("" for n < 1 and for n beyond the length).
char* b_right_str(const char* tag, const char* text, int n);
// The rest of the text from `start` ("" for start 0 or beyond the text).
char* b_mid_str(const char* text, int start);
// n characters from `start`, NUL-padded to n bytes; "" for start < 1,
// n < 1 or a start beyond the end of the text.
char* b_2mid_str(const char* tag, const char* text, int start, int n);
// n bytes from `start` and a NUL; "" for start < 1 or n < 1. Bytes past
// the end of the text are NUL.
char* b_2mid_str2(const char* text, int start, int n);

// Position of the first occurrence; 0 when absent or the text is empty,
// 1 for an empty pattern.
short b_instr(const char* text, const char* pattern);
// Position of the first occurrence at or after `start`; 0 when absent or
// when start is below 1 or beyond the length.
short b_2instr(int start, const char* text, const char* pattern);
// Position of the last occurrence lying wholly within the first n
// characters (n = -1 or beyond the length: the whole text).
short instrB(int n, const char* text, const char* pattern);
// -1 when the pattern does not occur at or after `start`, else 0.
short notinstr_short(int start, const char* text, const char* pattern);
// Number of occurrences, overlapping ones counted.
short incount_short(const char* text, const char* pattern);
// Pointer into `text` at the first case-insensitive occurrence, or null
// (also for an empty pattern).
char* b_strcasestr(const char* text, const char* pattern);

// Upper- and lower-case copies by the German rule (qm_GermanUppercase,
// qm_GermanLowercase).
char* b_ucase_str(const char* text);
char* b_lcase_str(const char* text);
// Trims remove blanks (the space character only).
char* b_ltrim_str(const char* text);
char* qpltrim_str(const char* text);
char* b_rtrim_str(const char* text);
char* qprtrim_str(const char* text);
char* qptrim_str(const char* text);
// Trimmed on both sides and upper-cased.
char* qm_TrimUcase(const char* text);

// n blanks, n times a character, n times the text's first character; the
// block has 65535 bytes, so n is cut to 65534.
char* b_space_str(int n);
char* b_string_str(int n, int character);
char* b_2string_str(int n, const char* text);
// A one-character text.
char* b_chr_str(int code);
char* b_stcat2(const char* text1, const char* text2);

// The texts joined into the caller's buffer, which must hold them; a text
// may be (or lie in) the buffer itself. Returns the buffer.
char* b_stcp2(char* buffer, const char* t1, const char* t2);
char* b_stcp3(char* buffer, const char* t1, const char* t2, const char* t3);
char* b_stcp4(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4);
char* b_stcp5(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5);
char* b_stcp6(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5, const char* t6);
char* b_stcp7(char* buffer, const char* t1, const char* t2, const char* t3,
              const char* t4, const char* t5, const char* t6, const char* t7);

// Number texts: " %d" of the value as 16 bits, " %.2f", " %.8g", "%X" of
// the low 16 bits.
char* b_str_short(short value);
char* b_str_int(int value);
char* b_str_cur(float value);
char* b_str_str(double value);
char* b_hex_str(int value);
// A block whose first four bytes are the value's bytes (BASIC MKL$).
char* b_mkl_str(int value);
// The 32-bit integer or the double stored at `bytes` (BASIC CVL, CVD).
int b_cvl(const void* bytes);
double b_cvd(const void* bytes);
// The number read by strtod (0 when none).
double b_val_dbl(const char* text);
float b_val_sng(const char* text);
// The value of "0X" followed by hexadecimal digits; 0 for any other text.
long b_val_hex(const char* text);
// A ring copy of the environment variable's value, or "".
char* b_environ_str(const char* name);

// strcmp comparisons as BASIC truth values (-1 true, 0 false).
short b_strgt(const char* text1, const char* text2);
short b_strlt(const char* text1, const char* text2);
short b_strge(const char* text1, const char* text2);
short b_strnl(const char* text1, const char* text2);
short b_strng(const char* text1, const char* text2);
// 1 when the first character of text1 is greater (smaller) than that of
// text2, as signed bytes, else 0.
short b_strgtl1(const char* text1, const char* text2);
short b_strltl1(const char* text1, const char* text2);

// Removes every trailing CR and LF in place; returns the remaining length.
int b_crlfcut(char* text);
// A read of size 1 (stores an empty text): -1 when the C library returns
// the buffer, 0 at end of file.
short b_string_input(FILE* stream, char* buffer);
// Does nothing.
void b_4width_lprint();
