// Tests of the compound-string helpers and of the information and error
// dialogs: markup, fonts, line breaks and cuts of information texts, and
// the roads of the dialogs when a top-level shell exists (Xvfb, Motif).
#include "talvo_test.h"
#include "program_driver.h"
#include "talvo_test_toolkit.h"

#include "qm_answers.h"
#include "qm_errortexts.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_system.h"
#include "qm_windows.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// The compound string as plain text: bold runs in <b></b>, every line
// break as "
// ".
std::string render(XmString compound) {
  std::string out;
  XmStringContext context = nullptr;
  if (compound == nullptr || !XmStringInitContext(&context, compound)) return out;
  char* text = nullptr;
  XmStringCharSet tag = nullptr;
  XmStringDirection direction;
  Boolean separator = False;
  while (XmStringGetNextSegment(context, &text, &tag, &direction, &separator)) {
    const bool bold = tag != nullptr && std::strcmp(tag, "FontBold") == 0;
    if (text != nullptr && *text != '\0') {
      if (bold) out += "<b>";
      out += text;
      if (bold) out += "</b>";
    }
    if (separator) out += '\n';
    XtFree(text);
    XtFree(tag);
  }
  XmStringFreeContext(context);
  return out;
}

std::string repeated(const std::string& piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// Lines of nine words "abcdefghi" (89 characters): the blank after the
// ninth is the first one beyond 80 characters.
std::string wordLines(int words) {
  std::string text;
  for (int i = 1; i <= words; ++i) {
    text += "abcdefghi";
    if (i < words) text += i % 9 == 0 ? '\n' : ' ';
  }
  return text;
}

// An application shell on the test display as the frame's top level, with
// a label in it; realized, so that it has a window.
Widget makeTopLevel(Widget* label) {
  Widget shell = talvo_test::openFrameTopLevel("informationtest", 200, 100);
  *label = XtVaCreateManagedWidget("label", xmLabelWidgetClass, shell, nullptr);
  return shell;
}

// The text with a blank at each of the given offsets.
std::string withBlanksAt(std::string text, std::initializer_list<std::size_t> offsets) {
  for (const std::size_t at : offsets) text[at] = ' ';
  return text;
}

}  // namespace

TEST(CompoundStrings, AppendWrapAndFirstSegment) {
  XmString list = nullptr;
  qm_XmString(&list, "a\tb", qm_GetNormalFont());
  qm_XmStringNL(&list);
  qm_XmString(&list, "fett", qm_GetBoldFont());
  qm_XmString(&list, nullptr, qm_GetBoldFont());
  qm_XmString(&list, " und normal", qm_GetNormalFont());
  EXPECT_EQ(render(list), "a    b\n<b>fett</b> und normal");
  EXPECT_STREQ(qm_CvtXmStringToString(list), "a    b");
  XmStringFree(list);

  // qm_XmString wraps its own text at 80 characters, a comma kept.
  list = nullptr;
  const std::string text = repeated("x", 85) + ", " + repeated("y", 20) + " z";
  qm_XmString(&list, text.c_str(), qm_GetNormalFont());
  EXPECT_EQ(render(list), repeated("x", 85) + ",\n " + repeated("y", 20) + " z");
  XmStringFree(list);

  EXPECT_STREQ(qm_CvtXmStringToString(nullptr), "");
  qm_XmStringNL(nullptr);  // no list: nothing happens
  EXPECT_STREQ(qm_GetNormalFont(), "FontNormal");
  EXPECT_STREQ(qm_GetBoldFont(), "FontBold");
}

