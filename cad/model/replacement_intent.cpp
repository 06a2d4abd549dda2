// The intent's encoder and decoder (see replacement_intent.h).
#include "replacement_intent.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace replacement_intent {

namespace {

// The trailing space belongs to the prefix, with the count right behind it, while kFirstHeading is
// compared with the whole line.
constexpr std::string_view kHeading = "Talvo-Ersetzung 2 ";
constexpr std::string_view kFirstHeading = "Talvo-Ersetzung 1";
constexpr std::string_view kEnd = "Ende ";
constexpr std::size_t kChecksumDigits = 8;
// More than can pass, as stepsOf takes each of the four extensions only once; the bound also keeps
// `count + 2` in decode from wrapping.
constexpr unsigned long kMostSteps = 64;

// CRC-32 (the polynomial of zlib and PNG, reflected).
std::uint32_t crc32(std::string_view bytes) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (const char c : bytes) {
    // Without the cast a negative char would be sign-extended and disturb the upper 24 bits too.
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

std::string checksumText(std::string_view bytes) {
  char text[kChecksumDigits + 1];
  // The padding matters because decode compares text, not numbers: 0x1a2b has to read "00001a2b".
  std::snprintf(text, sizeof text, "%08x", crc32(bytes));
  return text;
}

bool knownExtension(std::string_view extension) {
  return std::any_of(std::begin(kExtensions), std::end(kExtensions),
                     [extension](const char* known) { return extension == known; });
}

// A name inside the folder: no path.
bool plainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos;
}

// Decimal digits only, all of `text`, into `value`.
template <typename Number>
bool digitsOf(std::string_view text, Number& value) {
  if (text.empty() || text.front() == '+' || text.front() == '-') return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // "12x" stops before the end and a number too large for the type gives an error, so both are
  // refused; leading zeros pass.
  return error == std::errc() && end == text.data() + text.size();
}

// One step line (without its line end).
std::optional<Step> stepOf(std::string_view line) {
  // The known extensions have four characters each, so kind, space and extension fill exactly six.
  // For "R .iii 4711 a b" the rest is " 4711 a b": the space at index 5 ends the inode, and the
  // name is "a b", blanks included.
  if (line.size() < 6 || line[1] != ' ') return std::nullopt;
  Step step;
  step.kind = line[0];
  step.extension = std::string(line.substr(2, 4));
  if (!knownExtension(step.extension)) return std::nullopt;
  const std::string_view rest = line.substr(6);
  if (step.kind == 'D') return rest.empty() ? std::optional<Step>(step) : std::nullopt;
  if (step.kind != 'R' || rest.size() < 2 || rest[0] != ' ') return std::nullopt;
  const std::size_t space = rest.find(' ', 1);
  if (space == std::string_view::npos) return std::nullopt;
  unsigned long long inode = 0;
  if (!digitsOf(rest.substr(1, space - 1), inode) || inode == 0) return std::nullopt;
  step.inode = static_cast<ino_t>(inode);
  step.name = std::string(rest.substr(space + 1));
  if (!plainName(step.name)) return std::nullopt;
  return step;
}

// The lines of `text`, which must end with a line end.
std::optional<std::vector<std::string_view>> linesOf(std::string_view text) {
  if (text.empty() || text.back() != '\n') return std::nullopt;
  // The views point into `text`, which must outlive them. The final line end checked above means
  // that find succeeds each time.
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// The steps of `lines`; none where one is no step or names an extension
// a second time.
std::optional<std::vector<Step>> stepsOf(const std::vector<std::string_view>& lines) {
  std::vector<Step> steps;
  for (const std::string_view line : lines) {
    std::optional<Step> step = stepOf(line);
    if (!step) return std::nullopt;
    const bool twice = std::any_of(steps.begin(), steps.end(), [&](const Step& earlier) {
      return earlier.extension == step->extension;
    });
    if (twice) return std::nullopt;
    steps.push_back(std::move(*step));
  }
  return steps;
}

bool names(const std::vector<Step>& steps, std::string_view extension) {
  return std::any_of(steps.begin(), steps.end(),
                     [extension](const Step& step) { return step.extension == extension; });
}

// linesOf has already refused a text cut inside a line, so a cut can only lose whole steps from
// the end.
std::optional<std::vector<Step>> decodeFirst(const std::vector<std::string_view>& lines) {
  std::optional<std::vector<Step>> steps = stepsOf({lines.begin() + 1, lines.end()});
  if (!steps || !names(*steps, ".iii") || !names(*steps, ".ddd")) return std::nullopt;
  return steps;
}

}  // namespace

// The steps are not checked here: one that stepOf would refuse, such as a name with a slash, gives
// a text that decode rejects whole.
std::string encode(const std::vector<Step>& steps) {
  std::string text = std::string(kHeading) + std::to_string(steps.size()) + "\n";
  for (const Step& step : steps) {
    if (step.kind == 'D')
      text += "D " + step.extension + "\n";
    else
      text += "R " + step.extension + " " + std::to_string(step.inode) + " " + step.name + "\n";
  }
  // The sum covers `text` before "Ende " is joined on, the same bytes that decode sums.
  return text + std::string(kEnd) + checksumText(text) + "\n";
}

std::optional<std::vector<Step>> decode(std::string_view text) {
  const std::optional<std::vector<std::string_view>> lines = linesOf(text);
  if (!lines) return std::nullopt;
  if (lines->front() == kFirstHeading) return decodeFirst(*lines);
  unsigned long count = 0;
  // The order matters: the prefix test comes before substr(kHeading.size()), which would throw on
  // a shorter line, and the limit comes before `count + 2`.
  if (lines->size() < 3 || lines->front().substr(0, kHeading.size()) != kHeading ||
      !digitsOf(lines->front().substr(kHeading.size()), count) || count == 0 ||
      count > kMostSteps || lines->size() != count + 2)
    return std::nullopt;
  const std::string_view end = lines->back();
  const std::size_t summed = text.size() - end.size() - 1;
  if (end.substr(0, kEnd.size()) != kEnd || end.substr(kEnd.size()) != checksumText(text.substr(0, summed)))
    return std::nullopt;
  return stepsOf({lines->begin() + 1, lines->end() - 1});
}

}  // namespace replacement_intent
