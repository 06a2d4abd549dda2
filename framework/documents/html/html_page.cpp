// The HTML writer's output channel and page frame: every fragment of the
// writer goes through HPrint to a page file, standard output or a web
// client's socket; qmHtm_Init writes the page head and opens the body,
// qmHtm_End closes it with the footer of PoweredBy.
#include "qm_html.h"

#include "html_state.h"
#include "qm_client.h"
#include "qm_files.h"
#include "qm_format.h"
#include "qm_numbers.h"
#include "qm_probes.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <fcntl.h>
#include <libintl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdarg>
#include <cstring>
#include <string>

// HPrint formats a text and hands it to htmlWrite, which chooses between stream and socket; the
// page functions write through these two. Settings live in the one object behind htmlState and in
// a few globals. qmHtm_SetStdOut2HTM belongs before qmHtm_Init, because the page head needs the
// directories it stores, and so does html_printlayout, because the font sizes follow from the
// print mode. qmHtm_Init leaves tags open for the page's content; qmHtm_End closes them and counts
// the access through PoweredBy.
FILE* html_handle = nullptr;
// Must not change between qmHtm_Init and qmHtm_End, since both use it to decide on the indenting
// lists.
unsigned char HTML_PrintMode = 0;
char USED_NATION[64] = "";
char HTML_LastPORTCall[1280] = "";
// The sizes go into the font tags as printed: -2 is relative to the base font size, while 3
// without a sign is an absolute HTML size.
int modul_tinyfontsize = -2;
int modul_basisfontsize = -1;
int modul_boldfontsize = 3;
int modul_hugefontsize = 4;

#include "../../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {

const char kSendError[] = "Sendefehler! Bytes-Soll:%ld Bytes-Ist:%ld\n";
const char kDirectoryMissing[] = "Das Verzeichnis %s wird nicht gefunden.";
const char kDoctype[] =
    "<!doctype public \"-//w3c//dtd html 4.01 transitional//en\" "
    "\"http://www.w3.org/TR/html4/loose.dtd\">\n";


// The build date as "Oct 20 2006" (__DATE__ pads a one-digit day with a blank).
std::string buildDate() {
  std::string date = __DATE__;
  // For day 5 the compiler writes two blanks and a 5; the blank at index 4 becomes 0, which gives
  // 05.
  if (date.size() > 4 && date[4] == ' ') date[4] = '0';
  return date;
}

// Sends the bytes on the socket in one blocking call; 1 when all went out.
int sendToSocket(int socket, const char* data, long length) {
  const int flags = ::fcntl(socket, F_GETFL);
  // Setting O_APPEND alone clears O_NONBLOCK, so send waits until there is room; the former flags
  // are put back right after.
  if (flags != -1) ::fcntl(socket, F_SETFL, O_APPEND);
  // With MSG_NOSIGNAL a closed connection gives an error; otherwise SIGPIPE could end the process.
  const ssize_t sent = ::send(socket, data, static_cast<std::size_t>(length), MSG_NOSIGNAL);
  if (flags != -1) ::fcntl(socket, F_SETFL, flags);
  const long count = sent < 0 ? 0 : static_cast<long>(sent);
  if (count == length) return 1;
  std::printf(kSendError, length, count);
  std::fflush(stdout);
  return 0;
}

void writeFontTriple(const char* colour, const char* face, int size) {
  HPrint("<font color=\"%s\">", colour);
  HPrint("<font face=\"%s\">", face);
  HPrint("<font size=%d>", size);
}

void writeFooterFont() { writeFontTriple("#000000", "arial, helvetica", modul_tinyfontsize); }

void closeThreeFonts() { htmlWrite("</font></font></font>"); }

// The letterhead lines RZEILE1..10 of the current client.
void writeLetterheadLines() {
  if (dbnr_noinfo("mandant") < 0) return;
  for (int line = 1; line <= 10; ++line) {
    const std::string column = "RZEILE" + std::to_string(line);
    const char* value = qm_MandantValue(column.c_str());
    if (value == nullptr || *value == '\0') continue;
    HPrint("%s\n", value);
    htmlWrite("<br>");
  }
}

