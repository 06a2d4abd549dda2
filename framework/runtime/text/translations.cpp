// Translation files: every German text has a numbered block in a reference
// file and the same number in one translation file per language. Look-ups
// return the translated block, and in learning mode collect unknown texts
// in both files. Also the language setting and its predefined-language file.
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_errortexts.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include "plain_helpers.h"

using qm_plain::replaceAll;

namespace {

constexpr int kLineBuffer = 1280;  // 1279 characters and the NUL
const char kPredefinedFile[] = "qum_predefined_language.tmp";
const char kGerman[] = "de_DE";

// Reads the next line of at most 1279 characters (the rest of a longer line
// comes as the next one) without its trailing CR and LF characters.
bool readLine(FILE* file, std::string& line) {
  char buffer[kLineBuffer];
  if (std::fgets(buffer, sizeof buffer, file) == nullptr) return false;
  std::size_t length = std::strlen(buffer);
  while (length > 0 && (buffer[length - 1] == '\n' || buffer[length - 1] == '\r')) {
    --length;
  }
  line.assign(buffer, length);
  return true;
}

// A header is "[" at the first and "]" at the tenth place; its number is
// the decimal value of the characters between them.
bool isHeader(const std::string& line) {
  return line.size() >= 10 && line[0] == '[' && line[9] == ']';
}

long headerNumber(const std::string& line) {
  long number = 0;
  for (std::size_t i = 1; i < 9 && line[i] >= '0' && line[i] <= '9'; ++i) {
    number = number * 10 + (line[i] - '0');
  }
  return number;
}

bool languageIsGerman() {
  return std::strncmp(talvosys.USED_LANGUAGE, "de_D", 4) == 0;
}

// Formats and escapes only: one character, or no letter that is not
// directly preceded by a backslash or "%".
bool needsNoTranslation(const char* text) {
  if (std::strlen(text) == 1) return true;
  for (std::size_t i = 0; text[i] != '\0'; ++i) {
    const char c = text[i];
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (letter && (i == 0 || (text[i - 1] != '\\' && text[i - 1] != '%'))) {
      return false;
    }
  }
  return true;
}

bool collectedMatches(const std::string& collected, const std::string& key) {
  return collected.size() == key.size() + 1 &&
         strncasecmp(collected.c_str(), key.c_str(), key.size()) == 0;
}

struct ReferenceSearch {
  bool found = false;
  long number = 0;     // number of the block found
  long lineCount = 0;  // lines read up to the end or the hit
};

ReferenceSearch searchReference(const std::string& path, const std::string& key) {
  ReferenceSearch search;
  PlainStream file = qm_OpenStream(path.c_str(), "r");
  if (!file) return search;
  std::string line;
  std::string collected;
  while (readLine(file.get(), line)) {
    ++search.lineCount;
    if (isHeader(line)) {
      if (collectedMatches(collected, key)) {
        search.found = true;
        return search;
      }
      search.number = headerNumber(line);
      collected.clear();
    } else {
      collected += line;
      collected += '\n';
    }
  }
  search.found = collectedMatches(collected, key);
  return search;
}

// True when the file has content whose last byte is not a line feed, so
// that an appended header would be glued to its last line.
bool lacksFinalNewline(const std::string& path) {
  PlainStream file = qm_OpenStream(path.c_str(), "rb");
  if (!file || std::fseek(file.get(), -1, SEEK_END) != 0) return false;
  return std::fgetc(file.get()) != '\n';
}

// Appends the block "[number]" with the key, creating the directory when
// the file cannot be opened; a file that still cannot be opened is skipped.
void appendBlock(const std::string& path, const std::string& directory,
                 long number, const std::string& key) {
  const bool breakFirst = lacksFinalNewline(path);
  PlainStream file = qm_OpenStream(path.c_str(), "a");
  if (!file) {
    qm_mkdir(directory.c_str());
    file = qm_OpenStream(path.c_str(), "a");
  }
  if (!file) return;
  std::fprintf(file.get(), "%s[%08ld]\n%s\n", breakFirst ? "\n" : "", number,
               key.c_str());
}

// The block with the given number of the translation file. False when the
// file has no such block; a missing file is created empty.
bool readTranslation(const std::string& path, long number, std::string& block) {
  PlainStream file = qm_OpenStream(path.c_str(), "r");
  if (!file) {
    const int created = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (created >= 0) ::close(created);
    return false;
  }
  std::string line;
  bool inBlock = false;
  while (readLine(file.get(), line)) {
    if (isHeader(line)) {
      if (inBlock) return true;
      inBlock = headerNumber(line) == number;
    } else if (inBlock) {
      block += line;
      block += '\n';
    }
  }
  return inBlock;
}

// The help file for translators, written once per run into the first
// translation directory that a look-up reaches.
void writeHelpFile(const std::string& directory) {
  static bool attempted = false;
  if (attempted) return;
  attempted = true;

  const std::string path = directory + "/README.LANGUAGE.TODO";
  PlainStream file = qm_OpenStream(path.c_str(), "w");
  if (!file) {
    qm_mkdir(directory.c_str());
    file = qm_OpenStream(path.c_str(), "a");
  }
  if (!file) return;

  const std::string program = getProgrammName();
  const std::string files = directory + "/" + program;
  const std::string settings = std::string(qm_homeDevice()) + "/system.ini";
  const std::string lines[] = {
      "How to communicate with TALVO in your language",
      "----------------------------------------------",
      "",
      "",
      "First step:",
      "",
      "The directory in which you find your language-translation files is:",
      directory,
      "",
      "Talvo needs two pairs of files in this directory for the language translation:",
      "",
      "The original German reference files are called:",
      files + ".<extensions>",
      "and the translation files (for example 'english') are",
      files + "_english.<extensions>",
      "",
      "The extensions of these files stands for:",
      "msg\tdialogs",
      "tip\tshort tips on items",
      "doc\treference and tutor",
      "sys\tsystem messages",
      "err\tsystem and program errors",
      "",
      "If you do not find your language in this distribution:",
      "In this case you must copy the files",
      files + ".<extensions>",
      "to your translation files",
      files + "_<your language>.<extensions>",
      "",
      "If you prefer the English language, you may take the files",
      files + "_english.<extensions>",
      "and copy it to your translation files",
      files + "_<your language>.<extensions>",
      "",
      "Then you have to translate the translation files to your language.",
      "",
      "",
      "",
      "Second step:",
      "",
      "You have to choose your desired language in the file",
      settings,
      "",
      "Search in this file for the keywords:",
      "USED_LANGUAGE",
      "FONTCODEPAGE",
      "",
      "Change the parameter USED_LANGUAGE to <your language>.",
      "If you need different fonts, you may select them in the",
      "FONTCODEPAGE parameter.",
      "",
      "",
      "That's it...",
      "",
  };
  for (const std::string& line : lines) {
    std::fputs(line.c_str(), file.get());
    std::fputc('\n', file.get());
  }
  std::fputs(qm_getAuthorHeadline(nullptr), file.get());
}

std::string predefinedLanguagePath() {
  return std::string(qm_tmpDevice()) + "/" + kPredefinedFile;
}

}  // namespace