TEST(InformationText, MarkupFontsAndLineBreaks) {
  struct Case {
    const char* what;
    std::string text;
    std::string shown;
  };
  const Case cases[] = {
      {"bold word", "Ein [f]fettes[n] Wort", "Ein <b>fettes</b> Wort"},
      {"bold to the end", "[f]Achtung: [n]gelesen[f]", "<b>Achtung: </b>gelesen"},
      {"bold across a line", "[f]eins\nzwei[n]drei", "<b>eins</b>\n<b>zwei</b>drei"},
      {"other brackets stay", "[x] [F] [n", "[x] [F] [n"},
      {"line feed and carriage return", "a\nb\r\nc\rd", "a\nb\n\nc\nd"},
      {"tab as four blanks", "a\tb", "a    b"},
      {"empty", "", ""},
      {"200 characters without blanks", repeated("w", 200), repeated("w", 200)},
      // Counted again from each break: a line feed restarts the count.
      {"blank after 80 characters", withBlanksAt(wordLines(20), {89, 179}),
       wordLines(20)},
      {"no break up to 80", repeated("a", 80) + " b", repeated("a", 80) + " b"},
      {"break beyond 80", repeated("a", 81) + " b", repeated("a", 81) + "\nb"},
      {"umlauts count once", repeated("ä", 80) + " b", repeated("ä", 80) + " b"},
      {"commas do not break", repeated("a", 85) + ",b", repeated("a", 85) + ",b"},
      {"1,279 bytes are kept", repeated("a", 1279), repeated("a", 1279)},
      {"longer texts are cut", repeated("a", 1300), repeated("a", 1279)},
      {"cut before a split character", repeated("ä", 650), repeated("ä", 639)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int before = qmVw_LastInformationWindowCall().calls;
    EXPECT_EQ(qm_DisplayStringInformation(nullptr, "Titel", "Kopf", c.text.c_str(), 4, 1), 0);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    ASSERT_EQ(call.calls, before + 1);
    EXPECT_EQ(call.title, "Titel");
    EXPECT_EQ(call.heading, "Kopf");
    EXPECT_EQ(call.unused, 4);
    EXPECT_EQ(call.modal, 1);
    ASSERT_NE(call.text, nullptr);
    EXPECT_EQ(render(call.text), c.shown);
  }
}

TEST(InformationText, ServerHints) {
  struct Case {
    int (*show)(Widget);
    std::string shown;
  };
  const Case cases[] = {
      {_ShowBackingstoreMessage,
       "<b>XServer Hinweis:</b>\n\n"
       "Der verwendete XServer hat die Option 'BackingStore' aktiviert.\n"
       "Dieses Programm organisiert jede Fläche der Zeichnung, auf der ein anderes "
       "Fenster\ngelegen hat, eigenständig.\n\n"
       "Entfernen Sie als Anwender 'root' die Zeile:\n"
       "Option 'Backingstore on' aus der 'Section Device' der Datei "
       "'/etc/X11/XF86Config'.\n\n"
       "Damit wird bei dem nächsten Start des XServers diese Option deaktiviert und "
       "diese\nMeldung wird nicht wieder angezeigt.\n"},
      {_ShowDirectRenderingMessage,
       "<b>XServer Hinweis:</b>\n\n"
       "Der verwendete XServer verwendet keine Hardwarebeschleunigung.\n"
       "Dieses Programm wird daher die Darstellung zu langsam aufbauen. Sie können nicht "
       "effektiv\narbeiten.\n\n"
       "Um schnell und sinnvoll mit diesem Programm arbeiten zu können, empfehlen wir "
       "den\nEinsatz einer hardwarebeschleunigten 3D-Graphikkarte.\n"
       "Sofern Sie eine solche Graphikkarte in Ihrem Rechner verwenden, prüfen Sie, ob "
       "diese\nGraphikkarte auch korrekt vom XServer angesprochen werden kann.\n"
       "Oft fehlen die richtigen Treiber, um solche Karten korrekt benutzen zu können.\n"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.show(nullptr), 0);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    EXPECT_EQ(call.title, "XServer Hinweis");
    EXPECT_EQ(call.heading, "");
    EXPECT_EQ(call.unused, 4);
    EXPECT_EQ(call.modal, 1);
    EXPECT_EQ(render(call.text), c.shown);
  }
}

TEST(InformationDialogs, InformationOnTheTopLevelByKind) {
  TALVO_REQUIRE_DISPLAY(dpy);
  Widget label = nullptr;
  makeTopLevel(&label);
  struct Case {
    int kind;
    bool shown;
    int modal;
  };
  const Case cases[] = {{4, true, 0}, {1, true, 1}, {2, false, 0}, {0, false, 0}};
  qm_QueueAnswer(-1);  // the one modal window (kind 1)
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    const int before = qmVw_LastInformationWindowCall().calls;
    EXPECT_EQ(qm_DisplayInformation(label, "Hinweis", "[f]Text[n] hier", c.kind), 0);
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    ASSERT_EQ(call.calls, before + (c.shown ? 1 : 0));
    if (!c.shown) continue;
    EXPECT_EQ(call.title, "Hinweis");
    EXPECT_EQ(call.heading, "");
    EXPECT_EQ(call.unused, c.kind);
    EXPECT_EQ(call.modal, c.modal);
    EXPECT_EQ(render(call.text), "<b>Text</b> hier");
  }
  // The text itself does not take the trace road.
  EXPECT_EQ(talvo_test::readFile("Quilmer.log").find("[f]Text"), std::string::npos);
}

