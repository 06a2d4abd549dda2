// The group writing of the DXF export: numbers in printf's "%f" form of the
// "C" locale written without printf, and groups gathered in a buffer that
// goes to the file in large writes.
#pragma once

#include <cstdio>
#include <cstring>
#include <string_view>

#include "export_text.h"
#include "qm_numtext.h"

namespace dxf_groups {

// Writes `value` as "%f" does at `out`; returns the end, or nullptr for
// infinities, NaN and values of 2^63 or more, which the caller formats
// otherwise. Needs 32 bytes.
inline char* fixedSix(char* out, double value) { return qm_FixedText(out, value, 6); }

// Groups, code and value a line each, written through the export text with
// "." as the decimal point; to the file when full or on flush().
class GroupBuffer {
 public:
  explicit GroupBuffer(std::FILE* file) : out_(file, DecimalPoint::kPoint) {}

  void flush() { out_.flush(); }

  void text(const char* code, const char* value, std::size_t length) {
    out_.text(code).text('\n').text(std::string_view(value, length)).text('\n');
  }
  void text(const char* code, const char* value) { text(code, value, std::strlen(value)); }

  // A number group as "%f".
  void real(const char* code, double value) { out_.text(code).text('\n').fixed(value).text('\n'); }

  // A number group as "%ld".
  void whole(const char* code, long value) { out_.text(code).text('\n').whole(value).text('\n'); }

 private:
  ExportText out_;
};

// Line type, layer and colour of an entity (codes 6, 8, 62).
void entityGroups(GroupBuffer& out, short pen, short lineType, short layer);

}  // namespace dxf_groups