char* _doLangTrans(const char* extension, const char* text,
                   const char* directory, const char* baseName, int learning,
                   int* found) {
  if (found != nullptr) *found = 0;
  if (text == nullptr) return qm_StrAlloc("_doLangTrans", "");
  if (languageIsGerman() || *text == '\0' || needsNoTranslation(text)) {
    return qm_StrAlloc("_doLangTrans", text);
  }

  const std::string dir = qm_field::orEmpty(directory);
  const std::string stem = dir + "/" + qm_field::orEmpty(baseName) +
                           qm_field::orEmpty(extension);
  const std::string referencePath = stem + ".txt";
  const std::string translationPath =
      stem + "_" + talvosys.USED_LANGUAGE + ".txt";

  writeHelpFile(dir);

  std::string key = text;
  replaceAll(key, "%d", "[INT]");
  replaceAll(key, "%s", "[STR]");

  const ReferenceSearch search = searchReference(referencePath, key);
  if (!search.found) {
    if (learning) {
      appendBlock(referencePath, dir, search.lineCount, key);
      appendBlock(translationPath, dir, search.lineCount, key);
    }
    return qm_StrAlloc("_doLangTrans", text);
  }
  if (found != nullptr) *found = 1;

  std::string block;
  if (!readTranslation(translationPath, search.number, block)) {
    return qm_StrAlloc("_doLangTrans", text);
  }
  if (block.empty()) return qm_StrAlloc("_doLangTrans", "");
  block.pop_back();
  replaceAll(block, "[INT]", "%d");
  replaceAll(block, "[STR]", "%s");
  return qm_StrAlloc("_doLangTrans", block.c_str());
}

