// The HTML writer's page frame and channel: the page of the document
// generator against its golden file, the access counter and the script
// file, the local-directory check, a web client's socket, a page with every
// kind of element checked by tidy and chromium, and pictures from XPM text.
#include "html_support.h"

#include "qm_probes.h"
#include "qm_trace.h"

#include <sys/socket.h>

#include <csignal>
#include <cstdlib>
#include <regex>

using html_test::captured;

namespace {

// Checks whole pages and what the writer leaves beside them. A small page is written through
// captured(), its changing parts are replaced by markers, and the result is compared with a golden
// file. Further tests follow the access counter, the script file and the converted pictures in the
// local directory, the refusal of unusable directories, and output to a socket. One large page
// goes to tidy and chromium. The order of calls for a page is qmHtm_Init(), the content, then
// qmHtm_End().
const char kTopic[] = "Online HTML";

// Writes the smallest complete page to whatever channel is set, so it has to run inside
// captured(). The page name "intro" also names the counter file, and each call raises that count
// by one.
void documentPage(const char* bodyBackground) {
  qmHtm_Init("intro", "Autor", "Verlag", "Rechte", kTopic, "intro", "Beschreibung", "a,b",
             bodyBackground, "", 20, 2, nullptr);
  qmHtm_Header(1, "Überschrift");
  qmHtm_End();
}

// The page with the build date, the version text, the local directory and
// the access count as markers.
std::string withMarkers(std::string page) {
  const std::string version = getprogrammversion();
  // The test for an empty version is needed because an empty text is found at every position, and
  // the loop would insert markers without end.
  for (std::size_t at = page.find(version); !version.empty() && at != std::string::npos;
       at = page.find(version, at))
    page.replace(at, version.size(), "@VERSION@");
  const std::string local = html_test::localDirectory();
  for (std::size_t at = page.find(local); at != std::string::npos; at = page.find(local, at))
    page.replace(at, local.size(), "@LOCAL@");
  page = std::regex_replace(page, std::regex("access/hits: [0-9]+"), "access/hits: @COUNT@");
  // The pattern is tied to the page name in front of it, so a date elsewhere on the page stays
  // visible to the comparison.
  page = std::regex_replace(page, std::regex(">intro [A-Z][a-z]{2} [0-9]{2} [0-9]{4} "),
                            ">intro @DATE@ ");
  return page;
}

// Returns -1 when the page shows no counter, a value that fails the range check of the caller.
long accessCount(const std::string& page) {
  std::smatch match;
  if (!std::regex_search(page, match, std::regex("access/hits: ([0-9]+)"))) return -1;
  return std::stol(match[1]);
}

class HtmlPage : public ::testing::Test {
 protected:
  void SetUp() override { html_test::setUpWriter(); }
  // Set before SetUp() runs and the same path that setUpWriter() uses; the call also creates the
  // directory.
  std::string local_ = html_test::localDirectory();
};

TEST_F(HtmlPage, DocumentPageEqualsItsGoldenFileAndCounts) {
  const std::string first = captured([] { documentPage(""); });
  const std::string golden =
      talvo_test::readFile(std::string(TALVO_SOURCE_DIR) + "/tests/documents/html/golden/intro_page.html");
  // Stops here on an empty golden text, so that a golden file that could not be read is not
  // reported as a difference in the page.
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(withMarkers(first), golden);

  // The first count is not a fixed number, so only its range is checked. The later checks start
  // from the value found: the file must hold it with a line feed, and the next page must show one
  // more.
  const long count = accessCount(first);
  EXPECT_GE(count, 10001);
  EXPECT_LE(count, 20001);
  const std::string counter = local_ + "/Talvo-intro.access";
  EXPECT_EQ(talvo_test::readFile(counter), std::to_string(count) + "\n");
  EXPECT_EQ(accessCount(captured([] { documentPage(""); })), count + 1);

  const std::string page = talvo_test::workPath("intro.html");
  // tidy reads a file, and it gets the page as written, without the markers.
  talvo_test::writeFile(page, first);
  EXPECT_EQ(html_test::tidyErrors(page), "");
}

TEST_F(HtmlPage, ScriptFileIsCreatedOnceAndAnEditedOneStays) {
  const std::string script = local_ + "/Talvo.js";
  // A script left in the directory would be kept, so it has to go before the first page can show
  // that it is created.
  std::remove(script.c_str());
  captured([] { documentPage(""); });
  const std::string written = talvo_test::readFile(script);
  EXPECT_TRUE(talvo_test::contains(written, "function StatusLauftext()"));
  EXPECT_TRUE(talvo_test::contains(written, "ar[34]=\"" + std::string(122, '|') + "\";"));
  EXPECT_TRUE(talvo_test::contains(written, "ar[0]=\"Das TALVO CAAD Programm"));
  // The replaced text stands for a user's own changes; the second page must find the file and
  // leave it alone.
  talvo_test::writeFile(script, "// edited\n");
  captured([] { documentPage(""); });
  EXPECT_EQ(talvo_test::readFile(script), "// edited\n");
}

// A background starting with # becomes a colour in the BODY rule, and any other name here becomes
// a picture address below the picture directory.
TEST_F(HtmlPage, BodyBackgroundAndPrintLayoutShapeTheHead) {
  const std::string coloured = captured([] { documentPage("#D0D0F0"); });
  EXPECT_TRUE(talvo_test::contains(coloured, "BODY {\n  background-color: #D0D0F0;\n}\n"));
  EXPECT_FALSE(talvo_test::contains(coloured, "alink"));
  EXPECT_TRUE(talvo_test::contains(
      coloured, ".clCMEvent {position:absolute; width:99%; height:99%; "
                "clip:rect(0,100%,100%,0); left:0; top:0; visibility:visible}\n"));
  const std::string pictured = captured([] { documentPage("back.gif"); });
  EXPECT_TRUE(talvo_test::contains(
      pictured, "  background-image: url(" + html_test::pictureDirectory() + "/back.gif);\n"));
  // The same colour as before is passed again, so the empty BODY rule comes from the print layout
  // and not from the argument.
  html_printlayout(1);
  const std::string print = captured([] { documentPage("#D0D0F0"); });
  EXPECT_TRUE(talvo_test::contains(print, "BODY {\n}\n"));
  // Opening and closing tags are both checked, since dropping just one of them would leave the
  // list unbalanced.
  EXPECT_FALSE(talvo_test::contains(print, "<ul>"));
  EXPECT_FALSE(talvo_test::contains(print, "</ul>"));
  EXPECT_TRUE(talvo_test::contains(print, "<b>&Uuml;berschrift</b>"));
}

TEST_F(HtmlPage, MissingOrReadOnlyLocalDirectoryIsRefused) {
  // Mode 0555 keeps an ordinary user from creating files but does not stop root, so the read-only
  // half means something only where permission bits bind.
  TALVO_BIND_PERMISSIONS();
  const std::string readOnly = talvo_test::workPath("read-only");
  ::mkdir(readOnly.c_str(), 0555);
  // A refused directory must leave the earlier settings in force, so the value is kept for
  // comparison after each attempt.
  const std::string tmpBefore = talvosys.directory[SYSDIR_TMP];
  for (const std::string& directory : {talvo_test::workPath("missing"), readOnly}) {
    // The trace is marked anew for each directory, so a message from the first attempt cannot
    // satisfy the second.
    const std::size_t mark = talvo_test::traceMark();
    ::testing::internal::CaptureStderr();
    FILE* channel = qmHtm_SetStdOut2HTM(0, "s", directory.c_str(), "u", "h", "p", "");
    const std::string errors = ::testing::internal::GetCapturedStderr();
    const std::string message = "Das Verzeichnis " + directory + " wird nicht gefunden.";
    EXPECT_EQ(channel, nullptr) << directory;
    EXPECT_TRUE(talvo_test::contains(errors, message)) << errors;
    EXPECT_TRUE(talvo_test::contains(talvo_test::traceSince(mark), message));
    EXPECT_EQ(std::string(qmHtm_GetLocalTempDir()), local_) << directory;
    EXPECT_EQ(std::string(talvosys.directory[SYSDIR_TMP]), tmpBefore) << directory;
  }
  // The name alone has 1100 characters, and the path in front of it makes it longer still; the
  // call must answer null here as well.
  const std::string tooLong = talvo_test::workPath(std::string(1100, 'd'));
  EXPECT_EQ(qmHtm_SetStdOut2HTM(0, "", tooLong.c_str(), "", "", "", ""), nullptr);
}

TEST_F(HtmlPage, RegisteredSocketTakesThePageAndAClosedPeerIsReported) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  // The file channel is set to standard output on purpose: that it stays empty shows that the
  // registered socket takes precedence.
  html_sethandle(stdout);
  qmHtm_SetPortHandle(pair[0]);
  ::testing::internal::CaptureStdout();
  qmHtm_Stream("<p>hallo</p>");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
  char received[64] = {};
  // The text has 12 bytes. MSG_DONTWAIT makes the call fail at once when nothing was sent, instead
  // of blocking the test.
  EXPECT_EQ(::recv(pair[1], received, sizeof received - 1, MSG_DONTWAIT), 12);
  EXPECT_STREQ(received, "<p>hallo</p>");

