// The one printf formatter: a conversion directive read from the format, its
// argument turned into text, the text padded into a sink that counts what
// would not fit (so the cut and the length are vsnprintf's).
#include "qm_format.h"

#include "qm_numtext.h"

#include <langinfo.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace qm_text {

namespace {

// A conversion directive after its "%".
struct Directive {
  bool left = false;
  bool zeros = false;
  int width = 0;
  int precision = -1;
  bool isLong = false;
  char conversion = '\0';
};

// Reads the directive at `at` (just after the "%"); returns the conversion's
// character position.
const char* readDirective(const char* at, Directive& directive) {
  for (;; ++at) {
    if (*at == '-') directive.left = true;
    else if (*at == '0') directive.zeros = true;
    else break;
  }
  while (*at >= '0' && *at <= '9') directive.width = directive.width * 10 + (*at++ - '0');
  if (*at == '.') {
    directive.precision = 0;
    while (*++at >= '0' && *at <= '9') directive.precision = directive.precision * 10 + (*at - '0');
  }
  directive.isLong = *at == 'l';
  if (directive.isLong) ++at;
  directive.conversion = *at;
  return at;
}

bool pointIsDot() {
  const char* point = nl_langinfo(RADIXCHAR);
  return point != nullptr && point[0] == '.' && point[1] == '\0';
}

// Bytes into a fixed buffer; what does not fit is counted, not written.
class BufferSink {
 public:
  BufferSink(char* buffer, std::size_t capacity)
      : buffer_(buffer), room_(capacity > 0 ? capacity - 1 : 0) {}
  void put(const char* bytes, std::size_t size) {
    if (length_ < room_) std::memcpy(buffer_ + length_, bytes, std::min(size, room_ - length_));
    length_ += size;
  }
  void fill(char c, std::size_t count) {
    if (length_ < room_) std::memset(buffer_ + length_, c, std::min(count, room_ - length_));
    length_ += count;
  }
  std::size_t length() const { return length_; }

 private:
  char* buffer_;
  std::size_t room_;
  std::size_t length_ = 0;
};

class StringSink {
 public:
  explicit StringSink(std::string& out) : out_(out) {}
  void put(const char* bytes, std::size_t size) { out_.append(bytes, size); }
  void fill(char c, std::size_t count) { out_.append(count, c); }

