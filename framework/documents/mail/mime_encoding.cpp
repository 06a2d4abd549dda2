// The mailer's transfer encodings, fed in pieces.
#include "mime_encoding.h"

namespace qm_mime {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
constexpr char kBase64Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// A line may reach 72 characters and then take one "=XX", which makes 75; with the "=" of the soft
// break it has 76, the longest line quoted-printable allows.
constexpr int kQuotedLine = 73;
constexpr int kBase64Line = 72;
}  // namespace

void QuotedPrintable::add(const unsigned char* data, std::size_t size, std::string& out) {
  out.reserve(out.size() + size + size / 4 + 8);
  for (std::size_t i = 0; i < size; ++i) {
    const unsigned char byte = data[i];
    if (byte == '\n') {
      // previous_ lives on between calls, so a blank that ended the last piece is still seen here.
      // "a \n" becomes "a =\n\n".
      if (previous_ == ' ' || previous_ == '\t') out.append("=\n");
      out.push_back('\n');
      line_ = 0;
      previous_ = byte;
      continue;
    }
    const bool quoted = (byte < 32 && byte != '\t') || byte == '=' || byte > '~' ||
                        (byte == '.' && line_ == 0);
    if (quoted) {
      out.push_back('=');
      out.push_back(kHexDigits[byte >> 4]);
      out.push_back(kHexDigits[byte & 15]);
      line_ += 3;
    } else {
      out.push_back(static_cast<char>(byte));
      ++line_;
    }
    if (line_ >= kQuotedLine) {
      out.append("=\n");
      line_ = 0;
    }
    previous_ = byte;
  }
}

void QuotedPrintable::finish(std::string& out) {
  if (line_ > 0) out.append("=\n");
  line_ = 0;
  previous_ = '\n';
}

void Base64::group(const unsigned char* bytes, int count, std::string& out) {
  const unsigned value = (static_cast<unsigned>(bytes[0]) << 16) |
                         (count > 1 ? static_cast<unsigned>(bytes[1]) << 8 : 0u) |
                         (count > 2 ? static_cast<unsigned>(bytes[2]) : 0u);
  // Three bytes form 24 bits, cut into four groups of 6. For the two bytes "Ma" the groups are 19,
  // 22 and 4, which gives "TWE" and one "=".
  out.push_back(kBase64Alphabet[(value >> 18) & 63]);
  out.push_back(kBase64Alphabet[(value >> 12) & 63]);
  out.push_back(count > 1 ? kBase64Alphabet[(value >> 6) & 63] : '=');
  out.push_back(count > 2 ? kBase64Alphabet[value & 63] : '=');
  column_ += 4;
  if (column_ >= kBase64Line) {
    out.push_back('\n');
    column_ = 0;
  }
}

void Base64::add(const unsigned char* data, std::size_t size, std::string& out) {
  std::size_t i = 0;
  while (heldCount_ > 0 && heldCount_ < 3 && i < size) held_[heldCount_++] = data[i++];
  // After this step either held_ is empty or the piece is used up, so the whole groups below start
  // at a group's border and the rest fits into held_.
  if (heldCount_ == 3) {
    group(held_, 3, out);
    heldCount_ = 0;
  }
  // Whole groups straight into the buffer, grown once for them.
  const std::size_t groups = (size - i) / 3;
  const std::size_t start = out.size();
  // Room for the characters and their line feeds, plus one feed for a line begun by an earlier
  // call. 36 groups give 144 characters and at most 3 feeds; the resize after the loop cuts off
  // what was not used.
  out.resize(start + groups * 4 + groups * 4 / kBase64Line + 1);
  char* at = out.data() + start;
  for (std::size_t g = 0; g < groups; ++g, i += 3) {
    const unsigned value = (static_cast<unsigned>(data[i]) << 16) |
                           (static_cast<unsigned>(data[i + 1]) << 8) | data[i + 2];
    at[0] = kBase64Alphabet[value >> 18];
    at[1] = kBase64Alphabet[(value >> 12) & 63];
    at[2] = kBase64Alphabet[(value >> 6) & 63];
    at[3] = kBase64Alphabet[value & 63];
    at += 4;
    if ((column_ += 4) >= kBase64Line) {
      *at++ = '\n';
      column_ = 0;
    }
  }
  out.resize(static_cast<std::size_t>(at - out.data()));
  while (i < size) held_[heldCount_++] = data[i++];
}

void Base64::finish(std::string& out) {
  // Padding may stand just at the end of the data, so the one or two bytes left over wait in held_
  // until now. The reset makes the encoder ready for new data.
  if (heldCount_ > 0) group(held_, heldCount_, out);
  heldCount_ = 0;
  if (column_ > 0) out.push_back('\n');
  column_ = 0;
}

}  // namespace qm_mime
