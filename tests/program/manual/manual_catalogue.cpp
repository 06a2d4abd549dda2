// The marked test catalogue of the manuals (manual_catalogue.h).
#include "manual_catalogue.h"

#include "talvo_test.h"

#include "html_support.h"

#include <libintl.h>
#include <sys/wait.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace manual_catalogue {

namespace catalogue_detail {

// Runs a tool with its arguments, output into `log`, at most 60 s; false
// (a test failure naming the step and the output) when it fails.
bool runStep(const std::string& step, const std::vector<std::string>& arguments,
             const std::string& log) {
  SCOPED_TRACE(step);
  const html_test::ToolRun run = html_test::runTool(arguments, 60, log);
  if (!run.ended) return false;
  // WEXITSTATUS means something only once WIFEXITED holds; a tool killed by a signal is caught by
  // the first half.
  if (!WIFEXITED(run.status) || WEXITSTATUS(run.status) != 0) {
    ADD_FAILURE() << step << " failed (status " << run.status << "):\n" << run.output;
    return false;
  }
  return true;
}

// A C string literal's content without its escapes.
std::string unescaped(const std::string& quoted) {
  std::string text;
  for (std::size_t i = 0; i < quoted.size(); ++i) {
    // A lone backslash at the end has nothing to escape and is kept. Otherwise the character after
    // it is consumed with it, so an escaped backslash followed by n yields a backslash and an n,
    // not a line break.
    if (quoted[i] != '\\' || i + 1 == quoted.size()) {
      text += quoted[i];
      continue;
    }
    switch (quoted[++i]) {
      case 'n': text += '\n'; break;
      case 't': text += '\t'; break;
      default: text += quoted[i]; break;
    }
  }
  return text;
}

// Reverses unescaped() for line break, tab, quote and backslash, so a msgid taken from the
// template names the same text again in the generated po file.
std::string escaped(const std::string& text) {
  std::string quoted;
  for (char c : text) {
    switch (c) {
      case '\n': quoted += "\\n"; break;
      case '\t': quoted += "\\t"; break;
      case '"': quoted += "\\\""; break;
      case '\\': quoted += "\\\\"; break;
      default: quoted += c; break;
    }
  }
  return quoted;
}

// The content between the first and the last double quote of a po line.
std::string quotedPart(const std::string& line) {
  const std::size_t open = line.find('"'), close = line.rfind('"');
  if (open == std::string::npos || close <= open) return "";
  return line.substr(open + 1, close - open - 1);
}

// The msgids of a template, header excluded, in its order.
std::vector<std::string> messagesOf(const std::string& pot) {
  std::vector<std::string> messages;
  std::istringstream in(pot);
  std::string line, current;
  bool inId = false;
  // Unescaping waits until the quoted parts are joined. The template's header has an empty msgid
  // and is dropped here; when no msgid is open, the call stores nothing.
  auto finish = [&] {
    if (inId && !current.empty()) messages.push_back(unescaped(current));
    inId = false;
    current.clear();
  };
  while (std::getline(in, line)) {
    // The blank after msgid keeps msgid_plural from matching; such a line ends the current message
    // instead.
    if (line.rfind("msgid ", 0) == 0) {
      finish();
      inId = true;
      current = quotedPart(line);
    } else if (inId && !line.empty() && line[0] == '"') {
      current += quotedPart(line);
    } else {
      finish();
    }
  }
  finish();
  return messages;
}

std::string extractedTemplate() {
  const std::string pot = talvo_test::workPath("manual-messages.pot");
  if (!runStep("extracting the manual's messages",
               {"sh", std::string(TALVO_SOURCE_DIR) + "/po/update_pot.sh", "--output", pot},
               talvo_test::workPath("manual-extract.log")))
    return "";
  return talvo_test::readFile(pot);
}

void bindTo(const std::string& folder) {
  // gettext ignores LANGUAGE while the message locale is plain C, so another locale has to be in
  // force.
  std::setlocale(LC_MESSAGES, "C.utf8");
  setenv("LANGUAGE", "de", 1);
  bindtextdomain("quilmer", folder.c_str());
  bind_textdomain_codeset("quilmer", "UTF-8");
  textdomain("quilmer");
}

}  // namespace catalogue_detail

std::string marked(const std::string& german) { return "«" + german + "»"; }

// The extraction runs once per process, at the first call. An empty result is kept too and is
// reported again to later callers without a new attempt.
const std::vector<std::string>& extractedMessages() {
  static const std::vector<std::string> messages =
      catalogue_detail::messagesOf(catalogue_detail::extractedTemplate());
  EXPECT_FALSE(messages.empty()) << "no message extracted from program/manual";
  return messages;
}

bool useMarkedCatalogue(const std::map<std::string, std::string>& replaced) {
  using namespace catalogue_detail;
  const std::vector<std::string>& messages = extractedMessages();
  if (messages.empty()) return false;
  std::string po =
      "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
      "\"Content-Transfer-Encoding: 8bit\\n\"\n\"Language: de\\n\"\n\n";
  for (const std::string& message : messages) {
    // Keys of the map are unescaped msgids; one that matches no extracted message has no effect.
    const auto other = replaced.find(message);
    const std::string translation = other != replaced.end() ? other->second : marked(message);
    po += "msgid \"" + escaped(message) + "\"\nmsgstr \"" + escaped(translation) + "\"\n\n";
  }
  // Each catalogue gets a fresh folder, manual-locale-1, then manual-locale-2 and so on, because
  // gettext keeps loaded catalogues and could go on serving the former one from the same path.
  static int serial = 0;
  const std::string folder = talvo_test::workPath("manual-locale-" + std::to_string(++serial));
  const std::string poPath = folder + "/quilmer.po";
  std::filesystem::create_directories(folder);
  talvo_test::writeFile(poPath, po);
  // The same catalogue for both names the C.utf8 locale may look under.
  for (const char* language : {"de", "C.utf8"}) {
    const std::string messagesFolder = folder + "/" + language + "/LC_MESSAGES";
    std::filesystem::create_directories(messagesFolder);
    if (!runStep("compiling the marked catalogue",
                 {"msgfmt", "-o", messagesFolder + "/quilmer.mo", poPath},
                 folder + "/msgfmt.log"))
      return false;
  }
  // Comes last, so a failed step leaves the former binding in place.
  bindTo(folder);
  return true;
}

// Binds a folder in which no catalogue is put, so lookups find nothing and gettext returns the
// msgid, the German source text.
void useNoCatalogue() {
  const std::string folder = talvo_test::workPath("manual-no-locale");
  std::filesystem::create_directories(folder);
  catalogue_detail::bindTo(folder);
}

std::vector<manual_test::Call> recordUnderCatalogue(
    manual_test::Writer writer, const std::map<std::string, std::string>& replaced) {
  std::vector<manual_test::Call> calls;
  if (useMarkedCatalogue(replaced)) calls = manual_test::recordWriter(writer);
  // Runs whether or not the catalogue could be built, so later recordings get the source texts
  // again. After a failed build the returned list is empty.
  useNoCatalogue();
  return calls;
}

}  // namespace manual_catalogue