  ::close(pair[1]);
  ::testing::internal::CaptureStdout();
  // Writing to a closed peer raises SIGPIPE by default, which would end the process, so reaching
  // the next line is part of the check. The message names the bytes wanted and sent, here 3 and 0.
  qmHtm_Stream("abc");
  EXPECT_EQ(qmHtm_Sendit(pair[0], "abcd", 4), 0);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Sendefehler! Bytes-Soll:3 Bytes-Ist:0\nSendefehler! Bytes-Soll:4 Bytes-Ist:0\n");
  // The socket is taken off the writer before it is closed, so later output does not go to a
  // closed descriptor.
  qmHtm_SetPortHandle(0);
  ::close(pair[0]);
}

// Handed to qmHtm_Init() as a callback; its comment in the finished page proves that it was
// called.
void ticker() { HPrint("<!-- ticker -->\n"); }

TEST_F(HtmlPage, PageWithEveryElementPassesTidyAndChromium) {
  const std::string path = local_ + "/all.html";
  // The writer keeps an existing script, and one edited by another test would lack
  // StatusLauftext(), which the page calls on load.
  std::remove((local_ + "/" + getProgrammName() + ".js").c_str());
  FILE* file = std::fopen(path.c_str(), "w");
  ASSERT_NE(file, nullptr);
  html_sethandle(file);
  const HtmlChoiceItem items[] = {{"nation/germany-passiv.gif", "nation/germany.gif", "", "de", "a"},
                                  {"nation/france-passiv.gif", "nation/france.gif", "", "fr", "b"},
                                  {"nation/uk-passiv.gif", "nation/uk.gif", "", "uk", "c"},
                                  {nullptr, nullptr, nullptr, nullptr, nullptr}};
  qmHtm_Init("all", "A", "P", "R", "Alles", "all", "D", "K", "#D0D0F0", "#A0A0C0", 20, 2, ticker);
  // The menu calls stand between begin and end, and the first argument of an item names the bar
  // entry it belongs to.
  qmHtm_BeginMenu();
  qmHtm_AddMenuBarItem("m1", "Datei", "a.html");
  qmHtm_AddMenuItem("m1", "m11", "Neu", "b.html");
  qmHtm_AddMenuItem("m1", "m12", "Öffnen", "c.html");
  qmHtm_AddMenuBarItem("m2", "Hilfe", "d.html");
  qmHtm_AddMenuItem("m2", "m21", "Inhalt", "e.html");
  qmHtm_AddMenuItem("m2", "m22", "Über", "mailto:x@y.de");
  qmHtm_EndMenu();
  qmHtm_ChoiceItems(items, 30, 18);
  qmHtm_ButtonHref("Weiter", "b.html", "#FFFFFF", "#000000");
  qmHtm_DispWatermark("new.gif", 10, 10, "Wasserzeichen", "a.html");
  const std::string picture = html_test::pictureDirectory() + "/thumbnail.jpg";
  qmHtm_DisplayImage("Bild", picture.c_str(), picture.c_str(), 24, 24, "Unterschrift");
  qmHtm_Item("Begriff", "Text");
  qmHtm_ItalicOn();
  qmHtm_Print("kursiv");
  qmHtm_ItalicOff();
  qmHtm_SetLink("Verweis", "a.html", "Titel");
  qmHtm_LeftHeader("Links");
  qmHtm_BeginTextInfoBlock();
  qmHtm_SubItem("Term", "Text");
  qmHtm_EndTextInfoBlock();
  qmHtm_ShowAdress("Firma", "Person", "Straße 1", "D 1 Ort", "a@b.de", "1", "2", "-");
  qmHtm_BeginForm("f", "a.html", "post", "");
  qmHtm_FormField("Name", "n", 20, 40);
  qmHtm_FormTextarea("Text", "t", 20, 3);
  qmHtm_FormHiddenValue("h", "1", "Verborgen");
  qmHtm_FormOptions("Wahl", "w", "a,b");
  qmHtm_EndForm("Senden", "Löschen");
  qmHtm_SetPrintWindowLink("Drucken");
  qmHtm_End();
  // Closing flushes the buffered text, which the checkers need complete. The channel then goes
  // back to standard output, because the old handle is no longer valid.
  std::fclose(file);
  html_sethandle(stdout);

  const std::string html = talvo_test::readFile(path);
  EXPECT_TRUE(talvo_test::contains(html, "onload=\"StatusLauftext();return true\""));
  EXPECT_TRUE(talvo_test::contains(html, "<!-- ticker -->"));
  EXPECT_EQ(html_test::missingPictures(html), std::vector<std::string>{});
  EXPECT_EQ(html_test::tidyErrors(path), "");
  // An empty result means that not a single console line appeared, so a script error on load fails
  // the test.
  EXPECT_EQ(html_test::chromiumConsole(path), "");
}

