// The step prompts of the drawing commands: one table row per command
// group gives the text of each step, or one text for every step; the
// menu label of the requested command heads the text.
#include "command_dispatch.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_parameters.h"
#include "qm_strings.h"
#include "qm_translate.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Tells stepText how to finish a chosen text. kPlain comes first, so a value-initialized format is
// plain. The two other formats return straight after their replacement, so only plain rows can get
// the chain ending.
enum PromptFormat : unsigned char {
  // The text holds no conversion and goes to the translation as it stands. This is the only format
  // whose prompt can be followed by kChainEnd.
  kPlain,
  kStepNumber,  // %d takes the step
  kArticle,     // %s takes Global_MassCalcItem
};

// When the alternative text replaces the row's text.
enum PromptCondition : unsigned char {
  // The default, for rows without an alternative. A row that names an alternative must also name a
  // condition, since under kNever conditionHolds answers false and the alternative is not shown.
  kNever,
  kAreaSurroundings,  // the area option "Umfeld" is on
  kPlotScaleSet,      // Plot_ScaleSize above 0
};

// The size of the steps array, so a row with an eighth text does not compile. Rows such as
// "57,210" use all seven. A command with more steps than this has to word them through `every`, as
// the rows with a step number do.
constexpr int kStepTexts = 7;

// Steps 1 to 7 give their own text; `every` serves the other steps.
struct PromptRow {
  // Decimal command numbers separated by single commas, with nothing after the last one.
  // promptIndex uses each number unchecked as a vector position, so it must lie between 0 and
  // kLastDispatchedCommand. Its parsing loop moves on only past digits and commas, so no other
  // separator may be used.
  const char* commands;
  // Also the fallback for a step whose own text is nullptr. When it is nullptr too, the step has
  // no prompt and stepText returns an empty string.
  const char* every = nullptr;
  // Entry 0 belongs to step 1. Entries that are left out are nullptr, and a nullptr may also stand
  // in the middle to skip a step, as in row "199", where step 2 has no text of its own.
  std::array<const char*, kStepTexts> steps{};
  // Must match the conversion in the text: "%d" for kStepNumber, "%s" for kArticle. With kPlain a
  // conversion would stay visible in the prompt, because nothing replaces it.
  PromptFormat format = kPlain;
  // Takes precedence over both `every` and the step's own text when its step and condition fit. It
  // then goes through the same format and chain handling as the text it replaces.
  const char* alternative = nullptr;
  // Row "251" sets 1, so only its first prompt can change and step 2 keeps the text for the second
  // box point. Row "40" leaves 0, so its alternative can serve whichever step is asked for.
  short alternativeStep = 0;  // 0: every step
  // Evaluated on each request for a prompt, not when the table is built, so a changed drawing
  // parameter shows in the next prompt.
  PromptCondition condition = kNever;
  // The step a chain command stays in: its text is followed by kChainEnd.
  short chainStep = 0;
};

// How a chain ends (button 3 or Escape end the running command).
constexpr const char* kChainEnd = "Ende mit der rechten Maustaste oder Esc.";

