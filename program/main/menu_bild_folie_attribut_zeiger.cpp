// The menus "Bild" (derived drawings of the model), "Folie" (layers),
// "Attribut" (information about entries) and "Zeiger" (the cursor); their
// five toggles carry the widget names through which the kernel sets and
// reads their states.
#include "menu_tables.h"

namespace talvo_menus {
namespace view_menus {

// Describes four menus as constant tables and hands each to buildMenu, which opens the menu,
// appends the rows in table order and closes it. The German literals of labels and status texts
// are also the keys of the message catalogue, so changing even a full stop or a trailing blank
// loses the translation and shows the German text. In this table every entry ends the running
// command first. "7 Ansichten" counts 4 views + 2 axonometries + 1 top view; its prefix "7 " is
// put before the label without a look-up. The empty widget name of "Optimieren" reaches the menu
// as null.
const MenuTable kBild = {
    heading("Bild", 'B', "bild_menu", "quilmer_bild.xpm",
            {"Erzeugen von Ansichten und zweidimensionalen Auswertungen."}, {}),
    {
        item("Verdeckte Kanten", 'V', "Shift Ctrl<Key>v", "Shift Strg v", command(cmd::Hiddenlines),
             "b_1",
             {"Dieses Programm berechnet die sichtbaren Kanten eines dreidimensionalen Modells."},
             {picture("ref_VERDECK0.jpg"), explained()}),
        item("Grundriss", 'G', "Shift Ctrl<Key>g", "Shift Strg g", command(cmd::Cut1PView2CutCreate), "b_2",
             {"Diese Funktion zeichnet einen zweidimensionalen Grundrissauszug."},
             {picture("ref_GRUNDRI0.jpg"), explained()}),
        item("Schnitt (momentane Ansicht)", 'M', "", "", command(cmd::Cut3PCreate), "b_3",
             {"Diese Funktion zeichnet einen zweidimensionalen Schnitt, der der momentan gewählten "
              "Ansicht entspricht."},
             {explained()}),
        item("Schnitt (Aufsicht auf Schnittebene)", 'A', "", "", command(cmd::Cut3PView2CutCreate), "b_4",
             {"Diese Funktion zeichnet einen zweidimensionalen Schnitt mit Blick auf die "
              "Schnittfläche."},
             {picture("ref_SCHNFREI.jpg"), explained()}),
        item(prefixed("7 ", "Ansichten"), '7', "", "", command(cmd::HiddenlinesBatch), "b_5",
             {"Dieses Programm erzeugt vier Ansichten, zwei Axonometrien und eine Aufsicht. "},
             {picture("ref_BATCHORG.jpg", "Modell"),
              picture("ref_BATCH00.jpg", "Ergebnis nach Verdeckte Kanten"),
              text("Dieses Programm erzeugt vier Ansichten, zwei Axonometrien und eine "
                   "Aufsicht.\nEin laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Verwackeln", 'S', "", "", command(cmd::Drawing2Scribble), "b_7",
             {"Diese Funktion zeichnet eine zweidimensionale Zeichnung aus der momentan gewählten "
              "dreidimensionalen Ansicht. "},
             {picture("ref_SCRIBBLE.jpg"),
              text("Diese Funktion zeichnet eine zweidimensionale Zeichnung aus der momentan "
                   "gewählten dreidimensionalen Ansicht.\nEin laufender Befehl wird beendet, bevor "
                   "dieser Befehl beginnt.")}),
        item("Zweidimensionaler Auszug", '2', "", "", command(cmd::Drawing22D), "b_6",
             {"Simuliert Freihandzeichnung aus zweidimensionalen Zeichnungen."},
             {explained()}),
        item("Flächenauszug Auszug", 'F', "", "", command(cmd::Drawing2Surfaces), "b_8",
             {"Diese Funktion erzeugt einen Auszug aus einem dreidimensionalen Modell. Dieser "
              "Auszug stellt alle die Körper umgebenden Flächen dar."},
             {explained()}),
        item("Triangulieren", 'T', "", "", command(cmd::Drawing2Triangles), "b_9",
             {"Zerlegt ein dreidimensionales Modell in einzelne Dreiecksflächen."},
             {explained()}),
        item("Fassadenabwicklung", 'w', "", "", command(cmd::Drawing2Facade), "b_10",
             {"Dieses Programm wickelt von einem Baukörper die Außenflächen ab."},
             {picture("ref_DEMO8900.jpg"), explained()}),
        separator(),
        item("Optimieren", 'o', "", "", command(cmd::DrawingOptimize), "",
             {"Löscht doppelte Linien aus zweidimensionalen Zeichnungen.",
              "Bei Erstellen von Ansichten können übereinanderliegende, doppelte Linien entstehen.",
              "Diese doppelten Linien werden gegeneinander verrechnet und entfernt.",
              "Dadurch wird die Zeichnung leichter."},
             {text("Optimieren sucht in zweidimensionalen Zeichnungen Linien, die doppelt oder "
                   "übereinander liegen."),
              text("Doppelte Linien werden zu einer Linie zusammengefasst.\nDie Zeichnung wird "
                   "dadurch kleiner und schneller dargestellt.")}),
    }};

// A status list is used twice: its pieces are joined by line breaks for the status text, and by
// blanks where explained() builds the help paragraph. "Werte merken." has two pieces, so its
// status text has two lines, while its help runs them together and then adds the sentence on
// switching. That sentence goes by the row being a toggle, which is tested before the kind of
// command. "Folien übernehmen." is the one stack() entry here: it can be called during another
// command, which then continues; the other entries use command(). The widget names of the two
// toggles are plain strings, so the compiler does not notice a misspelt one.
const MenuTable kFolie = {
    heading("Folie", 'F', "folie_menu", "quilmer_layer.xpm",
            {"Erstellung und Verwaltung von Folien"}, {}),
    {
        item("Folien ein oder aus", 'A', "", "", command(cmd::LayerVisible), "f_44",
             {"Schaltet verwendete Folien auf sichtbar oder unsichtbar."},
             {picture("folienwerkzeug.jpg", "Folien ein- und ausblenden"), label("foliemenu"),
              label("folienwerkzeug"), explained()}),
        separator(),
        item("Eintrag auf Folie setzen.", 'w', "Alt<Key>5", "Alt-5", command(cmd::LayerMove), "f_3",
             {"Verschiebt einen Eintrag oder eine Gruppe auf eine bestimmte Folie."},
             {picture("folienauswahl.jpg", "Folien auswählen"), label("folienauswahl"),
              explained()}),
        toggle("Elementdetails", 'F', "", "", command(cmd::ViewLibraryLayer), "layer_disp_toggle",
               {"Ermöglicht, auch die Folien eines in der Zeichnung befindlichen Elementes zu "
                "schalten. "},
               {text("Ermöglicht, auch die Folien eines in der Zeichnung befindlichen Elementes zu "
                     "schalten.\nJede Betätigung schaltet die Einstellung um.")}),
        toggle("Werte merken.", 'W', "", "", command(cmd::LayerParameterStoring),
               "layer_para_toggle",
               {"Dieses Programm stellt alle Zeichnungsparameter für eine Folie ein.",
                "Diese Option ist nur aktiv, wenn Sie objektorientierte Kommandos aufrufen. "
                "(Direkt aus der Zeichnung)"},
               {explained()}),
        separator(),
        item("Folien übernehmen.", 'F', "", "", stack(cmd::GetLayer), "pa_3",
             {"Übernimmt die Folie aus einem Eintrag."},
             {explained()}),
        separator(),
        item("Foliennamen laden.", 'l', "", "", command(cmd::LayerLoad), "f_33",
             {"Lädt eine Folienordnung von der Festplatte."},
             {explained()}),
        item("Foliennamen bearbeiten.", 'b', "", "", command(cmd::LayerEdit), "f_34",
             {"Ermöglicht das Editieren der zur Verfügung stehenden Foliennamen in der aktuellen "
              "Folienordnung."},
             {explained()}),
        item("Foliennamen speichern.", 's', "", "", command(cmd::LayerSave), "f_35",
             {"Speichert die Folienordnung zur Verwendung in einer anderen Zeichnung."},
             {explained()}),
    }};

// The online query, the single query and the three lists of used layers, textures and elements are
// stack() entries, so they can be called in the middle of another command. The check and the
// removal of attributes are command() entries and end the running command first. An accelerator is
// written twice, as in "Shift<Key>F1" and "Shift F1": the first is passed on unchanged as the key
// binding, the second is only the text shown and goes through the catalogue, so both have to be
// changed together. Help records are attached in the order listed, which makes that order the
// order of the help text.
const MenuTable kAttribut = {
    heading("Attribut", 'A', "atrib_menu", "quilmer_attrib.xpm",
            {"Zeige Information zu Zeichnungseinträgen."}, {}),
    {
        toggle("Abfrage online", 'A', "Shift<Key>F1", "Shift F1", stack(cmd::ViewOnlineQuery),
               "online_query_toggle",
               {"In einem mitlaufenden Dialogfenster werden Informationen zu den Einträgen "
                "dargestellt. "},
               {index("Eintrags Abfrage"),
                picture("newquery.jpg", "Die Online-Abfrage läuft dem Cursor hinterher"),
                label("query-eintrag"), label("online-abfrage"), reference("tessarinparameter"),
                text("In einem mitlaufenden Dialogfenster werden Informationen zu den Einträgen "
                     "dargestellt.\nJede Betätigung schaltet die Einstellung um.")}),
        item("Abfrage Eintrag", 'F', "", "", stack(cmd::Query), "at_1",
             {"Zeigt Information über einen Eintrag."},
             {explained()}),
        separator(),
        item("Verwendete Folien", 'F', "Alt<Key>1", "Alt-1", stack(cmd::ShowUsedLayer), "at_2",
             {"Dieses Programm listet jede verwendete Folie auf."},
             {explained()}),
        item("Verwendete Textur", 'T', "", "", stack(cmd::ShowUsedTextures), "at_3",
             {"Dieses Programm listet jede verwendete Textur auf."},
             {explained()}),
        item("Verwendete Elemente", 'E', "", "", stack(cmd::ShowUsedLibraries), "at_4",
             {"Dieses Programm listet jedes verwendete Element auf."},
             {explained()}),
        separator(),
        item("Prüft auf korrekte Attribute.", 'k', "", "", command(cmd::ProofAttribParameter), "at_111",
             {"Prüft auf defekte Eintragsattribute."},
             {explained()}),
        item("Dieses Programm entfernt Attribute aus den Einträgen.", 'u', "", "", command(cmd::Attrib_Remove),
             "at_112", {"Löscht alle Attribute wie Textur oder AVA-Positionen eines Eintrag."},
             {explained()}),
    }};

// Every entry is a stack() entry, so the cursor can be set while a drawing command waits for its
// points, and that command then goes on. The braces after the heading's status text are its own
// help records, empty in all four tables. explained() must not be put there: it builds its
// paragraph from a row, a heading has none, and attachHelp asserts on that. It belongs in the help
// of an item or toggle. Pictures are given as bare file names; the builder passes them through
// _AddPICURL and shows them at 320 by 200.
const MenuTable kZeiger = {
    heading("Zeiger", 'C', "curs_menu", "quilmer_cursor.xpm", {"Einstellungen zum Zeiger"}, {}),
    {
        toggle("Orthogonal", 'O', "Ctrl<Key>o", "Strg o", stack(cmd::UpdateOrthoParameter),
               "ortho_disp_toggle",
               {"Schaltet die winkelabhängige Bewegung des Zeigers an oder aus."},
               {reference("sondertasten"), explained()}),
        item("Parameter", 'G', "", "", stack(cmd::UpdateCursorSize), "cu_1",
             {"Einstellen der Zeigergröße und damit auch der Fangbereichsgröße."},
             {picture("dialogfangeigenschaften.jpg", "Die Einstellung des Zeigers"),
              label("cursor-parameter"),
              text("Im Dialog Parameter stellen Sie die Größe des Zeigers und seine "
                   "Fangeigenschaften ein."),
              header("Größe"),
              text("Die Größe des Zeigers bestimmt auch den Bereich, in dem Punkte gefangen "
                   "werden.\nFangteilung, Fangstrecke und Ortho-Winkel legen fest, wie sich der "
                   "Zeiger bewegt."),
              header("Fangteilung"), header("Fangstrecke"), header("Ortho-Winkel")}),
        separator(),
        toggle("Kreuzzeiger", 'K', "", "", stack(cmd::CursorBig), "kcursor_disp_toggle",
               {"Schaltet zwischen normalem Zeiger und bildschirmbreiten Kreuzzeiger um."},
               {explained()}),
        item("Winkel", 'W', "", "", stack(cmd::UpdateCursorAngle), "cu_2",
             {"Dreht den Zeiger um einen bestimmten Winkel."},
             {explained()}),
        item("Winkel von Linie", 'L', "", "", stack(cmd::CursorAngle), "cu_3",
             {"Übernimmt den Drehwinkel des Kreuzzeigers von einem bestehenden Eintrag."},
             {explained()}),
    }};

}  // namespace view_menus
}  // namespace talvo_menus

using namespace talvo_menus::view_menus;

// Third in the bar, a place set by kBar in the menu builder and not by the order of the functions
// here. It has to run between qmPm_Init and qmPm_FinishPulldown, as qmPm_CreatePulldown does it.
void pulldown_Bild(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kBild);
}

// Fourth in the bar. The signature is fixed by the function table that calls it; parent is only
// handed down to rows that have a builder of their own, and the rows of this table name none.
void pulldown_Folie(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kFolie);
}

// Eighth in the bar. Nothing in buildMenu looks for a menu that is already there, so a second call
// on the same description would append "Attribut" again.
void pulldown_Attribut(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kAttribut);
}

// Tenth in the bar, after "Fens". The tables hold no state of the toggles; a call only appends the
// entries with their widget names, through which the states are set later.
void pulldown_Zeiger(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kZeiger);
}
