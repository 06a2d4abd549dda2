// MIME e-mail through the local "sendmail": one message of a text part and
// the attachments (quoted-printable or base64) is written to "sendmail.tmp"
// in the private temporary folder; messages above 5,119,000 bytes leave in
// numbered message/partial parts, each handed to "sendmail" on its own.
#include "qm_mail.h"

#include "mime_encoding.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_fonts.h"
#include "qm_messages.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_windows.h"

#include <Xm/Xm.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "../../runtime/text/plain_helpers.h"

// Head of the list of parts that make up the message. newPart appends, writeMessage reads in list
// order, and removeParts deletes the entries with their work files.
MailPart* FirstPart = nullptr;
// List of aliases that expandAddress searches; the first entry with a matching name wins.
MailAlias* FirstAlias = nullptr;
// When not 0, writeMessage adds a Bcc line with the login name of the current user.
std::uint8_t V_keepblind = 0;

namespace {

using qm_plain::textOf;

// Size in bytes at which splitMessage begins a new part. A part may be longer by the rest of the
// line in which this size is reached.
constexpr long kSplitSize = 5119000;
constexpr char kIdWord[] = "talvo";
constexpr std::size_t kChunk = 1 << 16;

// When not 0, HandleOnePart calls sendmail with "-v". Set directly or by the answer to
// qmEmail_ask4DeliveryMail.
std::uint8_t deliveryFlag = 0;
// When 0, qmEmail_ask4DeliveryMail does not ask and leaves deliveryFlag as it is.
std::uint8_t askFlag = 0;
int partCounter = 0;
// Part of the boundary text, so that two messages of one process within the same second still get
// different boundaries.
int boundaryCounter = 0;
// The sender of the message being sent, for HandleOnePart.
std::string currentSenderName, currentSenderAddress;

bool hasLineBreak(const std::string& text) {
  return text.find_first_of("\r\n") != std::string::npos;
}

std::string trimmed(const std::string& text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The system's code page as a charset name; "utf-8" when it is none.
std::string charset() {
  // The value goes unquoted into a Content-Type header, so just letters, digits, "-" and "_" are
  // accepted: "ISO-8859-1" is taken over, "cp 1252" becomes "utf-8".
  const std::string page = trimmed(textOf(talvosys.FONTCODEPAGE));
  if (page.empty()) return "utf-8";
  for (char c : page)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '_') return "utf-8";
  return page;
}

std::string hostName(std::size_t limit) {
  char host[256] = "";
  // The array starts zeroed and its last byte is not offered to gethostname, so a name that was
  // cut short is still terminated.
  gethostname(host, sizeof host - 1);
  std::string name = host;
  if (name.size() > limit) name.resize(limit);
  return name;
}

// The subject with umlauts and "ß" spelt out; what is still not ASCII goes
// as RFC 2047 words of UTF-8.
std::string subjectHeader(const std::string& subject) {
  const std::string plain = textOf(qmRpt_ConvertUTF8_2_AEOEUE(subject.c_str()));
  bool ascii = true;
  for (unsigned char c : plain) ascii = ascii && c < 128;
  if (ascii) return plain;
  std::string header;
  std::size_t at = 0;
  while (at < plain.size()) {
    // 45 bytes make 60 Base64 characters; with the 12 characters around them an encoded word has
    // 72, within the 75 that RFC 2047 allows. The loop below moves the end back to the start of a
    // UTF-8 character, as a character must not be divided between two words.
    std::size_t end = std::min(plain.size(), at + 45);
    while (end < plain.size() && (static_cast<unsigned char>(plain[end]) & 0xC0) == 0x80) --end;
    std::string word;
    qm_mime::Base64 encoder;
    encoder.add(reinterpret_cast<const unsigned char*>(plain.data() + at), end - at, word);
    encoder.finish(word);
    // 60 characters stay below the encoder's line length of 72, so the feed added by finish is the
    // one line end in the word.
    word.pop_back();  // its line end
    // Continues the header on a new line. Readers drop the white space between two encoded words,
    // so the subject joins up again without a gap.
    if (!header.empty()) header += "\n ";
    header += "=?utf-8?B?" + word + "?=";
    at = end;
  }
  return header;
}

// A display name as a quoted string.
std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Inside a quoted string a quote would end it and a backslash would hide the next character,
    // so both get a backslash in front.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out + "\"";
}