struct PictureRun {
  std::string html;
  std::string trace;
};

// Takes the trace mark before the call, so the trace holds the steps of this picture alone. The
// fixed size 8 by 8 reappears in the file names as -8-8.
PictureRun showPicture(const char* name, const std::string& xpm) {
  const std::size_t mark = talvo_test::traceMark();
  PictureRun run;
  run.html = captured([&] { qmHtm_ShowPicture(nullptr, name, xpm.c_str(), 8, 8); });
  run.trace = talvo_test::traceSince(mark);
  return run;
}

// The first string reads as width 2, height 2, 2 colours and 1 character per pixel: red and blue
// in a crossed pattern.
const char kXpm[] =
    "/* XPM */\nstatic char * p[] = {\n\"2 2 2 1\",\n\". c #FF0000\",\n\"# c #0000FF\",\n"
    "\".#\",\n\"#.\"};\n";

// In "../a b" the leading dot, the slash and the blank each become a hyphen, which gives -.-a-b.
// The name can then no longer lead to the parent folder, where the check below looks for a stray
// file. One "rm -f" in the trace marks a conversion, none marks a picture taken from the cache.
TEST_F(HtmlPage, XpmPictureIsConvertedOnceInsideTheLocalDirectory) {
  const PictureRun first = showPicture("../a b", kXpm);
  EXPECT_EQ(first.html, "<img src=\"" + local_ + "/-.-a-b-8-8.png\">") << first.trace;
  EXPECT_TRUE(talvo_test::fileExists(local_ + "/-.-a-b-8-8.png"));
  EXPECT_FALSE(talvo_test::fileExists(talvo_test::workPath("a-b-8-8.xpm")));
  EXPECT_EQ(talvo_test::occurrences(first.trace, "rm -f"), 1u);

  const PictureRun again = showPicture("../a b", kXpm);
  EXPECT_EQ(again.html, first.html);
  EXPECT_EQ(talvo_test::occurrences(again.trace, "rm -f"), 0u);

  // A cached file longer than the text counts as different.
  talvo_test::writeFile(local_ + "/-.-a-b-8-8.xpm", std::string(kXpm) + "/* more */\n");
  // The longer file begins with the whole text, so a comparison over the text's length alone would
  // wrongly find them equal.
  EXPECT_EQ(talvo_test::occurrences(showPicture("../a b", kXpm).trace, "rm -f"), 1u);
}

TEST_F(HtmlPage, XpmPictureWithoutNetpbmOrWritableDirectoryShowsTheErrorHeading) {
  const std::string heading = "<h3>Fehler<br>Sehen Sie sich die Datei 'Talvo.log' an.</h3>\n";
  const char* path = std::getenv("PATH");
  // Copied at once, because setenv() may change the storage that getenv() points to.
  const std::string savedPath = path ? path : "";
  ::setenv("PATH", "/nonexistent", 1);
  // This name and the one below are used nowhere else in these tests, so no picture converted
  // earlier can hide the failure.
  const PictureRun noTools = showPicture("ohne", kXpm);
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_EQ(noTools.html, heading);

  TALVO_BIND_PERMISSIONS();
  ::chmod(local_.c_str(), 0555);
  const PictureRun readOnly = showPicture("schreibgeschuetzt", kXpm);
  ::chmod(local_.c_str(), 0755);
  EXPECT_EQ(readOnly.html, heading);
  EXPECT_TRUE(talvo_test::contains(readOnly.trace, "qmHtm_ShowPicture")) << readOnly.trace;
}

}  // namespace
