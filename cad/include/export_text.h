// The text of the exports (the 3D exports' scenes and solids, the DXF
// groups), composed in a buffer and written to the file in large pieces:
// numbers come out as printf's "%f", "%g" and "%d" give them, composed
// without printf. Where the decimal point follows the locale, printf writes
// them when the locale's point is not "."; a format that wants "." always
// gets the "C" locale's text. The file belongs to one thread: the writes
// skip the stream lock, and a failed write stays in the stream's error flag
// for the caller's check.
#pragma once

#include "qm_numtext.h"

#include <langinfo.h>

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <system_error>

// The decimal point of the numbers written.
enum class DecimalPoint {
  kLocale,  // as fprintf writes it in the locale in force when the writer is made
  kPoint,   // "." whatever the locale (DXF)
};

class ExportText {
 public:
  // Writes to `file`; the locale's decimal point is looked up here, once.
  explicit ExportText(std::FILE* file, DecimalPoint point = DecimalPoint::kLocale)
      : file_(file), plainPoint_(point == DecimalPoint::kPoint || localePointIsPlain()) {}
  ExportText(const ExportText&) = delete;
  ExportText& operator=(const ExportText&) = delete;
  ~ExportText() { flush(); }

  void flush() {
    if (at_ != data_) fwrite_unlocked(data_, 1, static_cast<std::size_t>(at_ - data_), file_);
    at_ = data_;
  }

  ExportText& text(std::string_view bytes) {
    if (bytes.size() > sizeof data_ / 2) {
      flush();
      fwrite_unlocked(bytes.data(), 1, bytes.size(), file_);
      return *this;
    }
    room(bytes.size());
    std::memcpy(at_, bytes.data(), bytes.size());
    at_ += bytes.size();
    return *this;
  }
  ExportText& text(char c) {
    room(1);
    *at_++ = c;
    return *this;
  }

  // "%f"
  ExportText& fixed(double value) {
    room(kFixedRoom);
    if (!plainPoint_) {
      at_ = printed("%f", value, kFixedRoom);
      return *this;
    }
    char* end = qm_FixedText(at_, value, 6);
    if (end == nullptr) {  // infinities, NaN, 2^63 and more
      const auto [last, error] =
          std::to_chars(at_, at_ + kFixedRoom, value, std::chars_format::fixed, 6);
      assert(error == std::errc());
      end = last;
    }
    at_ = end;
    return *this;
  }

  // "%g"
  ExportText& general(double value) {
    room(kGeneralTextSize);
    at_ = plainPoint_ ? qm_GeneralText(at_, value) : printed("%g", value, kGeneralTextSize);
    return *this;
  }

  // "%d", "%ld"
  ExportText& whole(long value) {
    room(kWholeRoom);
    at_ = std::to_chars(at_, at_ + kWholeRoom, value).ptr;
    return *this;
  }

 private:
  static constexpr std::size_t kFixedRoom = 400;  // "%f" of the largest double
  static constexpr std::size_t kWholeRoom = 24;

  static bool localePointIsPlain() {
    const char* point = nl_langinfo(RADIXCHAR);
    return point != nullptr && point[0] == '.' && point[1] == '\0';
  }

  void room(std::size_t bytes) {
    if (static_cast<std::size_t>(data_ + sizeof data_ - at_) < bytes) flush();
  }

  // printf's text within `room` bytes, which room() made.
  char* printed(const char* format, double value, std::size_t room) {
    const int length = std::snprintf(at_, room, format, value);
    return at_ + (length > 0 ? std::min(static_cast<std::size_t>(length), room - 1) : 0);
  }

  std::FILE* file_;
  bool plainPoint_;
  char data_[16384];
  char* at_ = data_;
};