// Appends the address, replaced by its alias's addresses (each expanded
// again) when one matches.
void expandAddress(const std::string& address, std::vector<std::string>& out, int depth) {
  const std::string key = trimmed(address);
  // The depth limit ends the recursion when aliases name each other in a circle. At depth 8 the
  // loop is skipped and the name is added as an address as it stands.
  for (MailAlias* alias = FirstAlias; alias != nullptr && depth < 8; alias = alias->next) {
    if (key != alias->name) continue;
    std::string list = alias->addresses;
    std::size_t start = 0;
    // The comparison with <= also covers the piece after the last comma. For "a,b" the pieces
    // start at 0 and 2; then start is 4, beyond the size of 3, and the loop ends.
    while (start <= list.size()) {
      std::size_t comma = list.find(',', start);
      if (comma == std::string::npos) comma = list.size();
      const std::string one = trimmed(list.substr(start, comma - start));
      if (!one.empty()) expandAddress(one, out, depth + 1);
      start = comma + 1;
    }
    // A matching alias is replaced, not kept beside its addresses; one with an empty list
    // therefore adds nothing.
    return;
  }
  const std::size_t first = address.find_first_not_of(" \t");
  out.push_back(first == std::string::npos ? "" : address.substr(first));
}

// "To: a,\n\tb\n" for the comma-separated recipients.
std::string addressHeader(const char* name, const std::string& recipients) {
  std::vector<std::string> addresses;
  std::size_t start = 0;
  while (start <= recipients.size()) {
    std::size_t comma = recipients.find(',', start);
    if (comma == std::string::npos) comma = recipients.size();
    const std::string one = recipients.substr(start, comma - start);
    if (!trimmed(one).empty()) expandAddress(one, addresses, 0);
    start = comma + 1;
  }
  std::string header = std::string(name) + ": ";
  // The tab after each line feed marks the next line as a continuation of the same header, which
  // keeps long recipient lists on short lines.
  for (std::size_t i = 0; i < addresses.size(); ++i)
    header += (i > 0 ? ",\n\t" : "") + addresses[i];
  return header + "\n";
}

// Appends a part with a work file to the list and returns it, or null when memory or the file is
// lacking; the list is then unchanged. The content is not written here: the caller fills
// part->workFile, and removeParts later deletes both the file and the part.
MailPart* newPart(bool textPart, const std::string& type, const std::string& displayName) {
  MailPart* part = new (std::nothrow) MailPart{};
  if (part == nullptr) {
    std::fputs("mailto: Out of memory\n", stderr);
    return nullptr;
  }
  const char* work = CreateFileWithRandomName();
  if (work == nullptr) {
    std::fprintf(stderr, "mailto: Cannot open temporary file %s\n", qm_privateTmpDevice());
    delete part;
    return nullptr;
  }
  part->textPart = textPart ? 1 : 0;
  std::snprintf(part->contentType, sizeof part->contentType, "%s",
                textPart ? "text/plain" : type.c_str());
  // 2 stands for Base64, 1 for quoted-printable, as writePart reads them. Text parts and the types
  // "text" and "html" stay mostly readable with 1; other attachments are treated as binary data.
  if (!textPart && type != "text" && type != "html") part->encoding = 2;
  else part->encoding = 1;
  std::snprintf(part->displayName, sizeof part->displayName, "%s", displayName.c_str());
  std::snprintf(part->workFile, sizeof part->workFile, "%s", work);
  ++partCounter;
  // tail points at the link that will hold the new part, so an empty list needs no case of its
  // own.
  MailPart** tail = &FirstPart;
  MailPart* previous = nullptr;
  while (*tail != nullptr) {
    previous = *tail;
    tail = &(*tail)->next;
  }
  part->previous = previous;
  *tail = part;
  return part;
}

