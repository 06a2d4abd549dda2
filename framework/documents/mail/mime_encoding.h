// Streaming encoders of the mailer's transfer encodings: each takes the
// bytes in pieces of any size and appends its text to a buffer, so that a
// caller writes whole pieces, never byte by byte.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace qm_mime {

// Quoted-printable: control bytes but tab and line feed, "=", bytes above
// "~" and a "." that starts a line become "=XX"; a blank or tab before a
// line feed gets a soft break so that it survives; lines break softly at 73
// characters, and a last line that is not empty ends with a soft break.
class QuotedPrintable {
 public:
  void add(const unsigned char* data, std::size_t size, std::string& out);
  void finish(std::string& out);

 private:
  int line_ = 0;
  unsigned char previous_ = '\n';
};

// Base64 in lines of 72 characters, each ended by a line feed, the last
// group padded with "=".
class Base64 {
 public:
  void add(const unsigned char* data, std::size_t size, std::string& out);
  void finish(std::string& out);

 private:
  void group(const unsigned char* bytes, int count, std::string& out);
  unsigned char held_[3] = {};
  int heldCount_ = 0;
  int column_ = 0;
};

// One part of a message as the split hands it to the sender: the announced
// part count (-1 while unknown), its number from 1, the headers every part
// repeats, the subject, the message id and the part's text.
struct MessagePart {
  int count;
  int number;
  const std::string& commonHeaders;
  const std::string& subject;
  const std::string& messageId;
  const std::string& content;
};
using PartSender = std::function<bool(const MessagePart&)>;

// Reads the message file and hands it on whole or, above 5,119,000 bytes,
// in parts of that size ended at the next line end (the first part starts
// with the headers); parts the announced count promised beyond the end go
// on empty. False when the file cannot be read, its headers do not end, or
// a part was refused (the rest is not sent).
bool splitMessage(const std::string& path, const PartSender& sendPart);

}  // namespace qm_mime