// Rows are found through promptIndex, so their position has no meaning and new ones may go
// anywhere. Should a command number stand in two rows, the later row wins. The designated
// initializers must keep the member order of PromptRow. A text that ends with a blank belongs to a
// chain: the blank separates it from kChainEnd in the step named by chainStep.
constexpr PromptRow kPromptRows[] = {
    {.commands = "40",
     .every = "Bestimmen Sie die Fläche, die die Flächenberechnung erhalten soll.",
     .alternative = "Zeigen Sie in die Umgebung, die die Flächenberechnung erhalten soll.",
     .condition = kAreaSurroundings},
    {.commands = "41", .every = "Bestimmen Sie den Eintrag, der den Text erhalten soll."},
    {.commands = "45", .steps = {"Bestimmen Sie den ersten Körper der gemeinsamen Schnittmenge.", "Bestimmen Sie den zweiten Körper der gemeinsamen Schnittmenge."}},
    {.commands = "46", .steps = {"Bestimmen Sie den ersten Körper der gemeinsamen Aushöhlung.", "Bestimmen Sie den zweiten Körper der gemeinsamen Aushöhlung."}},
    {.commands = "47", .steps = {"Bestimmen Sie den ersten Verschmelzungskörper.", "Bestimmen Sie den zweiten Verschmelzungskörper."}},
    {.commands = "48,49", .steps = {"Bestimmen Sie den Subtraktionskörper.", "Bestimmen Sie den Körper, von dem subtrahiert wird."}},
    {.commands = "50", .steps = {"Bestimmen Sie den Standpunkt der Kamera.", "Bestimmen Sie den Blickpunkt der Kamera."}},
    {.commands = "51", .every = "Bestimmen Sie die neu einzuordnende Kameraposition."},
    {.commands = "52,150", .steps = {"Bestimmen Sie den ersten Bogenpunkt.", "Bestimmen Sie den zweiten Bogenpunkt.", "Bestimmen Sie den dritten Bogenpunkt."}},
    {.commands = "53,151", .steps = {"Bestimmen Sie den Bogenmittelpunkt.", "Bestimmen Sie den Bogenanfangspunkt.", "Bestimmen Sie den Bogenendpunkt.", "Bestimmen Sie die Aufschlagrichtung."}},
    {.commands = "54,154", .steps = {"Bestimmen Sie den ersten Kreispunkt.", "Bestimmen Sie den zweiten Kreispunkt.", "Bestimmen Sie den dritten Kreispunkt."}},
    {.commands = "55,155", .steps = {"Bestimmen Sie den Kreismittelpunkt.", "Bestimmen Sie den Kreisradius.", "Bestimmen Sie den Kreislagepunkt."}},
    {.commands = "56,72,206,207", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den VON-Punkt.", "Bestimmen Sie den ZU-Punkt."}},
    {.commands = "57,210", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten VON-Punkt.", "Bestimmen Sie den zweiten VON-Punkt.", "Bestimmen Sie den dritten VON-Punkt.", "Bestimmen Sie den ersten ZU-Punkt.", "Bestimmen Sie den zweiten ZU-Punkt.", "Bestimmen Sie den dritten ZU-Punkt."}},
    {.commands = "58,214", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den Spiegelpunkt."}},
    {.commands = "59,215", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten Punkt einer Spiegelebene.", "Bestimmen Sie den zweiten Punkt einer Spiegelebene.", "Bestimmen Sie den dritten Punkt einer Spiegelebene."}},
    {.commands = "60,216", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den Drehpunkt."}},
    {.commands = "61,183,232,233,234,235,252,260,322,330,336,411,412", .every = "Bestimmen Sie den Eintrag."},
    {.commands = "65,66", .steps = {"Bestimmen Sie die Durchgangshöhe (Punkt) des Grundrissschnittes."}},
    {.commands = "67,68", .steps = {"Bestimmen Sie den ersten Punkt der Schnittebene.", "Bestimmen Sie den zweiten Punkt der Schnittebene.", "Bestimmen Sie den dritten Punkt der Schnittebene.", "Bestimmen Sie die Richtung, in der das Schnittergebnis liegen soll."}},
    {.commands = "69,70", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten Punkt der Schnittebene.", "Bestimmen Sie den zweiten Punkt der Schnittebene.", "Bestimmen Sie den dritten Punkt der Schnittebene.", "Bestimmen Sie die Richtung, in der das Schnittergebnis liegen soll."}},
    {.commands = "74", .steps = {"Bestimmen Sie den ersten Punkt der Bemaßungsebene. ", "Bestimmen Sie den zweiten Punkt der Bemaßungsebene. ", "Bestimmen Sie den dritten Punkt der Bemaßungsebene. ", "Bestimmen Sie den ersten Punkt für die Bemaßungsebene.", "Bestimmen Sie den zweiten Punkt für die Bemaßungsebene.", "Bestimmen Sie den Anfangspunkt der freien dreidimensionalen Bemaßung. ", "Bestimmen Sie einen weiteren Punkt der freien dreidimensionalen Bemaßung. "}, .chainStep = 7},
    {.commands = "75", .steps = {"Bestimmen Sie die erste Bemaßung.", "Bestimmen Sie die zweite Bemaßung."}},
    {.commands = "76,271", .steps = {"Bestimmen Sie die erste Winkellinie.", "Bestimmen Sie die zweite Winkellinie.", "Bestimmen Sie die Richtung der Winkelbemaßung."}},
    {.commands = "77", .steps = {"Bestimmen Sie den ersten Richtungspunkt der automatischen Bemaßung.", "Bestimmen Sie den zweiten Richtungspunkt der automatischen Bemaßung.", "Bestimmen Sie den Durchgangspunkt der automatischen Bemaßung."}},
    {.commands = "78,80,175", .steps = {"Bestimmen Sie den Kreis oder Bogen.", "Bestimmen Sie den Durchgangspunkt der Tangenten."}},
    {.commands = "81", .every = "Bestimmen Sie den %d. Punkt des Bemaßungswertes.", .format = kStepNumber},
    {.commands = "83", .steps = {"Bestimmen Sie den ersten Richtungspunkt der freien Bemaßung. ", "Bestimmen Sie den zweiten Richtungspunkt der freien Bemaßung. ", "Bestimmen Sie den Durchgangspunkt der freien Bemaßung. ", "Bestimmen Sie den Anfangspunkt der freien Bemaßung. ", "Bestimmen Sie einen weiteren Punkt der freien Bemaßung. "}, .chainStep = 5},
    {.commands = "84", .steps = {"Bestimmen Sie den Durchgangspunkt der Horizontalbemaßung. ", "Bestimmen Sie den Anfangspunkt der Horizontalbemaßung. ", "Bestimmen Sie einen weiteren Punkt der Horizontalbemaßung. "}, .chainStep = 3},
    {.commands = "88,332,341,345,349", .every = "Bestimmen Sie den Eintrag, der geändert werden soll."},
    {.commands = "89", .steps = {"Bestimmen Sie den Durchgangspunkt der Vertikalbemaßung. ", "Bestimmen Sie den Anfangspunkt der Vertikalbemaßung. ", "Bestimmen Sie einen weiteren Punkt der Vertikalbemaßung. "}, .chainStep = 3},
    {.commands = "90", .steps = {"Bestimmen Sie den Durchgangspunkt der Höhenbemaßung. ", "Bestimmen Sie den Anfangspunkt der Höhenbemaßung. ", "Bestimmen Sie einen weiteren Punkt der Höhenbemaßung. "}, .chainStep = 3},
    {.commands = "91", .steps = {"Bestimmen Sie den Eintrag, der die Textur erhalten soll."}},
    {.commands = "92,93", .steps = {"Bestimmen Sie den Basispunkt der Textur.", "Bestimmen Sie die Ausrichtung der Textur.", "Bestimmen Sie die Ebene der Textur.", "Bestimmen Sie den Eintrag, der die Textur erhalten soll."}},
    {.commands = "96", .every = "Bestimmen Sie den Aufsetzpunkt."},
    {.commands = "97,98,99,100,101,102,103,105,106", .steps = {"Bestimmen Sie den Aufsetzpunkt.", "Bestimmen Sie die Richtung.", "Bestimmen Sie die Ebene."}},
    {.commands = "104", .every = "Klicken Sie, um das Element auf den Ursprung abzusetzen."},
    {.commands = "108", .every = "Bestimmen Sie den %d. Punkt der Röhre.", .format = kStepNumber},
    {.commands = "109,280,290,300", .steps = {"Bestimmen Sie den ersten Punkt des Ausschnitts.", "Bestimmen Sie den zweiten Punkt des Ausschnitts."}},
    {.commands = "136", .steps = {"Bestimmen Sie den Elementplatzhalter."}},
    {.commands = "137", .steps = {"Bestimmen Sie den Bezugspunkt."}},
    {.commands = "138,139,140,142,212,269,274,285,289,410", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den Fixpunkt."}},
    {.commands = "141", .every = "Bestimmen Sie den Text oder die Bemaßung."},
    {.commands = "143", .every = "Bestimmen Sie den Durchgangspunkt der Hilfslinie."},
    {.commands = "144,172", .steps = {"Bestimmen Sie den ersten Punkt der ersten Ebene.", "Bestimmen Sie den zweiten Punkt der ersten Ebene.", "Bestimmen Sie den dritten Punkt der ersten Ebene.", "Bestimmen Sie den Durchgangspunkt."}},
    {.commands = "145,149,167,270,438", .steps = {"Bestimmen Sie die Bezugslinie.", "Bestimmen Sie den Durchgangspunkt."}},
    {.commands = "146", .steps = {"Bestimmen Sie den ersten Punkt des Durchgangs.", "Bestimmen Sie den zweiten Punkt des Durchgangs."}},
    {.commands = "147", .steps = {"Bestimmen Sie den ersten Ebenenpunkt.", "Bestimmen Sie den zweiten Ebenenpunkt.", "Bestimmen Sie den dritten Ebenenpunkt."}},
    {.commands = "148", .steps = {"Bestimmen Sie den ersten Punkt der ersten Ebene.", "Bestimmen Sie den zweiten Punkt der ersten Ebene.", "Bestimmen Sie den dritten Punkt der ersten Ebene.", "Bestimmen Sie den ersten Punkt der zweiten Ebene.", "Bestimmen Sie den zweiten Punkt der zweiten Ebene.", "Bestimmen Sie den dritten Punkt der zweiten Ebene."}},
    {.commands = "152", .every = "Bestimmen Sie den Durchgangspunkt."},
    {.commands = "153,158", .steps = {"Bestimmen Sie den Kreis oder Bogen.", "Bestimmen Sie die Linie."}},
    {.commands = "156,273", .every = "Bestimmen Sie einen Punkt."},
    {.commands = "157,176", .steps = {"Bestimmen Sie den ersten Kreis oder Bogen.", "Bestimmen Sie den zweiten Kreis oder Bogen."}},
    {.commands = "159", .steps = {"Bestimmen Sie die erste Linie.", "Bestimmen Sie die zweite Linie."}},
    {.commands = "160", .steps = {"Bestimmen Sie den ersten Punkt der ersten Ebene.", "Bestimmen Sie den zweiten Punkt der ersten Ebene.", "Bestimmen Sie den dritten Punkt der ersten Ebene.", "Bestimmen Sie die Linie."}},
    {.commands = "162", .steps = {"Bestimmen Sie den ersten Punkt.", "Bestimmen Sie den Richtungspunkt."}},
    {.commands = "163", .steps = {"Bestimmen Sie die Bezugslinie.", "Bestimmen Sie den Richtungspunkt."}},
    {.commands = "164,165,169", .steps = {"Bestimmen Sie den ersten Punkt der Teilungsstrecke.", "Bestimmen Sie den zweiten Punkt der Teilungsstrecke."}},
    {.commands = "166", .steps = {"Bestimmen Sie die Bezugslinie."}},
    {.commands = "168", .steps = {"Bestimmen Sie eine Linie.", "Bestimmen Sie den Durchgangspunkt."}},
    {.commands = "171", .steps = {"Bestimmen Sie den ersten Punkt des Rechtecks.", "Bestimmen Sie den zweiten Punkt des Rechtecks."}},
    {.commands = "173", .steps = {"Bestimmen Sie die Bezugslinie.", "Bestimmen Sie die Richtung, in die das Hilfsdreieck aufsteigt."}},
    {.commands = "174", .steps = {"Bestimmen Sie den Polygonzug. (Geschlossene oder offene Fläche)"}},
    {.commands = "188,189,190,192,195", .steps = {"Bestimmen Sie das Element."}},
    {.commands = "193,196", .every = "Bestimmen Sie das Element."},
    {.commands = "198", .every = "Bestimmen Sie den %d. Punkt der Linie.", .format = kStepNumber},
    {.commands = "199", .steps = {"Bestimmen Sie die zu trimmende Linie.", nullptr, "Bestimmen Sie den Schnittpunkt."}},
    {.commands = "202,203", .steps = {"Bestimmen Sie die erste Linie, die gerundet werden soll.", "Bestimmen Sie die zweite Linie, die gerundet werden soll.", "Bestimmen Sie die Richtung, in der die Rundung liegen soll."}},
    {.commands = "204,205", .steps = {"Bestimmen Sie die erste Linie, die getrimmt werden soll.", "Bestimmen Sie die zweite Linie, die getrimmt werden soll.", "Bestimmen Sie den Schnittpunkt."}},
    {.commands = "208", .steps = {"Bestimmen Sie den ersten Punkt der Auswahlbox.", "Bestimmen Sie den zweiten Punkt der Auswahlbox.", "Bestimmen Sie den VON-Punkt der Verschiebung.", "Bestimmen Sie den ZU-Punkt der Verschiebung."}},
    {.commands = "209", .steps = {"Bestimmen Sie den ersten Punkt der Auswahlbox.", "Bestimmen Sie den zweiten Punkt der Auswahlbox.", "Bestimmen Sie den Fokus Punkt."}},
    {.commands = "211", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten VON-Punkt.", "Bestimmen Sie den zweiten VON-Punkt.", "Bestimmen Sie den dritten VON-Punkt.", "Bestimmen Sie den Zielpunkt in der XY-Ebene."}},
    {.commands = "213", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten Punkt der Länge.", "Bestimmen Sie den zweiten Punkt der Länge.", "Bestimmen Sie den Fixpunkt."}},
    {.commands = "236,237,238,239", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie den ersten Punkt der Projektionsebene.", "Bestimmen Sie den zweiten Punkt der Projektionsebene.", "Bestimmen Sie den dritten Punkt der Projektionsebene.", "Bestimmen Sie den ersten Punkt der Projektionsrichtung.", "Bestimmen Sie den zweiten Punkt der Projektionsrichtung."}},
    {.commands = "251",
     .steps = {"Bestimmen Sie den ersten Punkt der Auswahlbox.",
               "Bestimmen Sie den zweiten Punkt der Auswahlbox."},
     .alternative = "Bestimmen Sie die Postposition.", .alternativeStep = 1,
     .condition = kPlotScaleSet},
    {.commands = "254", .every = "Bestimmen Sie den %d. Punkt der Bezierkurve.", .format = kStepNumber},
    {.commands = "255", .every = "Bestimmen Sie den %d. Punkt der Fläche.", .format = kStepNumber},
    {.commands = "256", .steps = {"Bestimmen Sie die erste Kante der Fläche.", "Bestimmen Sie die zweite Kante der Fläche."}},
    {.commands = "259", .every = "Bestimmen Sie den %d. Punkt der Referenzlinie.", .format = kStepNumber},
    {.commands = "261", .every = "Bestimmen Sie den %d. Punkt der Splinekurve.", .format = kStepNumber},
    {.commands = "262", .steps = {"Bestimmen Sie die Polygonkante.", nullptr, "Bestimmen Sie den Schnittpunkt."}},
    {.commands = "263", .every = "Zeigen Sie in die Umgebung, aus der die Fläche gebildet werden soll."},
    {.commands = "272,278,325,326,327", .steps = {"Bestimmen Sie den VON-Punkt.", "Bestimmen Sie den ZU-Punkt.", "Bestimmen Sie die Fläche."}},
    {.commands = "277", .steps = {"Bestimmen Sie den Eintrag.", "Bestimmen Sie die Kippachse.", "Bestimmen Sie die Dachaufstiegsrichtung."}},
    {.commands = "279", .steps = {"Bestimmen Sie die Fläche.", "Bestimmen Sie den Drehpunkt."}},
    {.commands = "287", .every = "Bestimmen Sie einen Punkt innerhalb einer Fläche."},
    {.commands = "323", .steps = {"Bestimmen Sie die erste Fläche.", "Bestimmen Sie die zweite Fläche."}},
    {.commands = "328", .steps = {"Bestimmen Sie die Achse, an der die Fläche ausgedehnt werden soll.", "Bestimmen Sie die Fläche, die ausgedehnt werden soll.", "Bestimmen Sie den Punkt an der Fläche, der an der Achse liegen soll."}},
    {.commands = "329", .steps = {"Bestimmen Sie den Drehpunkt."}},
    {.commands = "331", .every = "Bestimmen Sie den %d. Punkt des Textes.", .format = kStepNumber},
    {.commands = "340", .steps = {"Bestimmen Sie die Referenzlinie der automatischen Bemaßung."}},
    {.commands = "350", .steps = {"Bestimmen Sie den Eintrag, von dem Sie den Text holen möchten.", "Bestimmen Sie den Eintrag, dem Sie den Text zuweisen wollen."}},
    {.commands = "351,352,355,356", .steps = {"Bestimmen Sie die anzupassende Wand durch Anklicken."}},
    {.commands = "353,354", .every = "Bestimmen Sie die Wandöffnung."},
    {.commands = "372,373", .steps = {nullptr, "Bestimmen Sie den neuen Nullpunkt.", "Bestimmen Sie die Ausrichtung.", "Bestimmen Sie die Ebene."}},
    {.commands = "398", .steps = {"Bestimmen Sie den ersten Punkt der Sichtebene.", "Bestimmen Sie den zweiten Punkt der Sichtebene.", "Bestimmen Sie den dritten Punkt der Sichtebene.", "Bestimmen Sie den Richtungspunkt der Sichtebene."}},
    {.commands = "402,403,409", .steps = {"Bestimmen Sie den ersten Punkt der Wand.", "Bestimmen Sie einen weiteren Punkt der Wand.", "Bestimmen Sie die Aufklapprichtung der Wand."}},
    {.commands = "405", .steps = {"Bestimmen Sie eine Wand.", "Bestimmen Sie den Durchbruchspunkt."}},
    {.commands = "406", .every = "Bestimmen Sie die zu schließende Wand."},
    {.commands = "407", .steps = {"Bestimmen Sie die erste Wand.", "Bestimmen Sie die zweite Wand."}},
    {.commands = "413", .steps = {"Bestimmen Sie die zu bemaßende Fläche."}},
    {.commands = "414", .every = "Bestimmen Sie den Eintrag, der die Länge %s erhalten soll.", .format = kArticle},
    {.commands = "415", .every = "Bestimmen Sie den Eintrag, der die Fläche %s erhalten soll.", .format = kArticle},
    {.commands = "416", .every = "Bestimmen Sie den Eintrag, der das Volumen %s erhalten soll.", .format = kArticle},
    {.commands = "417", .every = "Bestimmen Sie den Eintrag, der den Körperumfang %s erhalten soll.", .format = kArticle},
    {.commands = "418", .every = "Bestimmen Sie den Eintrag, der die Körperoberfläche %s erhalten soll.", .format = kArticle},
    {.commands = "419", .every = "Bestimmen Sie den Eintrag, der die halbe Körperoberfläche %s erhalten soll.", .format = kArticle},
    {.commands = "420", .every = "Bestimmen Sie den Eintrag, der das Stück %s erhalten soll.", .format = kArticle},
    {.commands = "421", .every = "Bestimmen Sie den Eintrag, der die Wandbodenfläche %s erhalten soll.", .format = kArticle},
    {.commands = "422", .every = "Bestimmen Sie den Eintrag, der das Wandvolumen %s erhalten soll.", .format = kArticle},
    {.commands = "423", .every = "Bestimmen Sie den Eintrag, der die Wandlänge %s erhalten soll.", .format = kArticle},
    {.commands = "424", .every = "Bestimmen Sie den Eintrag, der die Wandinnenlänge %s erhalten soll.", .format = kArticle},
    {.commands = "425", .every = "Bestimmen Sie den Eintrag, der die Wandaußenlänge %s erhalten soll.", .format = kArticle},
    {.commands = "426", .every = "Bestimmen Sie den Eintrag, der die Wandinnen- und Außenlänge %s erhalten soll.", .format = kArticle},
    {.commands = "427", .every = "Bestimmen Sie den Eintrag, der die Wandfläche %s erhalten soll.", .format = kArticle},
    {.commands = "428", .every = "Bestimmen Sie den Eintrag, der die Wandinnenfläche %s erhalten soll.", .format = kArticle},
    {.commands = "429", .every = "Bestimmen Sie den Eintrag, der die Wandaußenfläche %s erhalten soll.", .format = kArticle},
    {.commands = "430", .every = "Bestimmen Sie den Eintrag, der die Wandinnen- und Außenfläche %s erhalten soll.", .format = kArticle},
    {.commands = "431", .every = "Bestimmen Sie den Eintrag, der die maximale Länge %s erhalten soll.", .format = kArticle},
    {.commands = "432", .every = "Bestimmen Sie den Eintrag, der die maximale Fläche %s erhalten soll.", .format = kArticle},
    {.commands = "433", .steps = {"Bestimmen Sie die erste Linie für die Winkelhalbierende.", "Bestimmen Sie die zweite Linie für die Winkelhalbierende."}},
    {.commands = "434", .every = "Bestimmen Sie den %d. Punkt der Skalierung Trennung.", .format = kStepNumber},
    {.commands = "435", .every = "Bestimmen Sie einen auszurichtenden Text.", .steps = {"Bestimmen Sie den Bezugspunkt."}},
    {.commands = "439", .steps = {"Bestimmen Sie die Position der Lichtquelle.", "Bestimmen Sie die Leuchtrichtung der Lichtquelle."}},
    {.commands = "441", .steps = {"Bestimmen Sie die Maßlinie.", "Bestimmen Sie den Teilungspunkt."}},
    {.commands = "442", .steps = {"Bestimmen Sie den ersten Körper der NICHT gemeinsamen Schnittmenge.", "Bestimmen Sie den zweiten Körper der NICHT gemeinsamen Schnittmenge."}},
    {.commands = "443", .steps = {"Bestimmen Sie die erste Fläche der gemeinsamen Schnittmenge.", "Bestimmen Sie die zweite Fläche der gemeinsamen Schnittmenge."}},
    {.commands = "444", .steps = {"Bestimmen Sie die erste Fläche der gemeinsamen Verdeckung.", "Bestimmen Sie die zweite Fläche der gemeinsamen Verdeckung."}},
    {.commands = "445", .steps = {"Bestimmen Sie die erste Verschmelzungsfläche.", "Bestimmen Sie die zweite Verschmelzungsfläche."}},
    {.commands = "446,447", .steps = {"Bestimmen Sie die Subtraktionsfläche.", "Bestimmen Sie die Fläche, von der subtrahiert wird."}},
    {.commands = "448", .steps = {"Bestimmen Sie die erste Fläche der NICHT gemeinsamen Schnittmenge.", "Bestimmen Sie die zweite Fläche der NICHT gemeinsamen Schnittmenge."}},
    {.commands = "452", .steps = {"Bestimmen Sie den Mittelpunkt der Ellipse.", "Bestimmen Sie den ersten Radius (zugleich Ausrichtung) der Ellipse.", "Bestimmen Sie den zweiten Radius (zugleich Ebene) der Ellipse."}},
};

// For commands that no row lists and for numbers outside the index. Step 3 gives "Bestimmen Sie
// den 3. Punkt." before translation.
constexpr char kDefaultText[] = "Bestimmen Sie den %d. Punkt.";
// Replaces the prompt of whichever command is asked for while modul_distanz_sng is above 0. The
// "%s" takes the distance already formatted as text, so that the same replacement routine serves
// numbers and words.
constexpr char kDistanceText[] =
    "Bestimmen Sie die Richtung, in die die Länge %s angelegt werden soll.";

// One more than the last command number, because the number itself is the position: the vector
// covers 0 up to and including kLastDispatchedCommand.
constexpr int kPromptCommandCount = kLastDispatchedCommand + 1;

// Row index + 1 by command number; 0 = default text.
const std::vector<short>& promptIndex() {
  // Built on the first call and constant afterwards. The initialization of a local static runs
  // once even when several threads arrive together, and the returned reference stays valid after
  // the call.
  static const std::vector<short> index = [] {
    // Commands that no row mentions keep this 0 and so fall through to kDefaultText in stepText.
    std::vector<short> byCommand(kPromptCommandCount, 0);
    for (std::size_t row = 0; row < std::size(kPromptRows); ++row) {
      const char* at = kPromptRows[row].commands;
      // Walks one list. For "48,49" the first pass reads 48 and stops at the comma, the second
      // reads 49 and stops at the terminator, which ends the loop.
      while (*at != '\0') {
        char* end = nullptr;
        // strtol leaves `end` on the first character that is not part of the number, which is how
        // the loop finds the comma or the end of the list.
        const long n = std::strtol(at, &end, 10);
        // The shift by one keeps 0 free for "no row": the first row, command 40, is stored as 1.
        // stepText takes the one off again before it reads the table.
        byCommand[static_cast<std::size_t>(n)] = static_cast<short>(row + 1);
        // Steps over a comma but not over the terminator, since moving past that would read beyond
        // the string.
        at = *end == ',' ? end + 1 : end;
      }
    }
    return byCommand;
  }();
  return index;
}

// The translated text with its one conversion replaced by `value`; the
// replacement is made by hand so that a translation cannot add conversions.
std::string filled(const char* text, const char* conversion, const std::string& value) {
  // The text is translated with its conversion still in it, so the translation is looked up by the
  // fixed table text and not by a text that changes with each step or value.
  std::string result = qm_LangTrans(text);
  // Finds the first occurrence only. A translation that has lost the conversion is shown without
  // the value instead of failing.
  const std::string::size_type at = result.find(conversion);
  // The 2 is the length of "%d" or "%s", so `conversion` must be two characters long. The inserted
  // value is not searched again: a percent sign in it stays an ordinary character.
  if (at != std::string::npos) result.replace(at, 2, value);
  return result;
}

// Reads the drawing parameters at the moment of the call. A new PromptCondition needs its case
// here, otherwise it ends in the false at the bottom and its alternative never appears.
bool conditionHolds(PromptCondition condition) {
  // There is no default label, so a compiler that checks enum switches can report an enumerator
  // that was not handled.
  switch (condition) {
    case kAreaSurroundings: return zeichnung.Area_UmfeldAuto != 0;
    case kPlotScaleSet: return zeichnung.Plot_ScaleSize > 0;
    case kNever: break;
  }
  return false;
}

// Chooses the text in a fixed order: a distance that is set comes first, then the command's row,
// then the default text. Within a row the step's own text replaces `every`, and an alternative
// that applies replaces both. The result is already translated and may be empty, but it does not
// yet carry the menu label.
std::string stepText(short step, short command) {
  // Tested before the table, so a distance above 0 hides the step texts of each command for as
  // long as it is set. With 0 or a negative value the command's own prompt is used.
  if (modul_distanz_sng > 0.0f) {
    // Large enough for any finite float: "%f" writes at most 39 digits before the decimal sign and
    // six after it, plus a sign and the terminator.
    char distance[64];
    // "%f" gives six decimals, so 2.5 appears as 2.500000, with the decimal sign of the current
    // locale.
    std::snprintf(distance, sizeof distance, "%f", static_cast<double>(modul_distanz_sng));
    return filled(kDistanceText, "%s", distance);
  }
  // The range check comes before the vector access. A negative number or one above
  // kLastDispatchedCommand gets 0, the same as a command without a row, and so the default text.
  const short index =
      command >= 0 && command < kPromptCommandCount ? promptIndex()[static_cast<std::size_t>(command)]
                                              : 0;
  // Must stay ahead of the table access below, where index 0 would lead to row -1.
  if (index == 0) return filled(kDefaultText, "%d", std::to_string(step));

  // Takes back the shift by one made in promptIndex, so the stored 1 leads to row 0.
  const PromptRow& row = kPromptRows[index - 1];
  // Starts from the general text and lets the step's own one replace it. Command 435 asks for the
  // reference point in step 1 and uses `every`, the text to be aligned, from step 2 on.
  const char* text = row.every;
  // The bounds are tested first so that step 0 or a step above seven does not read outside the
  // array. Such steps keep `every`: step 12 of command 198 still gives "Bestimmen Sie den 12.
  // Punkt der Linie."
  if (step >= 1 && step <= kStepTexts && row.steps[step - 1] != nullptr) text = row.steps[step - 1];
  // Comes after the choice above because it has to override it. For command 251 with
  // Plot_ScaleSize above 0, step 1 asks for the post position, while step 2 fails the step test
  // and keeps the second box point.
  if (row.alternative != nullptr && (row.alternativeStep == 0 || row.alternativeStep == step) &&
      conditionHolds(row.condition))
    text = row.alternative;
  // Reached for step 2 of command 199, or for step 3 of a row with two texts and no `every`. It
  // must come before the switch, since the code below needs a real text. The caller then shows the
  // menu label alone.
  if (text == nullptr) return "";
  // The first two cases leave the function here, so a chainStep in a row with one of these formats
  // would have no effect.
  switch (row.format) {
    // Shows the step as it is counted, without a limit of seven: the table text is the same for
    // each step and only the number changes.
    case kStepNumber: return filled(text, "%d", std::to_string(step));
    // Takes the item as it stands at this moment, so it has to be set before the prompt is
    // requested. For command 414 it goes between "die Länge" and "erhalten soll."
    case kArticle: return filled(text, "%s", Global_MassCalcItem);
    case kPlain: break;
  }
  // The prompt and the chain ending are translated as two separate texts, so one translation of
  // kChainEnd serves all the chain commands.
  std::string prompt = qm_LangTrans(text);
  // The test for 0 keeps rows without a chain from matching a step 0. For command 84 the ending
  // follows in step 3, where further points are asked for, while steps 1 and 2 show their text
  // alone. No blank is added here, so the translated step text has to keep the one at its end.
  if (row.chainStep != 0 && step == row.chainStep) prompt += qm_LangTrans(kChainEnd);
  return prompt;
}

}  // namespace

// Visible outside this file, in contrast to the helpers above. It holds at most 255 characters and
// must stay terminated, because stepText turns it into a std::string by reading up to the
// terminator.
char Global_MassCalcItem[256] = {};

// Builds the whole status text from the label and the result of stepText. The label is looked up
// by global_KommandoModus, while the step text follows the `command` argument, so the two agree
// only when the caller passes the command that is also in the global. A step without text still
// yields the label between its marks.
char* functiongetpointtext_str(Widget widget, short step, short command) {
  const char* label = GetCmdLabelFromPulldownItems(widget, global_KommandoModus, 1);
  // The marks "\[" and "\]" put the label into the status line's left field
  // (qm_Info). Appended piece by piece: a sum with a leading literal trips
  // -Wrestrict.
  std::string text("\\[");
  // orEmpty stands between the lookup and append because appending a null pointer to a std::string
  // is undefined. No blank follows the closing mark: step 2 of command 198 gives the label in its
  // marks and directly after it "Bestimmen Sie den 2. Punkt der Linie."
  text.append(qm_field::orEmpty(label)).append("\\]").append(stepText(step, command));
  // The local string ends with this function, so its own buffer cannot be returned. The caller
  // gets the pointer that qm_StrAlloc delivers, requested under this function's name.
  return qm_StrAlloc("functiongetpointtext_str", text.c_str());
}