void removeParts() {
  while (FirstPart != nullptr) {
    MailPart* part = FirstPart;
    // The head moves on before the part is deleted, so FirstPart does not point at freed memory
    // while the message window is open.
    FirstPart = part->next;
    // A file that cannot be deleted is reported, but its part still leaves the list; otherwise the
    // loop would not end.
    if (unlink(part->workFile) != 0) {
      const std::string text =
          _gtprintf(qm_LangTrans("Die temporäre Email-Datei %s kann nicht entfernt werden."),
                    part->workFile) +
          std::string("\n") + qm_LangTrans("Das Email-System wird nicht einwandfrei arbeiten.");
      XmString compound = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
      qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "SplitMail", "", compound, 0, 0);
      XmStringFree(compound);
    }
    delete part;
  }
}

std::FILE* openPrivate(const std::string& path) {
  // O_NOFOLLOW makes the call fail when the last element of the path is a symbolic link, and mode
  // 0600 gives a newly created file to its owner alone. An existing file is emptied.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  // When fdopen fails, the descriptor still belongs to this function; after success fclose closes
  // both.
  if (file == nullptr) close(fd);
  return file;
}

bool emptyFile(const char* path) {
  struct stat status {};
  // A file that cannot be examined counts as empty.
  return stat(path, &status) != 0 || status.st_size == 0;
}

// The part's headers, an empty line and its encoded content.
bool writePart(std::FILE* out, const MailPart& part) {
  // The type is an internal word, not a MIME type: "text", "html" and "pdf" choose the header. For
  // example, "pdf" with the name "a.pdf" gives application/octet-stream; name="a.pdf".
  const std::string type = part.contentType;
  std::string head;
  if (part.textPart || type == "text")
    head = "Content-Type: text/plain; charset=" + charset() + "\n";
  else if (type == "html")
    head = "Content-Type: text/html; charset=" + charset() + "\n";
  else if (type == "pdf" || part.displayName[0] != '\0')
    head = "Content-Type: application/octet-stream; name=" + quoted(part.displayName) + "\n";
  else
    head = "Content-Type: application/octet-stream\n";
  head += part.encoding == 2 ? "Content-Transfer-Encoding: base64\n\n"
                             : "Content-Transfer-Encoding: quoted-printable\n\n";
  std::fputs(head.c_str(), out);
  const PlainStream in = qm_OpenStream(part.workFile, "rbe");
  if (!in) {
    std::fprintf(stderr, "Can't read temporary file %s\n", part.workFile);
    return false;
  }
  // The file passes through in pieces of 64 KB. The encoders live outside the loop because they
  // carry line positions and leftover bytes from one piece to the next.
  std::vector<unsigned char> buffer(kChunk);
  std::string encoded;
  qm_mime::QuotedPrintable printable;
  qm_mime::Base64 base64;
  std::size_t got = 0;
  while ((got = std::fread(buffer.data(), 1, buffer.size(), in.get())) > 0) {
    encoded.clear();
    if (part.encoding == 2) base64.add(buffer.data(), got, encoded);
    else if (part.encoding == 1) printable.add(buffer.data(), got, encoded);
    else encoded.assign(reinterpret_cast<const char*>(buffer.data()), got);
    std::fwrite(encoded.data(), 1, encoded.size(), out);
  }
  encoded.clear();
  // Writes what the encoder still holds: the padded last group for Base64, or a soft break for an
  // unfinished line. It must happen before the caller writes the next boundary, which has to start
  // on a line of its own.
  if (part.encoding == 2) base64.finish(encoded);
  else if (part.encoding == 1) printable.finish(encoded);
  std::fwrite(encoded.data(), 1, encoded.size(), out);
  return true;
}

