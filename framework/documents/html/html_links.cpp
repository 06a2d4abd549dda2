// Addresses and links of the HTML writer: page addresses for a web client
// ("host:port/?cmd:...,l:...") or for static pages ("site/lan-xx/page.html"),
// picture addresses, text, picture and button links, the print-layout
// switch, rollover pictures, and the decoding of form-encoded values.
#include "qm_html.h"

#include "html_state.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_translate.h"

#include <libintl.h>

#include <clocale>
#include <cstring>
#include <string>

#include "../../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {


// Passes the finished text to qm_StrAlloc under the name of the calling builder and returns that
// pointer, because the builders' own strings end with the call.
char* ringCopy(const char* tag, const std::string& text) { return qm_StrAlloc(tag, text.c_str()); }

// The length is bounded by the array size, so a field filled to its last byte without a terminator
// is not read past its end. The nation code is read in the same way.
std::string language() {
  return std::string(talvosys.USED_LANGUAGE,
                     strnlen(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE));
}

std::string nation() { return std::string(USED_NATION, strnlen(USED_NATION, sizeof USED_NATION)); }

// With no host set the address begins with the colon, for example ":80"; otherwise it reads
// "host:80".
std::string remoteProgram() {
  const HtmlWriterState& state = htmlState();
  if (state.linkHost.empty()) return ":" + state.linkPort;
  return state.linkHost + ":" + state.linkPort;
}

std::string remoteSite(const std::string& command) {
  // A host of "." stands for pages lying beside the current one: the command "start" becomes
  // "./start.html", with neither port nor language.
  if (htmlState().linkHost == ".") return "./" + command + ".html";
  // With host "host", port "80" and language "en", the command "start" gives
  // "host:80/?cmd:start,l:en". An empty command leaves only the language: "host:80/?l:en".
  if (!command.empty()) return remoteProgram() + "/?cmd:" + command + ",l:" + language();
  return remoteProgram() + "/?l:" + language();
}

// No slash is put between folder and command, so a folder must bring its own: "de/" and "start"
// give "site/de/start.html". Without a site the folder is dropped and "start.html" remains. An
// empty command yields the site alone, or nothing if that is empty too.
std::string fixedPage(const std::string& command, const std::string& folder) {
  const std::string& site = htmlState().site;
  if (!site.empty()) return command.empty() ? site : site + "/" + folder + command + ".html";
  return command.empty() ? std::string() : command + ".html";
}

// The single place where webMode decides between a client request and a static page.
std::string pageAddress(const std::string& command) {
  return htmlState().webMode ? remoteSite(command) : fixedPage(command, nation());
}

// One picture cell and one text cell of a pictured link line.
void appendPicturedCells(std::string& out, const char* picture, const char* title,
                         const char* text, short width, short height, const char* address) {
  // Picture and text are separate links in neighbouring cells, so the same address is written
  // twice.
  const std::string href = textOf(address);
  out += "<td><a href=\"" + href + "\" CLASS=\"nvlink\"><img SRC=\"";
  // The directory is added here, so callers pass a bare file name.
  out += _AddPICURL(picture);
  out += "\" TITLE=\"" + htmlConverted(textOf(title)) + "\" HSPACE=6 BORDER=0";
  // When the sum is zero both attributes are omitted and the browser uses the picture's own size;
  // 20 and 16 add up to 36 and are written.
  if (static_cast<short>(width + height) != 0)
    out += " width=" + std::to_string(width) + " height=" + std::to_string(height);
  out += "></a></td>";
  out += "<td><a href=\"" + href + "\" CLASS=\"nvlink\">" + htmlConverted(textOf(text)) +
         "</a></td>";
}

// Wraps the button in a small form of its own. The click calls the script function named by the
// first argument with the address in single quotes, so the page has to define that function.
void writeButton(const char* function, const char* label, const char* address,
                 const char* buttonColour, const char* textColour) {
  htmlWrite("<form name=\"buttonclick\">\n");
  HPrint("<font color=\"%s\">", textOf(textColour).c_str());
  HPrint("<input type=button value=\"%s\" BGCOLOR=\"%s\" onClick=\"%s('%s')\" class=\"button\">",
         textOf(label).c_str(), textOf(buttonColour).c_str(), function, textOf(address).c_str());
  htmlWrite("</font></form>");
}

// Removes every occurrence of `part` from the field, in place.
void removeAll(char* field, const std::string& part) {
  // Works on a copy and writes it back; since text is only removed, the result fits wherever the
  // original did.
  std::string text(field);
  // The search resumes at the point of removal, not after it, so directly adjacent repeats such as
  // ",pp:0,pp:0" are both taken out.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  std::strcpy(field, text.c_str());
}

// Returns 0 to 15 for a digit in either case and -1 for other characters; html_2ascii relies on
// the -1 to recognise incomplete codes.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// --- Address builders ------------------------------------------------------------------

char* _Get_RemotePORTPROGRAMM() { return ringCopy("_Get_RemotePORTPROGRAMM", remoteProgram()); }

