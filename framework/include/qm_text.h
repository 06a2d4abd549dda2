// Text tools of libqum: in-place rewriting, trimming, character classes,
// key-brace values, escaping of separators, and the conversions of German
// special characters between UTF-8, ISO-8859-15, code page 850, HTML and ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// --- Rewriting in place; the caller's buffer must hold the result. ---

// Replaces every occurrence of `pattern`, left to right, never re-scanning
// inserted text. 1 when anything was replaced, else 0 (also when pattern
// and replacement are equal or the pattern is empty).
int replacestring(char* buffer, const char* pattern, const char* replacement);
// Replaces every occurrence of a's first character by b's first character;
// 1 when any was replaced, else 0.
int replacechar(char* buffer, const char* a, const char* b);
// Replaces every c1 by c2; returns the length of the text afterwards.
int replacechar_char(char* buffer, char c1, char c2);
// Removes every blank; returns the buffer.
char* compact_str(char* buffer);
// Removes leading blanks and tabs; returns the remaining length.
int trimBlanksAndTabs(char* buffer);
// Removes all trailing occurrences of `c`.
void trunclastchars(char* buffer, char c);
// Clears bit 7 of every byte; returns the length.
int lowascii(char* buffer);
// The German lower case (qm_GermanLowercase) in place.
void qm_lowercase(char* buffer);
// The German upper case (qm_GermanUppercase) in place; ß becomes "SS" in
// its two bytes.
void qm_uppercase(char* buffer);

// --- Copies and queries. ---

// Ring copy with every character equal to c1's first character replaced by
// c2's first character; an empty c2 leaves the text unchanged.
char* functionreplacechar_str(const char* text, const char* c1, const char* c2);
// Copy without trailing blanks, tabs and newlines (carriage returns stay),
// in one process-wide buffer of 65535 bytes that every call overwrites.
char* qm_removeLastCRs(const char* text);
// Ring copy: the text when shorter than n characters, else "..." and its
// last n - 3 characters (its last n characters for n below 4).
char* displayShortstring(const char* text, int n);
// Ring copy of prefix + name, keeping only the last 64 - prefix length
// characters of the name when both exceed 64 characters.
char* Prefix2Filename(const char* name, const char* prefix);
// Number of leading blanks; -1 for an empty text.
short blanks_short(const char* text);
// 1-based position of the ")" closing the first "("; 0 when there is none.
short pmatch_short(const char* text);
int qm_AmountOfCharInString(const char* text, char c);
// 1 when every character is one of "0123456789,.-+ " (an empty text too).
int isNum(const char* text);
int isCharNum(char c);       // "0123456789,.-+ "
int isCharInteger(char c);   // "0123456789-+ "
int isCharDateTime(char c);  // "0123456789:./-"
int isCharAscii(char c);     // a to z in either case
// 1 when every character is a letter a to z in either case (an empty text too).
int isAscii(const char* text);
// Heap copies of the pieces before each separator, stored at entries 1, 2, ...
// (each keeps the separator's first character); the text after the last
// separator is not stored. The entry after the last piece is null and
// *count is its index. The caller frees the pieces.
void Neue_Parse_Routine_Ohne_SD(const char* text, char** entries,
                                const char* separator, short* count);

// --- UTF-8. ---

// True for a byte that continues a UTF-8 character (10xxxxxx).
bool isUtf8Continuation(char c);
// The byte length of the longest start of the text (`length` bytes) that
// holds at most `limit` bytes and ends between two UTF-8 characters.
std::size_t utf8CutLength(const char* text, std::size_t length, std::size_t limit);
// The number of UTF-8 characters of the text.
std::size_t utf8CharacterCount(std::string_view text);

// --- Values written as a key followed by a text closed by "}". ---

// Copies the text between the key's first occurrence and the next "}" into
// `buffer`; 1 on success, 0 (buffer untouched) otherwise.
int get11str(const char* text, const char* key, char* buffer);
// The value read as a number; 1 when a number was read, else 0 (untouched).
int get1vals(const char* text, const char* key, float* value);
// The value split at its first two commas into three numbers; the outputs
// start at 0; 1 when all three were found.
int get3vals(const char* text, const char* key, float* a, float* b, float* c);
// Reads the first "<a,b,c>" group; 1 when all three numbers were found.
// Whenever both brackets were found the text is shortened to what follows ">".
int get3floats(char* text, float* a, float* b, float* c);

// --- Escaping of separators and control characters. ---

// Ring copy (65535 bytes) with every control character 1 to 31, "," and ";"
// written as a backslash and three decimal digits; null gives "".
char* convert2ascii(const char* text);
// In place, the reverse: a backslash and three digits (the first two may be
// blanks) become the byte of that value; any other backslash with three
// characters after it becomes "/".
void convertfromascii(char* buffer);

// --- Character-set conversions; each returns a block of the scratch ring,
// cut at the block size when the result would not fit. A null text is
// taken as "". ---

char* qmRpt_ConvertUTF8_2_AEOEUE(const char* text);
char* qmRpt_ConvertISO885915_2_AEOEUE(const char* text);
char* qmRpt_ConvertUTF8_2_HTML(const char* text);
// The same conversion appended to `out`, for texts of any length (no cut,
// no scratch block).
void qm_AppendUTF8AsHTML(std::string& out, std::string_view text);
char* qmRpt_ConvertFOREIGN_2_UTF8(const char* text);
// Only the character-set part of the one above, in place and of any
// length: the ISO euro byte and the umlauts and signs; words stay.
void qm_ConvertForeignBytes2Utf8(std::string& text);
char* qmRpt_ConvertDOS_2_UTF8(const char* text);
char* qmRpt_ConvertISO885915_2_UTF8(const char* text);
char* qmRpt_ConvertUTF8_2_ISO885915(const char* text);
// The same conversion into `out` (`size` bytes with the NUL), which may be
// the text itself (the result is never longer); no allocation. A result
// that does not fit is cut before a character. The bytes written.
std::size_t qm_ConvertUTF8ToISO885915Into(const char* text, char* out, std::size_t size);
char* qmRpt_ConvertISO885915_2_USASCII(const char* text);