// Builds the whole message file from the headers and the list of parts. With two or more parts it
// is multipart/mixed with a boundary line before each; a single part follows the headers directly,
// and its own headers complete them. Returns false when the file cannot be opened, a part cannot
// be read or closing fails.
bool writeMessage(const std::string& path, const std::string& recipients,
                  const std::string& copies, const std::string& subject) {
  std::FILE* out = openPrivate(path);
  if (out == nullptr) {
    std::fprintf(stderr, "mailto: Can't write to %s\n", path.c_str());
    return false;
  }
  std::string head = "MIME-Version: 1.0\n" + addressHeader("To", recipients) +
                     "Subject: " + subjectHeader(subject) + "\n";
  if (!trimmed(copies).empty()) head += addressHeader("Cc", copies);
  if (V_keepblind != 0) {
    const passwd* user = getpwuid(getuid());
    if (user == nullptr) std::fputs("Can't find your user id to keep a blind copy\n", stderr);
    else head += std::string("Bcc: ") + user->pw_name + "\n";
  }
  bool ok = true;
  if (FirstPart != nullptr && FirstPart->next != nullptr) {
    ++boundaryCounter;
    // The boundary with an empty host name, built to measure what is left for the host. With user
    // 1000, process 12345, a ten-digit time and counter 1 it has 38 characters, so the host may
    // have 32.
    const std::string fixed = _gtprintf("PART.BOUNDARY.%d.%d..%ld.%d", static_cast<int>(getuid()),
                                        static_cast<int>(getpid()),
                                        static_cast<long>(std::time(nullptr)), boundaryCounter);
    // A boundary has at most 70 characters.
    const std::size_t room = fixed.size() < 70 ? 70 - fixed.size() : 0;
    const std::string host = hostName(std::min<std::size_t>(60, room));
    const std::string boundary =
        _gtprintf("PART.BOUNDARY.%d.%d.%s.%ld.%d", static_cast<int>(getuid()),
                  static_cast<int>(getpid()), host.c_str(), static_cast<long>(std::time(nullptr)),
                  boundaryCounter);
    // Mail readers that know MIME skip the text between the headers and the first boundary; others
    // show it.
    head += "Content-type: multipart/mixed;\n\tboundary=\"" + boundary + "\"\n\n" +
            "> THIS IS A MESSAGE IN 'MIME' FORMAT.  Your mail reader does not support MIME.\n"
            "> Some parts of this will be readable as plain text.\n"
            "> To see the rest, you will need to upgrade your mail reader.\n";
    std::fputs(head.c_str(), out);
    for (MailPart* part = FirstPart; part != nullptr && ok; part = part->next) {
      // Text parts without content are left out, while an empty attachment still gets its place in
      // the message.
      if (part->textPart != 0 && emptyFile(part->workFile)) continue;
      std::fprintf(out, "\n--%s\n", boundary.c_str());
      ok = writePart(out, *part);
    }
    // The two hyphens after the boundary mark the end of the last part.
    std::fprintf(out, "\n--%s--\n", boundary.c_str());
  } else {
    std::fputs(head.c_str(), out);
    if (FirstPart != nullptr) ok = writePart(out, *FirstPart);
  }
  // fclose writes out what is still buffered, so its result counts like that of the parts.
  if (std::fclose(out) != 0) ok = false;
  if (!ok) std::fprintf(stderr, "mailto: Can't write to %s\n", path.c_str());
  return ok;
}

// The headers of a message up to the first empty line: all of them, the
// address lines (with their continuations) and the subject.
struct MessageHead {
  // headers holds the lines as read, including the empty one; common holds what each partial
  // message repeats. The preset subject is used when the message has none.
  std::string headers, common, subject = "Partial Message";
  bool complete = false;  // the empty line was found
};