// Builds the client form of the address whatever webMode says.
char* _Add_RemotePORTSITE(const char* command) {
  return ringCopy("_Add_RemotePORTSITE", remoteSite(textOf(command)));
}

// Follows webMode, unlike the fixed variants below and the remote one above, so the same command
// can give either form.
char* _AddURL2PAGE(const char* command) {
  return ringCopy("_AddURL2PAGE", pageAddress(textOf(command)));
}

// Gives the static address inside the nation folder even in web mode.
char* _AddURL2PAGE_FIXED(const char* command) {
  return ringCopy("_AddURL2PAGE_FIXED", fixedPage(textOf(command), nation()));
}

// Passing an empty folder places the page directly below the site, as in "site/start.html".
char* _AddURL2PAGE_FIXED_NOLANGUAGEPAGES(const char* command) {
  return ringCopy("_AddURL2PAGE_FIXED_NOLANGUAGEPAGES", fixedPage(textOf(command), ""));
}

// The nation is joined to the path without a slash, and it is left out altogether when no site is
// set.
char* _AddNationURL(const char* path) {
  const std::string& site = htmlState().site;
  return ringCopy("_AddNationURL", site.empty() ? textOf(path) : site + "/" + nation() + textOf(path));
}

char* _AddURL(const char* path) {
  const std::string& site = htmlState().site;
  return ringCopy("_AddURL", site.empty() ? textOf(path) : site + "/" + textOf(path));
}

// With no picture directory the bare name is returned, avoiding a leading slash.
char* _AddPICURL(const char* fileName) {
  const std::string& pictures = htmlState().pictureDirectory;
  const std::string name = textOf(fileName);
  return ringCopy("_AddPICURL", pictures.empty() ? name : pictures + "/" + name);
}

// --- Link writers ----------------------------------------------------------------------

char* qmHtm_GetLinkLine(const char* text, const char* address) {
  return ringCopy("qmHtm_GetLinkLine", "<a href=\"" + textOf(address) + "\" CLASS=\"nvlink\">" +
                                           htmlConverted(textOf(text)) + "</a>");
}

void qmHtm_SetLink(const char* text, const char* address, const char* title) {
  HPrint("<a href=\"%s\" CLASS=\"nvlink\">\n", textOf(address).c_str());
  const std::string convertedTitle = htmlConverted(textOf(title));
  HPrint("<img SRC=\"%s/link.gif\" TITLE=\"%s\" BORDER=0><b>%s</b>\n",
         htmlState().pictureDirectory.c_str(), convertedTitle.c_str(),
         htmlConverted(textOf(text)).c_str());
  htmlWrite("</a>\n<br>\n");
}

// Returns the markup instead of writing it, so the caller decides where the one-row table goes.
char* qmHtm_GetPicturedLinkLine(const char* picture, const char* title, const char* text,
                                short width, short height, const char* address) {
  std::string out = "<table CELLPADDING=2 CELLSPACING=0><tr>";
  appendPicturedCells(out, picture, title, text, width, height, address);
  out += "</tr></table>";
  return ringCopy("qmHtm_GetPicturedLinkLine", out);
}

// Both pairs share one row, giving four cells side by side and not two lines.
char* qmHtm_Get2PicturedLinkLines(const char* picture, const char* title, const char* text,
                                  short width, short height, const char* address,
                                  const char* picture2, const char* title2, const char* text2,
                                  short width2, short height2, const char* address2) {
  std::string out = "<table CELLPADDING=2 CELLSPACING=0><tr>";
  appendPicturedCells(out, picture, title, text, width, height, address);
  appendPicturedCells(out, picture2, title2, text2, width2, height2, address2);
  out += "</tr></table>";
  return ringCopy("qmHtm_Get2PicturedLinkLines", out);
}

// Differs from the next function only in the script function that the click calls.
void qmHtm_ButtonHref(const char* label, const char* address, const char* buttonColour,
                      const char* textColour) {
  writeButton("verweis", label, address, buttonColour, textColour);
}

void qmHtm_ButtonHref_neueseite(const char* label, const char* address, const char* buttonColour,
                                const char* textColour) {
  writeButton("verweis_neueseite", label, address, buttonColour, textColour);
}

void qmHtm_LinkPage4PrintLayout(unsigned char layout) {
  // Any earlier layout switch is removed first so that the link ends up with exactly the one
  // appended below. This edits the shared HTML_LastPORTCall itself, which stays without a switch
  // afterwards.
  removeAll(HTML_LastPORTCall, ",pp:0");
  removeAll(HTML_LastPORTCall, ",pp:1");
  const char* picture = layout == 1 ? "frameprint.jpg" : "thumbnail.jpg";
  // The null pointer ends the variable argument list of _gtconcat and must stay last. dcgettext
  // returns the German text itself when the catalogue has no translation.
  const char* title =
      layout == 1
          ? _gtconcat(dcgettext("quilmer", "Stellt die gesamte Seite in einfacher Form dar.",
                                LC_MESSAGES),
                      dcgettext("quilmer", "Schnellerer Bildaufbau, besserer Ausdruck", LC_MESSAGES),
                      nullptr)
          : _gtconcat(dcgettext("quilmer",
                                "Stellt die gesamte Seite mit allen Rahmen und Menüs dar.",
                                LC_MESSAGES),
                      dcgettext("quilmer", "Hohe Anforderung an Rechner und Browser", LC_MESSAGES),
                      nullptr);
  // Every layout other than 1 is written as 0. With a last call of "host:80/?cmd:start,pp:0" and
  // layout 1, the link becomes "host:80/?cmd:start,pp:1".
  HPrint("<a href=\"%s,%s:%d\" CLASS=\"nvlink\">", HTML_LastPORTCall, "pp", layout == 1 ? 1 : 0);
  HPrint("<img SRC=\"%s/%s\" BORDER=0 TITLE=\"%s\">", htmlState().pictureDirectory.c_str(),
         picture, title);
  htmlWrite("</a>");
}