char* _doLangTransFiles(const char* extension, const char* text) {
  int found = 0;
  const std::string framework = std::string(qm_progDevice()) + "/.lan";
  char* result = _doLangTrans(extension, text, framework.c_str(), "Quilmer", 0, &found);
  if (found) return result;
  const std::string program = std::string(qm_userDevice()) + "/.lan";
  const std::string name = getProgrammName();
  return _doLangTrans(extension, text, program.c_str(), name.c_str(), 1, &found);
}

char* qm_LangTrans(const char* text) { return _doLangTransFiles("_msg", text); }
char* qm_DocMsgTrans(const char* text) { return _doLangTransFiles("_doc", text); }
char* qm_ErrMsgTrans(const char* text) { return _doLangTransFiles("_err", text); }
char* qm_TipMsgTrans(const char* text) { return _doLangTransFiles("_tip", text); }
char* qm_SysMsgTrans(const char* text) { return _doLangTransFiles("_sys", text); }

// Language selection hooks, empty until set.
static qmLanguageSelectRoutine languageSelectOK = nullptr;
static qmLanguageSelectRoutine languageSelectCancel = nullptr;

void qm_SetLanguageSelectOKRoutine(qmLanguageSelectRoutine routine) {
  languageSelectOK = routine;
}

void qm_SetLanguageSelectCancelRoutine(qmLanguageSelectRoutine routine) {
  languageSelectCancel = routine;
}

qmLanguageSelectRoutine qm_GetLanguageSelectOKRoutine() { return languageSelectOK; }

qmLanguageSelectRoutine qm_GetLanguageSelectCancelRoutine() {
  return languageSelectCancel;
}

void qm_setUsedLanguage(const char* language) {
  if (language == nullptr) return;
  std::snprintf(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE, "%s", language);
}

char* qm_ReadPredefinedLanguage() {
  const int fd = ::open(predefinedLanguagePath().c_str(),
                        O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return qm_StrAlloc("qm_ReadPredefinedLanguage", kGerman);
  PlainStream file(::fdopen(fd, "r"));
  if (!file) {
    ::close(fd);
    return qm_StrAlloc("qm_ReadPredefinedLanguage", kGerman);
  }
  std::string line;
  if (!readLine(file.get(), line) || line.empty()) {
    return qm_StrAlloc("qm_ReadPredefinedLanguage", kGerman);
  }
  return qm_StrAlloc("qm_ReadPredefinedLanguage", line.c_str());
}

int qm_WritePredefinedLanguage(Widget, const char* language) {
  qm_privateTmpDevice();
  const int fd = ::open(predefinedLanguagePath().c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return 0;
  ::fchmod(fd, 0600);
  FILE* file = ::fdopen(fd, "w");
  if (file == nullptr) {
    ::close(fd);
    return 0;
  }
  std::fprintf(file, "%s\n", qm_field::orEmpty(language));
  return std::fclose(file);
}
