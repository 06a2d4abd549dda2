// The settings file "system.ini": one table row per value line (key,
// written format, conversion, target field, default, comment block), walked
// by the reset, the positional reader and the writer.
#include "qm_settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "qm_dates.h"
#include "qm_display_records.h"
#include "qm_drawing_folders.h"
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_kernel_arrays.h"
#include "qm_linetypes.h"
#include "qm_numbers.h"
#include "qm_parameters.h"
#include "qm_probes.h"
#include "qm_services.h"
#include "qm_startup.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_window_records.h"
#include "qm_translate.h"

#include "../text/plain_helpers.h"


// Loads, resets and writes the program's settings from one ordered table of rows. A load first
// puts the defaults into the live records, then opens the file, compares its version and assigns
// the value lines to the rows purely by position; afterwards pixels and other derived values are
// worked out, and a missing or rejected file is written anew. Rows describe their field by block,
// offset and storage type, so the same table serves reading, resetting and writing. The order of
// the rows is the file format: moving, adding or removing one shifts every value behind it.
char sounds[8][1280] = {};
// The two helper line colours have no member in a record; their rows write here through
// Block::Global and cut the name to the 256 bytes.
char HL_HellerHintergrund[256] = {};
char HL_DunklerHintergrund[256] = {};
// Filled by the row VorschauEchtbildGrenze, whose default is 20000.
std::int32_t cdm_dispborder = 0;

