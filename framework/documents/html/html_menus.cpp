// The larger page elements of the HTML writer: the pull-down menu (the
// settings of the script's makeCM object), the language choice, rollover
// choice pictures, the welcome text, the address block, framed pictures and
// pictures given as XPM text, converted once into the local directory.
#include "qm_html.h"

#include "html_state.h"
#include "qm_error.h"
#include "qm_files.h"
#include "qm_images.h"
#include <cctype>
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <fcntl.h>
#include <libintl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <cstring>
#include <string>

#include "../../runtime/text/plain_helpers.h"

using qm_plain::textOf;

namespace {



// Page elements are written here as a run of text fragments through htmlWrite and HPrint. A menu
// needs its steps in order: qmHtm_BeginMenu opens the script and writes the settings, the two add
// functions append items, and qmHtm_EndMenu builds the menu and closes the script. Picture choices
// first register their pictures in a script and then draw them under the same names.
// qmHtm_ShowPicture keeps an XPM and a PNG file per picture and size, and converts again only when
// the text has changed or the PNG is missing.
struct MenuLevelLine {
  // Rows of one level must stay together, because qmHtm_BeginMenu starts a new level object each
  // time this number changes, and a second one would drop the settings of the first.
  int level;
  const char* property;
  const char* value;  // texts quoted, numbers bare
};

// The three levels of the menu, each line in the order written.
const MenuLevelLine kMenuLevelLines[] = {
    {0, "regClass", "\"clT\""},      {0, "overClass", "\"clTover\""}, {0, "borderClass", "\"clB1\""},
    {0, "width", "120"},             {0, "height", "20"},             {0, "borderX", "1"},
    {0, "borderY", "1"},             {0, "rows", "0"},                {0, "align", "\"bottom\""},
    {0, "offsetX", "0"},             {0, "offsetY", "0"},             {0, "arrow", "0"},
    {0, "arrowWidth", "0"},          {0, "arrowHeight", "0"},
    {1, "regClass", "\"clS\""},      {1, "overClass", "\"clSover\""}, {1, "borderClass", "\"clB2\""},
    {1, "width", "120"},             {1, "height", "50"},             {1, "borderX", "1"},
    {1, "borderY", "1"},             {1, "align", "\"bottomright\""}, {1, "rows", "0"},
    {1, "arrow", "0"},               {1, "arrowWidth", "0"},          {1, "arrowHeight", "0"},
    {2, "regClass", "\"clS\" "},     {2, "overClass", "\"clSover\""}, {2, "borderClass", "\"clB2\""},
    {2, "width", "120"},             {2, "height", "40"},             {2, "borderX", "1"},
    {2, "borderY", "1"},             {2, "offsetX", "2"},             {2, "offsetY", "0"},
    {2, "align", "\"bottom\""},      {2, "rows", "0"},                {2, "arrow", "0"},
    {2, "arrowWidth", "0"},          {2, "arrowHeight", "0"},
};

// With the placement center, cm_construct works out the left edge: three bar items of width 120
// with border 1 take 120+121+121=362, so on a page 1000 wide they begin at 319. The wait is in
// milliseconds before open submenus are hidden.
const char* const kMenuProperties[] = {
    "oM.pxBetween=0\n",   "oM.fromTop=0\n",       "oM.fromLeft=10\n",
    "oM.menuPlacement=\"center\"\n", "oM.wait=600\n",
};

// rows=1 sets the top items side by side. The bar spans the page width, and the height menu stands
// for the tallest top item, 20 with the level 0 settings. barBorderX=3 moves the border layer 3 to
// the left and makes it 6 wider than the bar.
const char* const kMenuBarProperties[] = {
    "oM.zIndex=100 \n",    "oM.resizeCheck=1\n",          "oM.zIndex=100\n",
    "oM.onlineRoot=\"\"\n", "oM.offlineRoot=\"\"\n",       "oM.rows=1\n",
    "oM.useBar=1\n",        "oM.barClass=\"clBar\"\n",     "oM.barBorderClass=\"clB1\"\n",
    "oM.barWidth=\"100%\"\n", "oM.barHeight=\"menu\"\n",   "oM.barX=0\n",
    "oM.barY=\"menu\"\n",  "oM.barBorderX=3\n",            "oM.barBorderY=0\n",
};

struct Language {
  const char* code;
  const char* folder;
  const char* word;
  const char* status;
  const char* title;
};

// The German entry must stay first: it is the fallback for an unknown language, and
// qmHtm_ChoiceLanguage recognises German by its address. The codes must differ in their first four
// characters, since languages are also looked up by these.
const Language kLanguages[] = {
    {"de_DE", "lan-de/", "germany", "Wählen Sie die deutschsprachigen Seiten",
     "Wählen Sie Ihre Sprache"},
    {"fr_FR", "lan-fr/", "france", "", ""},
    {"en_EN", "lan-uk/", "uk", "Choose the english sites", "Choose your language please"},
    {"es_ES", "lan-es/", "spain", "", ""},
    {"pl_PL", "lan-pl/", "poland", "", ""},
    {"it_IT", "lan-it/", "italy", "", ""},
};

// The code comes separately because the caller's text may be longer than language.code:
// de_DE.UTF-8 selects the folder lan-de/ but is stored with its ending.
void setNation(const Language& language, const std::string& code) {
  htmlCopyField(USED_NATION, sizeof USED_NATION, language.folder);
  htmlCopyField(talvosys.USED_LANGUAGE, sizeof talvosys.USED_LANGUAGE, code);
}

std::string flagPicture(const Language& language, bool highlighted) {
  return htmlState().pictureDirectory + "/nation/" + language.word +
         (highlighted ? ".gif" : "-passiv.gif");
}

void openScript() {
  htmlWrite("<script language=\"JavaScript\">\n");
  htmlWrite(" <!--\n");
  htmlWrite("var bw=new cm_BrowserCheck()\n");
}

void closeScript() { htmlWrite(" // -->\n </script>\n\n"); }

void writeNoScriptNote(bool german) {
  htmlWrite("<noscript>\n");
  if (german) {
    qmHtm_LeftHeader("Diese Seiten benötigen JavaScript");
    qmHtm_BeginTextInfoBlock();
    qmHtm_Print(htmlTranslated("Stellen Sie sicher, dass Sie Javascript in Ihrem Browser aktiviert haben."));
  } else {
    qmHtm_LeftHeader("This page uses JavaScript");
    qmHtm_BeginTextInfoBlock();
    qmHtm_Print("Make sure that\n<br>JavaScript is enabled\n<br>in your browser.");
  }
  qmHtm_EndTextInfoBlock();
  htmlWrite("</noscript>\n");
}

// The cache key of a picture: letters, digits, ".", "-" and "_" kept, all
// else and a leading "." as "-", then "-width-height".
std::string pictureKey(const std::string& name, int width, int height) {
  std::string key = name;
  for (std::size_t i = 0; i < key.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(key[i]);
    // The name ../a b.png at 32 by 16 gives -.-a-b.png-32-16: the first dot is replaced, the
    // second stays, and slash and blank turn into dashes.
    const bool kept = std::isalnum(c) || c == '-' || c == '_' || (c == '.' && i > 0);
    if (!kept || c >= 0x80) key[i] = '-';
  }
  // With the size in the key, one picture can be kept in several sizes. Names such as a b and a-b
  // still share a key; the comparison of the XPM text then tells them apart.
  return key + "-" + std::to_string(width) + "-" + std::to_string(height);
}

// True when the file holds exactly the text (the text's byte 255 stored as '"').
bool cachedXpmMatches(const std::string& path, const std::string& text) {
  const PlainStream in = qm_OpenStream(path.c_str(), "rb");
  if (!in) return false;
  std::string content;
  char block[8192];
  for (std::size_t n; (n = std::fread(block, 1, sizeof block, in.get())) > 0;)
    content.append(block, n);
  if (content.size() != text.size()) return false;
  // Both sides are brought to byte 255, so it does not matter whether the caller's text uses that
  // byte or a real quote.
  for (char& c : content)
    if (c == '"') c = '\xFF';
  std::string wanted = text;
  for (char& c : wanted)
    if (c == '"') c = '\xFF';
  return content == wanted;
}

// Writes the text with byte 255 as '"'; false when the file cannot be written.
bool writeXpm(const std::string& path, const std::string& text) {
  std::string content = text;
  for (char& c : content)
    if (c == '\xFF') c = '"';
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
  if (fd < 0) return false;
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from done; an error or zero ends it
  // and leaves done short of the size.
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  // close stands first in the condition so that the file is closed even after a short write.
  const bool written = ::close(fd) == 0 && done == content.size();
  ctrace(0, content.substr(0, 1024).c_str());
  return written;
}

bool fileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

// Leaves the script element open for the items. The levels must precede them, because cm_makeMenu
// reads an item's default width, height and classes at the moment it is called.
void qmHtm_BeginMenu() {
  htmlWrite("<script>\n");
  htmlWrite("var oM = new makeCM(\"oM\")\n");
  for (const char* line : kMenuProperties) htmlWrite(line);
  HPrint("oM.fillImg=\"%s\"\n", _AddPICURL("cm_fill.gif"));
  for (const char* line : kMenuBarProperties) htmlWrite(line);
  int level = -1;
  for (const MenuLevelLine& line : kMenuLevelLines) {
    if (line.level != level) {
      level = line.level;
      HPrint("oM.level[%d]=new cm_makeLevel()\n", level);
    }
    HPrint("oM.level[%d].%s=%s\n", line.level, line.property, line.value);
  }
}

// The empty second argument means no parent and puts the item on level 0. The seven empty ones
// after the address are target, width, height, two pictures and two classes; cm_cp replaces empty
// values by defaults, so the width becomes 120. The last one opens the submenu below the item.
void qmHtm_AddMenuBarItem(const char* name, const char* text, const char* address) {
  HPrint("oM.makeMenu('%s','','%s','%s','','','','','','','',\"bottom\")\n", textOf(name).c_str(),
         textOf(text).c_str(), textOf(address).c_str());
}

// The script call takes the item's name before its parent, the other way round from this function.
// The parent must have been added already: cm_makeMenu looks it up at once and puts an item whose
// parent it does not find on level 0.
void qmHtm_AddMenuItem(const char* parent, const char* name, const char* text,
                       const char* address) {
  HPrint("oM.makeMenu('%s','%s','%s','%s','','','')\n", textOf(name).c_str(),
         textOf(parent).c_str(), textOf(text).c_str(), textOf(address).c_str());
}

// construct builds and places the layers from the items known at that point, so an item added
// later would not appear until the next construct. Without a top item it shows a message and
// stops.
void qmHtm_EndMenu() { htmlWrite("oM.construct()\n</script>\n"); }

void qmHtm_ChoiceLanguage(const char* languageText, const char* command) {
  const std::string given = textOf(languageText);
  const Language* prefix = nullptr;
  const Language* exact = nullptr;
  for (const Language& language : kLanguages) {
    // Four characters are enough here: de_DE.UTF-8 matches the German entry as prefix but not as
    // exact. A text shorter than four matches nothing.
    if (prefix == nullptr && given.compare(0, 4, language.code, 4) == 0 && given.size() >= 4)
      prefix = &language;
    if (exact == nullptr && given == language.code) exact = &language;
  }
  // A known language goes on to the command at once. Otherwise German is set and the page stays
  // for 10 seconds before it moves on.
  if (prefix != nullptr) {
    setNation(*prefix, given);
    HPrint("<meta http-equiv=\"Refresh\" content=\"0; URL=%s\">\n", _AddURL2PAGE(command));
  } else {
    setNation(kLanguages[0], "de_DE");
    HPrint("<meta http-equiv=\"Refresh\" content=\"10; URL=%s\">\n", _AddURL2PAGE(command));
  }
  openScript();
  if (exact != nullptr) {
    const int counter = ++htmlState().rolloverCounter;
    _funcrollover(exact->word, static_cast<short>(counter), flagPicture(*exact, false).c_str(),
                  flagPicture(*exact, true).c_str(), exact->status);
  }
  closeScript();
  htmlWrite(htmlTableOpening("#FFFFFF", 10));
  if (exact != nullptr) {
    const bool german = exact == &kLanguages[0];
    htmlWrite(german ? "<tr>" : "</td>");
    qmHtm_BeginTableColumn("", 2);
    qmHtm_BeginShadow();
    setNation(*exact, exact->code);
    _funcDOrollover(exact->word, _AddURL2PAGE(command), flagPicture(*exact, false).c_str(), 100,
                    60, exact->title);
    qmHtm_EndShadow();
    writeNoScriptNote(german);
  }
  htmlWrite("</td></tr></table>");
}

// The list ends at the first entry without a normal picture, and a null list gives an empty table.
// The script with the picture pairs must stand complete before the cells that use it, hence two
// passes.
void qmHtm_ChoiceItems(const HtmlChoiceItem* items, int width, int height) {
  HtmlWriterState& state = htmlState();
  const int remembered = state.rolloverCounter;
  const std::string pictures = state.pictureDirectory;
  openScript();
  for (const HtmlChoiceItem* item = items; item && item->normalPicture; ++item) {
    const int counter = ++state.rolloverCounter;
    const std::string name = "f" + std::to_string(counter);
    _funcrollover(name.c_str(), static_cast<short>(counter),
                  (pictures + "/" + item->normalPicture).c_str(),
                  (pictures + "/" + textOf(item->highlightedPicture)).c_str(), item->status);
  }
  closeScript();
  htmlWrite(htmlTableOpening("#FFFFFF", 10));
  htmlWrite("<tr>");
  // Winding the counter back gives the cells the names used in the script. With a counter of 2 and
  // three items, both passes count f3, f4 and f5, and the next choice goes on from 5.
  state.rolloverCounter = remembered;
  for (const HtmlChoiceItem* item = items; item && item->normalPicture; ++item) {
    qmHtm_BeginTableColumn("", 2);
    qmHtm_BeginShadow();
    const std::string name = "f" + std::to_string(++state.rolloverCounter);
    _funcDOrollover(name.c_str(), _AddURL2PAGE(item->command),
                    (pictures + "/" + item->normalPicture).c_str(), width, height, item->status);
    qmHtm_EndShadow();
    htmlWrite("</td>");
  }
  htmlWrite("</tr></table>");
}

void qmHtm_WelcomePage(const char* title) {
  if (title != nullptr && *title != '\0') qmHtm_Header(3, title);
  const HtmlWriterState& state = htmlState();
  HPrint("<font color=\"%s\">", "#000000");
  if (!state.hostName.empty()) {
    HPrint("Sie werden angemeldet unter dem Namen: %s", state.hostName.c_str());
    htmlWrite("<br>");
  }
  if (!state.ipAddress.empty()) {
    HPrint(htmlTranslated("Sie werden angemeldet unter der IP-Nummer %s."), state.ipAddress.c_str());
    htmlWrite("<br>");
  }
  htmlWrite("</font>");
}

void qmHtm_ShowAdress(const char* company, const char* contact, const char* street,
                      const char* town, const char* email, const char* telephone,
                      const char* telefax, const char* other) {
  const std::string mail = textOf(email);
  const std::string mailLink = "<a href=\"mailto:" + mail + "\"><b>" + mail + "</b></a>";
  const std::pair<const char*, std::string> rows[] = {
      {"Firma", textOf(company)},       {"Ansprechpartner", textOf(contact)},
      {"Straße", textOf(street)},       {"Land, PLZ, Ort", textOf(town)},
      {"Email", mailLink},              {"Telefon", textOf(telephone)},
      {"Telefax", textOf(telefax)},     {"Sonstiges", textOf(other)},
  };
  qmHtm_BeginTextInfoBlock();
  htmlWrite(htmlTableOpening(htmlState().formColour, 6));
  for (const auto& [label, value] : rows) {
    htmlWrite("<tr>");
    qmHtm_TextCell(0, htmlTranslated(label));
    qmHtm_TextCell(1, value.c_str());
    htmlWrite("</tr>");
  }
  htmlWrite("</table>");
  qmHtm_EndTextInfoBlock();
}

// The link around the picture is opened and closed on the same condition, the presence of a large
// picture; BigWindow comes from the shared script file.
void qmHtm_WriteImage(const char* alternative, const char* picture, const char* largePicture,
                      short width, short height) {
  const std::string large = textOf(largePicture);
  if (!large.empty()) HPrint("<a href=\"javascript:BigWindow('%s');\">", large.c_str());
  HPrint("<img SRC=\"%s\" ", textOf(picture).c_str());
  if (alternative != nullptr && *alternative != '\0')
    HPrint("alt=\"%s\" ", htmlConverted(alternative).c_str());
  htmlWrite("hspace=10 vspace=10 border=0 align=top ");
  // A size of 0 leaves the attribute out, and the browser then works with the picture's own size.
  if (width != 0) HPrint("width=%d ", width);
  if (height != 0) HPrint("height=%d ", height);
  htmlWrite(">");
  if (!large.empty()) htmlWrite("</a>");
}

void qmHtm_DisplayImage(const char* title, const char* picture, const char* largePicture,
                        short width, short height, const char* caption) {
  const bool hasTitle = title != nullptr && *title != '\0';
  const bool hasCaption = caption != nullptr && *caption != '\0';
  qmHtm_BeginShadow();
  if (hasTitle) {
    htmlWrite(htmlTableOpening("#DDDDFF", 6));
    htmlWrite("<tr>");
    qmHtm_BeginTableColumn("#EEEEFF", 0);
    HPrint("<font face=\"%s\">", "Arial,Helvetica");
    HPrint("<font color=\"%s\">", "#000000");
    HPrint("<font size=%d>", modul_basisfontsize);
    htmlWrite("<b>");
    qmHtm_Print(title);
    htmlWrite("</b></td>");
    qmHtm_BeginTableColumn("#DDDDFF", 0);
    // The list element only indents what follows; each way out of the function closes it again
    // when there was a title.
    htmlWrite("</td></tr></table><ul>");
  }
  if (HTML_PrintMode) {
    if (hasCaption) {
      htmlWrite(htmlTableOpening("#FCFCFC", 2));
      htmlWrite("<tr>");
      qmHtm_BeginTableColumn("#FCFCFC", 0);
    }
    qmHtm_WriteImage(title, picture, largePicture, width, height);
    if (!hasCaption) {
      if (hasTitle) htmlWrite("</ul>");
      return;
    }
  } else {
    htmlWrite(htmlTableOpening("#FCFCFC", 2));
    htmlWrite("<tr>");
    qmHtm_BeginTableColumn("#FCFCFC", 0);
    if (hasCaption) qmHtm_BeginShadow();
    qmHtm_WriteImage(title, picture, largePicture, width, height);
    if (!hasCaption) {
      htmlWrite("</td></tr></table>");
      if (hasTitle) htmlWrite("</ul>");
      qmHtm_EndShadow();
      return;
    }
    qmHtm_EndShadow();
  }
  // Both modes arrive here only with a caption, and with the picture's cell still open.
  htmlWrite("</td>");
  qmHtm_BeginTableColumn("#FFFFFF", 0);
  HPrint("<font face=\"%s\">", "Arial,Helvetica");
  HPrint("<font color=\"%s\">", "#000000");
  HPrint("<font size=%d>", modul_basisfontsize);
  qmHtm_Print(caption);
  htmlWrite("</font></font></font></td></tr></table>");
  if (hasTitle) htmlWrite("</ul>");
  qmHtm_EndShadow();
}

void qmHtm_ShowPicture(ViewRecord*, const char* name, const char* xpm, int width, int height) {
  const HtmlWriterState& state = htmlState();
  const std::string key = pictureKey(textOf(name), width, height);
  const std::string text = textOf(xpm);
  const std::string xpmPath = state.localDirectory + "/" + key + ".xpm";
  const std::string pngPath = state.localDirectory + "/" + key + ".png";
  // The PNG alone proves nothing about its content, so the stored XPM must also equal the given
  // text.
  if (fileExists(pngPath) && cachedXpmMatches(xpmPath, text)) {
    // The file is written under localDirectory but addressed through urlDirectory, so both must
    // lead to the same place.
    HPrint("<img src=\"%s/%s.png\">", state.urlDirectory.c_str(), key.c_str());
    return;
  }
  if (!writeXpm(xpmPath, text)) {
    qm_Error(0, "", "vrn4html", "qmHtm_ShowPicture", 1663);
  } else {
    // The old PNG goes first, so that a PNG found after the conversion must be a new one.
    ctrace(0, _gtprintf("rm -f %s", pngPath.c_str()));
    ::unlink(pngPath.c_str());
    if (qm_ScaleXpmFile2NewPng(xpmPath.c_str(), pngPath.c_str(), width, height) == 1 &&
        fileExists(pngPath)) {
      HPrint("<img src=\"%s/%s.png\">", state.urlDirectory.c_str(), key.c_str());
      return;
    }
  }
  qmHtm_Header(3, _gtprintf("%s\n%s", htmlTranslated("Fehler"),
                            _gtprintf(htmlTranslated("Sehen Sie sich die Datei %s an."),
                                      "'Talvo.log'")));
}
