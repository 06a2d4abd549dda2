// Compound strings of information texts and the framework's information
// and error dialogs. Without a display (start mode 3, or before the top
// level exists) the dialogs write to the trace instead.
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_frame_widgets.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_windows.h"

#include <Xm/Xm.h>

#include <clocale>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <libintl.h>
#include <string>

namespace {

constexpr std::size_t kInformationBufferBytes = 1279;
constexpr std::size_t kErrorPartBytes = 1278;
constexpr long kInformationLineLength = 80;

constexpr char kErrorTitle[] = "Fehler";

const char kWhiteOnRed[] = "\33[41m\33[37m";
const char kBoldWhiteOnBlue[] = "\33[37m\33[44m\33[1m";
const char kResetAttributes[] = "\33[39m\33[49m\33[0m";

const char* dialogText(const char* text) {
  if (text == nullptr || *text == '\0') return "";
  return dcgettext("quilmer", text, LC_MESSAGES);
}

// At most `limit` bytes of the text, ending after a whole UTF-8 character.
std::string cutToWholeCharacters(const char* text, std::size_t limit) {
  if (text == nullptr) return {};
  return std::string(text, utf8CutLength(text, std::strlen(text), limit));
}

bool windowsAvailable() { return modul_init_mode != 3 && qmWidget_TopLevel != nullptr; }

// Appends the text as it stands (line feeds become line breaks) in the font
// of `tag`.
void appendCompound(XmString* list, const std::string& text, const char* tag) {
  XmString segment = XmStringCreateLtoR(const_cast<char*>(text.c_str()), const_cast<char*>(tag));
  if (segment == nullptr) return;
  *list = *list == nullptr ? segment : XmStringConcatAndFree(*list, segment);
}

std::string tabsAsBlanks(const char* text) {
  std::string result;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\t') {
      result += "    ";
    } else {
      result += *p;
    }
  }
  return result;
}

// The text of an X server hint: its heading in bold, then the lines.
int showServerHint(Widget widget, const char* const* lines, std::size_t count) {
  std::string text = "[f]";
  text += dialogText("XServer Hinweis:");
  text += "[n]\n\n";
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) text += '\n';
    text += dialogText(lines[i]);
  }
  return qm_DisplayStringInformation(widget, dialogText("XServer Hinweis"), "", text.c_str(),
                                     4, 1);
}

const char* const kBackingStoreLines[] = {
    "Der verwendete XServer hat die Option 'BackingStore' aktiviert.",
    "Dieses Programm organisiert jede Fläche der Zeichnung, auf der ein anderes Fenster "
    "gelegen hat, eigenständig.",
    "",
    "Entfernen Sie als Anwender 'root' die Zeile:",
    "Option 'Backingstore on' aus der 'Section Device' der Datei '/etc/X11/XF86Config'.",
    "",
    "Damit wird bei dem nächsten Start des XServers diese Option deaktiviert und diese "
    "Meldung wird nicht wieder angezeigt.",
    "",
};

const char* const kDirectRenderingLines[] = {
    "Der verwendete XServer verwendet keine Hardwarebeschleunigung.",
    "Dieses Programm wird daher die Darstellung zu langsam aufbauen. Sie können nicht "
    "effektiv arbeiten.",
    "",
    "Um schnell und sinnvoll mit diesem Programm arbeiten zu können, empfehlen wir den "
    "Einsatz einer hardwarebeschleunigten 3D-Graphikkarte.",
    "Sofern Sie eine solche Graphikkarte in Ihrem Rechner verwenden, prüfen Sie, ob diese "
    "Graphikkarte auch korrekt vom XServer angesprochen werden kann.",
    "Oft fehlen die richtigen Treiber, um solche Karten korrekt benutzen zu können.",
    "",
};

}  // namespace

void qm_XmString(XmString* list, const char* text, const char* tag) {
  if (list == nullptr || text == nullptr) return;
  appendCompound(list, tabsAsBlanks(qm_ParseString(kInformationLineLength, text)), tag);
}

void qm_XmStringNL(XmString* list) {
  if (list == nullptr) return;
  appendCompound(list, "\n", qm_GetNormalFont());
}

char* qm_CvtXmStringToString(XmString string) {
  std::string first;
  XmStringContext context = nullptr;
  if (string != nullptr && XmStringInitContext(&context, string)) {
    char* text = nullptr;
    XmStringCharSet tag = nullptr;
    XmStringDirection direction;
    Boolean separator = False;
    if (XmStringGetNextSegment(context, &text, &tag, &direction, &separator)) {
      if (text != nullptr) first = text;
      XtFree(text);
      XtFree(tag);
    }
    XmStringFreeContext(context);
  }
  return qm_StrAlloc("qm_CvtXmStringToString", first.c_str());
}

