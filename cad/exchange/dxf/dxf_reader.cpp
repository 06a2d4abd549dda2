// The DXF group reader under the whole import: the file is read through a
// window of bounded size that always holds the last group, so a step back
// is a move inside the window and memory stays flat whatever the file's
// size; groups are read into dxfpara by the class of their code, and the
// section loop hands every group 0 to the handler of its section.
#include "dxf_import.h"

#include "qm_encodings.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_progress.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <utility>

DxfGroupState dxfpara{};
std::int16_t modul_ImportMode = 0;
long ActualLine = 0;
char modul_section_str[1280] = "";
long InfoCounter = 0;

namespace {

constexpr int kDxfLineKept = 1023;
constexpr int kDxfWordKept = 127;
constexpr int kDxfReportLimit = 127;

constexpr char kDxfUnknownGroup[] = "Unbekannte Gruppe %d, Value:%s, Command:%s";
constexpr char kDxfReportLine[] = "(%s)(%d)(line %ld)->section [%s], cmd [%s]";
constexpr char kDxfMoreCommands[] = "Es folgen noch weitere Kommandos.";
constexpr char kDxfDefective[] = "Die DXF-Datei ist defekt.";
constexpr char kDxfUnknownSection[] = "Unbekannte Sektion";

// The reader's window on the file and its place in it. Positions are byte
// offsets in the file; `line` is the number of lines before `position`, and
// each handed-out position keeps its line count.
struct DxfReaderState {
  std::FILE* file = nullptr;
  std::size_t length = 0;       // of the file
  std::size_t windowBytes = kDxfReaderWindow;
  std::string window;           // the file's bytes from windowStart on
  std::size_t windowStart = 0;
  std::size_t position = 0;
  long line = 0;
  std::size_t groupStart = 0;  // the code line of the last group
  long groupLine = 0;
  long lastPercent = -1;       // of the progress display
  std::unordered_map<std::size_t, long> lines;  // line counts of handed-out positions
};
DxfReaderState dxfReader;
bool importCancelled = false;
long keepGoingCalls = 0;

// Closes the file and frees the window (an assignment would keep the
// window's buffer).
void closeReaderFile() {
  if (dxfReader.file != nullptr) vdisk_fclose(dxfReader.file);
  DxfReaderState closed;
  std::swap(dxfReader, closed);
}

// Reads up to the window size of the file from `from` on and appends it.
bool appendToWindow(std::size_t from) {
  DxfReaderState& r = dxfReader;
  const std::size_t want = std::min(r.windowBytes, r.length - from);
  if (want == 0 || vdisk_fseek(r.file, static_cast<long>(from), SEEK_SET) != 0) return false;
  const std::size_t kept = r.window.size();
  r.window.resize(kept + want);
  const long got = vdisk_fread(r.window.data() + kept, 1, static_cast<long>(want), r.file);
  r.window.resize(kept + static_cast<std::size_t>(std::max(got, 0L)));
  return got > 0;
}

// Makes the byte at `offset` part of the window; false at the end of the
// file. Reading on past the window drops what lies before the last group
// (or before the position when the group lies elsewhere); any other offset
// starts a new window there.
bool inWindow(std::size_t offset) {
  DxfReaderState& r = dxfReader;
  const std::size_t end = r.windowStart + r.window.size();
  if (offset >= r.windowStart && offset < end) return true;
  if (offset >= r.length || r.file == nullptr) return false;
  if (offset == end && r.position >= r.windowStart) {
    const bool groupKept = r.groupStart >= r.windowStart && r.groupStart <= r.position;
    const std::size_t keep = groupKept ? r.groupStart : r.position;
    r.window.erase(0, keep - r.windowStart);
    r.windowStart = keep;
  } else {
    r.window.clear();
    r.windowStart = offset;
  }
  return appendToWindow(r.windowStart + r.window.size());
}

char byteAt(std::size_t offset) { return dxfReader.window[offset - dxfReader.windowStart]; }

struct ReaderMark {
  std::size_t position;
  long line;
};

bool readerInBlock() { return talvosys.matrixLevel != 0; }

ReaderMark readerMark() { return {dxfReader.position, dxfReader.line}; }

// ActualLine follows the file's lines outside inserted blocks only.
void restoreReader(const ReaderMark& m) {
  dxfReader.position = m.position;
  dxfReader.line = m.line;
  if (!readerInBlock()) ActualLine = m.line;
}

bool readerAtEnd() { return dxfReader.position >= dxfReader.length; }

enum class DxfGroupClass { String, Point, Real, Integer, Comment, Unknown };

DxfGroupClass groupClassOf(int code) {
  if ((code >= 0 && code <= 9) || code == 100 || (code >= 300 && code <= 369))
    return DxfGroupClass::String;
  if (code >= 10 && code <= 19) return DxfGroupClass::Point;
  if ((code >= 38 && code <= 59) || code == 102 || code == 105 || (code >= 110 && code <= 149) ||
      (code >= 170 && code <= 179) || (code >= 210 && code <= 239) ||
      (code >= 270 && code <= 299))
    return DxfGroupClass::Real;
  if ((code >= 60 && code <= 79) || (code >= 90 && code <= 99) || code == 370 || code == 371 ||
      code == 372 || code == 380 || code == 390)
    return DxfGroupClass::Integer;
  if (code >= 999) return DxfGroupClass::Comment;
  return DxfGroupClass::Unknown;
}

// The leading decimal number of a line; 0 without one.
long dxfLeadingNumber(const char* text) {
  long value = 0;
  const char* end = text + std::strlen(text);
  const auto [rest, error] = std::from_chars(text, end, value);
  if (error == std::errc{} && rest == end) return value;
  return std::strtol(text, nullptr, 10);  // signs, blanks, trailing text
}

// The leading real number of a line into *value; unchanged without one.
void readDxfReal(const char* text, double* value) {
  const char* end = text + std::strlen(text);
  double v = 0;
  const auto [rest, error] = std::from_chars(text, end, v);
  if (error == std::errc{} && rest == end) {
    *value = v;
    return;
  }
  char* parsed = nullptr;
  v = std::strtod(text, &parsed);
  if (parsed != text) *value = v;
}

void copyDxfField(char* field, std::size_t size, const char* text) {
  if (size > 0) qm_field::copyTerminated(field, size, qm_field::orEmpty(text));
}

// The encoding of the file's texts: UTF-8 from version AC1021 on, else the
// code page of $DWGCODEPAGE (ANSI_1252 when it names none the reader knows).
struct DxfTextEncoding {
  QmEncoding encoding = QmEncoding::kCp1252;
  bool declared = false;  // by the version or the code page
  QmUnshown unshown;
};
DxfTextEncoding dxfCoding;

// A string value of the file in UTF-8 into the field, cut before a
// character. Undeclared, a value in UTF-8 is taken so.
void copyDxfString(char* field, std::size_t size, const char* value) {
  const std::string_view raw(qm_field::orEmpty(value));
  bool plain = true;
  for (const char c : raw) plain = plain && static_cast<unsigned char>(c) < 0x80;
  if (plain || size == 0) {
    copyDxfField(field, size, value);
    return;
  }
  const bool utf8 = dxfCoding.encoding == QmEncoding::kUtf8 || (!dxfCoding.declared && qm_IsUtf8(raw));
  const std::string text = qm_ToUtf8(raw, utf8 ? QmEncoding::kUtf8 : dxfCoding.encoding, &dxfCoding.unshown);
  const std::size_t length = utf8CutLength(text.data(), text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

// Reads the group that the point group `code` may continue with (code + 10
// for y, + 20 for z) into *value, or steps back.
void readDxfPointPart(int code, double* value) {
  const ReaderMark before = readerMark();
  if (readerAtEnd()) return;
  const long next = dxfLeadingNumber(_getdxfline());
  if (next == code && !readerAtEnd()) {
    readDxfReal(_getdxfline(), value);
    return;
  }
  restoreReader(before);
}

void traceDxfPoint(const char* function) {
  if (cadm.debug == 0) return;
  ctrace(0, _gtprintf("FUNC:%s, DXF,xyz(%ld) => %.4f %.4f %.4f", function, ActualLine, dxfpara.x,
                      dxfpara.y, dxfpara.z));
}

using DxfSectionHandler = bool (*)(Widget, const char*);

struct DxfSection {
  const char* name;
  DxfSectionHandler handler;
};

constexpr DxfSection kDxfSections[] = {
    {"HEADER", _doHeader},   {"CLASSES", _doClass}, {"OBJECTS", _doObjects},
    {"TABLES", _doTables},   {"BLOCKS", _doBlocks}, {"ENTITIES", _doEntities},
};

DxfSectionHandler sectionHandlerOf(const char* section) {
  for (const DxfSection& s : kDxfSections)
    if (std::strcmp(s.name, section) == 0) return s.handler;
  return nullptr;
}

void advanceDxfProgress() {
  if (modul_ImportMode != 1 || readerInBlock()) return;
  const std::size_t size = dxfReader.length;
  const long percent = size == 0 ? 100 : static_cast<long>(dxfReader.position * 100 / size);
  if (percent == dxfReader.lastPercent) return;
  dxfReader.lastPercent = percent;
  qmVw_DisplayProcedure(nullptr, "", static_cast<std::uint32_t>(size / 100),
                        static_cast<std::uint32_t>((dxfReader.position + 1) / 100), 3);
}

// "SECTION": the next group names the section; false ends the loop.
bool openDxfSection(Widget widget) {
  if (!qmDXF_readGroup(widget)) return true;
  if (dxfpara.code != 2) {
    qm_LogInformationSystem(widget, _gtconcat(qm_LangTrans(kDxfDefective), "", "", nullptr), 2, 0);
    return false;
  }
  copyDxfField(modul_section_str, sizeof modul_section_str, qm_TrimUcase(dxfpara.text));
  if (cadm.debug != 0)
    std::printf("%s %s %d Section:(%s) Gruppe:%4d(%s)\n", __FILE__, __func__, __LINE__,
                modul_section_str, dxfpara.code, dxfpara.text);
  return true;
}

// Replaces every `from` in `text` by `to`.
void replaceAllOf(std::string& text, const char* from, const char* to) {
  const std::size_t length = std::strlen(from);
  for (std::size_t at = text.find(from); at != std::string::npos;
       at = text.find(from, at + std::strlen(to)))
    text.replace(at, length, to);
}

// A character code as UTF-8: from 128 up its two-byte form.
std::string dxfCodeCharacter(unsigned value) {
  if (value < 128) return std::string(1, static_cast<char>(value));
  return {static_cast<char>(0xC0 | (value >> 6)), static_cast<char>(0x80 | (value & 0x3F))};
}

}  // namespace

bool qmDXF_KeepGoing() {
  if (modul_ImportMode != 1) return true;
  if (importCancelled) return false;
  if ((++keepGoingCalls & 1023) != 0) return true;
  const std::size_t size = dxfReader.length;
  qmVw_DisplayProcedure(nullptr, "", static_cast<std::uint32_t>(size / 100),
                        static_cast<std::uint32_t>((dxfReader.position + 1) / 100), 3);
  importCancelled = qmVw_ProcedureCancelled();
  return !importCancelled;
}

bool qmDXF_ImportCancelled() { return importCancelled; }

bool qmDXF_OpenReader(const char* path, std::size_t windowBytes) {
  closeReaderFile();
  importCancelled = false;
  keepGoingCalls = 0;
  dxfpara.file = nullptr;
  std::FILE* file = openinput(path, 65536);
  if (file == nullptr) return false;
  const long length = vdisk_lof(file);
  if (length < 0) {
    vdisk_fclose(file);
    return false;
  }
  dxfReader.file = file;
  dxfReader.length = static_cast<std::size_t>(length);
  dxfCoding = DxfTextEncoding{};
  dxfReader.windowBytes = std::max<std::size_t>(windowBytes, 1);
  if (dxfReader.length > 0 && !inWindow(0)) {
    closeReaderFile();
    return false;
  }
  return true;
}

void qmDXF_CloseReader() { closeReaderFile(); }

void qmDXF_DeclareVersion(const char* version) {
  // AC1021 (AutoCAD 2007) and later write every text in UTF-8.
  const std::string_view v(qm_field::orEmpty(version));
  if (v.size() == 6 && v.compare(0, 2, "AC") == 0 && v >= "AC1021") {
    dxfCoding.encoding = QmEncoding::kUtf8;
    dxfCoding.declared = true;
  }
}

void qmDXF_DeclareCodePage(const char* codePage) {
  if (dxfCoding.encoding == QmEncoding::kUtf8 && dxfCoding.declared) return;
  QmEncoding named = QmEncoding::kCp1252;
  if (!qm_EncodingByName(qm_field::orEmpty(codePage), &named))
    ctrace(1, _gtprintf("DXF: code page %s unknown, ANSI_1252 is used.", qm_field::orEmpty(codePage)));
  dxfCoding.encoding = named;
  dxfCoding.declared = true;
}

std::string qmDXF_TakeUnshownReport() {
  std::string report = qm_UnshownMessage(dxfCoding.unshown, "DXF");
  dxfCoding.unshown.clear();
  return report;
}

long qmDXF_ReaderPosition() {
  dxfReader.lines[dxfReader.position] = dxfReader.line;
  return static_cast<long>(dxfReader.position);
}
long qmDXF_ReaderLength() { return static_cast<long>(dxfReader.length); }

void qmDXF_SeekReader(long position) {
  const std::size_t target =
      std::min(static_cast<std::size_t>(std::max(position, 0L)), dxfReader.length);
  if (const auto known = dxfReader.lines.find(target); known != dxfReader.lines.end()) {
    restoreReader({target, known->second});
    return;
  }
  // A position never handed out: its line count is counted from the start.
  dxfReader.position = 0;
  dxfReader.line = 0;
  while (dxfReader.position < target && inWindow(dxfReader.position)) {
    const char c = byteAt(dxfReader.position++);
    if (c == '\n' || (c == '\r' && (!inWindow(dxfReader.position) ||
                                    byteAt(dxfReader.position) != '\n')))
      ++dxfReader.line;
  }
  if (!readerInBlock()) ActualLine = dxfReader.line;
}

char* _getdxfline() {
  DxfReaderState& r = dxfReader;
  const std::size_t start = r.position;
  std::size_t end = start;
  while (inWindow(end)) {
    const char* from = r.window.data() + (end - r.windowStart);
    const std::size_t left = r.windowStart + r.window.size() - end;
    const void* feed = std::memchr(from, '\n', left);
    const std::size_t before = feed != nullptr ? static_cast<const char*>(feed) - from : left;
    const void* cr = std::memchr(from, '\r', before);
    end += cr != nullptr ? static_cast<const char*>(cr) - from : before;
    if (cr != nullptr || feed != nullptr) break;
  }
  std::size_t next = end;
  if (inWindow(next)) {
    if (byteAt(next) == '\r' && inWindow(next + 1) && byteAt(next + 1) == '\n') ++next;
    ++next;
  }
  r.position = next;
  ++r.line;
  if (!readerInBlock()) ActualLine = r.line;

  // The window still starts at or before `start`: it keeps the last group.
  std::size_t first = start;
  std::size_t last = std::min(end, start + kDxfLineKept);
  while (first < last && byteAt(first) == ' ') ++first;
  while (last > first && byteAt(last - 1) == ' ') --last;
  char* line = qm_TempMemory("_getdxfline", kDxfLineKept + 1);
  if (last > first) std::memcpy(line, r.window.data() + (first - r.windowStart), last - first);
  line[last - first] = '\0';
  return line;
}

bool qmDXF_readGroup(Widget widget) {
  dxfReader.groupStart = dxfReader.position;
  dxfReader.groupLine = dxfReader.line;
  if (readerAtEnd()) return false;
  const int code = static_cast<std::int16_t>(dxfLeadingNumber(_getdxfline()));
  dxfpara.code = static_cast<std::int16_t>(code);
  if (readerAtEnd()) return false;
  const char* value = _getdxfline();
  switch (groupClassOf(code)) {
    case DxfGroupClass::String:
      copyDxfString(dxfpara.text, sizeof dxfpara.text, value);
      break;
    case DxfGroupClass::Point:
      dxfpara.x = dxfpara.y = dxfpara.z = 0;
      readDxfReal(value, &dxfpara.x);
      readDxfPointPart(code + 10, &dxfpara.y);
      readDxfPointPart(code + 20, &dxfpara.z);
      break;
    case DxfGroupClass::Real:
      readDxfReal(value, &dxfpara.real);
      break;
    case DxfGroupClass::Integer:
      dxfpara.integer = static_cast<std::int16_t>(dxfLeadingNumber(value));
      break;
    case DxfGroupClass::Comment:
      copyDxfField(dxfpara.comment, sizeof dxfpara.comment, value);
      break;
    case DxfGroupClass::Unknown:
      copyDxfField(dxfpara.text, sizeof dxfpara.text, value);
      qmDXF_CommandNotFound(widget, "qmDXF_readGroup",
                            _gtprintf(kDxfUnknownGroup, code, dxfpara.text, ""));
      break;
  }
  traceDxfPoint("qmDXF_readGroup");
  return true;
}

void qmDXF_posFileBeforeReadGroup() { restoreReader({dxfReader.groupStart, dxfReader.groupLine}); }

void qmDXF_MainReadLoop(Widget widget, int level) {
  while (!readerAtEnd()) {
    advanceDxfProgress();
    if (!qmDXF_readGroup(widget)) return;
    char word[kDxfWordKept + 1];
    copyDxfField(word, sizeof word, dxfpara.text);
    if (level != 0 && std::strcmp(word, "ENDBLK") == 0) return;
    // An inserted block without "ENDBLK" ends where the next item of the
    // section list begins.
    if (level != 0 && dxfpara.code == 0 &&
        (std::strcmp(word, "BLOCK") == 0 || std::strcmp(word, "ENDSEC") == 0 ||
         std::strcmp(word, "SECTION") == 0)) {
      qmDXF_posFileBeforeReadGroup();
      return;
    }
    const bool header = std::strcmp(modul_section_str, "HEADER") == 0;
    if (dxfpara.code != 0 && !(dxfpara.code == 9 && header)) continue;

    if (std::strcmp(word, "SECTION") == 0) {
      if (!openDxfSection(widget)) return;
      continue;
    }
    if (std::strcmp(word, "ENDSEC") == 0) {
      modul_section_str[0] = '\0';
      continue;
    }
    if (std::strcmp(word, "EOF") == 0) return;
    const DxfSectionHandler handler = sectionHandlerOf(modul_section_str);
    if (handler == nullptr) {
      if (cadm.debug != 0) std::printf("unknown:%s\n", modul_section_str);
      qm_LogInformationSystem(
          widget, _gtprintf("%s:%s\n\n", qm_LangTrans(kDxfUnknownSection), modul_section_str), 2, 1);
      return;
    }
    if (!handler(widget, word)) {
      if (cadm.debug != 0)
        std::printf("%s %s %d => FINI bei %s (%s)\n", __FILE__, __func__, __LINE__,
                    modul_section_str, word);
      return;
    }
  }
}

void qmDXF_CommandNotFound(Widget widget, const char* function, const char* text) {
  if (modul_ImportMode != 1) return;
  ++InfoCounter;
  if (InfoCounter <= kDxfReportLimit) {
    const char* line = _gtprintf(kDxfReportLine, function, static_cast<int>(InfoCounter), ActualLine,
                                 modul_section_str, text);
    ctrace(1, line);
    qm_LogInformationSystem(widget, line, 3, 1);
  } else if (InfoCounter == kDxfReportLimit + 1) {
    const char* line = qm_LangTrans(kDxfMoreCommands);
    ctrace(1, line);
    qm_LogInformationSystem(widget, line, 3, 0);
  }
}

void qmDXF_isNotResolved(Widget widget, const char* function, const char* name,
                         const char* const* known) {
  bool listed = false;
  for (const char* const* k = known; k != nullptr && *k != nullptr && !listed; ++k)
    listed = std::strcmp(*k, name) == 0;
  if (!listed) qmDXF_CommandNotFound(widget, function, name);
  while (qmDXF_readGroup(widget)) {
    if (dxfpara.code == 0 || dxfpara.code == 9) {
      qmDXF_posFileBeforeReadGroup();
      return;
    }
  }
}

namespace {

// "\\U+XXXX" (four hex digits) as the character it names, in UTF-8; a
// surrogate as U+FFFD.
void decodeUnicodeEscapes(std::string& text) {
  for (std::size_t at = text.find("\\U+"); at != std::string::npos; at = text.find("\\U+", at)) {
    unsigned code = 0;
    const char* const digits = text.data() + at + 3;
    const auto [end, error] = std::from_chars(digits, text.data() + std::min(text.size(), at + 7), code, 16);
    if (error != std::errc() || end != digits + 4 || code == 0) {
      at += 3;
      continue;
    }
    std::string character;
    if (code < 0x80) {
      character = static_cast<char>(code);
    } else if (code < 0x800) {
      character = {static_cast<char>(0xC0 | (code >> 6)), static_cast<char>(0x80 | (code & 0x3F))};
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      character = kQmReplacementUtf8;
    } else {
      character = {static_cast<char>(0xE0 | (code >> 12)),
                   static_cast<char>(0x80 | ((code >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (code & 0x3F))};
    }
    text.replace(at, 7, character);
    at += character.size();
  }
}

}  // namespace

char* qmDXF_ConvertSonderzeichen(const char* text) {
  char copy[1280];
  copyDxfField(copy, sizeof copy, text != nullptr ? text : "");
  std::string result = copy;  // the reader gave UTF-8
  replaceAllOf(result, "\\U+2205", "d");
  decodeUnicodeEscapes(result);
  replaceAllOf(result, "%%c", "d");
  replaceAllOf(result, "%%d", "\xC2\xB0");
  replaceAllOf(result, "\\P", "\n");
  for (std::size_t at = result.find("%%"); at != std::string::npos; at = result.find("%%", at)) {
    if (at + 2 >= result.size()) break;
    const char d = result[at + 2];
    const std::size_t digits = (d >= '3' && d <= '9') ? 2 : (d == '1' || d == '2') ? 3 : 0;
    if (digits == 0 || at + 2 + digits > result.size()) break;
    const unsigned value =
        static_cast<unsigned>(std::strtoul(result.substr(at + 2, digits).c_str(), nullptr, 10)) &
        0xFF;
    if (value == 0) break;
    const std::string character = dxfCodeCharacter(value);
    result.replace(at, 2 + digits, character);
    at += character.size();
  }
  return qm_StrAlloc("qmDXF_ConvertSonderzeichen", result.substr(0, 1279).c_str());
}
