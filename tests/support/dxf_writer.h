// A DXF text writer for tests, benchmarks and fuzz seeds: groups are
// appended from tables (any section, table entry or entity), the text comes
// out with LF, CR LF or CR line ends, and the writer remembers the file
// line of every value it wrote. Free of the test framework.
#pragma once

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace talvo_test {

struct DxfGroup {
  int code;
  std::string value;
};
using DxfGroups = std::vector<DxfGroup>;

enum class DxfLineEnd { LF, CRLF, CR };

inline const char* dxfLineEndText(DxfLineEnd end) {
  return end == DxfLineEnd::LF ? "\n" : end == DxfLineEnd::CRLF ? "\r\n" : "\r";
}

class DxfWriter {
 public:
  // Appends one group; the file line of its value.
  long group(int code, const std::string& value) {
    groups_.push_back({code, value});
    return valueLine(groups_.size() - 1);
  }
  // Appends the groups; the line of the last value.
  long groups(const DxfGroups& list) {
    long line = 0;
    for (const DxfGroup& g : list) line = group(g.code, g.value);
    return line;
  }
  // A group 0 item with its groups: an entity, a table entry, a header
  // variable (code 9) and so on. The line of its last value.
  long item(const std::string& name, const DxfGroups& list, int code = 0) {
    group(code, name);
    return groups(list);
  }
  void beginSection(const std::string& name) { groups({{0, "SECTION"}, {2, name}}); }
  void endSection() { group(0, "ENDSEC"); }
  void beginTable(const std::string& name) { groups({{0, "TABLE"}, {2, name}}); }
  void endTable() { group(0, "ENDTAB"); }
  void end() { group(0, "EOF"); }

  // A whole section of items.
  void section(const std::string& name, const std::vector<std::pair<std::string, DxfGroups>>& items) {
    beginSection(name);
    for (const auto& [itemName, list] : items) item(itemName, list);
    endSection();
  }

  // The line (from 1) of the value of group n (from 0).
  static long valueLine(std::size_t n) { return static_cast<long>(2 * n + 2); }

  std::string text(DxfLineEnd end = DxfLineEnd::LF) const {
    const char* eol = dxfLineEndText(end);
    std::string out;
    for (const DxfGroup& g : groups_) {
      out += std::to_string(g.code);
      out += eol;
      out += g.value;
      out += eol;
    }
    return out;
  }

  // Writes the text, cut after `length` bytes when given; false on failure.
  bool write(const std::string& path, DxfLineEnd end = DxfLineEnd::LF,
             std::size_t length = std::string::npos) const {
    const std::string all = text(end);
    const std::string body = all.substr(0, std::min(length, all.size()));
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(body.data(), 1, body.size(), file) == body.size();
    return std::fclose(file) == 0 && written;
  }

  const std::vector<DxfGroup>& all() const { return groups_; }

 private:
  std::vector<DxfGroup> groups_;
};

// An ENTITIES section holding the given items, then EOF.
inline DxfWriter dxfEntities(const std::vector<std::pair<std::string, DxfGroups>>& items) {
  DxfWriter w;
  w.section("ENTITIES", items);
  w.end();
  return w;
}

}  // namespace talvo_test
