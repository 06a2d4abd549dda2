// What the framework reads about the system without running a program: the
// users, groups and hosts of the system files, environment variables with
// their traces, the version texts of this build and the help-node look-up.
#include "qm_dim.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_probes.h"
#include "qm_strings.h"
#include "qm_text.h"
#include "qm_trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Release of this build, kept in step with project() in CMakeLists.txt.
constexpr const char* kReleaseMajor = "0";
constexpr const char* kReleaseMinor = "1";

#if defined(__x86_64__)
constexpr const char* kMachine = "x86_64";
#elif defined(__aarch64__)
constexpr const char* kMachine = "aarch64";
#elif defined(__i386__)
constexpr const char* kMachine = "i686";
#else
constexpr const char* kMachine = "unknown";
#endif

// System-file lines are read in pieces of at most 253 characters.
constexpr int kProbeLine = 254;
// parseit descriptor of the probes: subscripts 0..16 of 1280 bytes.
constexpr int kFieldSize = 1280;
constexpr int kMaxFields = 16;

// The fields of a line split at `separator`, at most 16 of them.
std::vector<std::string> splitFields(const std::string& line, const char* separator) {
  ArrayDescriptor descriptor{};
  descriptor.dimensions = 1;
  descriptor.elementSize = kFieldSize;
  descriptor.lower[1] = 0;
  descriptor.upper[1] = kMaxFields;
  descriptor.name = "systemfields";
  std::vector<char> data(static_cast<std::size_t>(kFieldSize) * (kMaxFields + 1), '\0');
  short count = 0;
  parseit(line.c_str(), &descriptor, data.data(), separator, &count);
  std::vector<std::string> fields;
  for (int i = 1; i <= count; ++i)
    fields.emplace_back(data.data() + static_cast<std::size_t>(i) * kFieldSize);
  return fields;
}

// Reads the file line by line without line ends and hands each to `take`;
// false when the file cannot be opened.
template <typename Take>
bool readLines(const char* path, Take take) {
  const PlainStream file = qm_OpenStream(path, "r");
  if (!file) return false;
  char buffer[kProbeLine];
  while (std::fgets(buffer, sizeof buffer, file.get()) != nullptr) {
    b_crlfcut(buffer);
    if (!take(std::string(buffer))) break;
  }
  return true;
}

// The id field as a number; ids are compared whole before they are kept in
// 16 bits, so a large id never wraps into the range.
bool idInRange(const std::string& field, unsigned short lowest, unsigned short highest,
               long* id) {
  *id = std::strtol(field.c_str(), nullptr, 10);
  return *id >= lowest && *id <= highest;
}

// Runs of blanks and tabs become one blank, so that every usual layout of
// the hosts file splits into its words.
std::string singleBlanks(const std::string& line) {
  std::string result;
  for (char c : line) {
    if (c == '\t') c = ' ';
    if (c == ' ' && !result.empty() && result.back() == ' ') continue;
    result += c;
  }
  return result;
}

}  // namespace

// --- System files ---------------------------------------------------------------

void getUsers(Widget, int* count, SystemUserRecord* users, unsigned short lowest,
              unsigned short highest, int capacity) {
  int found = 0;
  readLines("/etc/passwd", [&](const std::string& line) {
    if (found >= capacity) return false;
    const std::vector<std::string> fields = splitFields(line, ":");
    long id = 0;
    if (fields.size() != 7 || !idInRange(fields[2], lowest, highest, &id)) return true;
    SystemUserRecord& user = users[found++];
    qm_field::fillTerminated(user.name, fields[0]);
    qm_field::fillTerminated(user.password, fields[1]);
    user.userId = static_cast<unsigned short>(id);
    user.groupId = static_cast<unsigned short>(std::strtol(fields[3].c_str(), nullptr, 10));
    qm_field::fillTerminated(user.comment, fields[4]);
    qm_field::fillTerminated(user.home, fields[5]);
    qm_field::fillTerminated(user.shell, fields[6]);
    return true;
  });
  if (count != nullptr) *count = found;
}

