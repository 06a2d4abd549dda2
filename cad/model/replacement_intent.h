// The intent of a replacement, <base>.ers: the record that announces a
// drawing's replacement before anything is renamed (drawing_replacement.h
// tells who writes and who completes it). Its one encoder and decoder.
//
// The text, whole on disk before it gets its name:
//   "Talvo-Ersetzung 2 <count>\n"
//   <count> steps, one a line, each extension at most once:
//     "R <extension> <inode> <name>\n"  the folder's file <name>, while it
//                                       is <inode>, renamed over
//                                       <base><extension>
//     "D <extension>\n"                 <base><extension> removed
//   "Ende <checksum>\n"                 the CRC-32 of every byte before
//                                       "Ende", eight lower-case hex digits
// Nothing follows. A cut anywhere or any byte changed makes it not whole.
//
// The first format ("Talvo-Ersetzung 1", the steps, no count, no checksum)
// is read where a cut can only have dropped steps after the pair's: where
// it names both the index and the data file. A byte changed in it leaves a
// step whose file or inode is not found, which the completion refuses.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace replacement_intent {

// One step: 'R' renames the folder's file `name` (while it is `inode`)
// over <base><extension>; 'D' removes <base><extension>.
struct Step {
  char kind = 'R';
  std::string extension;
  ino_t inode = 0;
  std::string name;
  bool operator==(const Step&) const = default;
};

// The extensions of a drawing's files, the index first.
inline constexpr const char* kExtensions[] = {".iii", ".ddd", ".sss", ".xpm"};

// The text of an intent of `steps` (at least one).
std::string encode(const std::vector<Step>& steps);
// The steps of a whole intent; none for a text that is not one (cut,
// changed, of another heading, count or checksum, with an unknown line or
// an extension twice, without steps).
std::optional<std::vector<Step>> decode(std::string_view text);

}  // namespace replacement_intent