// Raises the page's access count in its counter file; the new count. No
// file is read or written while no local directory is set.
long countAccess() {
  HtmlWriterState& state = htmlState();
  // Program and access name together select the counter, so pages with the same pair share one
  // count.
  const std::string path =
      state.localDirectory + "/" + getProgrammName() + "-" + state.accessName + ".access";
  long count = 0;
  const PlainStream in =
      state.localDirectory.empty() ? PlainStream() : qm_OpenStream(path.c_str(), "r");
  if (in) {
    if (std::fscanf(in.get(), "%ld", &count) != 1) count = 0;
  } else {
    // A new counter does not begin at zero: with b_rnd() at 0.25 it starts from 12500 and shows
    // 12501. Without a local directory this branch is taken on each call.
    count = 10000 + static_cast<long>(10000 * b_rnd());
  }
  ++count;
  if (state.localDirectory.empty()) return count;
  if (const PlainStream out = qm_OpenStream(path.c_str(), "w"))
    std::fprintf(out.get(), "%ld\n", count);
  return count;
}

// Creates the shared script file when it is missing (and a local directory
// is set); its path.
std::string ensureScriptFile() {
  const HtmlWriterState& state = htmlState();
  const std::string path = state.localDirectory + "/" + getProgrammName() + ".js";
  if (state.localDirectory.empty()) return path;
  // O_EXCL lets only the call that creates the file write it; a file already there stays as it is.
  // After a change to the script text the old file must therefore be removed, or pages go on using
  // it.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0644);
  if (fd >= 0) {
    // The ticker sentences are translated at this point, so the language in use when the file is
    // created stays in it for later pages.
    const std::string script = htmlScriptText();
    std::size_t done = 0;
    while (done < script.size()) {
      const ssize_t n = ::write(fd, script.data() + done, script.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::close(fd);
  }
  return path;
}

void writeBodyBackgroundStyle(const std::string& background) {
  if (background.empty()) return;
  htmlWrite("<style media=\"screen\" type=\"text/css\">\n");
  htmlWrite("BODY {\n");
  if (!HTML_PrintMode) {
    // A leading # marks a colour; another value is taken as a picture name. In print mode the rule
    // stays empty.
    if (background[0] == '#') {
      HPrint("  background-color: %s;\n", background.c_str());
    } else {
      HPrint("  background-image: url(%s);\n", _AddPICURL(background.c_str()));
      htmlWrite("  background-position: top left;\n");
      htmlWrite("  background-repeat: repeat;\n");
    }
  }
  htmlWrite("}\n");
  htmlWrite(".class { }\n");
  htmlWrite("</style>\n");
}

void setFontSizes() {
  // Print sizes are each two lower than the screen sizes, for example -3 in place of -1.
  if (HTML_PrintMode) {
    modul_tinyfontsize = -4, modul_basisfontsize = -3, modul_boldfontsize = 1,
    modul_hugefontsize = 2;
  } else {
    modul_tinyfontsize = -2, modul_basisfontsize = -1, modul_boldfontsize = 3,
    modul_hugefontsize = 4;
  }
}

// The length must be below the field's size so that the copy in talvosys keeps the whole path and
// its closing zero.
bool directoryUsable(const std::string& directory) {
  return !directory.empty() && directory.size() < sizeof talvosys.directory[SYSDIR_TMP] &&
         exist_dir(directory.c_str()) == 1;
}

}  // namespace

// The object is created on the first call and lives until the program ends, so settings pass from
// one page to the next unless qmHtm_Init resets them.
HtmlWriterState& htmlState() {
  static HtmlWriterState state;
  return state;
}

void htmlWrite(std::string_view text) {
  if (html_handle == nullptr) html_handle = stdout;
  // The socket is used only while the handle is stdout, so a page file set with html_sethandle
  // takes precedence. Socket 0 or below means none.
  if (html_handle == stdout && htmlState().socket > 0) {
    sendToSocket(htmlState().socket, text.data(), static_cast<long>(text.size()));
    return;
  }
  std::fwrite(text.data(), 1, text.size(), html_handle);
}

void htmlAppendConverted(std::string& out, std::string_view text) { qm_AppendUTF8AsHTML(out, text); }

// Returns the one static buffer: the next call overwrites the result, so copy it if two are needed
// at once. The text must not come from an earlier result, since the buffer is emptied first.
const std::string& htmlConverted(std::string_view text) {
  static std::string buffer;
  buffer.clear();
  qm_AppendUTF8AsHTML(buffer, text);
  return buffer;
}

const char* htmlTranslated(const char* text) { return dcgettext("quilmer", text, LC_MESSAGES); }

// Each character is looked at once, so the ampersand of an entity just added is not escaped again.
// The single quote stays as it is, and attribute values therefore need double quotes.
std::string htmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

void htmlCopyField(char* field, std::size_t size, std::string_view text) {
  if (size == 0) return;
  // One byte is kept for the closing zero, so USED_NATION with its 64 bytes takes at most 63 of
  // text.
  const std::size_t length = utf8CutLength(text.data(), text.size(), size - 1);
  std::memcpy(field, text.data(), length);
  field[length] = '\0';
}

std::string htmlTableOpening(std::string_view background, int cellPadding) {
  const std::string colour(background);
  // A value starting with # is a colour, another non-empty value a background picture, and an
  // empty one leaves the attribute out.
  if (!colour.empty() && colour[0] == '#')
    return _gtprintf("<table CELLPADDING=%d CELLSPACING=0 BGCOLOR=\"%s\">", cellPadding,
                     colour.c_str());
  if (!colour.empty())
    return _gtprintf("<table CELLPADDING=%d CELLSPACING=0 BACKGROUND=\"%s\">", cellPadding,
                     colour.c_str());
  return _gtprintf("<table CELLPADDING=%d CELLSPACING=0>", cellPadding);
}

// --- Output channel ----------------------------------------------------------------

FILE* html_sethandle(FILE* stream) {
  html_handle = stream;
  return html_handle;
}

FILE* qmHtm_InitHTMLServer() {
  if (html_handle == nullptr) html_handle = stdout;
  return html_handle;
}

int qmHtm_SetPortHandle(int socket) {
  htmlState().socket = socket;
  return socket;
}

void HPrint(const char* format, ...) {
  static std::string buffer(4096, '\0');
  va_list args;
  va_start(args, format);
  // The first formatting uses up args, so the second needs its own copy.
  va_list again;
  va_copy(again, args);
  int length = qm_text::vformat(buffer.data(), buffer.size(), format, args);
  va_end(args);
  // The length leaves out the closing zero, so even a length equal to the buffer's size is too
  // long. A text of 5000 bytes enlarges the first 4096 to 5001 and is formatted again; the buffer
  // keeps that size for later calls.
  if (length >= 0 && static_cast<std::size_t>(length) >= buffer.size()) {
    buffer.resize(static_cast<std::size_t>(length) + 1);
    length = qm_text::vformat(buffer.data(), buffer.size(), format, again);
  }
  va_end(again);
  if (length > 0) htmlWrite(std::string_view(buffer.data(), static_cast<std::size_t>(length)));
}

int qmHtm_Sendit(int socket, const char* data, long length) {
  if (data == nullptr || length <= 0) return 1;
  return sendToSocket(socket, data, length);
}

// --- Settings ------------------------------------------------------------------------

FILE* qmHtm_SetStdOut2HTM(int webMode, const char* site, const char* localDirectory,
                          const char* urlDirectory, const char* linkHost,
                          const char* pictureDirectory, const char* linkPort) {
  const std::string local = textOf(localDirectory);
  // The check comes before the assignments, so after a failure the earlier settings are still in
  // place.
  if (!directoryUsable(local)) {
    const char* message =
        _gtprintf(dcgettext("quilmer", kDirectoryMissing, LC_MESSAGES), local.c_str());
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    ctrace(1, message);
    return nullptr;
  }
  HtmlWriterState& state = htmlState();
  state.webMode = webMode != 0;
  state.site = textOf(site);
  state.localDirectory = local;
  state.urlDirectory = textOf(urlDirectory);
  state.linkHost = textOf(linkHost);
  state.pictureDirectory = textOf(pictureDirectory);
  state.linkPort = textOf(linkPort);
  htmlCopyField(talvosys.directory[SYSDIR_TMP], sizeof talvosys.directory[SYSDIR_TMP], local);
  html_handle = stdout;
  return html_handle;
}

void qmHtm_SetIPAdresse(const char* address) { htmlState().ipAddress = textOf(address); }
void qmHtm_SetHostname(const char* name) { htmlState().hostName = textOf(name); }

void qmHtm_SetLanguage(const char* language) {
  htmlCopyField(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE, textOf(language));
}

// Replaces the page id and the build date shown in the footer. It must be called after qmHtm_Init,
// which sets both again.
void qmHtm_ShowPageID(const char* name, const char* text) {
  htmlState().pageIdName = textOf(name);
  htmlState().pageIdText = textOf(text);
}

char* qmHtm_GetIPAdresse() { return qm_StrAlloc("qmHtm_GetIPAdresse", htmlState().ipAddress.c_str()); }
char* qmHtm_GetHostname() { return qm_StrAlloc("qmHtm_GetHostname", htmlState().hostName.c_str()); }

char* qmHtm_GetCurrentLanguage() {
  std::string language(talvosys.USED_LANGUAGE,
                       strnlen(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE));
  return qm_StrAlloc("qmHtm_GetCurrentLanguage", language.c_str());
}

char* qmHtm_GetLocalTempDir() {
  return qm_StrAlloc("qmHtm_GetLocalTempDir", htmlState().localDirectory.c_str());
}

int html_printlayout(int mode) {
  // Only the low eight bits are kept, so 256 switches print mode off although it is returned
  // unchanged.
  HTML_PrintMode = static_cast<unsigned char>(mode & 0xFF);
  return mode;
}

void qmHtm_SetIndex() {}
void qmHtm_SetLabel() {}
void qmHtm_SetReferenz() {}
void qmHtm_Chapter() {}

// --- Page frame ----------------------------------------------------------------------

void qmHtm_Init(const char* pageId, const char* author, const char* publisher,
                const char* rights, const char* topic, const char* accessName,
                const char* description, const char* keywords, const char* bodyBackground,
                const char* tableBackground, short cellPadding, short indentCount,
                void (*onload)()) {
  HtmlWriterState& state = htmlState();
  state.pageIdName = textOf(pageId);
  state.pageIdText = buildDate();
  state.accessName = textOf(accessName);
  state.indentCount = indentCount;
  state.rolloverCounter = 0;
  qmHtm_InitHTMLServer();

  const std::string codePage(talvosys.FONTCODEPAGE,
                             strnlen(talvosys.FONTCODEPAGE, sizeof talvosys.FONTCODEPAGE));
  htmlWrite(kDoctype);
  htmlWrite("<html><head>\n");
  HPrint("   <meta http-equiv=\"Content-Type\" content=\"text/html; charset=%s\">\n",
         codePage.c_str());
  HPrint("   <meta name=\"Generator\" content=\"Quilmer 'Selvane' %s\">\n", getprogrammversion());
  HPrint("   <meta name=\"Author\" content=\"%s\">\n", textOf(author).c_str());
  HPrint("   <meta name=\"Publisher\" content=\"%s\">\n", textOf(publisher).c_str());
  HPrint("   <meta name=\"Copyright\" content=\"%s\">\n", textOf(rights).c_str());
  HPrint("   <meta name=\"Page-Topic\" content=\"%s\">\n", textOf(topic).c_str());
  HPrint("   <meta name=\"Page-Type\" content=\"%s\">\n", "");
  htmlWrite("   <meta name=\"Audience\" content=\"ALL\">\n");
  htmlWrite("   <meta name=\"Robots\" content=\"INDEX,FOLLOW\">\n");
  HPrint("   <meta name=\"Description\" content=\"%s\">\n", textOf(description).c_str());
  HPrint("   <meta name=\"KeyWords\" content=\"%s\">\n", textOf(keywords).c_str());
  HPrint("   <title>%s</title>\n", textOf(topic).c_str());
  htmlWrite("\n\n");

  const std::string body = textOf(bodyBackground);
  writeBodyBackgroundStyle(body);
  htmlWriteStyleBlock();

  // The file must exist before a browser follows the tag below. It is created by its local path
  // but requested through urlDirectory, under the same file name.
  const std::string scriptPath = ensureScriptFile();
  const std::string scriptUrl = state.urlDirectory + "/" + getProgrammName() + ".js";
  ctrace(0, _gtprintf("JavaScript liegt in %s", scriptPath.c_str()));
  ctrace(0, _gtprintf("JavaScript wird gesucht in %s", scriptUrl.c_str()));
  HPrint("<script src=\"%s\" language=\"Javascript\" hidden>\n", scriptUrl.c_str());
  htmlWrite("</script>\n");

  setFontSizes();
  htmlWrite("</head>\n");
  htmlWrite("\n");
  HPrint("<body text=\"%s\"\n", "#000000");
  HPrint("\tbgcolor=\"%s\"\n", "#FFFFFF");
  htmlWrite("\tlink=\"#33CCFF\"\n");
  htmlWrite("\tvlink=\"#FF99FF\"\n");
  if (HTML_PrintMode) {
    htmlWrite("\talink=\"#FF0000\"\n");
    htmlWrite("\t>");
    htmlWrite("\n");
  } else {
    if (body.empty()) htmlWrite("\talink=\"#FF0000\"\n");
    // The attribute starts the ticker in the browser; the onload function itself is called a few
    // lines below, while the page is being written, and can add content at the top of the body.
    if (onload != nullptr) htmlWrite("\tonload=\"StatusLauftext();return true\"\n");
    htmlWrite("\t>\n");
    htmlWrite("\n");
    if (onload != nullptr) onload();
    for (int i = 0; i < state.indentCount; ++i) htmlWrite("<ul>");
    htmlWrite("<p>");
  }
  htmlWrite("<center>");
  // The page's content goes into a cell of this table; qmHtm_End closes the two fonts opened
  // below, then the cell, the row and the table.
  htmlWrite(htmlTableOpening(textOf(tableBackground), cellPadding));
  htmlWrite("<tr>");
  qmHtm_BeginTableColumn(textOf(tableBackground).c_str(), 0);
  HPrint("<font color=\"%s\">", "#000000");
  HPrint("<font face=\"%s\">", "arial, helvetica");
}

void qmHtm_End() {
  htmlWrite("</font></font></td></tr></table>\n");
  PoweredBy();
  // Matches the condition under which qmHtm_Init opened the lists.
  if (!HTML_PrintMode)
    for (int i = 0; i < htmlState().indentCount; ++i) htmlWrite("</ul>");
  htmlWrite("</BODY>\n");
  htmlWrite("</html>\n");
  if (html_handle) std::fflush(html_handle);
}

void PoweredBy() {
  HtmlWriterState& state = htmlState();
  htmlWrite("<br>");
  state.alignment = 2;
  htmlWrite("<div align=right>");
  writeFooterFont();
  htmlWrite("<b>");
  writeLetterheadLines();
  closeThreeFonts();
  writeFooterFont();
  htmlWrite("This site was build for use of 'konqueror 3.2.1'\n");
  htmlWrite("<br>");
  closeThreeFonts();
  writeFooterFont();
  HPrint("%s %s %s %s\n", state.pageIdName.c_str(), state.pageIdText.c_str(),
         state.ipAddress.c_str(), state.hostName.c_str());
  // countAccess also raises and stores the count, so a second footer on the page would count the
  // access twice.
  HPrint("access/hits: %ld", countAccess());
  closeThreeFonts();
  qmHtm_EndAlign();
}