std::string headerName(const std::string& line);

MessageHead readMessageHead(std::FILE* in) {
  MessageHead head;
  bool lastCommon = false;
  char* line = nullptr;
  std::size_t capacity = 0;
  ssize_t length = 0;
  // Reading stops right after the empty line, so the stream then stands at the first byte of the
  // body, where splitMessage goes on. getline may move its buffer, which is why it is freed once,
  // after the loop.
  while ((length = getline(&line, &capacity, in)) > 0) {
    const std::string text(line, static_cast<std::size_t>(length));
    head.headers += text;
    if (text == "\n") {
      head.complete = true;
      break;
    }
    if (text[0] == ' ' || text[0] == '\t') {
      // A continuation line has no name and goes where its header went: the second address of a
      // folded "To:" reaches common this way.
      if (lastCommon) head.common += text;
      continue;
    }
    const std::string name = headerName(text);
    lastCommon = name == "from" || name == "to" || name == "cc" || name == "bcc";
    if (lastCommon) head.common += text;
    if (name == "subject") {
      head.subject = text.substr(text.find(':') + 1);
      if (!head.subject.empty() && head.subject.back() == '\n') head.subject.pop_back();
    }
  }
  std::free(line);
  return head;
}

// The rest of the current line, its line feed included, appended to `tail`.
void readRestOfLine(std::FILE* in, std::string& tail) {
  // May meet the end of the file first; tail then ends without a line feed.
  for (int c = 0; (c = std::fgetc(in)) != EOF;) {
    tail.push_back(static_cast<char>(c));
    if (c == '\n') break;
  }
}

// Whether the file has no byte left (the next one is put back).
bool atEnd(std::FILE* in) {
  // The end-of-file state shows only after a read has failed, so one byte is read and put back.
  const int c = std::fgetc(in);
  if (c == EOF) return true;
  std::ungetc(c, in);
  return false;
}

