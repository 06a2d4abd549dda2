// The group writing of the DXF export: numbers in printf's "%f" form
// written without printf, and an entity's groups gathered in a buffer that
// goes to the file in one write.
#pragma once

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "qm_numtext.h"

namespace dxf_groups {

// Writes `value` as "%f" does at `out`; returns the end, or nullptr for
// infinities, NaN and values of 2^63 or more, which the caller formats
// otherwise. Needs 32 bytes.
inline char* fixedSix(char* out, double value) { return qm_FixedText(out, value, 6); }

// The groups of one entity, written to the file when full or on flush().
// The file belongs to one thread: the writes skip the stream lock.
class GroupBuffer {
 public:
  explicit GroupBuffer(std::FILE* file) : file_(file) {}
  GroupBuffer(const GroupBuffer&) = delete;
  GroupBuffer& operator=(const GroupBuffer&) = delete;
  ~GroupBuffer() { flush(); }

  void flush() {
    if (at_ != data_) fwrite_unlocked(data_, 1, static_cast<std::size_t>(at_ - data_), file_);
    at_ = data_;
  }

  void text(const char* code, const char* value, std::size_t length) {
    line(code, std::strlen(code));
    line(value, length);
  }
  void text(const char* code, const char* value) { text(code, value, std::strlen(value)); }

  // A number group as "%f".
  void real(const char* code, double value) {
    const std::size_t codeLength = std::strlen(code);
    room(codeLength + 1 + kNumberRoom);
    std::memcpy(at_, code, codeLength);
    at_ += codeLength;
    *at_++ = '\n';
    char* end = fixedSix(at_, value);
    if (end == nullptr) {
      const auto [last, error] =
          std::to_chars(at_, data_ + sizeof data_, value, std::chars_format::fixed, 6);
      if (error != std::errc()) {  // wider than the buffer
        flush();
        std::fprintf(file_, "%f\n", value);
        return;
      }
      end = last;
    }
    at_ = end;
    *at_++ = '\n';
  }

  // A number group as "%ld".
  void whole(const char* code, long value) {
    const std::size_t codeLength = std::strlen(code);
    room(codeLength + 1 + 24);
    std::memcpy(at_, code, codeLength);
    at_ += codeLength;
    *at_++ = '\n';
    at_ = std::to_chars(at_, at_ + 22, value).ptr;
    *at_++ = '\n';
  }

 private:
  static constexpr std::size_t kNumberRoom = 400;  // "%f" of the largest double

  void room(std::size_t bytes) {
    if (static_cast<std::size_t>(data_ + sizeof data_ - at_) < bytes) flush();
  }

  // One line; a long one goes to the file directly.
  void line(const char* value, std::size_t length) {
    if (length + 1 > sizeof data_ / 2) {
      flush();
      fwrite_unlocked(value, 1, length, file_);
      fputc_unlocked('\n', file_);
      return;
    }
    room(length + 1);
    std::memcpy(at_, value, length);
    at_ += length;
    *at_++ = '\n';
  }

  std::FILE* file_;
  char data_[2048];
  char* at_ = data_;
};

// Line type, layer and colour of an entity (codes 6, 8, 62).
void entityGroups(GroupBuffer& out, short pen, short lineType, short layer);

}  // namespace dxf_groups