 private:
  std::string& out_;
};

// The text within the directive's width: spaces before it (after it when
// left-aligned), or zeros after its sign.
template <class Sink>
void putPadded(Sink& sink, const char* text, std::size_t length, const Directive& directive,
               bool zeros) {
  const std::size_t wanted = directive.width > 0 ? static_cast<std::size_t>(directive.width) : 0;
  const std::size_t gap = wanted > length ? wanted - length : 0;
  if (gap == 0) return sink.put(text, length);
  if (directive.left) {
    sink.put(text, length);
    return sink.fill(' ', gap);
  }
  if (!zeros) {
    sink.fill(' ', gap);
    return sink.put(text, length);
  }
  const std::size_t sign = length > 0 && text[0] == '-' ? 1 : 0;
  sink.put(text, sign);
  sink.fill('0', gap);
  sink.put(text + sign, length - sign);
}

// The digits of a numeric or character conversion at `digits`; its end, or
// null for what is left to vsnprintf.
char* numberText(const Directive& directive, va_list& arguments, char* digits, std::size_t size) {
  char* const last = digits + size;
  std::to_chars_result end{nullptr, std::errc()};
  switch (directive.conversion) {
    case 'd':
    case 'i':
      if (directive.precision >= 0) return nullptr;
      end = directive.isLong ? std::to_chars(digits, last, va_arg(arguments, long))
                        : std::to_chars(digits, last, va_arg(arguments, int));
      break;
    case 'u':
      if (directive.precision >= 0) return nullptr;
      end = directive.isLong ? std::to_chars(digits, last, va_arg(arguments, unsigned long))
                        : std::to_chars(digits, last, va_arg(arguments, unsigned));
      break;
    case 'f': {
      if (directive.isLong) return nullptr;
      const double value = va_arg(arguments, double);
      if (!std::isfinite(value)) return nullptr;
      const int decimals = directive.precision < 0 ? 6 : directive.precision;
      if (char* fixed = qm_FixedText(digits, value, decimals)) return fixed;
      end = std::to_chars(digits, last, value, std::chars_format::fixed, decimals);
      break;
    }
    case 'c':
      if (directive.isLong || directive.zeros || directive.precision >= 0) return nullptr;
      digits[0] = static_cast<char>(va_arg(arguments, int));
      return digits + 1;
    default: return nullptr;
  }
  return end.ec == std::errc() ? end.ptr : nullptr;
}

// One conversion into the sink; false for what is left to vsnprintf.
template <class Sink>
bool putConversion(Sink& sink, const Directive& directive, va_list& arguments, bool& pointChecked) {
  if (directive.conversion == 's') {
    if (directive.isLong || directive.zeros) return false;
    const char* text = va_arg(arguments, const char*);
    if (text == nullptr) text = "(null)";
    const std::size_t length = directive.precision >= 0
                                   ? strnlen(text, static_cast<std::size_t>(directive.precision))
                                   : std::strlen(text);
    putPadded(sink, text, length, directive, false);
    return true;
  }
  if (directive.conversion == 'f' && !pointChecked) {
    if (!pointIsDot()) return false;
    pointChecked = true;
  }
  char digits[400];
  const char* end = numberText(directive, arguments, digits, sizeof digits);
  if (end == nullptr) return false;
  putPadded(sink, digits, static_cast<std::size_t>(end - digits), directive, directive.zeros);
  return true;
}

template <class Sink>
bool composeWith(Sink& sink, const char* format, va_list& arguments) {
  bool pointChecked = false;
  for (const char* at = format; *at != '\0'; ++at) {
    if (*at != '%') {
      const char* next = std::strchr(at, '%');
      const std::size_t run =
          next != nullptr ? static_cast<std::size_t>(next - at) : std::strlen(at);
      sink.put(at, run);
      at += run - 1;
      continue;
    }
    if (at[1] == '%') {
      sink.put("%", 1);
      ++at;
      continue;
    }
    Directive directive;
    at = readDirective(at + 1, directive);
    if (!putConversion(sink, directive, arguments, pointChecked)) return false;
  }
  return true;
}

// The whole format into the sink, from a copy of the arguments; false (the
// sink's content then void) for a format left to vsnprintf.
template <class Sink>
bool compose(Sink& sink, const char* format, va_list arguments) {
  va_list args;
  va_copy(args, arguments);
  const bool composed = composeWith(sink, format, args);
  va_end(args);
  return composed;
}

}  // namespace

int vformat(char* buffer, std::size_t capacity, const char* format, va_list arguments) {
  BufferSink sink(buffer, capacity);
  int length = -1;
  if (compose(sink, format, arguments)) {
    length = static_cast<int>(sink.length());
    if (capacity > 0) buffer[std::min(sink.length(), capacity - 1)] = '\0';
  } else {
    length = std::vsnprintf(buffer, capacity, format, arguments);
  }
  return length;
}

int format(char* buffer, std::size_t capacity, const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  const int length = vformat(buffer, capacity, format, arguments);
  va_end(arguments);
  return length;
}

void vappend(std::string& out, const char* format, va_list arguments) {
  va_list measure;
  va_copy(measure, arguments);
  const std::size_t start = out.size();
  StringSink sink(out);
  if (!compose(sink, format, arguments)) {
    out.resize(start);
    const int length = std::vsnprintf(nullptr, 0, format, measure);
    if (length > 0) {
      out.resize(start + static_cast<std::size_t>(length) + 1);
      std::vsnprintf(out.data() + start, static_cast<std::size_t>(length) + 1, format, arguments);
      out.resize(start + static_cast<std::size_t>(length));
    }
  }
  va_end(measure);
}

}  // namespace qm_text