// Characters of one font are gathered into one segment; the result is the
// same text in the same fonts as appending each character on its own.
int qm_DisplayStringInformation(Widget widget, const char* title, const char* subtitle,
                                const char* text, int kind, int flag) {
  const std::string buffer = cutToWholeCharacters(text, kInformationBufferBytes);
  XmString compound = nullptr;
  const char* font = qm_GetNormalFont();
  std::string run;
  const auto flushRun = [&] {
    if (run.empty()) return;
    appendCompound(&compound, run, font);
    run.clear();
  };
  long counter = 0;
  std::size_t i = 0;
  while (i < buffer.size()) {
    if (buffer.compare(i, 3, "[f]") == 0 || buffer.compare(i, 3, "[n]") == 0) {
      flushRun();
      font = buffer[i + 1] == 'f' ? qm_GetBoldFont() : qm_GetNormalFont();
      i += 3;
      continue;
    }
    const char c = buffer[i];
    if (c == '\n' || c == '\r' || (c == ' ' && counter > kInformationLineLength)) {
      flushRun();
      qm_XmStringNL(&compound);
      counter = 0;
      ++i;
      continue;
    }
    std::size_t length = 1;
    while (i + length < buffer.size() && isUtf8Continuation(buffer[i + length])) ++length;
    if (c == '\t') {
      run += "    ";
    } else {
      run.append(buffer, i, length);
    }
    ++counter;
    i += length;
  }
  flushRun();
  if (compound == nullptr) appendCompound(&compound, "", qm_GetNormalFont());
  if (compound == nullptr) return 0;

  const int result = qmVw_DisplayXmStringInformation(widget, qm_field::orEmpty(title),
                                                     qm_field::orEmpty(subtitle),
                                                     compound, kind, flag);
  XmStringFree(compound);
  return result;
}

int qm_DisplayInformation(Widget, const char* title, const char* text, int kind) {
  if (kind != 1 && kind != 4) return 0;
  if (!windowsAvailable()) {
    ctrace(kind == 4 ? 0 : 1, qm_field::orEmpty(text));
    return 0;
  }
  return qm_DisplayStringInformation(qmWidget_TopLevel, title, "", text, kind,
                                     kind == 1 ? 1 : 0);
}

namespace {

bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isAsciiLower(char c) { return c >= 'a' && c <= 'z'; }

// True when the text is the name of a function or widget ("CBdbnr",
// "connect_MySql", "DB2ViewTableRow", "AllocMemory"), not a word for the
// user ("System", "Löschen", "DXF", "Datenbank Initialisierung"): one
// ASCII word with an underscore or a digit, or with a capital letter after
// a small one, or with a small letter after two capitals.
bool isCodeName(const std::string& text) {
  if (text.empty()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (!isAsciiUpper(c) && !isAsciiLower(c) && !(c >= '0' && c <= '9') && c != '_')
      return false;
  }
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '_' || (c >= '0' && c <= '9')) return true;
    if (i > 0 && isAsciiUpper(c) && isAsciiLower(text[i - 1])) return true;
    if (i > 1 && isAsciiLower(c) && isAsciiUpper(text[i - 1]) && isAsciiUpper(text[i - 2]))
      return true;
  }
  return false;
}

}  // namespace

void qmVw_DispError(Widget widget, int, const char* title, const char* subtitle,
                    const char* text) {
  const std::string shortTitle = cutToWholeCharacters(title, kErrorPartBytes);
  const std::string shortSubtitle = cutToWholeCharacters(subtitle, kErrorPartBytes);
  const std::string shortText = cutToWholeCharacters(text, kErrorPartBytes);
  if (!windowsAvailable()) {
    std::string line = shortTitle;
    line += ",\n";
    line += shortSubtitle;
    line += ",\n";
    line += shortText;
    ctrace(2, line.c_str());
    return;
  }
  std::fprintf(stderr, "%s%s:\n%s%s%s\n%s%s\n", kWhiteOnRed, shortTitle.c_str(),
               kBoldWhiteOnBlue, shortSubtitle.c_str(), kWhiteOnRed, shortText.c_str(),
               kResetAttributes);
  if (widget == nullptr) return;
  // The console keeps the caller's name; the window's title is for the user.
  const char* shownTitle = isCodeName(shortTitle) ? qm_LangTrans(kErrorTitle) : title;
  const Window active = qmVw_WorkingWindow();
  qm_DisplayStringInformation(qmWidget_TopLevel, shownTitle, subtitle, text, 1, 1);
  // The focus goes to the widget's shell; an error given the top level (the
  // database's) returns it to the window that was active, the form whose
  // work failed.
  Widget shell = qm_GetShell(widget);
  const Window target = shell == qmWidget_TopLevel && active != None ? active
                        : shell != nullptr && XtIsRealized(shell)   ? XtWindow(shell)
                                                                    : None;
  if (target != None) qm_SetFocus2Window(target);
}

int _ShowBackingstoreMessage(Widget widget) {
  return showServerHint(widget, kBackingStoreLines, std::size(kBackingStoreLines));
}

int _ShowDirectRenderingMessage(Widget widget) {
  return showServerHint(widget, kDirectRenderingLines, std::size(kDirectRenderingLines));
}