void qmHtm_SetPrintWindowLink(const char* text) {
  // The alignment is noted in the shared state along with the opened div, and qmHtm_EndAlign,
  // which takes no argument, is called once the link is complete.
  htmlState().alignment = 2;
  htmlWrite("<div align=right>");
  htmlWrite("<a href=\"javascript:PrintWindow();\" CLASS=\"nvlink\">");
  HPrint("<img SRC=\"%s/frameprint.jpg\" BORDER=0>\n", htmlState().pictureDirectory.c_str());
  HPrint("<font face=\"%s\">", "Arial,Helvetica");
  HPrint("<font color=\"%s\">", "#000000");
  HPrint("<font size=%d>", modul_basisfontsize);
  HPrint("%s", textOf(text).c_str());
  htmlWrite("</font></font></font></a>");
  qmHtm_EndAlign();
}

// Writes a pair of script functions without script tags, so the call belongs inside a script
// block. The name becomes part of both function names and must suit an identifier. The index
// counts the page's pictures from 0 in document order, so a picture inserted earlier on the page
// shifts it.
void _funcrollover(const char* name, short index, const char* normalPicture,
                   const char* highlightedPicture, const char* status) {
  const std::string n = textOf(name);
  HPrint("\t\tfunction rollover_%s()\n", n.c_str());
  htmlWrite("\t\t{\n");
  HPrint("\t\t\tvar p = %d;\n", index);
  HPrint("\t\t\timage=new Image();image.src=\"%s\";\n", textOf(highlightedPicture).c_str());
  htmlWrite("\t\t\twindow.document.images[p].src=image.src;\n");
  HPrint("\t\t\twindow.status = \"%s\"\n", textOf(status).c_str());
  htmlWrite("\t\t}\n");
  // The counterpart restores the normal picture at the same index and clears the status text.
  HPrint("\t\tfunction rollout_%s()\n", n.c_str());
  htmlWrite("\t\t{\n");
  HPrint("\t\t\tvar p = %d;\n", index);
  HPrint("\t\t\timage=new Image();image.src=\"%s\";\n", textOf(normalPicture).c_str());
  htmlWrite("\t\t\twindow.document.images[p].src=image.src;\n");
  htmlWrite("\t\t\twindow.status = \"\"\n");
  htmlWrite("\t\t}\n");
}

// Needs the same name that was given to _funcrollover, since the mouse events call the two
// functions by it.
void _funcDOrollover(const char* name, const char* address, const char* picture, int width,
                     int height, const char* title) {
  const std::string n = textOf(name);
  htmlWrite("<center>");
  HPrint("<a href=\"%s\" onMouseOver=\"rollover_%s()\" onMouseOut=\"rollout_%s()\">",
         textOf(address).c_str(), n.c_str(), n.c_str());
  const std::string convertedTitle = htmlConverted(textOf(title));
  // Size attributes appear only for a positive sum. Height is written before width, the reverse of
  // the parameter order.
  if (width + height > 0)
    HPrint("<img SRC=\"%s\" TITLE=\"%s\" border=0 height=%d width=%d>", textOf(picture).c_str(),
           convertedTitle.c_str(), height, width);
  else
    HPrint("<img SRC=\"%s\" TITLE=\"%s\" border=0>", textOf(picture).c_str(),
           convertedTitle.c_str());
  htmlWrite("</a></center>\n");
}

// Turns form encoding back into text: "a+b%41" becomes "a bA", because the digits 4 and 1 give 4 *
// 16 + 1 = 65, the code of A.
char* html_2ascii(const char* text) {
  const std::string in = textOf(text);
  std::string out;
  out.reserve(in.size());
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] == '+') {
      out += ' ';
    } else if (in[i] == '%' && i + 2 < in.size() && hexValue(in[i + 1]) >= 0 &&
               hexValue(in[i + 2]) >= 0) {
      // Each code yields one raw byte with no character set conversion; E4 gives 14 * 16 + 4 =
      // 228.
      out += static_cast<char>(hexValue(in[i + 1]) * 16 + hexValue(in[i + 2]));
      // Skips the two digits, while the loop's own step moves past the percent sign.
      i += 2;
    } else {
      // A percent sign without two hex digits after it, as in "5%" or "%4", is kept as it stands.
      out += in[i];
    }
  }
  return ringCopy("html_2ascii", out);
}