TEST(InformationDialogs, ErrorOnConsoleAndInWindow) {
  // The watcher of activation requests redirects the root's map requests: on
  // an X server of its own, so that no other test's windows wait on it.
  const talvo_test::PrivateDisplay ownDisplay;
  TALVO_REQUIRE_DISPLAY(dpy);
  const std::string longText = repeated("ü", 700);
  const auto child = talvo_test::runInChild([&longText] {
    Widget label = nullptr;
    Widget shell = makeTopLevel(&label);
    talvo_test::pumpUntil(shell, [shell] { return talvo_test::isViewable(shell); }, 10000);
    talvo_test::PointerLock lock;
    talvo_test::ActivationWatcher watcher;
    qmVw_DispError(nullptr, 0, "Titel", "Unterzeile", "Text");
    const int afterConsoleOnly = qmVw_LastInformationWindowCall().calls;
    std::fputs("|", stderr);
    qm_QueueAnswer(-1);
    qmVw_DispError(label, 0, "Ort", "Betreff", longText.c_str());
    const InformationWindowCall& call = qmVw_LastInformationWindowCall();
    int activations = 0;
    for (const auto& request : watcher.requests())
      activations += request.window == XtWindow(shell) ? 1 : 0;
    std::printf("\n@%d|%d|%s|%s|%d|%d|%zu|%d%d\n", afterConsoleOnly, call.calls,
                call.title.c_str(), call.heading.c_str(), call.unused, call.modal,
                render(call.text).size(), watcher.ready() ? 1 : 0, activations);
    std::fflush(nullptr);
    _exit(0);
  });
  ASSERT_TRUE(child.exited);
  // Console: white on red title, bold white on blue subtitle, then the text
  // cut to 1,278 bytes at a whole character.
  const std::string red = "\33[41m\33[37m";
  const std::string blue = "\33[37m\33[44m\33[1m";
  const std::string reset = "\33[39m\33[49m\33[0m";
  std::string expected = red;
  expected += "Titel:\n";
  expected += blue;
  expected += "Unterzeile";
  expected += red;
  expected += "\nText";
  expected += reset;
  expected += "\n|";
  expected += red;
  expected += "Ort:\n";
  expected += blue;
  expected += "Betreff";
  expected += red;
  expected += '\n';
  expected += repeated("ü", 639);
  expected += reset;
  expected += '\n';
  EXPECT_EQ(child.err, expected);
  // Only the call with a widget opens the modal window (kind 1); it gets
  // the whole text, which the window text cuts to 1,279 bytes.
  const std::size_t at = child.out.find('@');
  ASSERT_NE(at, std::string::npos) << child.out;
  // The focus goes back to the label's shell window: one activation request.
  EXPECT_EQ(child.out.substr(at), "@0|1|Ort|Betreff|1|1|1278|11\n");
}

// The error window is titled for the user: a caller's name of a function or
// widget gives "Fehler" (the console keeps the name), a word stays.
TEST(InformationDialogs, ErrorWindowNeverTitledWithACodeName) {
  TALVO_REQUIRE_DISPLAY(dpy);
  Widget label = nullptr;
  Widget shell = makeTopLevel(&label);
  (void)shell;
  const struct {
    const char* given;
    const char* shown;
  } cases[] = {
      {"CBdbnr", "Fehler"},             // capitals before small letters
      {"connect_MySql", "Fehler"},      // underscore
      {"DB2ViewTableRow", "Fehler"},    // digit
      {"AllocMemory", "Fehler"},        // capital after a small letter
      {"SaveDB", "Fehler"},
      {"_AtomField_CR_CB", "Fehler"},
      {"System", "System"},             // a word for the user
      {"Löschen", "Löschen"},
      {"Programmfehler", "Programmfehler"},
      {"DXF", "DXF"},                   // an abbreviation
      {"Datenbank Initialisierung", "Datenbank Initialisierung"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.given);
    qm_QueueAnswer(-1);
    qmVw_DispError(label, 0, c.given, "Betreff", "Text");
    EXPECT_EQ(qmVw_LastInformationWindowCall().title, c.shown);
    EXPECT_EQ(qmVw_LastInformationWindowCall().heading, "Betreff");
  }
  qm_ClearAnswers();
}