void getGroups(Widget, int* count, SystemGroupRecord* groups, unsigned short lowest,
               unsigned short highest, int capacity) {
  int found = 0;
  readLines("/etc/group", [&](const std::string& line) {
    if (found >= capacity) return false;
    const std::vector<std::string> fields = splitFields(line, ":");
    long id = 0;
    if (fields.size() != 4 || !idInRange(fields[2], lowest, highest, &id)) return true;
    SystemGroupRecord& group = groups[found++];
    qm_field::fillTerminated(group.name, fields[0]);
    qm_field::fillTerminated(group.password, fields[1]);
    group.groupId = static_cast<unsigned short>(id);
    group.members = fields[3];
    return true;
  });
  if (count != nullptr) *count = found;
}

void getHosts(Widget, int* count, SystemHostRecord* hosts, int capacity) {
  int found = 0;
  readLines("/etc/hosts", [&](const std::string& line) {
    if (found >= capacity) return false;
    const std::vector<std::string> fields = splitFields(singleBlanks(line), " ");
    if (fields.size() < 2 || fields[0].find('.') == std::string::npos || fields[1].empty())
      return true;
    SystemHostRecord& host = hosts[found++];
    qm_field::fillTerminated(host.address, fields[0]);
    host.name = fields[1];
    return true;
  });
  if (count != nullptr) *count = found;
}

// --- Environment, version and help ------------------------------------------------

char* CheckAndGetEnvironment(const char* name, const char* defaultText, int warn) {
  const std::string variable = qm_field::orEmpty(name);
  std::string trace = "look for environment ";
  trace += variable;
  trace += "...";
  ctrace(0, trace.c_str());

  const char* value = std::getenv(variable.c_str());
  std::string result;
  if (value != nullptr) {
    result = value;
    trace = "environment " + variable;
    trace += " found => ";
    trace += result;
    ctrace(0, trace.c_str());
  } else if (defaultText != nullptr && *defaultText != '\0') {
    result = defaultText;
    if (warn) {
      trace = "environment " + variable;
      trace += " NOT found => null, use ";
      trace += result;
      ctrace(1, trace.c_str());
    }
  } else if (warn) {
    trace = "environment " + variable;
    trace += " NOT found => null";
    ctrace(1, trace.c_str());
  }
  return qm_StrAlloc("CheckAndGetEnvironment", result.c_str());
}

char* getprogrammversion(const char*) {
  char line[1280];
  std::snprintf(line, sizeof line, "%s Linux/%s-%s.%s (%s)", getProgrammName(), kMachine,
                kReleaseMajor, kReleaseMinor, __DATE__);
  return qm_StrAlloc("getprogrammversion", line);
}

char* getprogrammversion_parsed(const char*) {
  char lines[1280];
  std::snprintf(lines, sizeof lines, "%s Linux/%s-%s.%s\n(%s)", getProgrammName(), kMachine,
                kReleaseMajor, kReleaseMinor, __DATE__);
  return qm_StrAlloc("getprogrammversion_parsed", lines);
}

char* getnode4htmlbrowser(const char* path, const char* term) {
  const std::string file = qm_field::orEmpty(path);
  std::string framed = ">";
  framed += qm_field::orEmpty(qmRpt_ConvertUTF8_2_HTML(qm_field::orEmpty(term)));
  framed += '<';

  std::string node;
  const bool opened = readLines(file.c_str(), [&](const std::string& line) {
    if (line.find(framed) == std::string::npos) return true;
    static const std::string kLink = "HREF=\"";
    const std::size_t link = line.find(kLink);
    if (link != std::string::npos) {
      const std::size_t start = link + kLink.size();
      const std::size_t end = line.find('"', start);
      if (end != std::string::npos) node = line.substr(start, end - start);
    }
    return false;
  });
  if (!opened) {
    std::string trace = "Kann Datei [" + file;
    trace += "] nicht finden\n";
    ctrace(1, trace.c_str());
    return qm_StrAlloc("getnode4htmlbrowser", "index.html");
  }
  if (node.empty()) {
    std::string trace = "Online-Hilfe: Begriff [" + framed;
    trace += "] in [";
    trace += file;
    trace += "] nicht gefunden\n";
    ctrace(1, trace.c_str());
    node = "index.html";
  }
  return qm_StrAlloc("getnode4htmlbrowser", node.c_str());
}
