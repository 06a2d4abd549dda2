// The group writing of the DXF export: numbers in printf's "%f" form of the
// "C" locale written without printf, and groups gathered in a buffer that
// goes to the file in large writes.
#pragma once

#include <cstdio>
#include <string_view>

#include "export_text.h"

namespace dxf_groups {

// Groups, code and value a line each, written through the export text with
// "." as the decimal point; to the file when full or on flush().
class GroupBuffer {
 public:
  explicit GroupBuffer(std::FILE* file) : out_(file, DecimalPoint::kPoint) {}

  void flush() { out_.flush(); }

  void text(const char* code, std::string_view value) {
    out_.text(code).text('\n').text(value).text('\n');
  }

  // A number group as "%f".
  void real(const char* code, double value) { out_.text(code).text('\n').fixed(value).text('\n'); }

  // A number group as "%ld".
  void whole(const char* code, long value) { out_.text(code).text('\n').whole(value).text('\n'); }

 private:
  ExportText out_;
};

// Layer, line type and colour of an entity (codes 8, 6, 62, in this order);
// a line type the LTYPE table leaves out (no width) is written "BYLAYER".
// The colour is the pen's DXF colour, unless `colour` (the entity's colour
// name) is one no DXF pen slot holds: then the DXF colour the import names
// so, where there is one.
void entityGroups(GroupBuffer& out, short pen, short lineType, short layer,
                  std::string_view colour = {});

}  // namespace dxf_groups