namespace {

constexpr char kSourceFile[] = "settings_file.cpp";
constexpr char kOutOfRange[] = "liegt außerhalb des Wertebereichs.";
constexpr char kSettingsRead[] = "Die Initialisierung ist abgeschlossen.";
constexpr char kNotARegularFile[] = "ist keine gewöhnliche Datei; es gelten die Voreinstellungen.";
constexpr char kSettingsWritten[] = "Die Initialisierung ist geschrieben.";
constexpr char kColoursDefined[] = "Definition der Farben.";
// A format text: the first %s takes the file name and the second the folder, so a changed wording
// must keep both and their order.
constexpr char kSettingsReplaced[] = "Änderung %s im Verzeichnis %s.";

// --- The table ----------------------------------------------------------------

// How a value text becomes the field's value.
enum class Kind : std::uint8_t {
  Text,       // copied, cut to the field
  Int,        // strtol, base 10, stored into the field's width
  Real,       // strtod
  RealTrunc,  // strtod, fraction cut towards zero
  RealRound,  // strtod, rounded half away from zero
  Degrees,    // strtod of degrees, stored in radians
  Flag,       // strtol == -1
  FlagReal,   // strtod == -1
  Ignored,    // read and ignored; written from the target (or empty)
};

// The representation of the field in memory. Kind says how the text is converted, Store how wide
// the result is; range check, store and load all go by it.
enum class Store : std::uint8_t { Unset, Text, I8, U8, I16, I32, F32 };

// The object a target's offset counts from. fieldAddress needs a case for each value.
enum class Block : std::uint8_t { Unset, System, Drawing, Text, Hatch, LineType, Global };

// Extra steps after a value is stored.
enum class Post : std::uint8_t { Unset, LinesPerEvent, Language, HatchOffset, FontSize };

// Describes where a field lies without holding a pointer to it, except for Block::Global. The
// table can therefore be built before the text, hatch and line type blocks are allocated, and
// stays right if they are allocated again.
struct Target {
  Block block = Block::Unset;
  std::size_t offset = 0;  // within the block (within line type `index`)
  // The capacity of a text field. Numeric stores take their width from `store` instead.
  std::size_t size = 0;
  Store store = Store::Unset;
  int index = 0;            // line type
  void* address = nullptr;  // Block::Global
};

// Derives the storage type from the member's declared type. Arrays count as text, and a type that
// is not named here ends up as I32, so a member of a new type needs a branch of its own.
template <typename T>
constexpr Store storeOf() {
  if constexpr (std::is_array_v<T>) return Store::Text;
  else if constexpr (std::is_same_v<T, float>) return Store::F32;
  else if constexpr (std::is_same_v<T, std::int8_t>) return Store::I8;
  else if constexpr (std::is_same_v<T, std::uint8_t>) return Store::U8;
  else if constexpr (std::is_same_v<T, std::int16_t>) return Store::I16;
  else return Store::I32;
}

// Offset, size and storage type come from the member itself, so a changed member type carries
// through to the rows without editing them.
#define SYS(f) Target{Block::System, offsetof(SystemRecord, f), sizeof(SystemRecord::f), storeOf<decltype(SystemRecord::f)>()}
#define DRW(f) Target{Block::Drawing, offsetof(DrawingParameters, f), sizeof(DrawingParameters::f), storeOf<decltype(DrawingParameters::f)>()}
// The offset counts within TextParameters; the block's pointer is looked up only when the field is
// accessed.
#define TXT(f) Target{Block::Text, offsetof(TextParameters, f), sizeof(TextParameters::f), storeOf<decltype(TextParameters::f)>()}
#define HAT(f) Target{Block::Hatch, offsetof(HatchParameters, f), sizeof(HatchParameters::f), storeOf<decltype(HatchParameters::f)>()}

// For variables outside the records. The address is stored in the row, so the variable has to live
// as long as the program.
Target global(void* address, std::size_t size, Store store) {
  return Target{Block::Global, 0, size, store, 0, address};
}

// For elements of arrays inside the drawing parameters, where the caller adds up the offset. Size
// and storage type are given by hand here and must agree with the member.
Target drawingAt(std::size_t offset, std::size_t size, Store store) {
  return Target{Block::Drawing, offset, size, store};
}

// The offset is within one line type; fieldAddress adds the entry by `index`.
Target lineTypeField(int index, std::size_t offset, std::size_t size, Store store) {
  return Target{Block::LineType, offset, size, store, index};
}

// One value line of the file. The key is an owned string because many keys are put together in
// loops, while format, default and comment are plain pointers and need text that lives as long as
// the program. The key is used for writing and for messages only; reading does not compare it.
struct Row {
  std::string key;
  const char* format;  // "%s", "%d", "%ld", "%f", "%4.0f", ...; "flag": -1 or 0
  Kind kind;
  Target target;
  // Goes through the same conversion as a value from the file, so it is written as it would stand
  // there: "45" for an angle in degrees, "-1" for a set flag.
  const char* fallback;  // default as a value text; null: the reset leaves it
  const char* comment;   // block comment, lines joined by "\n"; null: same block as the row before
  Post post = Post::Unset;
  const char* separator = " ";  // between the key and "="
  Target source = {};           // written from here instead of the target
};

// Leaves post, separator and source at their defaults; withPost and withSeparator change the first
// two on the finished row.
Row row(std::string key, const char* format, Kind kind, Target target,
        const char* fallback, const char* comment) {
  return Row{std::move(key), format, kind, target, fallback, comment};
}

// A flag is -1 or 0 in the file but 1 or 0 in memory. Only -1 counts as set, so a file value of 1
// reads as off.
Row flagRow(std::string key, Target target, bool fallback, const char* comment) {
  return row(std::move(key), "flag", Kind::Flag, target, fallback ? "-1" : "0", comment);
}

// With a null default the reset leaves the field as it is.
Row textRow(std::string key, Target target, const char* fallback, const char* comment) {
  return row(std::move(key), "%s", Kind::Text, target, fallback, comment);
}

// Takes the row by value and hands back the changed copy, so it can be wrapped around row() inside
// a table initializer.
Row withPost(Row r, Post post) {
  r.post = post;
  return r;
}

// The separator changes only the look of the line; the reader searches for "=" and trims the
// blanks after it.
Row withSeparator(Row r, const char* separator) {
  r.separator = separator;
  return r;
}

// The patterns are kept as text, slashes included, just as they stand in the file.
struct LineTypeDefault {
  const char* name;
  const char* pattern32;
  const char* pattern16;
};

// The index is the line type number, 0 to 16. Between the slashes stand 32 characters in the long
// form and 16 in the short one, a star for a drawn part and a blank for a gap; number 0 has
// nothing between them.
constexpr LineTypeDefault kLineTypeDefaults[17] = {
    {"NULL", "//", "//"},
    {"Durchgezogen", "/********************************/", "/****************/"},
    {"Lang_Lang", "/************************        /", "/************    /"},
    {"Lang_Kurz", "/****************                /", "/********        /"},
    {"Kurz_Kurz", "/********        ********        /", "/********        /"},
    {"Kurz_Punkt", "/******  ******  ******  ******  /", "/**************  /"},
    {"Gestrichelt_Lang", "/**  **  **  **  **  **  **  **  /", "/**  **  **  **  /"},
    {"Gestrichelt_Kurz", "/***     ***     ***     ***     /", "/***     ***     /"},
    {"Gestrichelt_Punkt", "/**      **      **      **      /", "/**      **      /"},
    {"Punktiert_Lang", "/*       *       *       *       /", "/*       *       /"},
    {"Punktiert_Kurz", "/*   *   *   *   *   *   *   *   /", "/*   *   *   *   /"},
    {"Strichpunkt", "/**********************    **    /", "/**********  **  /"},
    {"Lang_Punkt", "/****************       **       /", "/*******   ***   /"},
    {"Strichpunkt_Kurz", "/*******    *    *******    *    /", "/*******    *    /"},
    {"Strich_Punkt_Punkt", "/****************    **    **    /", "/******  **  **  /"},
    {"Lang_Lang_Punkt", "/*********    *********    **    /", "/****  ****  **  /"},
    {"Wall_Axial", "/****    ****    ****    ****    /", "/****    ****    /"},
};

// The number is text because it passes through the same conversion as a value from the file.
struct DxfPenDefault {
  const char* number;
  const char* color;
};

// The index is the DXF pen, and the number is the pen it is mapped to: pen 1 gets number 5 and
// red. Pens 0 and 7 share number 1 and black.
constexpr DxfPenDefault kDxfPenDefaults[8] = {
    {"1", "black"}, {"5", "red"},  {"4", "lightyellow"}, {"3", "green"},
    {"2", "cyan"},  {"7", "blue"}, {"6", "magenta"},     {"1", "black"},
};

// Runs in step with kPenKeys: entry n of both belongs to pen n.
constexpr const char* kPenDefaults[8] = {"white", "black", "cyan", "green",
                                         "lightyellow", "red", "magenta", "blue"};
// Blanks and brackets in a key do no harm, but an "=" would, because the reader takes all that
// follows the first one as the value.
constexpr const char* kPenKeys[8] = {"PEN_COLOR 0 (0.00mm)", "PEN_COLOR 1 (0.13mm)",
                                     "PEN_COLOR 2 (0.18mm)", "PEN_COLOR 3 (0.25mm)",
                                     "PEN_COLOR 4 (0.35mm)", "PEN_COLOR 5 (0.50mm)",
                                     "PEN_COLOR 6 (0.75mm)", "PEN_COLOR 7 (1.00mm)"};

// The example lines contain "=" but no "-->", and the reader skips lines without the arrow. A
// comment text must therefore not contain "-->", or it would count as a value line and shift all
// values after it.
constexpr char kLineTypeComment[] =
    "Linientypen 0 bis 16\n"
    "Die Linientypen 0 bis 15 sollten nicht verändert werden, damit Zeichnungen\n"
    "verschiedener Versionen gleich aussehen.\n"
    "Linientyp 0 blendet eine Linie aus, Linientyp 16 ist die Wandachse.\n"
    "Ein Muster wird mit \"*\" und Leerzeichen geschrieben, immer 32 Zeichen\n"
    "zwischen den Schrägstrichen; der führende und der abschließende \"/\" zählen nicht.\n"
    "Beispiele:\n"
    "Linientyp05Bits = /******  ******  ******  ******  /\n"
    "Linientyp06Bits = /**  **  **  **  **  **  **  **  /\n"
    "Linientyp07Bits = /***     ***     ***     ***     /\n"
    "Linientyp08Bits = /**      **      **      **      /\n"
    "Die Weite ist die Plotbreite eines Mustersegments in Millimetern.";

// Stands above the first of three rows; the other two pass null and so share this block.
constexpr char kReferenceScaleComment[] =
    "Bezugsmaßstab für Texte, Bemaßungen und Bildschirm\n"
    "Diese Zahl ist der Maßstab, bei dem der Text oder Plot die Größe in Millimetern hat, "
    "die Sie für die Größe der Texte und Bemaßungen gewählt haben.";

constexpr char kNotUsed[] = "Dieser Parameter wird nicht mehr verwendet!";

// Rows 2 to 69: four lines for each of the line types 0 to 16.
void addLineTypeRows(std::vector<Row>& rows) {
  using namespace line_type_image;
  // 17 line types with 4 rows each give 68 rows. The order name, 32 pattern, 16 pattern, width is
  // part of the file format.
  for (int n = 0; n <= 16; ++n) {
    const LineTypeDefault& d = kLineTypeDefaults[n];
    const std::string number = std::to_string(n);
    // The comment belongs to line type 0 only, so all 68 rows stand under one block in the file.
    Row name = textRow("Linientyp" + number + "Name",
                       lineTypeField(n, offsetof(LineType, name), 64, Store::Text), d.name,
                       n == 0 ? kLineTypeComment : nullptr);
    // The value is read into `name` but written from `displayName`, so the file shows the display
    // name.
    name.source = lineTypeField(n, offsetof(LineType, displayName), 64, Store::Text);
    rows.push_back(withSeparator(name, "  "));
    rows.push_back(withSeparator(
        textRow("Linientyp" + number + "_32Bt",
                lineTypeField(n, offsetof(LineType, pattern32), 64, Store::Text), d.pattern32, nullptr),
        "  "));
    rows.push_back(withSeparator(
        textRow("Linientyp" + number + "_16Bt",
                lineTypeField(n, offsetof(LineType, pattern16), 64, Store::Text), d.pattern16, nullptr),
        "  "));
    // The size of 2 and I16 describe the member `width` by hand; the two must change together with
    // it.
    rows.push_back(withSeparator(
        row("Linientyp" + number + "Weite", "%d", Kind::Int,
            lineTypeField(n, offsetof(LineType, width), 2, Store::I16), "10", nullptr),
        "  "));
  }
}

// Rows 274 to 289: colour and number of the DXF pens 0 to 7.
void addDxfPenRows(std::vector<Row>& rows) {
  for (int n = 0; n < 8; ++n) {
    // Start of slot n inside the drawing parameters: slot 3 lies three slot sizes behind the start
    // of the array.
    const std::size_t pen = offsetof(DrawingParameters, dxfPen) + n * sizeof(DxfPenSlot);
    const std::string number = std::to_string(n);
    // The colour comes before the number, although the slot in memory has them the other way
    // round. The file's order follows the rows, not the record.
    rows.push_back(textRow("DFX_PEN__COLOR" + number,
                           drawingAt(pen + offsetof(DxfPenSlot, color), 64, Store::Text),
                           kDxfPenDefaults[n].color,
                           n == 0 ? "DXF-Stifte 0 bis 7: Farbe und Stiftnummer beim DXF-Import" : nullptr));
    // Stored as two bytes, so a file number outside -32768 to 32767 is refused by fitsField.
    rows.push_back(row("DFX_PEN_NUMBER" + number, "%d", Kind::Int,
                       drawingAt(pen + offsetof(DxfPenSlot, number), 2, Store::I16),
                       kDxfPenDefaults[n].number, nullptr));
  }
}

void addPenRows(std::vector<Row>& rows) {
  for (int n = 0; n < 8; ++n) {
    // Only the name is a setting. The slot's pixel is worked out from it in deriveAfterLoad.
    const std::size_t pen = offsetof(DrawingParameters, PEN_COLOR) + n * sizeof(PenColorSlot);
    rows.push_back(textRow(kPenKeys[n], drawingAt(pen + offsetof(PenColorSlot, name), 64, Store::Text),
                           kPenDefaults[n],
                           n == 0 ? "Farben der Stifte 0 bis 7 (X11-Farbnamen)" : nullptr));
  }
}

// `slot` is the index into `sounds`, and the rows do not follow its order: the warning sound uses
// slot 2 and the start sound slot 1. Each name is cut to the slot's 1280 bytes.
Row soundRow(const char* key, int slot, const char* fallback, const char* comment) {
  return textRow(key, global(sounds[slot], sizeof sounds[slot], Store::Text), fallback, comment);
}

// All six rows carry the same key. That works because values are matched by position; the comment
// above each line tells a reader of the file which one it is.
void addPrintColorRows(std::vector<Row>& rows) {
  constexpr const char* kDefaults[6] = {"black", "darkslateblue", "darkslateblue",
                                        "darkgreen", "saddlebrown", "saddlebrown"};
  constexpr const char* kComments[6] = {
      "Druckfarbe: Position", "Druckfarbe: Alternativposition", "Druckfarbe: Eventualposition",
      "Druckfarbe: Vorbemerkung", "Druckfarbe: Kommentar", "Druckfarbe: Nachtrag"};
  for (int n = 0; n < 6; ++n) {
    // The names are 20 bytes apart, so entry 5 starts 100 bytes into the array.
    const std::size_t offset = offsetof(DrawingParameters, PassivPrintColor) + n * 20;
    rows.push_back(textRow("PassivPrintColor", drawingAt(offset, 20, Store::Text), kDefaults[n],
                           kComments[n]));
  }
}

// Row 1: the version of the file.
const Row kHeadRows[] = {
    withSeparator(row("Version", "%s", Kind::Text, SYS(version), nullptr,
                      "Versionskennung dieser Datei.\nNicht verändern."),
                  ""),
};

// Rows 70 to 261: drawing, display, sound, server and window settings.
const Row kDrawingRows[] = {
    row("HelpLine_LineType", "%d", Kind::Int, DRW(HelpLine_LineType), "4",
        "Linientyp der Hilfslinien (1 bis 16)"),
    row("HelpLine_Length", "%f", Kind::Real, DRW(HelpLine_Length), "50",
        "Länge der Hilfslinien in Metern (zu beiden Seiten des Punktes)"),
    row("Selected_LineType", "%d", Kind::Int, DRW(Selected_LineType), "4",
        "Linientyp markierter Linien (1 bis 16)"),
    row("Checker_LineType", "%d", Kind::Int, DRW(Checker_LineType), "1",
        "Linientyp des Perspektivrasters"),
    textRow("HelpLine_Color_LightBackground",
            global(HL_HellerHintergrund, sizeof HL_HellerHintergrund, Store::Text), "blue4",
            "Farbe der Hilfslinien auf hellem und auf dunklem Hintergrund"),
    textRow("HelpLine_Color_DarkBackground",
            global(HL_DunklerHintergrund, sizeof HL_DunklerHintergrund, Store::Text), "khaki1",
            nullptr),
    textRow("BackGround_ColorTop", DRW(BackGround_ColorTop), "Grey60",
            "Hintergrundfarbe oben (und einfarbiger Hintergrund)"),
    textRow("BackGround_ColorBottom", DRW(BackGround_ColorBottom), "Blue",
            "Hintergrundfarbe unten beim Farbverlauf"),
    textRow("Current_Font", DRW(Current_Font), "normal", "Aktuelle Schrift"),
    textRow("Text_Font", TXT(Text_Font), "normal", "Schrift der Texte"),
    row("Text_Size", "%f", Kind::Real, TXT(Text_Size), "0.003", "Textgröße in Metern"),
    row("Text_Alignment", "%d", Kind::Int, TXT(Text_Alignment), "132", "Textausrichtung"),
    row("Text_Area_Mode", "%d", Kind::Int, TXT(Text_Area_Mode), "133",
        "Textfläche\n132:Ausgerichteter Rahmen.\n133:Umschließender Rahmen."),
    row("Text_Area_Offset", "%f", Kind::Real, TXT(Text_Area_Offset), "0.05",
        "Rand der Textfläche als Anteil der Textgröße"),
    row("Text_LineDistance", "%f", Kind::Real, TXT(Text_LineDistance), "1.5",
        "Zeilenabstand der Texte\n1:Einfach.\n1.5:Anderthalbfach.\n2:Doppelt."),
    textRow("Dimension_Font", DRW(Dimension_Font), "normal", "Schrift der Bemaßung"),
    row("Dimension_Size", "%f", Kind::Real, DRW(Dimension_Size), "0.003",
        "Textgröße der Bemaßung in Metern"),
    row("Dimension_Alignment", "%d", Kind::Int, DRW(Dimension_Alignment), "129",
        "Textausrichtung der Bemaßung"),
    row("Dimension_EdgeRatio", "%f", Kind::Real, DRW(Dimension_EdgeRatio), "0.65",
        "Kantenverhältnis der Bemaßung (0.5 bis 1.0)"),
    row("Dimension_Pen", "%d", Kind::Int, DRW(Dimension_Pen), "2",
        "Stift der Bemaßungstexte (1 bis 7)"),
    row("Dim_LineDistance", "%f", Kind::Real, DRW(Dim_LineDistance), "1.5",
        "Zeilenabstand der Bemaßungstexte"),
    textRow("Surface_FillColor", DRW(Surface_FillColor), "grey90", "Füllfarbe der Flächen"),
    textRow("Text_FillColor", TXT(Text_FillColor), "grey40", "Füllfarbe der Texte"),
    textRow("Dimension_FillColor", DRW(Dimension_FillColor), "grey40",
            "Füllfarbe der Bemaßungstexte"),
    textRow("OutlineColor", DRW(OutlineColor), "black", "Umrissfarbe"),
    textRow("Text_OutlineColor", TXT(Text_OutlineColor), "black", "Umrissfarbe der Texte"),
    textRow("Text_AreaColor", TXT(Text_AreaColor), "white", "Farbe der Textflächen"),
    textRow("Dimension_OutlineColor", DRW(Dimension_OutlineColor), "black",
            "Farbe der Bemaßungslinien"),
    textRow("Dimension_AreaColor", DRW(Dimension_AreaColor), "white",
            "Farbe der Bemaßungstextflächen"),
    textRow("Dimension_Line_OutlineColor", DRW(Dimension_Line_OutlineColor), "black",
            "Umrissfarbe der Bemaßung"),
    textRow("Process_ActiveColor", SYS(Process_ActiveColor), "RoyalBlue4",
            "Farbe aktiver Prozesstexte"),
    textRow("Process_PassivColor", SYS(Process_PassivColor), "grey60",
            "Farbe passiver Prozesstexte"),
    textRow("Selected_Color_DarkBackground", DRW(Selected_Color_DarkBackground), "red1",
            "Markierungsfarben für Linien und Flächen auf dunklem und hellem Hintergrund"),
    textRow("Selected_Color_LightBackground", DRW(Selected_Color_LightBackground), "red3",
            nullptr),
    textRow("Selected_Color_Surface_DarkBackground",
            DRW(Selected_Color_Surface_DarkBackground), "lightyellow", nullptr),
    textRow("Selected_Color_Surface_LightBackground",
            DRW(Selected_Color_Surface_LightBackground), "lightyellow", nullptr),
    row("Line_Pen", "%d", Kind::Int, DRW(Line_Pen), "1", "Aktueller Stift"),
    row("Line_Width", "%d", Kind::Int, DRW(Line_Width), "1",
        "Aktuelle Linienbreite\n1:Normal.\n2:Doppelt.\n3:Dreifach."),
    row("Layer", "%d", Kind::Int, DRW(Layer), "1", "Aktuelle Folie (1 bis 255)"),
    row("LineType", "%d", Kind::Int, DRW(LineType), "1", "Aktueller Linientyp"),
    row("LineDispRatio", "%f", Kind::Real, SYS(LineDispRatio), "2560",
        "Verhältnis der Liniendarstellung (kleiner zeichnet dickere Linien)"),
    row("Hatch_Pen", "%d", Kind::Int, HAT(Hatch_Pen), "1", "Stift der Schraffur"),
    row("Hatch_Linetype", "%d", Kind::Int, HAT(Hatch_Linetype), "1", "Linientyp der Schraffur"),
    row("Hatch_Width", "%d", Kind::Int, HAT(Hatch_Width), "1", "Linienbreite der Schraffur"),
    textRow("Hatch_OutlineColor", HAT(Hatch_OutlineColor), "black", "Farbe der Schraffur"),
    flagRow("Flag_Grid", DRW(Flag_Grid), true,
            "Raster\n0:Raster wird unterdrückt.\n-1:Raster wird dargestellt."),
    row("Grid_Steps", "%f", Kind::Real, DRW(Grid_Steps), "1", "Rasterweite in Metern"),
    row("Cursor_Focus", "%f", Kind::Real, DRW(Cursor_Focus), "0.015", "Fangbereich des Cursors"),
    row("Cursor_Form", "%d", Kind::Int, DRW(Cursor_Form), "1",
        "Cursorform\n1:Kreuz.\n2:Großes Kreuz."),
    row("Cursor_Angle", "%f", Kind::Real, DRW(Cursor_Angle), "0", "Winkel des großen Kreuzes"),
    row("Circle_Steps", "%d", Kind::RealTrunc, DRW(Circle_Steps), "36",
        "Segmente je Kreis\n9:Sehr grob.\n18:Grob.\n36:Normal.\n128:Fein.\n360:Sehr fein."),
    flagRow("Circle_2AreaQuery", DRW(Circle_2AreaQuery), true,
            "Abfrage von Radius und Fläche bei jedem Kreis\n0:Nein.\n-1:Ja."),
    row("Scribble_Factor", "%d", Kind::Int, DRW(Scribble_Factor), "100",
        "Maßstab für das Zittern von Skizzen (100 für 1:100)"),
    row("LineLength_DisplayLimit", "%f", Kind::Real, DRW(LineLength_DisplayLimit), "0",
        "Kürzeste dargestellte Linie in Bildpunkten"),
    row("TextSize_DisplayLimit", "%d", Kind::RealTrunc, TXT(TextSize_DisplayLimit), "6",
        "Kleinste als Zeichen dargestellte Texthöhe in Bildpunkten"),
    row("TextSize_FillLimit", "%d", Kind::RealTrunc, DRW(TextSize_FillLimit), "12",
        "Kleinste gefüllt dargestellte Texthöhe in Bildpunkten"),
    textRow("Wall_Alignment", DRW(Wall_Alignment), "MI",
            "Bezugslinie der Wände\nDY:Dynamisch.\nMI:Achse.\nIN:Innen.\nAU:Außen.\n"
            "IA:Innen einpassen.\nAA:Außen einpassen."),
    flagRow("Wall_AxialFlag", DRW(Wall_AxialFlag), false,
            "Wandachsen\n0:Keine Achsmarken.\n-1:Achsmarken."),
    row("Wall_Width", "%f", Kind::Real, DRW(Wall_Width), "0.24", "Wandstärke in Metern"),
    row("Wall_Height", "%f", Kind::Real, DRW(Wall_Height), "2.625", "Wandhöhe in Metern"),
    row("Wall_Between", "%f", Kind::Real, DRW(Wall_Between), "0.075",
        "Abstand zwischen Hintermauerung und Vorsatzschale in Metern"),
    row("Wall_2Width", "%f", Kind::Real, DRW(Wall_2Width), "0.115",
        "Stärke der Vorsatzschale in Metern"),
    row("Wall_2Height", "%f", Kind::Real, DRW(Wall_2Height), "10",
        "Höhe der Vorsatzschale in Metern"),
    row("Wall_RestLimit", "%f", Kind::Real, DRW(Wall_RestLimit), "0.6",
        "Restlänge in Metern, unter der verbundene Wandstücke entfernt werden"),
    flagRow("Flag_UseOrtho", DRW(Flag_UseOrtho), false,
            "Orthomodus\n0:Aus.\n-1:Ein."),
    row("Ortho_Angle", "%4.0f", Kind::Degrees, DRW(Ortho_Angle), "45",
        "Orthowinkel in Grad (15 bis 90)"),
    row("Ortho_Angle", "%.4f", Kind::Real, DRW(orthoLength), "0",
        "Rasterlänge des Orthomodus"),
    flagRow("LeftButtonCatchModellLines", DRW(LeftButtonCatchModellLines), false,
            "Linke Maustaste fängt\n0:Das Raster.\n-1:Modellkanten."),
    flagRow("Prefere2D", DRW(Prefere2D), false,
            "Punkte in Grundrissansichten ohne Abfrage einer Ebene\n0:Nein.\n-1:Ja."),
    flagRow("Flag_UseFullElements", DRW(Flag_UseFullElements), true,
            "Elemente laden\n0:Als Platzhalter.\n-1:Vollständig."),
    flagRow("Flag_UseText", TXT(Flag_UseText), true,
            "Texte\n0:Werden nicht dargestellt.\n-1:Werden dargestellt."),
    row("Flag_UseWall3D", "flag", Kind::FlagReal, DRW(Flag_UseWall3D), "-1",
        "Wände\n0:Nur zweidimensional.\n-1:Vollständig."),
    flagRow("Flag_AutoBackup", DRW(Flag_AutoBackup), true,
            "Automatische Sicherung für das Zurücknehmen\n0:Aus.\n-1:Ein."),
    row("Hatch_Angle", "%4.0f", Kind::Degrees, HAT(Hatch_Angle), "45",
        "Schraffurwinkel in Grad (0 bis 90)"),
    row("Hatch_Size", "%f", Kind::Real, HAT(Hatch_Size), "0.15",
        "Abstand der Schraffurlinien in Metern (0.01 bis 5)"),
    withPost(row("Hatch_Offset", "%d", Kind::Int, HAT(Hatch_Offset), "0",
                 "Versatz der Schraffur\n0:Kein Versatz.\n1:Ein Viertel.\n2:Ein Drittel.\n"
                 "3:Die Hälfte.\n4:Zwei Drittel.\n5:Drei Viertel."),
             Post::HatchOffset),
    row("Symbolhatch_Factor", "%f", Kind::Real, HAT(Symbolhatch_Factor), "1",
        "Größenfaktor der Symbolschraffur"),
    row("Cursor_Type", "%d", Kind::Int, SYS(Cursor_Type), "0",
        "Form der Rasterpunkte\n0:Punkt.\n1:Kleines Kreuz."),
    row("Use_Detail_ViewMode", "%d", Kind::RealTrunc, DRW(Use_Detail_ViewMode), "0",
        "Detailansicht\n0:Beide.\n1:Einträge 1:100.\n2:Einträge 1:50."),
    row("Detail_ViewMode", "%d", Kind::RealTrunc, DRW(Detail_ViewMode), "0",
        "Detailstufe neuer Einträge (gleiche Werte)"),
    row("Dimension_Fineness", "%f", Kind::Real, DRW(Dimension_Fineness), "0.005",
        "Bemaßungsschritt (auch die Genauigkeit der DXF-Ausgabe)"),
    row("Text_ReferenceScale", "%f", Kind::Real, TXT(Text_ReferenceScale), "100",
        kReferenceScaleComment),
    row("Dimension_ReferenceScale", "%f", Kind::Real, DRW(Dimension_ReferenceScale), "100",
        nullptr),
    row("Display_ReferenceScale", "%f", Kind::Real, TXT(Display_ReferenceScale), "100",
        nullptr),
    row("CAD_DrawingArea_Num", "%d", Kind::RealTrunc, DRW(CAD_DrawingArea_Num), "1",
        "Aufteilung der Zeichenfenster\n1:Ein Fenster.\n2:Zwei nebeneinander.\n"
        "22:Zwei übereinander.\n3:Drei Fenster.\n4:Vier Fenster."),
    row("VirtuellerLinienSpeicher", "%ld", Kind::RealRound, SYS(VirtuellerLinienSpeicher),
        "200000", "Größe des virtuellen Linienspeichers"),
    row("VirtuellerSpeicher_Gross", "%ld", Kind::RealRound, SYS(VirtuellerSpeicher_Gross),
        "128000", "Große Seitenlänge des Dateipuffers"),
    row("VirtuellerSpeicher_Klein", "%ld", Kind::RealRound, SYS(VirtuellerSpeicher_Klein),
        "32000", "Kleine Seitenlänge des Dateipuffers"),
    flagRow("HiddenLine_Optimize", SYS(HiddenLine_Optimize), true,
            "Optimierung der Linien nach der Verdeckung\n"
            "Dieser Parameter wird nicht mehr verwendet!"),
    flagRow("Layer_DetailMode", DRW(Layer_DetailMode), false,
            "Elemente zerfallen in ihre Folien\n0:Nein.\n-1:Ja."),
    textRow("Plot_Papersize", DRW(Plot_Papersize), "A4",
            "Papierformat\nA5, A4, A3, A2, A1, A0 oder A0x2"),
    row("Plot_Nums", "%d", Kind::Int, DRW(Plot_Nums), "1", "Anzahl der Plotkopien"),
    row("Plot_ScaleSize", "%d", Kind::Int, DRW(Plot_ScaleSize), "100", "Plotmaßstab"),
    row("Plot_Opaque", "%d", Kind::RealTrunc, DRW(Plot_Opaque), "100",
        "Deckung des Plots in Prozent"),
    flagRow("Plot_Rotate", DRW(Plot_Rotate), true,
            "Papier um 90 Grad drehen\n0:Nein.\n-1:Ja."),
    row("Circle_Mode", "%d", Kind::Int, DRW(Circle_Mode), "0",
        "Kreis\n0:Über den Mittelpunkt.\n1:Durch drei Punkte."),
    row("Wall_WindowVerticalOffset", "%f", Kind::Real, DRW(Wall_WindowVerticalOffset), "0",
        "Brüstungshöhe der Öffnungen in Metern"),
    row("Wall_WindowWidth", "%f", Kind::Real, DRW(Wall_WindowWidth), "0.885",
        "Breite der Öffnungen in Metern"),
    withSeparator(row("Wall_WindowHeight", "%f", Kind::Real, DRW(Wall_WindowHeight), "2.01",
                      "Höhe der Öffnungen in Metern"),
                  "  "),
    row("Wall_WindowOffset", "%d", Kind::Int, DRW(Wall_WindowOffset), "2",
        "Lage der Öffnungen\n0:Eingegeben.\n1:Links.\n2:Mitte.\n3:Rechts."),
    row("Dynamic_Dialogs", "flag", Kind::FlagReal, DRW(Dynamic_Dialogs), "-1",
        "Dialoge nur bei Bedarf zeigen\n0:Nein.\n-1:Ja."),
    row("Cursor_ShowMode", "%d", Kind::RealTrunc, DRW(Cursor_ShowMode), "1",
        "Fangvorschau\n0:Raster.\n1:Modellkanten.\n2:Keine."),
    row("Use_QueryBox", "%ld", Kind::RealTrunc, SYS(Use_QueryBox), "0",
        "Abfragen\n0:In der unteren Zeile.\n1:Als Dialog."),
    row("Dimension_AutoAdd", "%d", Kind::RealTrunc, DRW(Dimension_AutoAdd), "1",
        "Automatische Bemaßung fasst kleine Werte zusammen"),
    row("Dimension_AutoRefresh", "%d", Kind::RealTrunc, DRW(Dimension_AutoRefresh), "1",
        "Automatische Bemaßung\n0:Wird nicht erneuert.\n1:Immer.\n2:Nach Rückfrage."),
    row("Use_Sound", "%d", Kind::Int, SYS(Use_Sound), "0", "Klänge\n0:Aus.\n-1:Ein."),
    row("Sound_Player", "", Kind::Ignored, Target{}, nullptr,
        "Abspielprogramm für Klänge\nNicht weiter verwendet."),
    soundRow("Sound_Warning", 2, "gong.au", "Klang: Warnung"),
    soundRow("Sound_UserError", 3, "spring.au", "Klang: Bedienungsfehler"),
    soundRow("Sound_ProgramError", 4, "mgun.au", "Klang: Programmfehler"),
    soundRow("Sound_ProgramErrorSevere", 5, "whizzo.au",
             "Klänge: Schwerer Programmfehler und Programmstart"),
    soundRow("Sound_ProgramStart", 1, "hal9.au", nullptr),
    soundRow("Sound_ProgramEnd", 7, "robot_dead.au", "Klang: Programmende"),
    soundRow("Sound_JobDone", 6, "mmarker.au", "Klang: Auftrag erledigt"),
    flagRow("Use_DispHelpLine_in_Elements", DRW(Use_DispHelpLine_in_Elements), false,
            "Hilfslinien in Elementen\n0:Ausgeblendet.\n-1:Dargestellt."),
    row("Hatch_AutoMode", "%d", Kind::RealTrunc, HAT(Hatch_AutoMode), "0",
        "Neue Flächen\n0:Ohne Schraffur.\n1:Linienschraffur.\n2:Symbolschraffur."),
    row("Solid_AutoMode", "%d", Kind::RealTrunc, DRW(Solid_AutoMode), "0",
        "Neue Flächen werden Körper"),
    row("Texture_Scale", "%f", Kind::Real, DRW(Texture_Scale), "1", "Maßstab der Bildtextur"),
    row("Texture_Opaque", "%f", Kind::Real, DRW(Texture_Opaque), "1",
        "Deckung der Bildtextur (0 bis 1)"),
    row("Texture_Ambient", "%f", Kind::Real, DRW(Texture_Ambient), "1",
        "Eigenleuchten der Bildtextur (0 bis 1)"),
    row("Texture_Depth", "%f", Kind::Real, DRW(Texture_Depth), "0",
        "Tiefe der Bildtextur (0.1 bis 1.5)"),
    row("Texture_IsTiled", "%d", Kind::Int, DRW(Texture_IsTiled), "0",
        "Bildtextur\n0:Eingepasst.\n1:Gekachelt.\n2:Umhüllt."),
    row("Bump_Scale", "%f", Kind::Real, DRW(Bump_Scale), "1",
        "Maßstab, Deckung und Eigenleuchten der Relieftextur"),
    row("Bump_Opaque", "%f", Kind::Real, DRW(Bump_Opaque), "1", nullptr),
    row("Bump_Ambient", "%f", Kind::Real, DRW(Bump_Ambient), "1", nullptr),
    row("Bump_Depth", "%f", Kind::Real, DRW(Bump_Depth), "0",
        "Tiefe und Kachelung der Relieftextur"),
    row("Bump_IsTiled", "%d", Kind::Int, DRW(Bump_IsTiled), "0", nullptr),
    row("VorschauEchtbildGrenze", "%d", Kind::Int,
        global(&cdm_dispborder, sizeof cdm_dispborder, Store::I32), "20000",
        "Einträge, bis zu denen die Vorschau beim Ziehen echte Umrisse zeigt"),
    flagRow("Use_QueryManip", DRW(Use_QueryManip), true,
            "Rückfrage vor jeder Manipulation\n0:Nein.\n-1:Ja."),
    flagRow("Area_DetailMode", DRW(Area_DetailMode), false,
            "Flächenermittlung hinterlässt nachvollziehbare Details\n0:Nein.\n-1:Ja."),
    flagRow("Area_NettoSum", DRW(Area_NettoSum), false,
            "Flächenermittlung bildet die Nettosumme\n0:Nein.\n-1:Ja."),
    row("Use_Masskettendarstellung", "%d", Kind::Int, DRW(Use_Masskettendarstellung), "0",
        "Maßketten\n0:Meter mit hochgestellter dritter Stelle.\n1:Millimeter."),
    flagRow("Use_Wandeckendarstellung", DRW(Use_Wandeckendarstellung), true,
            "Wandecken\n0:Durchsichtig.\n-1:Farbig."),
    flagRow("ParameterProFolie", SYS(ParameterProFolie), false,
            "Einstellungen je Folie\n0:Nein.\n-1:Ja."),
    row("Use_SetCursorBlock2Num", "%d", Kind::Int, SYS(Use_SetCursorBlock2Num), "-1",
        "Ziffernblock\n0:Unverändert.\n-1:Auf Ziffern geschaltet."),
    row("Print_Fontsize", "%d", Kind::Int, SYS(Print_Fontsize), "8",
        "Schriftgröße beim Drucken (8 bis 14)"),
    row("Dimension_AngleSize", "%f", Kind::Real, DRW(Dimension_AngleSize), "1",
        "Radius der Winkelbemaßung in Metern"),
    row("Dimension_AngleOverlap", "%f", Kind::Real, DRW(Dimension_AngleOverlap), "0.1",
        "Überstand der Winkelbemaßung in Metern"),
    flagRow("Dimension_3D", DRW(Dimension_3D), false,
            "Bemaßung auch in Modellansichten\n0:Nein.\n-1:Ja."),
    withSeparator(row("Bemaßungslinien-Endsymbol", "%d", Kind::Int, DRW(Dimension_EndSymbol), "1",
                      "Endsymbol der Bemaßungslinien\n1:Strich oder Kreis.\n2:Pfeil.\n3:DIN."),
                  ""),
    flagRow("Area_UmfeldAuto", DRW(Area_UmfeldAuto), false,
            "Flächenermittlung findet die umgebende Fläche\n0:Nein.\n-1:Ja."),
    flagRow("Area_Zerlegen", DRW(Area_Zerlegen), false,
            "Flächenermittlung zerlegt in Teilflächen\n0:Nein.\n-1:Ja."),
    row("Area_DetailMode", "%d", Kind::Int, DRW(Area_DetailCode), "0",
        "Detailkennung der Flächenermittlung"),
    row("Area_NettoSummen", "%d", Kind::Int, DRW(Area_NettoSummen), "0",
        "Nettokennung der Flächenermittlung"),
    row("OPENGL_ShadingMode", "%d", Kind::Int, DRW(OPENGL_ShadingMode), "3",
        "OpenGL-Darstellung\n0:Drahtmodell.\n1:Verdeckte Kanten.\n2:Flach schattiert.\n"
        "3:Weich schattiert."),
    row("OPENGL_Fog", "%f", Kind::Real, DRW(OPENGL_Fog), "0", "Nebel (0 bis 0.5)"),
    row("OPENGL_Opaque", "%d", Kind::Int, DRW(OPENGL_Opaque), "100", "Deckung (0 bis 100)"),
    row("OPENGL_Shininess", "%d", Kind::Int, DRW(OPENGL_Shininess), "50", "Glanz (0 bis 100)"),
    row("OPENGL_Ambient", "%d", Kind::Int, DRW(OPENGL_Ambient), "20",
        "Umgebungslicht (0 bis 100)"),
    flagRow("OPENGL_Light", DRW(OPENGL_Light), false, "OpenGL-Licht\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_USER_Light", DRW(OPENGL_USER_Light), false,
            "Eigene Lichtquellen\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_Cullface", DRW(OPENGL_Cullface), false,
            "Rückseiten ausblenden\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_Depthtest", DRW(OPENGL_Depthtest), false,
            "Tiefentest für Flächen\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_DepthtestLines", DRW(OPENGL_DepthtestLines), false,
            "Tiefentest für Linien\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_Blending", DRW(OPENGL_Blending), false, "Überblendung\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_Aliasing", DRW(OPENGL_Aliasing), false, "Kantenglättung\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_ProzTex", DRW(OPENGL_ProzTex), false,
            "Prozedurale Texturen\n0:Aus.\n-1:Ein."),
    flagRow("OPENGL_Bitmaps", DRW(OPENGL_Bitmaps), false, "Bildtexturen\n0:Aus.\n-1:Ein."),
    row("OPENGL_Surf_Opaque", "%f", Kind::Real, DRW(OPENGL_Surf_Opaque), "1",
        "Deckung aller Flächen (0 bis 1)"),
    row("OPENGL_Line_Opaque", "%f", Kind::Real, DRW(OPENGL_Line_Opaque), "1",
        "Deckung aller Linien (0 bis 1)"),
    textRow("OPENGL_Lightcolor", DRW(OPENGL_Lightcolor), "White", "Lichtfarbe"),
    row("OPENGL_LightAngle", "%d", Kind::Int, DRW(OPENGL_LightAngle), "30",
        "Öffnungswinkel des Lichtkegels (0 bis 180)"),
    row("OPENGL_LightIntensity", "%d", Kind::Int, DRW(OPENGL_LightIntensity), "127",
        "Lichtstärke (0 bis 255)"),
    textRow("QMSQL_DATABASE", SYS(QMSQL_DATABASE), "Vorenta90", "Name der Datenbank"),
    textRow("QMSQL_DATABASE_HOST", SYS(QMSQL_DATABASE_HOST), "localhost", "Datenbankserver"),
    textRow("QMSQL_USER", SYS(QMSQL_USER), "",
            "Benutzer der Datenbank\nLeer: der Anmeldename."),
    textRow("QMSQL_USER_PASSWD", SYS(QMSQL_USER_PASSWD), "",
            "Kennwort des Datenbankbenutzers\nBeispiel: Wolke7_Blau"),
    textRow("QMSQL_ROOT", SYS(QMSQL_ROOT), "root", "Verwalter der Datenbank"),
    textRow("QMSQL_ROOT_PASSWD", SYS(QMSQL_ROOT_PASSWD), "",
            "Kennwort des Datenbankverwalters\nBeispiel: Zugspitze2962"),
    textRow("QMSQL_ROOT_DATABASE", SYS(QMSQL_ROOT_DATABASE), "mysql",
            "Datenbank des Verwalters"),
    row("QMSQL_TIMEOUT", "%d", Kind::Int, SYS(QMSQL_TIMEOUT), "60",
        "Wartezeit auf den Datenbankserver in Sekunden"),
    textRow("HFAXD_USER", SYS(HFAXD_USER), "root", "Benutzer des Faxservers"),
    textRow("HFAXD_PASS", SYS(HFAXD_PASS), "", "Kennwort des Faxservers"),
    textRow("HFAXD_LOCALHOST", SYS(HFAXD_LOCALHOST), "127.0.0.1",
            "Adresse dieses Rechners für den Faxserver"),
    textRow("HFAXD_HOST", SYS(HFAXD_HOST), "127.0.0.1", "Adresse des Faxservers"),
    textRow("HFAXD_PORT", SYS(HFAXD_PORT), "4559", "Port des Faxservers"),
    textRow("HFAXD_OWNADDRESS", SYS(HFAXD_OWNADDRESS), "",
            "Eigene Faxkennung, die der Empfänger sieht"),
    textRow("EMAIL_USER", SYS(EMAIL_USER), "root", "Benutzer des Mailservers"),
    textRow("EMAIL_PASS", SYS(EMAIL_PASS), "", "Kennwort des Mailservers"),
    textRow("EMAIL_LOCALHOST", SYS(EMAIL_LOCALHOST), "127.0.0.1",
            "Adresse dieses Rechners für den Mailserver"),
    textRow("EMAIL_HOST", SYS(EMAIL_HOST), "127.0.0.1", "Adresse des Mailservers"),
    textRow("EMAIL_PORT", SYS(EMAIL_PORT), "", "Port des Mailservers"),
    textRow("EMAIL_OWNADDRESS", SYS(EMAIL_OWNADDRESS), "", "Eigene E-Mail-Adresse"),
    flagRow("ICON_INIT", SYS(ICON_INIT), true, "Start mit der Symbolleiste\n0:Nein.\n-1:Ja."),
    row("ICON_SIZE", "%d", Kind::Int, SYS(ICON_SIZE), "16", "Größe der Symbole: 16, 24 oder 32"),
    withPost(row("FONT_SIZE", "%d", Kind::Int, SYS(FONT_SIZE), "2",
                 "Schriftgröße\n1:Klein.\n2:Mittel.\n3:Groß."),
             Post::FontSize),
    withPost(row("LINES_PER_EVENT", "%d", Kind::Int, SYS(LINES_PER_EVENT), "10000",
                 "Linien zwischen zwei Abfragen der Mausbewegung"),
             Post::LinesPerEvent),
    row("CURSOR_CATCH_PARTS", "%d", Kind::Int, DRW(CURSOR_CATCH_PARTS), "1",
        "Teile, in die eine Linie zum Fangen geteilt wird\n1:Ganze Linie und Endpunkte."),
    row("CURSOR_CATCH_SEGMENT_LENGTH", "%f", Kind::Real, DRW(CURSOR_CATCH_SEGMENT_LENGTH), "0",
        "Abstand virtueller Fangpunkte entlang einer Linie\n0:Aus."),
    flagRow("USE_COLOR_PPP", SYS(USE_COLOR_PPP), false,
            "Dateivorschau\n0:Als Vektorzeichnung.\n-1:Als verkleinertes Bildschirmfoto."),
    row("WindowScaleFactor", "%.3f", Kind::Ignored, SYS(WindowScaleFactor), nullptr,
        "Skalierung der Fenster\nWird aus QM_FONTSCALE übernommen."),
    flagRow("PEN_COLOR_FLAG", DRW(PEN_COLOR_FLAG), false,
            "Stifte in ihren festen Farben zeichnen\n0:Nein.\n-1:Ja."),
};

// Rows 270 to 273: language, font family, code page and the DXF-import flag.
const Row kProgramRows[] = {
    withPost(textRow("USED_LANGUAGE", SYS(USED_LANGUAGE), nullptr,
                     "Sprache\nDieser Parameter wird nicht mehr verwendet!"),
             Post::Language),
    row("FONTFAMILY", "%s", Kind::Ignored, SYS(FONTFAMILY), nullptr,
        "Schriftfamilie\nWird aus QM_FONTFAMILY übernommen."),
    textRow("FONTCODEPAGE", SYS(FONTCODEPAGE), "utf-8",
            "Zeichensatz der Schrift\nDieser Parameter wird nicht mehr verwendet!"),
    flagRow("DXF-IMPORT-LAYERFLAG", DRW(DXF_IMPORT_LAYERFLAG), true,
            "DXF-Import übernimmt Stifte und Linientypen\n0:Vom Eintrag.\n-1:Von der Folie."),
};

// Rows 290 to 325: display switches and the colours of forms and order marks.
const Row kDisplayRows[] = {
    flagRow("DISPLAY_PEN_WIDTH", DRW(DISPLAY_PEN_WIDTH), true,
            "Linienbreiten darstellen\n0:Nein.\n-1:Ja."),
    flagRow("DISPLAY_LINE_MONOCHROM", DRW(DISPLAY_LINE_MONOCHROM), false,
            "Linien schwarz-weiß darstellen\n0:Nein.\n-1:Ja."),
    flagRow("DISPLAY_SURF_FILLED", DRW(DISPLAY_SURF_FILLED), true,
            "Flächen gefüllt darstellen\n0:Nein.\n-1:Ja."),
    flagRow("DISPLAY_TEXTAREA_FILLED", DRW(DISPLAY_TEXTAREA_FILLED), false,
            "Textflächen gefüllt darstellen\n0:Nein.\n-1:Ja."),
    flagRow("DISPLAY_SURF_GREYSCALED", DRW(DISPLAY_SURF_GREYSCALED), false,
            "Flächen in Graustufen darstellen\n0:Nein.\n-1:Ja."),
    flagRow("DISPLAY_2COLORED_SCREEN", DRW(DISPLAY_2COLORED_SCREEN), false,
            "Hintergrund als Farbverlauf\n0:Nein.\n-1:Ja."),
    textRow("PassivFGC", DRW(PassivFGC), "grey30", "Eingabezeile: passiver Vordergrund"),
    textRow("PassivBGC", DRW(PassivBGC), "grey80", "Eingabezeile: passiver Hintergrund"),
    textRow("ActiveFGC", DRW(ActiveFGC), "black", "Eingabezeile: aktiver Vordergrund"),
    textRow("ActiveBGC", DRW(ActiveBGC), "white", "Eingabezeile: aktiver Hintergrund"),
    textRow("WarningFGC", DRW(WarningFGC), "black", "Eingabezeile: Vordergrund einer Warnung"),
    textRow("WarningBGC", DRW(WarningBGC), "gold1", "Eingabezeile: Hintergrund einer Warnung"),
    textRow("MinusFGC", DRW(MinusFGC), "black", "Negatives Zahlenfeld: Vordergrund"),
    textRow("MinusBGC", DRW(MinusBGC), "red", "Negatives Zahlenfeld: Hintergrund"),
    textRow("PlusFGC", DRW(PlusFGC), "black", "Positives Zahlenfeld: Vordergrund"),
    textRow("PlusBGC", DRW(PlusBGC), "lightgreen", "Positives Zahlenfeld: Hintergrund"),
    textRow("SelectFGC", DRW(SelectFGC), "white", "Tabellenauswahl: Vordergrund"),
    textRow("SelectBGC", DRW(SelectBGC), "steelblue", "Tabellenauswahl: Hintergrund"),
    textRow("UserSelectFGC", DRW(UserSelectFGC), "white", "Benutzerauswahl: Vordergrund"),
    textRow("UserSelectBGC", DRW(UserSelectBGC), "midnightblue", "Benutzerauswahl: Hintergrund"),
    textRow("ShellFGC", DRW(ShellFGC), "black", "Fenster: Vordergrund"),
    textRow("ShellBGC", DRW(ShellBGC), "grey90", "Fenster: Hintergrund"),
    textRow("FormFGC", DRW(FormFGC), "black", "Formular: Vordergrund"),
    textRow("FormBGC", DRW(FormBGC), "grey90", "Formular: Hintergrund"),
    textRow("InfoFieldFGC", DRW(InfoFieldFGC), "black", "Infofeld: Vordergrund"),
    textRow("InfoFieldBGC", DRW(InfoFieldBGC), "grey90", "Infofeld: Hintergrund"),
    textRow("ActiveTableFGC", DRW(ActiveTableFGC), "black", "Aktive Tabelle: Vordergrund"),
    textRow("ActiveTableBGC", DRW(ActiveTableBGC), "lightskyblue", "Aktive Tabelle: Hintergrund"),
    textRow("PassivTableFGC", DRW(PassivTableFGC), "grey20", "Passive Tabelle: Vordergrund"),
    textRow("PassivTableBGC", DRW(PassivTableBGC), "grey90", "Passive Tabelle: Hintergrund"),
    textRow("Order_Position_BGC", DRW(Order_Position_BGC), "lightblue", "Markierung: Position"),
    textRow("Order_Alternativ_BGC", DRW(Order_Alternativ_BGC), "green",
            "Markierung: Alternativposition"),
    textRow("Order_Eventual_BGC", DRW(Order_Eventual_BGC), "lightgreen",
            "Markierung: Eventualposition"),
    textRow("Order_Vorbemerkung_BGC", DRW(Order_Vorbemerkung_BGC), "lightyellow",
            "Markierung: Vorbemerkung"),
    textRow("Order_Kommentar_BGC", DRW(Order_Kommentar_BGC), "brown", "Markierung: Kommentar"),
    textRow("Order_Nachtrag_BGC", DRW(Order_Nachtrag_BGC), "khaki", "Markierung: Nachtrag"),
};

// Row 332: the administrator flag.
const Row kTailRows[] = {
    flagRow("Administrator", SYS(administratorFlag), false,
            "Verwalterrechte\n0:Nein.\n-1:Ja."),
};

// Puts the groups together in file order: 1 + 68 + 192 + 8 + 4 + 16 + 36 + 6 + 1 = 332 rows. A new
// row also has to be reflected in kSystemIniValueCount, which the loader uses as the least number
// of value lines.
std::vector<Row> buildTable() {
  std::vector<Row> r;
  // Room for the whole table at once, so the vector does not have to move its rows while it grows.
  r.reserve(kSystemIniValueCount);
  const auto append = [&r](std::span<const Row> rows) {
    r.insert(r.end(), rows.begin(), rows.end());
  };
  // The version must be the first row: the loader checks the first value line before it reads the
  // rest, and the writer treats row 0 specially.
  append(kHeadRows);
  addLineTypeRows(r);
  append(kDrawingRows);
  addPenRows(r);
  append(kProgramRows);
  addDxfPenRows(r);
  append(kDisplayRows);
  addPrintColorRows(r);
  append(kTailRows);
  return r;
}

const std::vector<Row>& table() {
  // Built at the first call and constant from then on, so reset, reader and writer walk the same
  // rows in the same order.
  static const std::vector<Row> rows = buildTable();
  return rows;
}

// --- Field access ---------------------------------------------------------------

// The target's bytes, or null when its block is not allocated.
unsigned char* fieldAddress(const Target& target) {
  unsigned char* base = nullptr;
  switch (target.block) {
    case Block::Unset:
      // A target without a block gives null, which the load and store functions take as "no
      // field".
      return nullptr;
    case Block::System:
      base = reinterpret_cast<unsigned char*>(&talvosys);
      break;
    case Block::Drawing:
      base = reinterpret_cast<unsigned char*>(&zeichnung);
      break;
    case Block::Text:
      // A null pointer ends as a null result below, so settings of a block that is not allocated
      // are dropped without a message.
      base = reinterpret_cast<unsigned char*>(zeichnung.textParameters);
      break;
    case Block::Hatch:
      base = reinterpret_cast<unsigned char*>(zeichnung.hatchParameters);
      break;
    case Block::LineType:
      // Checked before indexing, because an element of a null array would give an address that is
      // not null and would pass the test at the end.
      if (xltype == nullptr) return nullptr;
      base = reinterpret_cast<unsigned char*>(&xltype[target.index]);
      break;
    case Block::Global:
      base = static_cast<unsigned char*>(target.address);
      break;
  }
  // The offset is added only to a real base, so null stays null for the callers.
  return base == nullptr ? nullptr : base + target.offset;
}

// Narrows the number to the field's width and copies its bytes. A number too large would wrap, 300
// becoming 44 in a U8 field; for values from the file fitsField refuses such numbers beforehand.
void storeInteger(const Target& target, long value) {
  unsigned char* field = fieldAddress(target);
  if (field == nullptr) return;
  switch (target.store) {
    case Store::I8: {
      const auto v = static_cast<std::int8_t>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Store::U8: {
      const auto v = static_cast<std::uint8_t>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Store::I16: {
      const auto v = static_cast<std::int16_t>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    case Store::I32: {
      const auto v = static_cast<std::int32_t>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    // A whole number may also go into a real field; float holds whole numbers exactly up to
    // 16777216.
    case Store::F32: {
      const auto v = static_cast<float>(value);
      std::memcpy(field, &v, sizeof v);
      break;
    }
    // Numbers are not written into text fields; the field stays as it was.
    case Store::Unset:
    case Store::Text:
      break;
  }
}

void storeReal(const Target& target, double value) {
  unsigned char* field = fieldAddress(target);
  // Reals go into float fields only. For another storage type the field stays untouched, since
  // four float bytes would overwrite its neighbours or mean something else.
  if (field == nullptr || target.store != Store::F32) return;
  const auto v = static_cast<float>(value);
  std::memcpy(field, &v, sizeof v);
}

// The counterpart of storeInteger for the writer. A missing block reads as 0, so such a row is
// still written and the positions in the file stay complete.
long loadInteger(const Target& target) {
  const unsigned char* field = fieldAddress(target);
  if (field == nullptr) return 0;
  switch (target.store) {
    case Store::I8: {
      std::int8_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
    case Store::U8: {
      std::uint8_t v;
      std::memcpy(&v, field, sizeof v);
      // Read as unsigned: a byte of 255 gives 255 here and -1 in the I8 case.
      return v;
    }
    case Store::I16: {
      std::int16_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
    case Store::I32: {
      std::int32_t v;
      std::memcpy(&v, field, sizeof v);
      return v;
    }
    // Real, text and unset fields give 0, so a row with a whole-number format needs an integer
    // field.
    default:
      return 0;
  }
}

double loadReal(const Target& target) {
  const unsigned char* field = fieldAddress(target);
  // Gives 0 for a missing block and for a field that is not a float.
  if (field == nullptr || target.store != Store::F32) return 0;
  float v;
  std::memcpy(&v, field, sizeof v);
  return v;
}

std::string loadText(const Target& target) {
  const unsigned char* field = fieldAddress(target);
  if (field == nullptr) return {};
  // The field's size goes along with its address, because the text may fill its field.
  return qm_field::text(reinterpret_cast<const char*>(field), target.size);
}

// A real cut towards zero, kept inside the range of long.
long truncated(double value) {
  // A NaN passes both comparisons below and has no whole number, so it is settled first.
  if (std::isnan(value)) return 0;
  const double cut = std::trunc(value);
  // The limits are the 32-bit ones whatever the width of long is, and they are tested before the
  // cast, because casting a double beyond the target's range is undefined. 2.9 gives 2, -2.9 gives
  // -2 and 3e9 gives 2147483647.
  if (cut >= 2147483647.0) return 2147483647L;
  // Written as a subtraction because 2147483648 does not fit a 32-bit long.
  if (cut <= -2147483648.0) return -2147483647L - 1;
  return static_cast<long>(cut);
}

// Runs after the value is in its field, since the steps read it from there. It applies to defaults
// and file values alike, because both come through storeValue.
void afterStore(const Row& row) {
  switch (row.post) {
    case Post::Unset:
      break;
    case Post::LinesPerEvent:
      // 0, 1 and negative numbers are replaced by 5000. Text without a number converts to 0 and so
      // ends here too; the row's own default is 10000.
      if (talvosys.LINES_PER_EVENT <= 1) talvosys.LINES_PER_EVENT = 5000;
      break;
    case Post::Language:
      // Replaces the word "german" by the locale name "de_DE". The row has no default, so this
      // step runs when a file is read and not on a reset.
      if (std::strncmp(talvosys.USED_LANGUAGE, "german", sizeof talvosys.USED_LANGUAGE) == 0) {
        b_2fstrcpy(talvosys.USED_LANGUAGE, "de_DE", sizeof talvosys.USED_LANGUAGE);
      }
      break;
    case Post::HatchOffset:
      if (zeichnung.hatchParameters != nullptr) {
        // Keeps the fraction in line with the code just read: Hatch_Offset 3 sets offsetFactor to
        // 0.5, and an unknown code sets it to 0.
        zeichnung.hatchParameters->offsetFactor =
            hatchOffsetFraction(zeichnung.hatchParameters->Hatch_Offset);
      }
      break;
    case Post::FontSize:
      qmVw_FontSizeMultiplier(0);
      break;
  }
}

// Converts the value text as the row says and stores it.
void storeValue(const Row& row, const char* value) {
  switch (row.kind) {
    case Kind::Ignored:
      // Returns rather than breaks, so neither the field nor the extra step is touched. The value
      // line still has to exist in the file, because it takes up a position.
      return;
    case Kind::Text:
      if (unsigned char* field = fieldAddress(row.target)) {
        // The field's size is passed on as the limit for the copy, so a long value is cut and does
        // not run into the next member.
        b_2fstrcpy(reinterpret_cast<char*>(field), value, static_cast<int>(row.target.size));
      }
      break;
    case Kind::Int:
      // strtol takes the leading number and ignores what follows: "8 pt" gives 8, and an empty
      // text gives 0.
      storeInteger(row.target, std::strtol(value, nullptr, 10));
      break;
    case Kind::Real:
      storeReal(row.target, std::strtod(value, nullptr));
      break;
    case Kind::RealTrunc:
      // Lets a whole-number setting be written as a real: "36.9" is stored as 36.
      storeInteger(row.target, truncated(std::strtod(value, nullptr)));
      break;
    case Kind::RealRound:
      // Differs from the case above in rounding: "199999.6" is stored as 200000.
      storeInteger(row.target, round_long(std::strtod(value, nullptr)));
      break;
    case Kind::Degrees:
      // "45" is stored as about 0.7854; formatValue turns it back into degrees.
      storeReal(row.target, deg2rad(static_cast<float>(std::strtod(value, nullptr))));
      break;
    case Kind::Flag:
      // Everything except -1 switches the flag off, including 1, a word or an empty value.
      storeInteger(row.target, std::strtol(value, nullptr, 10) == -1 ? 1 : 0);
      break;
    case Kind::FlagReal:
      // Compares the whole real number, so "-1.5" is off here, while the Flag case stops at the
      // point, reads -1 and is on.
      storeInteger(row.target, std::strtod(value, nullptr) == -1.0 ? 1 : 0);
      break;
  }
  afterStore(row);
}

// The value part of a row as the writer prints it.
std::string formatValue(const Row& row) {
  // Line type names are read into one field and written from another; for rows without a source
  // both are the same.
  const Target& from = row.source.block != Block::Unset ? row.source : row.target;
  const std::string format = row.format;
  // A row without a field, such as Sound_Player, yields an empty value. Its line is still written,
  // which keeps the positions of the rows behind it.
  if (format.empty() || from.block == Block::Unset) return {};
  if (format == "flag") return loadInteger(from) != 0 ? "-1" : "0";
  if (format == "%s") return loadText(from);
  // The format text only selects a branch; the call itself uses a literal format, so that format
  // and argument type agree: long for "%ld", int for "%d".
  if (format.back() == 'd') {
    if (format == "%ld") return _gtprintf("%ld", loadInteger(from));
    return _gtprintf("%d", static_cast<int>(loadInteger(from)));
  }
  double value = loadReal(from);
  // Undoes the conversion to radians, so the file always shows degrees for such a row.
  if (row.kind == Kind::Degrees) value = rad2deg(&value);
  // Padded to four places and without decimals: 45 is written as "  45", and the reader trims the
  // blanks. An angle of 22.4 is written as 22, so only whole degrees survive a write and a read.
  if (format == "%4.0f") return _gtprintf("%4.0f", value);
  if (format == "%.4f") return _gtprintf("%.4f", value);
  if (format == "%.3f") return _gtprintf("%.3f", value);
  // Remaining formats are written with six decimals; a new format text needs a branch above to
  // have an effect.
  return _gtprintf("%f", value);
}

// --- Reading --------------------------------------------------------------------

// The next value line's value into *value; false at the end of the file.
bool nextValue(std::FILE* stream, std::string& value) {
  char line[1024];
  while (std::fgets(line, sizeof line, stream) != nullptr) {
    // A line over 1023 characters is taken in parts, each a line of its own.
    b_crlfcut(line);
    // The arrow marks a value line. File header, comments and empty lines lack it and are skipped
    // without using up a position.
    if (std::strstr(line, "-->") == nullptr) continue;
    // The first "=" ends the key; later ones belong to the value. "-->Layer = 7" gives "7".
    const char* equals = std::strchr(line, '=');
    // An arrow without "=" is no value line and does not count as found.
    if (equals == nullptr) continue;
    value = qm_field::trimmedBlanks(equals + 1);
    return true;
  }
  // Cleared so that the caller does not go on with the value of the line before.
  value.clear();
  return false;
}

// True when the whole number fits the field it is stored in.
bool fitsStore(Store store, double value) {
  // Works on a double, which holds the limits of all these integer types exactly. -1 fits I8 but
  // not U8, and 40000 does not fit I16.
  switch (store) {
    case Store::I8:
      return value >= INT8_MIN && value <= INT8_MAX;
    case Store::U8:
      return value >= 0 && value <= UINT8_MAX;
    case Store::I16:
      return value >= INT16_MIN && value <= INT16_MAX;
    case Store::I32:
      return value >= INT32_MIN && value <= INT32_MAX;
    case Store::F32:
      return std::fabs(value) <= FLT_MAX;
    case Store::Unset:
    case Store::Text:
      return true;
  }
  // Reached only by a value that is none of the enumerators; it gives the function a result on
  // every path.
  return true;
}

// True when the value text's number lies in the range of the row's field
// (after the row's conversion); texts and flags always fit.
bool fitsField(const Row& row, const char* value) {
  // strtol sets errno on overflow but does not clear it on success, so an older ERANGE would
  // otherwise make a good number look too large.
  errno = 0;
  switch (row.kind) {
    case Kind::Int: {
      const long number = std::strtol(value, nullptr, 10);
      // ERANGE covers numbers beyond long, the store's limits those beyond the field. Text without
      // digits converts to 0 and is judged as 0.
      return errno != ERANGE && fitsStore(row.target.store, static_cast<double>(number));
    }
    case Kind::RealTrunc:
    case Kind::RealRound: {
      const double number = std::strtod(value, nullptr);
      // strtod accepts "inf" and "nan" and turns "1e999" into infinity; none of these can become a
      // whole number.
      if (!std::isfinite(number)) return false;
      // The range is tested on the converted number, because that is what gets stored: 127.9 cut
      // to 127 fits an I8 field, rounded to 128 it does not.
      const double whole =
          row.kind == Kind::RealTrunc ? std::trunc(number) : std::round(number);
      return fitsStore(row.target.store, whole);
    }
    case Kind::Real:
    case Kind::Degrees: {
      const double number = std::strtod(value, nullptr);
      // A number such as 1e39 is finite as a double but too large for the float it would be stored
      // in.
      return std::isfinite(number) && std::fabs(number) <= FLT_MAX;
    }
    case Kind::Text:
    case Kind::Flag:
    case Kind::FlagReal:
    case Kind::Ignored:
      return true;
  }
  return true;
}

struct ReadResult {
  // Below kSystemIniValueCount the file was too short, and the rows after its end were given empty
  // values.
  int found = 0;       // value lines found
  int outOfRange = 0;  // numbers left out: they do not fit their field
};

// Reads and stores all positions; a number that does not fit its field is
// traced and left out.
ReadResult readValues(std::FILE* stream) {
  ctrace(4, qm_SysMsgTrans("Initialisierung ..."));
  ReadResult result;
  std::string value;
  // The n-th value line belongs to the n-th row, whatever key it carries. An extra or missing line
  // therefore shifts all values after it.
  for (const Row& row : table()) {
    // At the end of the file the loop goes on with an empty value, which sets numbers to 0 and
    // texts to nothing. The count tells the caller that this happened.
    if (nextValue(stream, value)) ++result.found;
    if (!fitsField(row, value.c_str())) {
      ctrace(1, _gtprintf("system.ini: %s %s", row.key.c_str(), qm_SysMsgTrans(kOutOfRange)));
      ++result.outOfRange;
      // The field keeps what it held before, and the next line still goes to the next row, because
      // this row's line has been used up.
      continue;
    }
    storeValue(row, value.c_str());
  }
  ctrace(4, qm_SysMsgTrans(kSettingsRead));
  return result;
}

// The three sizes must be above 0. The range check alone does not ensure this, since 0 and
// negative numbers fit the field.
bool storeSizesValid() {
  return talvosys.VirtuellerLinienSpeicher > 0 && talvosys.VirtuellerSpeicher_Gross > 0 &&
         talvosys.VirtuellerSpeicher_Klein > 0;
}

std::string settingsDirectory() {
  const char* home = qm_homeDevice();
  return qm_field::orEmpty(home);
}

// The program can name a different settings file in its directory list; an empty entry means
// "system.ini".
std::string settingsName() {
  const std::string name = qm_field::text(talvosys.directory[SYSDIR_SETTINGS_FILE]);
  return name.empty() ? std::string("system.ini") : name;
}

// Folder, slash and name: a folder "/home/qm" with the usual name gives "/home/qm/system.ini".
// Loading and writing both come here, so they use the same file.
std::string settingsPath() {
  std::string path = settingsDirectory();
  path += '/';
  path += settingsName();
  return path;
}

// The start values that the file does not carry.
void resetStartValues() {
  using qm_field::copyFixed;
  // Sets fields that have no row in the table, so reading a file does not bring them back. A new
  // field of that sort needs its start value here.
  DrawingParameters& z = zeichnung;
  const std::string bitmaps = qm_ProgramTextureFolder(false);
  copyFixed(z.skyTextureDir, bitmaps);
  copyFixed(z.floorTextureDir, bitmaps);
  copyFixed(z.bitmapTextureDir, bitmaps);
  copyFixed(z.bumpTextureDir, bitmaps);
  copyFixed(z.proceduralBitmapDir, bitmaps);
  // Procedural textures have a folder of their own, asked for with `true`; the fields above share
  // the bitmap folder.
  copyFixed(z.proceduralTextureDir, qm_ProgramTextureFolder(true));
  copyFixed(z.skyTextureName, "");
  copyFixed(z.floorTextureName, "");
  copyFixed(z.bitmapTextureName, "");
  // Of the work directories only printers and layers are set here; the other entries keep what
  // they hold.
  copyFixed(z.workDirectory[WORKDIR_PRINTERS], qm_OwnWorkDirectory(WORKDIR_PRINTERS));
  copyFixed(z.workDirectory[WORKDIR_LAYERS], qm_OwnWorkDirectory(WORKDIR_LAYERS));
  // A first value only: deriveAfterLoad replaces it with the pixel for OPENGL_Lightcolor once the
  // settings are in.
  z.lightPixel = static_cast<std::uint32_t>(fn_getcolor("White"));

  copyFixed(z.elementName, "");
  copyFixed(z.openingName, "");
  // Cleared over the full field and not just at its first byte, so no old characters stay behind.
  std::memset(z.creationDate, 0, sizeof z.creationDate);
  std::memset(z.changeDate, 0, sizeof z.changeDate);
  copyFixed(z.areaFlat, "");
  copyFixed(z.areaFloor, "");
  copyFixed(z.areaRoom, "");
  copyFixed(z.areaFactor, "");
  copyFixed(z.areaComment, "");

  // Dialog values of help lines, steps, divisions, copies and scaling.
  z.helpLineAzimuth = 0;
  z.helpLineElevation = 0;
  z.radius[0] = 1;
  z.radius[1] = 1;
  z.lineAngle = 0;
  z.lineAngleAdd = 0;
  z.stepWidth = 1;
  z.sectionLength = 1;
  z.divisions = 2;
  z.manipDistance = 1;
  z.manipCopies = 0;
  z.manipRise = 1;
  z.manipAngle = 45;
  // Scale 1 on all three axes leaves sizes unchanged; 0 would flatten them.
  z.manipScale[0] = z.manipScale[1] = z.manipScale[2] = 1;
  z.manipScaleLength = 1;
  z.manipScaleMode = 0;
  z.autoDimUpdate = 1;
  z.helpLinesShown = 1;
  // The evaluation option dialogs start on their first choice.
  z.evalEntitySelection = 1;
  z.evalGroupUse = 1;
  z.evalFacadeOpenings = 1;
  z.planeAngle = 0;

  z.parameterChangeMode = 0;
  z.textChangeMode = 0;
  z.dimensionChangeMode = 0;
  z.groupAddMode = 1;
  z.currentWindow = 1;
  z.windowCount = 1;
  z.hiddenLayersPassive = 0;
  z.hiddenLayersCatch = 0;
  z.surfaceAttributeFlag = 0;

  // The text and hatch blocks are allocated separately, so a reset that runs without them skips
  // their fields.
  if (TextParameters* text = z.textParameters) {
    text->alignmentDirection = 436;
    text->straighten = 0;
  }
  if (HatchParameters* hatch = z.hatchParameters) {
    // Copied from the work directory as it stands; this function does not set that entry, so it
    // must have been filled before.
    copyFixed(hatch->libraryDir, z.workDirectory[WORKDIR_LIBRARY]);
    hatch->showLineHatch = 1;
    hatch->showSymbolHatch = 1;
    hatch->showProceduralHatch = 1;
  }

  talvosys.runStateWord1 = 4096;
  talvosys.runStateWord2 = 0;
  talvosys.runStateWord3 = 0;
  talvosys.runStateByte = 0;
  // The same value as the default of the FONTCODEPAGE row.
  copyFixed(talvosys.FONTCODEPAGE, "utf-8");
}

// Values derived from the settings and the run state a fresh start needs.
void deriveAfterLoad() {
  // Works from the names now in the slots, whether they came from the file or from the defaults,
  // so it must run after the read. Code that changes a name later has to renew the pixel itself.
  for (PenColorSlot& pen : zeichnung.PEN_COLOR) {
    pen.pixel = fn_getcolor(b_fstr0(pen.name, sizeof pen.name));
  }
  // The DXF pens hold a colour name and a pixel in the same way.
  for (DxfPenSlot& pen : zeichnung.dxfPen) {
    pen.pixel = fn_getcolor(b_fstr0(pen.color, sizeof pen.color));
  }
  zeichnung.lightPixel =
      fn_getcolor(b_fstr0(zeichnung.OPENGL_Lightcolor, sizeof zeichnung.OPENGL_Lightcolor));
  // Needs the final pattern texts, so it runs after the read, and only when the line types are
  // allocated.
  if (xltype != nullptr) LTypesPattern2Bits();
  // The 8-byte field holds the 6-character raw date.
  std::memset(zeichnung.parameterDate, 0, sizeof zeichnung.parameterDate);
  // The field was zeroed just before, so the bytes behind the six characters are zero as well.
  b_2fstrcpy(zeichnung.parameterDate, qm_GetRawDate(), sizeof zeichnung.parameterDate);

  talvosys.currentPoint[0] = talvosys.currentPoint[1] = talvosys.currentPoint[2] = 0;
  talvosys.cursorFigureState = 0;
  // No line type has the number -1, so the first line drawn differs from the remembered one.
  talvosys.lastLineTypeDrawn = -1;
  talvosys.lineRunWord = 0;
  // The box starts inverted, with its minimum of 10000 above its maximum of -10000, and so
  // encloses no point until real bounds are entered.
  picindexheader.minX = picindexheader.minY = picindexheader.minZ = 10000;
  picindexheader.maxX = picindexheader.maxY = picindexheader.maxZ = -10000;
  if (fenster != nullptr) {
    // Covers the whole array, which is allocated with the bounds 0 to 4.
    for (int window = 0; window <= 4; ++window) {
      fenster[window].perspective = 0;
      fenster[window].perspectiveFactor = 0;
    }
  }
}

// Line types are reset first; the table's rows then put their own defaults into numbers 0 to 16.
// Rows whose default is null are not touched.
void resetAll() {
  if (xltype != nullptr) resetLType(0);
  qmCAD_ResetSystemIniParameter();
}

// How the load found the file.
enum class FileState { Read, Replace, Unreadable };

// Says once per run that the settings file is no regular file.
void reportNotRegular(const std::string& path) {
  // Static, so it is kept between loads: reloading the settings does not repeat the message.
  static bool said = false;
  if (said) return;
  said = true;
  ctrace(1, _gtprintf("%s %s", path.c_str(), qm_SysMsgTrans(kNotARegularFile)));
}


// Opens the settings file for reading: a link is not followed and a FIFO
// does not wait for a writer; only a regular file is taken, and its mode is
// narrowed to the owner (it holds the database settings).
FileState openSettingsFile(const std::string& path, PlainStream* stream) {
  // Emptied first, so the stream is null on every path that fails; readSettingsFile decides by
  // that.
  stream->reset();
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // A missing file is the normal first start. Replace makes the caller write one with the
    // defaults.
    if (errno == ENOENT) return FileState::Replace;
    // ELOOP is what open reports when O_NOFOLLOW meets a symbolic link at the end of the path.
    if (errno == ELOOP) {
      reportNotRegular(path);
    } else {
      qm_Error(QM_ERR_OPEN, path.c_str(), kSourceFile, "functionloadtalvoini_short", __LINE__);
    }
    // Unlike Replace this leaves the file on disk as it is, so a file that merely cannot be opened
    // is not overwritten with defaults.
    return FileState::Unreadable;
  }
  struct stat info {};
  // Asks about the open descriptor and not the path, so the answer concerns the very file that
  // will be read.
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    reportNotRegular(path);
    return FileState::Unreadable;
  }
  // Only a file that gives rights to group or others is changed: mode 0644 becomes 0600, while
  // 0600 is left alone.
  if ((info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    // Another owner's file keeps its mode; the file is read all the same.
    [[maybe_unused]] const int narrowed = ::fchmod(fd, info.st_mode & S_IRWXU);
  }
  // From here on the stream owns the descriptor and closes it. If fdopen fails, the descriptor
  // still belongs to this function and has to be closed by hand.
  stream->reset(::fdopen(fd, "r"));
  if (!*stream) {
    ::close(fd);
    return FileState::Unreadable;
  }
  return FileState::Read;
}

FileState readSettingsFile(const std::string& path) {
  PlainStream stream;
  const FileState opened = openSettingsFile(path, &stream);
  // No stream means that opening failed; the state says whether a new file should be written.
  if (!stream) return opened;
  std::string version;
  // The first value line is the version. In a file without value lines the text is empty.
  nextValue(stream.get(), version);
  const std::string code = qm_TrimUcase(version.c_str());
  ctrace(0, _gtprintf("compare system.ini magiccode %s with forced magiccode %s", code.c_str(),
                      kSystemIniVersion));
  // Decided before any setting is read: values go by position, and another version may have other
  // rows. The defaults set by the caller are still in place.
  if (code != kSystemIniVersion) return FileState::Replace;
  ctrace(0, _gtprintf("read file %s from home-directory %s", "system.ini", settingsDirectory().c_str()));
  // Back to the start, so that the version line is read again as row 1 and the following lines
  // meet their own rows.
  std::rewind(stream.get());
  const ReadResult read = readValues(stream.get());
  // One failing condition discards the whole file. With 331 of 332 lines, for example, one line
  // may be missing in the middle, and every value behind it would sit in the wrong field.
  if (read.found < kSystemIniValueCount || read.outOfRange > 0 || !storeSizesValid()) {
    // An incomplete file, a number beyond its field or a store size of 0
    // or less: the defaults hold.
    resetAll();
    return FileState::Replace;
  }
  ctrace(0, _gtprintf("%s %s", "system.ini", qm_SysMsgTrans("Gelesen")));
  return FileState::Read;
}

// --- Writing --------------------------------------------------------------------

std::string fileImage() {
  // Builds the complete file in memory, so nothing is written until all values are formatted.
  // Header and comments must stay free of "-->", since the reader would count such lines as
  // values.
  std::string out;
  const std::string rule(65, '-');
  out += rule;
  out += "\nProgram: ";
  const char* version = getprogrammversion();
  out += qm_field::orEmpty(version);
  out += "\nBuild: ";
  // The date on which this source file was compiled, not the date of writing.
  out += __DATE__;
  out += '\n';
  out += rule;
  out += "\n\n\n";
  const std::vector<Row>& rows = table();
  // One value line for each row, in table order; this is what lets the reader match by position.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    // A row without a comment follows directly in the block of the row before it.
    if (row.comment != nullptr) {
      // Empty lines set the blocks apart; the first block has its distance from the header
      // already.
      if (i > 0) out += "\n\n";
      std::string comment = row.comment;
      std::size_t start = 0;
      // The comparison includes the end of the text, so a comment that ends in a line break gives
      // one last empty line. Each line is looked up for translation by itself, so the texts in the
      // table are keys line by line.
      while (start <= comment.size()) {
        const std::size_t end = comment.find('\n', start);
        const std::string line =
            comment.substr(start, end == std::string::npos ? std::string::npos : end - start);
        out += qm_SysMsgTrans(line.c_str());
        out += '\n';
        if (end == std::string::npos) break;
        start = end + 1;
      }
    }
    out += "\n-->";
    out += row.key;
    // The version comes from the constant and not from the version last read, so a rewritten file
    // passes the check at the next start.
    if (i == 0) {
      out += '=';
      out += kSystemIniVersion;
    } else {
      out += row.separator;
      out += "= ";
      // Values come from the live records: after a rejected file these are the defaults, and
      // otherwise whatever the program has set since.
      out += formatValue(row);
    }
    out += '\n';
  }
  return out;
}

// Writes the image to a temporary file beside `path` and renames it over it.
bool replaceFile(const std::string& path, const std::string& data) {
  // The new file is readable and writable for its owner only, the same rights that the loader
  // leaves on an existing file.
  ReplacementFile file(path, S_IRUSR | S_IWUSR);
  if (file.stream() == nullptr) return false;
  std::fwrite(data.data(), 1, data.size(), file.stream());
  // The old file stays in place until commit; its result tells whether the exchange succeeded.
  return file.commit();
}

}  // namespace

// --- Public functions -------------------------------------------------------------

void qmCAD_ResetSystemIniParameter() {
  // Sends each default through storeValue, so conversions and extra steps are the same as for a
  // value from the file.
  for (const Row& row : table()) {
    // Version, language and the ignored rows have no default and keep their present contents.
    if (row.fallback != nullptr) storeValue(row, row.fallback);
  }
  resetStartValues();
}

// Returns the next value line's text in a block from qm_StrAlloc. The end of the file is not told
// apart: it gives the same empty text as a line without a value.
char* SystemReadline(std::FILE* stream) {
  std::string value;
  nextValue(stream, value);
  return qm_StrAlloc("SystemReadline", value.c_str());
}

// Reads on from the stream's present position with no reset and no version check, and drops the
// counts. The caller has to place the stream before the first value line.
void readAllSystemLines(std::FILE* stream) {
  readValues(stream);
}

// Saves the present settings, not the defaults. On failure it reports the error and returns false;
// the settings in memory stay valid.
bool writetalvo_ini(Widget) {
  ctrace(4, qm_SysMsgTrans("Schreibe neue Initialisierung ..."));
  const std::string path = settingsPath();
  if (!replaceFile(path, fileImage())) {
    qm_Error(QM_ERR_WRITE, path.c_str(), kSourceFile, "writetalvo_ini", __LINE__);
    return false;
  }
  ctrace(4, qm_SysMsgTrans(kSettingsWritten));
  return true;
}

// The load at start-up and on a reload. It returns -1 whatever happened to the file, so the result
// does not tell whether settings were read or the defaults are in force.
short functionloadtalvoini_short() {
  // Must come first: the reader returns early for a missing, unreadable or outdated file and
  // relies on the defaults being set.
  resetAll();
  const std::string path = settingsPath();
  const FileState state = readSettingsFile(path);
  // Runs for every outcome, because pixels and patterns have to be worked out from the defaults
  // too.
  deriveAfterLoad();
  if (cadm.debug) ctrace(0, kColoursDefined);
  // Follows deriveAfterLoad, so the pen and light pixels are up to date when the colours are set.
  setactual_talvosys_colors();
  // Only a missing or rejected file is written. If writing fails, writetalvo_ini reports it and
  // the program goes on with the settings in memory.
  if (state == FileState::Replace) {
    ctrace(0, _gtprintf(kSettingsReplaced, "system.ini", settingsDirectory().c_str()));
    writetalvo_ini(nullptr);
  }
  if (cadm.debug) ctrace(0, "loadtalvoinit OK");
  ctrace(4, qm_SysMsgTrans(kSettingsRead));
  return -1;
}
