// A strict reader of the HPGL/2 jobs the report engine writes into the
// shadow lines ("%HPGL2>") of its spool. It accepts only the commands the
// engine's writers use, each with an argument count that command allows,
// labels only with their terminator, PJL lines and the escape sequences
// that switch languages; anything else fails the job. hp2xx skips unknown
// commands, so the tests use this reader to catch a malformed job.
#pragma once

#include <string>
#include <vector>

namespace talvo_test {

// One pen-down segment in plotter units.
struct HpglStroke {
  int pen;               // the pen of the last SP
  std::string lineType;  // the arguments of the last LT ("" for solid)
  long x1, y1, x2, y2;
};

struct HpglJob {
  bool accepted = false;
  std::string error;  // why it was refused
  std::vector<std::string> commands;  // the mnemonics in order ("ESC%-1B", "PJL", ...)
  std::vector<HpglStroke> strokes;
  std::vector<std::string> labels;  // the texts of the labels in order
};

// Reads the job.
HpglJob parseHpgl2(const std::string& job);
// The HPGL/2 job of a spool: its shadow lines without the prefix, each
// ended by a line feed.
std::string hpglJobOfSpool(const std::string& spool);

}  // namespace talvo_test
