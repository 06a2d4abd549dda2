// The text of the 3D exports, composed in a buffer and written to the file
// in large pieces: numbers come out as printf's "%f", "%g" and "%d" give
// them, composed without printf, and printf writes them only where the
// decimal point of the locale is not ".". The file belongs to one thread:
// the writes skip the stream lock, and a failed write stays in the
// stream's error flag for the caller's check.
#pragma once

#include "qm_numtext.h"

#include <langinfo.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

class ExportText {
 public:
  explicit ExportText(std::FILE* file) : file_(file) {
    const char* point = nl_langinfo(RADIXCHAR);
    plainPoint_ = point != nullptr && point[0] == '.' && point[1] == '\0';
  }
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
    char* end = plainPoint_ ? qm_FixedText(at_, value, 6) : nullptr;
    if (end == nullptr) end = printed("%f", value, kFixedRoom);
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
    room(24);
    at_ = std::to_chars(at_, at_ + 24, value).ptr;
    return *this;
  }

 private:
  static constexpr std::size_t kFixedRoom = 400;  // "%f" of the largest double

  void room(std::size_t bytes) {
    if (static_cast<std::size_t>(data_ + sizeof data_ - at_) < bytes) flush();
  }

  // printf's text within `room` bytes, which room() made.
  char* printed(const char* format, double value, std::size_t room) {
    const int length = std::snprintf(at_, room, format, value);
    return at_ + (length > 0 ? std::min(static_cast<std::size_t>(length), room - 1) : 0);
  }

  std::FILE* file_;
  bool plainPoint_ = true;
  char data_[16384];
  char* at_ = data_;
};
