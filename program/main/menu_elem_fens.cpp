// The menus "Elem" (element drawings placed in the current drawing) and
// "Fens" (display settings, windows, drawing order and standard views).
// The kernel reaches "elem_disp_toggle" and the highlighted "elem_menu" and
// "elem_zurueckstufen" by their widget names.
#include "menu_tables.h"

namespace talvo_menus {
namespace elem_fens_menus {

// Whether an entry is built with command() or stack() decides how it starts: stack() is the form
// that can run beside a command already in progress. Here the full-display toggle and the two
// dimension switches use it, while placing, replacing, converting and editing elements go through
// command(). A shortcut is stated twice, once in Xt syntax for the key binding and once as German
// text such as "Strg n", so both must change together. The label "element-3p" is what reference()
// names in the entry for scaling as a whole, so the two spellings must match. Widget numbers do
// not follow table order: el_5 precedes el_4.
const MenuTable kElem = {
    heading("Elem", 'l', "elem_menu", "quilmer_elem.xpm",
            {"Einfügen und Bearbeiten bestehender Zeichnungen und Symbole in die aktuelle "
             "Zeichnung."},
            {}),
    {
        item("Element auf Ursprung", 'U', "Ctrl<Key>2", "Strg 2",
             command(cmd::PlaceLibraryUsingNull), "el_1",
             {"Platziert ein Element am Ursprung der aktuellen Zeichnung."}, {explained()}),
        item("Element 1P", '1', "", "", command(cmd::PlaceLibraryUsing1P), "el_2",
             {"Platziert ein Element auf einen Punkt."}, {explained()}),
        item("Element 3P", '3', "", "", command(cmd::PlaceLibraryUsing3P), "el_3",
             {"Platziert ein Element über drei Aufsetzpunkte."},
             {picture("ref_ELEMEI00.jpg"), label("element-3p"), reference("3dkoor"), explained()}),
        separator(),
        item("Element gesamt skalieren.", 'g', "", "", command(cmd::PlaceLibraryUsing3P_XYZScale),
             "el_5", {"Fügt ein Element mit gleichzeitiger Skalierung entlang aller Achsen ein."},
             {reference("element-3p"), explained()}),
        item("Element über Maus skalieren.", 'X', "", "", command(cmd::PlaceLibraryUsing3P_XScale),
             "el_4",
             {"Fügt ein Element ein und skaliert dieses gleichzeitig per Maus entlang der "
              "X-Achse."},
             {reference("3dkoor"), explained()}),
        item("Element über Maus auf Zeichnung skalieren.", 'M', "", "",
             command(cmd::PlaceLibraryUsing3P_XYMouseScale), "el_601",
             {"Fügt ein Element mit gleichzeitiger Skalierung per Maus entlang der X-Achse und "
              "der Y-Achse ein."},
             {reference("3dkoor"), explained()}),
        item("Element über Maus Modell skalieren.", 'm', "", "",
             command(cmd::PlaceLibraryUsing3P_MouseScale), "el_6",
             {"Fügt ein Element mit gleichzeitiger Skalierung per Maus entlang aller drei Achsen "
              "ein."},
             {reference("3dkoor"), explained()}),
        separator(),
        item("Austauschen", 'a', "", "", command(cmd::LibraryReplace), "el_7",
             {"Tauscht ein Element oder eine Elementgruppe gegen ein anderes Element aus."},
             {explained()}),
        item("Übernehmen", 'u', "", "", command(cmd::LibraryMelt), "el_8",
             {"Übernimmt ein Element komplett in die aktuelle Zeichnung."}, {explained()}),
        separator(),
        toggle("Einlesen in Volldarstellung", 'V', "", "", stack(cmd::LibraryInsertAsDummy),
               "elem_disp_toggle",
               {"Diese Funktion stellt die Elemente beim Einfügen komplett dar."},
               {picture("ref_EINL00.jpg"), explained()}),
        separator(),
        item("Volldarstellung komplett", 'k', "Ctrl<Key>n", "Strg n",
             command(cmd::Dummies2Libraries), "el_9",
             {"Schaltet die Volldarstellung aller in der Zeichnung enthaltenen Elemente an."},
             {explained()}),
        item("Volldarstellung einzeln", 'e', "Ctrl<Key>e", "Strg e", command(cmd::Dummy2Library),
             "el_10", {"Schaltet die Volldarstellung eines einzelnen Elements an."}, {explained()}),
        item("Platzhalter komplett", 'p', "Ctrl<Key>x", "Strg x", command(cmd::Libraries2Dummies),
             "el_11", {"Schaltet die Platzhalter aller in der Zeichnung enthaltenen Elemente an."},
             {picture("ref_VOLLD00.jpg"), explained()}),
        item("Platzhalter einzeln", 'l', "", "", command(cmd::Library2Dummy), "el_12",
             {"Schaltet den Platzhalter eines einzelnen Elements an."}, {explained()}),
        separator(),
        item("Bemaßung des Elementes ein", 'M', "", "", stack(cmd::LibraryDimsOn), "el_13",
             {"Schaltet die Darstellung von Bemaßungen in Elementen an."}, {explained()}),
        item("Bemaßung des Elementes aus", 's', "", "", stack(cmd::LibraryDimsOff), "el_14",
             {"Schaltet die Darstellung von Bemaßungen in Elementen aus."}, {explained()}),
        separator(),
        item("Hervorheben", 'h', "Alt<Key>h", "Alt h", command(cmd::LibraryRaise),
             "elem_hervorheben",
             {"Lädt ein Element als Zeichnung zur Nachbearbeitung und verdeckt die aktuelle "
              "Zeichnung."},
             {explained()}),
        item("Zurückstufen", 'z', "Alt<Key>z", "Alt z", command(cmd::LibraryLower),
             "elem_zurueckstufen",
             {"Beendet das Bearbeiten eines Elements und holt die ursprüngliche Zeichnung wieder "
              "auf die Arbeitsfläche."},
             {explained()}),
        separator(),
        item("Elemente holen.", 'K', "", "", command(cmd::DrawingCopy), "",
             {"Kopiert eine Zeichnung aus ihrem ursprünglichen Verzeichnis in das aktuelle "
              "Arbeitsverzeichnis."},
             {reference("Elemente"), explained(),
              text("Die Kopie macht die Zeichnung unabhängig von ihrem ursprünglichen "
                   "Verzeichnis;\nElemente, die auf sie verweisen, finden sie danach im "
                   "Arbeitsverzeichnis.")}),
        item("Löscht leere Elemente.", 'L', "", "", command(cmd::LibraryPurgeNULLPointer), "el_15",
             {"Löscht aus der aktuellen Zeichnung alle leeren Elementverknüpfungen."},
             {explained()}),
    }};

// Submenu of kFens, defined before it because the cascade entry there takes its address. All nine
// entries use stack(), so a user can zoom or redraw in the middle of a drawing command; an entry
// changed to command() would lose that. By their help texts the first four act on the drawing
// windows and the last five place or enlarge the program window itself. "Strg i" redraws the
// current drawing window and "Alt i" redraws all of them. The heading passes nullptr where the
// top-level menus name a pixmap.
const MenuTable kFenster = {
    heading("Fenster", 'B', "bcas1", nullptr, {"Einstellungen des Arbeitsfensters"}, {}),
    {
        item("Auffrischen", 'r', "Ctrl<Key>i", "Strg i", stack(cmd::DrawingRefresh), "bs_1",
             {"Regeneriert das aktuelle Zeichnungsfenster."}, {explained()}),
        item("Fenster regenerieren.", 'A', "Alt<Key>i", "Alt i", stack(cmd::DrawingAllRefresh),
             "bs_2", {"Diese Funktion regeneriert alle Zeichnungsfenster."}, {explained()}),
        item("Ausschnitt", 'v', "Ctrl<Key>l", "Strg l", stack(cmd::DoZoomByWindow), "bs_4",
             {"Vergrößert einen Bildausschnitt."}, {picture("ref_LUPE00.jpg"), explained()}),
        item("Ausschnitt zurück", 'z', "Ctrl<Key>w", "Strg w", stack(cmd::ViewSmaller), "bs_5",
             {"Setzt die Bildausschnittvergrößerung zurück."},
             {picture("ref_UMFE00.jpg"), explained()}),
        separator(),
        item("Fenster links", 'l', "", "", stack(cmd::View2Left), "bs_6",
             {"Richtet das Programmfenster nach Links aus."},
             {reference("massenberechnung"), explained()}),
        item("Fenster rechts", 'r', "", "", stack(cmd::View2Right), "bs_7",
             {"Richtet das Programmfenster nach rechts aus."}, {explained()}),
        item("Fenster oben", 'o', "", "", stack(cmd::View2Top), "bs_8",
             {"Richtet das Programmfenster nach oben aus."}, {explained()}),
        item("Fenster unten", 'u', "", "", stack(cmd::View2Bottom), "bs_9",
             {"Richtet das Programmfenster nach unten aus."}, {explained()}),
        item("Fenster maximal", 'u', "Ctrl<Key>a", "Strg a", stack(cmd::View2Fullsize), "bs_10",
             {"Vergrößert das Programmfenster maximal."}, {explained()}),
    }};

// The entries run from the very back to the very front, and the keys follow that order: page up
// moves a filled area backwards and page down moves it forwards, with Ctrl going all the way. With
// areas A, B, C from back to front, "Bild oben" on C gives A, C, B, while "Strg Bild oben" on C
// gives C, A, B. The osf names are Motif virtual keys, which Motif maps to the keys of the
// keyboard in use. All four entries use stack(), so the order can be changed while another command
// runs.
const MenuTable kOrdnung = {
    heading("Ordnung", 'd', "bcas5", nullptr, {"Sortierung von gefüllten Flächen"}, {}),
    {
        item("Nach hinten", '1', "Ctrl<Key>osfPageUp", "Strg Bild oben",
             stack(cmd::Order2Background), "or_1",
             {"Ordnet eine gefüllte Fläche ganz nach hinten."}, {blankText()}),
        item("1 Stufe nach hinten", '2', "<Key>osfPageUp", "Bild oben",
             stack(cmd::Order1Step2Background), "or_2",
             {"Ordnet eine gefüllte Fläche hinter eine andere Fläche."}, {blankText()}),
        item("1 Stufe nach vorne", '3', "<Key>osfPageDown", "Bild unten",
             stack(cmd::Order1Step2Foreground), "or_3",
             {"Ordnet eine gefüllte Fläche vor eine andere Fläche."}, {blankText()}),
        item("Nach vorne", '4', "Ctrl<Key>osfPageDown", "Strg Bild unten",
             stack(cmd::Order2Foreground), "or_4", {"Ordnet eine gefüllte Fläche ganz nach vorne."},
             {blankText()}),
    }};

// Top-level table that pulls in kFenster and kOrdnung by address, so both must stay defined above
// it. The standard views use stack() and can be switched during a running command; "Zeichnung
// einpassen." and "Ansicht ausrichten." use command() instead. In the help lists a comma starts a
// new line of help, as in "Zeigt die Aufsicht.", "XY Ausrichtung", whereas adjacent literals
// without a comma are joined by the compiler. Dropping the comma would therefore run the
// description and the axis note together. A minus sign in that note marks the opposite side: front
// is XZ and back is -XZ.
const MenuTable kFens = {
    heading("Fens", 's', "fens_menu", "quilmer_fenster.xpm",
            {"Einstellung zur Zeichnungsdarstellung"}, {}),
    {
        item("Darstellung", 'D', "Ctrl<Key>p", "Strg p", stack(cmd::UpdateGridParameter), "sch_1",
             {"Stellt die Darstellung ein."}, {explained()}),
        cascade(&kFenster),
        cascade(&kOrdnung),
        separator(),
        item("Zeichnung einpassen.", 'e', "<Key>F4", "F4", command(cmd::SelectWindow),
             "refresh_enable",
             {"Lädt eine Zeichnung komplett und passt diese in die Arbeitsfläche ein."},
             {explained()}),
        separator(),
        item("Aufsicht", 'A', "Shift<Key>F4", "Shift F4", stack(cmd::ViewPlane), "fe_1",
             {"Zeigt die Aufsicht.", "XY Ausrichtung"}, {picture("ref_1XYZ00.jpg"), explained()}),
        item("Aufsicht 90 Grad quer", '9', "", "", stack(cmd::View90), "fe_2",
             {"Dreht die Aufsicht um 90 Grad.", "YX Ausrichtung"},
             {picture("ref_1XYZ01.jpg"), explained()}),
        item("Vorderansicht", 'V', "Ctrl<Key>v", "Strg v", stack(cmd::ViewFromFront), "fe_3",
             {"Zeigt die Vorderansicht.", "XZ Ausrichtung"},
             {picture("ref_2XYZ00.jpg"), explained()}),
        item("Rückansicht", 'R', "", "", stack(cmd::ViewFromBack), "fe_4",
             {"Zeigt die Rückansicht.", "-XZ Ausrichtung"},
             {picture("ref_3XYZ00.jpg"), explained()}),
        item("Seitenansicht rechts", 'r', "", "", stack(cmd::ViewFromRight), "fe_5",
             {"Zeigt die rechte Seitenansicht.", "YZ Ausrichtung"},
             {picture("ref_4XYZ00.jpg"), explained()}),
        item("Seitenansicht links", 'l', "Ctrl<Key>4", "Strg 4", stack(cmd::ViewFromLeft), "fe_6",
             {"Zeigt die linke Seitenansicht.", "-YZ Ausrichtung"},
             {picture("ref_5XYZ00.jpg"), explained()}),
        item("Axonometrie", 'x', "Alt<Key>a", "Alt a", stack(cmd::ViewFromAxo), "fe_7",
             {"Zeigt die Axonometrie."}, {picture("ref_6XYZ00.jpg"), explained()}),
        item("Axonometrie Rückansicht", 'r', "", "", stack(cmd::ViewFromBackaxo), "fe_8",
             {"Zeigt die hintere Axonometrie."}, {picture("ref_7XYZ00.jpg"), explained()}),
        item("Ansicht ausrichten.", 'i', "", "", command(cmd::ViewFromPlane), "fe_9",
             {"Zeigt die Zeichnung ausgerichtet an einer Ebene."}, {explained()}),
    }};

}  // namespace elem_fens_menus
}  // namespace talvo_menus

using namespace talvo_menus::elem_fens_menus;

// The table is the whole input for this menu, so a new entry in kElem needs no change here. The
// parent widget and the description are passed on as they come, and any condition on them is set
// by buildMenu. The function stands outside the namespaces and has external linkage, so its name
// and signature must stay in step with the declaration its callers use. The using directive above
// opens the inner namespace alone, which is why kElem needs no prefix while buildMenu is written
// with talvo_menus in front.
void pulldown_Elem(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kElem);
}

// One call hands over three tables, because the cascade entries of kFens point to kFenster and
// kOrdnung; neither submenu has a function of its own. A further submenu needs its table defined
// above kFens and a cascade entry in it, and this function stays as it is. The tables have static
// storage, so those pointers stay valid until the program ends, however long the menu is in use. A
// table built as a local variable here would not give that guarantee.
void pulldown_Fens(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kFens);
}