// A header line's name, lower case.
std::string headerName(const std::string& line) {
  // Header names do not depend on case, so "Subject" and "SUBJECT" both become "subject". A line
  // without a colon is returned whole.
  std::string name = line.substr(0, line.find(':'));
  for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

namespace qm_mime {

bool splitMessage(const std::string& path, const PartSender& sendPart) {
  struct stat status {};
  // The number of parts is announced in the first one, before the rest is read, so it comes from
  // the file size: 6,000,000 bytes give 2. It suffices because a part before the last has at least
  // kSplitSize bytes. -1 when the size is not known.
  const int count = stat(path.c_str(), &status) == 0
                        ? static_cast<int>(status.st_size / kSplitSize + 1)
                        : -1;
  const PlainStream stream = qm_OpenStream(path.c_str(), "rbe");
  if (!stream) {
    std::fprintf(stderr, "splitmail: Cannot read file %s\n", path.c_str());
    return false;
  }
  std::FILE* const in = stream.get();
  const MessageHead head = readMessageHead(in);
  const std::string& headers = head.headers;
  const std::string& common = head.common;
  const std::string& subject = head.subject;
  // The size check also protects the copy into the first part: the headers must fit into a buffer
  // made for kSplitSize bytes.
  if (!head.complete || static_cast<long>(headers.size()) > kSplitSize) {
    std::fputs("splitmail: Could not find the end of the headers!\n", stderr);
    return false;
  }
  // Made once before the loop, because the receiver puts the parts together by this common id.
  const std::string messageId =
      _gtprintf("%d.%d.%ld.%s", static_cast<int>(getuid()), static_cast<int>(getpid()),
                static_cast<long>(std::time(nullptr)), hostName(60).c_str());

  const std::size_t bufferSize = static_cast<std::size_t>(kSplitSize) + 2;
  char* buffer = static_cast<char*>(std::malloc(bufferSize));
  if (buffer == nullptr) {
    std::fprintf(stderr, "splitmail:  Not enough memory for %ld-byte chunks\n", kSplitSize);
    return false;
  }
  std::string tail;  // the rest of the line in which the size is reached
  bool ok = true;
  bool ended = false;
  int announced = count;
  for (int number = 1; ok && !ended; ++number) {
    std::size_t used = 0;
    if (number == 1) {
      std::memcpy(buffer, headers.data(), headers.size());
      used = headers.size();
    }
    // In the first part the headers take up some of the room, so less of the body is read; later
    // parts use the full size.
    used += std::fread(buffer + used, 1, static_cast<std::size_t>(kSplitSize) - used, in);
    tail.clear();
    // A part that stops within a line is lengthened to the line's end, as a line must not be split
    // between two messages.
    if (used == static_cast<std::size_t>(kSplitSize) && buffer[used - 1] != '\n')
      readRestOfLine(in, tail);
    ended = atEnd(in);
    // With an unknown count the earlier parts went out with -1; the last one can give its own
    // number as the total.
    if (ended && announced < 0) announced = number;
    std::string content;
    content.reserve(used + tail.size());
    content.append(buffer, used).append(tail);
    // The part holds references, so they are valid just during the call of sendPart.
    const MessagePart part{announced, number, common, subject, messageId, content};
    ok = sendPart(part);
    // Lines completed beyond the limit can use up the file early. 10,238,000 bytes announce 3
    // parts; when the first one took the rest of a line, the second reaches the end, and an empty
    // third keeps the promised total.
    if (ended)
      for (int empty = number + 1; ok && empty <= announced; ++empty)
        ok = sendPart(MessagePart{announced, empty, common, subject, messageId, {}});
  }
  std::free(buffer);
  return ok;
}

}  // namespace qm_mime

namespace {

// Reads the message file and sends it whole or in parts.
bool splitAndSend(const std::string& path) {
  return qm_mime::splitMessage(path, [](const qm_mime::MessagePart& part) {
    // The content goes on as a C string and would end at a zero byte. Both encodings turn zero
    // bytes of the parts into printable text, so the message has none from them.
    return HandleOnePart(part.count, part.number, part.commonHeaders.c_str(),
                         part.subject.c_str(), part.messageId.c_str(), kIdWord,
                         part.content.c_str());
  });
}

// The entries of a list ended by an empty text (at most `slots`).
std::vector<std::string> entries(char** list) {
  std::vector<std::string> out;
  for (int i = 0; list != nullptr && list[i] != nullptr && list[i][0] != '\0'; ++i)
    out.push_back(list[i]);
  return out;
}

// The entry of a list that runs beside the attachments (it may hold
// empty entries before it).
std::string entryAt(char** list, std::size_t index) {
  // A list that is not null must have a slot for each index asked for; null lists and null slots
  // give an empty text.
  if (list == nullptr || list[index] == nullptr) return "";
  return list[index];
}

}  // namespace

void qmEmail_SetDelivery(Widget, std::uint8_t flag) { deliveryFlag = flag; }

void qmEmail_SetAskDelivery(Widget, std::uint8_t flag) { askFlag = flag; }

// Returns true when sending may go on. The answers -1 and 0 set or clear deliveryFlag; any other
// answer gives false and leaves the flag untouched.
bool qmEmail_ask4DeliveryMail(Widget parent) {
  if (askFlag == 0) return true;
  const std::string explanation =
      std::string(qm_LangTrans("Sie erhalten von Ihrem Provider eine Rückantwort, ob Ihre Email "
                               "erfolgreich versandt worden ist.")) +
      "\n" + qm_LangTrans("Dabei wird auch geprüft, ob der Empfänger Ihre Email auch erhalten hat.");
  const short answer = qm_Query(
      parent, qm_LangTrans("Wünschen Sie eine Sende- oder Empfangsbestätigung?"),
      explanation.c_str(), 0);
  if (answer == -1) deliveryFlag = 1;
  else if (answer == 0) deliveryFlag = 0;
  else return false;
  return true;
}

// Hands one message to sendmail and returns true when the program ended with status 0. A count of
// 1 means that content is already a complete message and goes out unchanged; otherwise it is
// wrapped as a message/partial. The sender comes from the two static texts, which must be set
// before.
bool HandleOnePart(int count, int number, const char* commonHeaders, const char* subject,
                   const char* messageId, const char* idWord, const char* content) {
  std::vector<std::string> argv = {"sendmail"};
  if (deliveryFlag != 0) argv.push_back("-v");
  // "-t" takes the recipients from the To, Cc and Bcc lines, so none are passed here. With "-oi" a
  // line that consists of a single dot does not end the message. "-r" and "-f" set the sender's
  // address and "-F" the full name.
  argv.insert(argv.end(), {"-t", "-oi", "-r" + currentSenderAddress, "-f" + currentSenderAddress,
                           "-F" + currentSenderName});
  const char* work = CreateFileWithRandomName();
  std::FILE* out = work != nullptr ? openPrivate(work) : nullptr;
  if (out == nullptr) {
    std::fprintf(stderr, "mailto:  Can't open temporary file %s\n", work ? work : "");
    return false;
  }
  if (count != 1) {
    std::fputs(textOf(commonHeaders).c_str(), out);
    // The part number in front gives each partial message its own id, while the id in the
    // Content-type line below is the same for the whole series.
    std::fprintf(out, "Message-Id: <%d.%s.%s>\n", number, textOf(messageId).c_str(),
                 textOf(idWord).c_str());
    std::fprintf(out, "Subject: %s (part %d of ", textOf(subject).c_str(), number);
    if (count > 0) std::fprintf(out, "%d)\n", count);
    else std::fputs("several)\n", out);
    std::fprintf(out, "MIME-Version: 1.0\nContent-type:message/partial; id=%s; number=%d",
                 textOf(messageId).c_str(), number);
    if (count > 0) std::fprintf(out, "; total=%d", count);
    // Ends the Content-type line and adds the empty line after the headers. In part 1 the headers
    // of the enclosed message follow as content.
    std::fputs("\n\n", out);
  }
  const std::string body = textOf(content);
  std::fwrite(body.data(), 1, body.size(), out);
  const bool written = std::fclose(out) == 0;
  const QmProcessResult result = written ? qm_LaunchProgram(argv, work, false) : QmProcessResult{};
  // The file is removed whether or not sendmail accepted the message.
  unlink(work);
  if (!result.started) {
    std::string command;
    for (const std::string& word : argv) command += (command.empty() ? "" : " ") + word;
    const std::string text =
        std::string(qm_LangTrans("Das Email-Sendeprogramm wird nicht gefunden.")) + "\n" +
        qm_LangTrans("Prüfen Sie auch, ob Sie auch zur Gruppe 'postfix, mail, sendmail' gehören.") +
        "\n" + command;
    qm_Error(0, text.c_str(), "vrn4email", "HandleOnePart", __LINE__);
    return false;
  }
  if (result.status == 0) return true;
  const std::string text =
      std::string(qm_LangTrans("Der Versand der Email kann nicht durchgeführt werden.")) + "\n\n" +
      qm_LangTrans("Sofern Sie das 'sendmail'-System verwenden, prüfen Sie die Zugriffsrechte "
                   "für das Verzeichnis '/var/spool/mqueue'.") +
      "\n\n" +
      qm_LangTrans("Sofern Sie das 'postfix'-System verwenden, achten Sie darauf, dass Sie als "
                   "Anwender zur Benutzergruppe 'postfix' gehören.") +
      "\n" + qm_LangTrans("Dadurch erhalten Sie die Erlaubnis, Mails zu versenden.");
  XmString compound = XmStringCreateLtoR(const_cast<char*>(text.c_str()), qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(qmWidget_TopLevel, "SendMail",
                                  qm_LangTrans("Der Versand der Email kann nicht durchgeführt werden."),
                                  compound, 0, 1);
  XmStringFree(compound);
  return false;
}

// Prints its arguments where HandleOnePart would send them, and returns 1.
int HandleOnePart_CHECK(const char* program, int count, int number, const char* commonHeaders,
                        const char* subject, const char* messageId, const char* idWord,
                        const char* content) {
  std::printf("%s %d %d %s %s %s %s %s\n\n", textOf(program).c_str(), count, number,
              textOf(commonHeaders).c_str(), textOf(subject).c_str(), textOf(messageId).c_str(),
              textOf(idWord).c_str(), textOf(content).c_str());
  return 1;
}

// Checks all input first, then builds the list of parts, writes the message file and sends it.
// Parts, sender and message file are shared state with fixed names, so one send must be finished
// before the next begins. attachments, types and names run side by side by index.
bool qmEmail_Send(Widget, const char* subject, const char* senderName, const char* senderAddress,
                  const char* copies, char** recipients, char** attachments, char** types,
                  char** names) {
  // Without an installed sendmail nothing is built.
  if (BinFileFound(nullptr, "Email", "sendmail") == 0) return false;
  // No header value may carry a line break: it would add headers of its own.
  std::vector<std::string> headerValues = {textOf(subject), textOf(senderName),
                                           textOf(senderAddress), textOf(copies)};
  for (const std::string& entry : entries(recipients)) headerValues.push_back(entry);
  const std::vector<std::string> files = entries(attachments);
  for (std::size_t i = 0; i < files.size(); ++i) headerValues.push_back(entryAt(names, i));
  for (const std::string& value : headerValues)
    if (hasLineBreak(value)) {
      ctrace(1, "qmEmail_Send: Zeilenumbruch in einer Kopfzeile, nichts versandt");
      return false;
    }
  // Every attachment must be readable before anything is built.
  for (const std::string& file : files) {
    // The stream is a temporary and closes at once; just the attempt to open it matters.
    if (!qm_OpenStream(file.c_str(), "rbe")) {
      std::fprintf(stderr, "mailto: Cannot open file %s\n", file.c_str());
      return false;
    }
  }
  std::string joined;
  for (const std::string& entry : entries(recipients)) {
    // Trailing blanks and entries of blanks alone are dropped, as is a comma at the very end: "a "
    // and "b," become "a, b".
    const std::size_t end = entry.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    joined += (joined.empty() ? "" : ", ") + entry.substr(0, end + 1);
  }
  if (!joined.empty() && joined.back() == ',') joined.pop_back();

  // Parts left in the list by earlier code would otherwise be sent along with this message.
  removeParts();
  // One text part stands first and another follows each attachment, so two files make five parts.
  // Without attachments this is the single part, and the message needs no boundary.
  bool ok = newPart(true, "", "") != nullptr;
  for (std::size_t i = 0; ok && i < files.size(); ++i) {
    MailPart* part = newPart(false, entryAt(types, i), entryAt(names, i));
    // The order matters: the copy needs the work file made by newPart, and the following text part
    // is added after a successful copy.
    ok = part != nullptr && fcopy(nullptr, 0, files[i].c_str(), part->workFile) &&
         newPart(true, "", "") != nullptr;
    if (part != nullptr && !ok) std::fprintf(stderr, "mailto: Cannot open file %s\n", files[i].c_str());
  }
  const std::string message = std::string(qm_privateTmpDevice()) + "/sendmail.tmp";
  if (ok) ok = writeMessage(message, joined, textOf(copies), textOf(subject));
  if (ok) {
    // HandleOnePart reads both texts, so they are set before the first part leaves.
    currentSenderName = textOf(senderName);
    currentSenderAddress = textOf(senderAddress);
    ok = splitAndSend(message);
  }
  // Runs after success and failure alike, so the work files of the parts do not stay behind.
  removeParts();
  return ok;
}
