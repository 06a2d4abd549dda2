// The cascades of "Edit" for walls (with the openings cascade "Fenster/Tür"
// and its obsolete scalable openings), roofs, texts, dimensions, lights and
// cuts. None of their entries is transparent.
#include "menu_tables.h"

namespace talvo_menus {
namespace edit_building_cascades {

// These commands must stay reachable for existing drawings; the tips send the user to the fixed
// openings for new ones. The first entry gives the difference: a fixed opening can't be scaled,
// but can be exchanged for one of another width, height and thickness. Its tip is one string made
// of neighbouring literals, and each piece but the last ends in a blank that keeps the words
// apart. Shift+F12 here pairs with plain F12 for the fixed opening in kFensterTuer.
const MenuTable kSkalierbareOeffnungen = {
    heading("Skalierbare Wandöffnungen", 'W', "", nullptr,
            {"Die skalierbaren Wandöffnungen sind obsolet. Diese Funktionen werden beibehalten, "
             "damit bestehende TALVO Zeichnungen normal weiter bearbeitet werden können. Verwenden "
             "Sie stattdessen bei neuen Zeichnungen die festen Wandöffnungen."},
            {}),
    {
        item("Einfügen Wandöffnung, skalierbar", 'S', "Shift<Key>F12", "Shift F12",
             command(cmd::PlaceWallopening_Scale), "",
             {"Diese Funktion ist obsolet. Diese Funktion wird für bestehende TALVO Zeichnungen "
              "beibehalten. Verwenden Sie lieber die festen Wandöffnungen. Die festen "
              "Wandöffnungen sind zwar nicht skalierbar, können aber gegen andere feste "
              "Wandöffnungen mit anderer Breite, Höhe und Stärke beliebig ausgetauscht werden."},
             {reference("maueroeffnungen"), reference("mauerparameter"),
              reference("Dateiauswahlbox"), explained()}),
        item("Anpassen Wandöffnung Parameter", 'u', "", "", command(cmd::UpdateWallopening2Wallwidth), "",
             {"Passt eine Wandöffnung an eine geänderte Wandstärke an."},
             {explained()}),
        item("Anpassen Wandöffnung an Wanddicke", 'a', "", "", command(cmd::UpdateWallopeningParameter), "",
             {"Passt die Werte einer variablen Wandöffnung an."},
             {explained()}),
    }};

// Openings are drawings of their own, which gives the order of work: WallopeningsGenerate creates
// them, PlaceWallopening_Fix puts an existing one into a wall. A second argument of picture() is
// the caption. The three pictures of the second entry follow the user's steps, from the choice in
// the directory over the positioning to the result, so their order matters. The obsolete cascade
// comes last and is taken in by address, which works because its table lies above in the same
// file.
const MenuTable kFensterTuer = {
    heading("Fenster/Tür", 'M', "", nullptr, {"Einfügen und Erstellen von Wandöffnungen."}, {}),
    {
        item("Erzeuge und verwende Wandöffnungen.", 'E', "", "", command(cmd::WallopeningsGenerate),
             "",
             {"Diese Funktion erzeugt Elemente, die als Wandöffnungen verwendet werden können. Sie "
              "können diese Elemente wie normale Zeichnungen verwenden und beliebig nacharbeiten."},
             {picture("genwopen.jpg", "Generiere Wandöffnungen Auswahl"),
              label("maueroeffnungen-anlegen"), label("genwopen"), reference("maueroeffnungen"),
              text("Diese Funktion erzeugt Fenster und Türen als eigene Zeichnungen, die als "
                   "Wandöffnungen verwendet werden."),
              text("Die erzeugten Wandöffnungen können Sie wie normale Zeichnungen öffnen und "
                   "nacharbeiten.")}),
        item(
            "Verwende bestehende Wandöffnung", 'F', "<Key>F12", "F12",
            command(cmd::PlaceWallopening_Fix), "",
            {"Verwendet eine bestehende Wandöffnung und fügt diese Wandöffnung in eine Wand ein."},
            {picture("ref_MAUOEFF2.jpg", "Auswahl in Mauerverzeichnis"),
             picture("ref_MAUOEFF3.jpg", "Positionieren der Öffnung"),
             picture("ref_MAUOEFF.jpg", "Nach Verdeckte-Kanten Lauf"), reference("maueroeffnungen"),
             reference("mauerparameter"), reference("Dateiauswahlbox"), explained()}),
        cascade(&kSkalierbareOeffnungen),
    }};

// The shortcuts for walls gather on the 3: F3 draws a wall, Shift+F3 the facing layer, Ctrl+3 both
// at once, Alt+3 connects and Ctrl+Alt+3 refreshes. cmd::UpdateWallhight must be written as it
// stands to match the declared name. The captions of the two "aus Linie" entries tell one story,
// "Zuerst" in the first and "Dann" in the second, so these rows belong together in this order. The
// help of "3D" repeats its tip by hand, so a change of wording goes into both.
const MenuTable kWand = {
    heading("Wand", 'M', "", "Wall2Create.xpm", {"Erstellen von Wänden"}, {}),
    {
        cascade(pulldown_Edit_FensterTuer),
        separator(),
        item("Wand", 'M', "<Key>F3", "F3", command(cmd::Wall1Create), "",
             {"Diese Funktion zeichnet eine Wand durch zwei Punkte."},
             {picture("ref_MAUER00.jpg"), reference("mauerparameter"), explained()}),
        item("Verblender", 'V', "Shift<Key>F3", "Shift F3", command(cmd::Wall2Create), "",
             {"Diese Funktion zeichnet einen Verblender mit Abstand von den Aufsetzpunkten."},
             {picture("ref_VERBLE00.jpg"), reference("mauerparameter"), explained()}),
        item("Wand und Verblender", 'a', "Ctrl<Key>3", "Strg 3", command(cmd::WallsCreate), "",
             {"Dieses Programm zeichnet die Hintermauerung und den Verblender."},
             {picture("ref_MVER00.jpg"), explained()}),
        separator(),
        item("Aktualisiert die Breite.", 'B', "", "", command(cmd::UpdateWallwidth), "",
             {"Aktualisiert die Wandbreite."},
             {picture("ref_MAUANP00.jpg"), reference("mauerparameter"), explained()}),
        item("Aktualisieren der Höhe.", 'H', "", "", command(cmd::UpdateWallhight), "", {"Ändern der Wandhöhe."},
             {reference("mauerparameter"), explained()}),
        item("Aktualisiert die Wandbreite und Wandhöhe.", 'w', "", "", command(cmd::UpdateWallsize), "",
             {"Ändern von Wandbreite und Wandhöhe."},
             {reference("mauerparameter"), explained()}),
        separator(),
        item(untranslated("3D"), '3', "Ctrl<Key>7", "Strg 7", command(cmd::Wall3D), "",
             {"Diese Funktion erzeugt eine Wand im Modell. "},
             {picture("ref_MAU3D00.jpg"), reference("mauerparameter"),
              text("Diese Funktion erzeugt eine Wand im Modell.\nEin laufender Befehl wird "
                   "beendet, bevor dieser Befehl beginnt.")}),
        item("Wand aus Linie", 'L', "", "", command(cmd::Lines2Wall), "",
             {"Diese Funktion erzeugt Standardöffnungen für eine bestimmte Wandstärke."},
             {picture("wallfromlines1.jpg", "Zuerst werden einzelne Linien gruppiert"),
              label("linien2wand"), label("linien2wand01"), explained()}),
        item("Wand und Verblender aus Linie", 'N', "", "", command(cmd::Lines2Wall2), "",
             {"Dieses Programm erzeugt Wände durch gruppierte Linien."},
             {picture("wallfromlines2.jpg", "Dann ensteht daraus der Wandverlauf"),
              picture("wallfromlines3.jpg",
                      "Auch mehrschichtige Wandaufbauten können erstellt werden"),
              label("linien2wand2"), label("linien2wand02"), label("linien2wand03")}),
        item("Verbinden", 'V', "Alt<Key>3", "Alt 3", command(cmd::WallConnect), "",
             {"Verbindet zwei Wände, die sich auf einer gemeinsamen Ebene befinden."},
             {picture("ref_MAUVERBI.jpg"), explained()}),
        item("Auffrischen", 'n', "Ctrl Alt<Key>3", "Strg Alt 3", command(cmd::UpdateWallParameter), "",
             {"Aktualisiert eine Wand."},
             {explained()}),
        item("Trennen", 'T', "", "", command(cmd::WallBreak), "", {"Trennt eine Wand auf."},
             {picture("ref_MAUTRE0.jpg"), explained()}),
        item("Abschließen", 'A', "", "", command(cmd::WallClose), "", {"Schließt eine Wand an den Enden ab."},
             {picture("ref_MAUABSCH.jpg"), explained()}),
    }};

// Both commands work on a roof surface: RoofRaise sets it up at a given angle, RoofThicken gives
// it thickness. Neither entry draws the surface, so the user needs one beforehand, for example
// from the cascade "Fläche".
const MenuTable kDach = {
    heading("Dach", 'D', "", "RoofThicken.xpm", {"Erzeugen von Dächern."}, {}),
    {
        item("Aufstellen", 'a', "", "", command(cmd::RoofRaise), "",
             {"Stellt eine Dachfläche in einem bestimmten Winkel auf."},
             {picture("ref_DACHA00.jpg"), explained()}),
        item("Aufdicken", 'd', "", "", command(cmd::RoofThicken), "", {"Dickt eine Dachfläche auf."},
             {picture("ref_DACHDI00.jpg"), reference("Koerper-zeichnen"), explained()}),
    }};

// Three entries change an existing text in different ways: UpdateTextParameter its attributes,
// UpdateTextValue its wording by editing, TextValueNew its wording by assigning a new text. Their
// shortcuts lie around the 7: F7 writes, Shift+F7 changes attributes, Ctrl+F7 assigns anew, but
// editing is Alt with the digit 7 and not with the function key, in the toolkit string as in the
// shown one. The font table is the one row here with a name string.
const MenuTable kText = {
    heading("Text", 'T', "", "TextCreate.xpm", {"Erzeugen von Texten."}, {}),
    {
        item("Schreiben", 'S', "<Key>F7", "F7", command(cmd::TextCreate), "",
             {"Diese Funktion zeichnet einen Text."},
             {picture("ref_TEXTE00.jpg"), reference("textparameter"), explained()}),
        item("Attribute anpassen.", 'A', "Shift<Key>F7", "Shift F7", command(cmd::UpdateTextParameter), "",
             {"Dieses Programm ändert die zu einem Text gehörenden Parameter."},
             {reference("textparameter"), explained()}),
        item("Textinhalt überarbeiten.", 'T', "Alt<Key>7", "Alt 7", command(cmd::UpdateTextValue), "",
             {"Editiert einen bestehenden Text."},
             {reference("textparameter"), explained()}),
        item("Textinhalt neu zuweisen.", 'n', "Ctrl<Key>F7", "Strg F7", command(cmd::TextValueNew), "",
             {"Weist einem bestehenden Texteintrag einen neuen Text zu."},
             {reference("textparameter"), explained()}),
        item("Text in Flächen umwandeln.", 'F', "", "", command(cmd::Text2Polygons), "",
             {"Dieses Programm wandelt Texteinträge in Flächen um."},
             {explained()}),
        separator(),
        item("Ausrichten", 'R', "", "", command(cmd::TextAlignment), "",
             {"Dieses Programm richtet Texteinträge an einem gemeinsamen Bezug aus."},
             {explained()}),
        separator(),
        item("Font Tabelle", 'F', "", "", command(cmd::ShowFonts2Drawing), "hilfe_showfonts",
             {"Übersicht der Schriftarten"},
             {explained()}),
    }};

// The separators group the rows by kind, from the raster over plan, model and automatic chains to
// changes and deletion. PolygonReferenceCreate draws a chain over a reference line and
// UpdateDimAuto brings the chain of such a line up to date, so the second presupposes the first.
// DimAdd and DimDivide are opposites: two neighbouring dimensions are added together, or one is
// split in two. DimDelete removes all chains of the drawing and not a chosen one; it stands alone
// at the end and has no shortcut.
const MenuTable kMass = {
    heading("Maß", 'M', "", "DimHorizontalCreate.xpm", {"Dieses Programm zeichnet Bemaßungen."},
            {}),
    {
        item("Bemaßungsraster", 's', "", "", command(cmd::DimRasterCreate), "",
             {"Diese Funktion erstellt ein Bemaßungsraster um einen Baukörper."},
             {explained()}),
        separator(),
        item("Zeichnung horizontal", 'H', "<Key>F8", "F8", command(cmd::DimHorizontalCreate), "",
             {"Diese Funktion zeichnet eine horizontale Bemaßung."},
             {picture("ref_HBEMA00.jpg"), reference("massparameter"), explained()}),
        item("Zeichnung vertikal", 'V', "Shift<Key>F8", "Shift F8", command(cmd::DimVerticalCreate), "",
             {"Diese Funktion zeichnet eine vertikale Bemaßung."},
             {picture("ref_VBEMA00.jpg"), reference("massparameter"), explained()}),
        item(
            "Zeichnung frei", '2', "", "", command(cmd::DimFreeCreate), "",
            {"Diese Funktion zeichnet eine zweidimensionale Bemaßung in freier Richtung durch zwei "
             "Punkte."},
            {picture("ref_BEMA2P00.jpg"), reference("massparameter"), explained()}),
        separator(),
        item("Modell Höhe", 'm', "Shift Ctrl<Key>7", "Shift Strg 7", command(cmd::DimZInput), "",
             {"Bemaßen von Höhen"},
             {explained()}),
        item("Modell frei", '3', "", "", command(cmd::Dim3D2PInput), "",
             {"Diese Funktion zeichnet eine Bemaßung im dreidimensionalen Raum."},
             {explained()}),
        separator(),
        item(
            "Per Referenzlinie", 'R', "Alt<Key>8", "Alt 8", command(cmd::PolygonReferenceCreate),
            "", {"Diese Funktion zeichnet eine Maßkette automatisch über eine Referenzlinie. "},
            {picture("ref_AUBEMA00.jpg"), label("automatisch bemassen"), reference("massparameter"),
             text("Diese Funktion zeichnet eine Maßkette automatisch über eine Referenzlinie.\nEin "
                  "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        item("Aktualisiere Referenzbemaßung.", 'a', "", "", command(cmd::UpdateDimAuto), "",
             {"Aktualisiert die zu einer Referenzlinie gehörige Maßkette."},
             {explained()}),
        item("Automatisch", 'A', "", "", command(cmd::DimRasterAndValuesCreate), "",
             {"Diese Funktion zeichnet vollautomatisch eine Bemaßung um einen Baukörper. "},
             {label("vollautomatisch bemassen"), reference("mauerparameter"),
              text("Diese Funktion zeichnet vollautomatisch eine Bemaßung um einen Baukörper.\nEin "
                   "laufender Befehl wird beendet, bevor dieser Befehl beginnt.")}),
        separator(),
        item("Flächenkanten", 'K', "", "", command(cmd::DimSurfaceEdges), "",
             {"Bemaßt alle Kanten einer Fläche mit entsprechendem Abstand."},
             {explained()}),
        separator(),
        item("Kreisradius", 'R', "", "", command(cmd::DimCircleRadius), "", {"Bemaßt den Radius eines Kreises."},
             {explained()}),
        item("Kreis Durchmesser", 'D', "", "", command(cmd::DimCircle), "",
             {"Bemaßt den Durchmesser eines Kreises."},
             {explained()}),
        item("Winkel 2 Linien", 'W', "", "", command(cmd::DimAngle2Lines), "",
             {"Bemaßt den Winkel zwischen zwei Linien."},
             {label("winkelbemassung"), explained()}),
        separator(),
        item("Maßtext überarbeiten.", 'M', "Ctrl<Key>F8", "Strg F8", command(cmd::DimValueNew), "",
             {"Editieren eines bestehenden Maßtextes.",
              "Dazu gehört auch die Eingabe der unter der Maßlinie befindlichen Höhenbemaßung der "
              "Öffnung."},
             {explained()}),
        item("Maßtext verschieben.", 'v', "Shift Ctrl<Key>8", "Shift Strg 8", command(cmd::ManipMoveDimText), "",
             {"Nachträgliches Verschieben eines Maßtextes"},
             {picture("ref_MASVER00.jpg"), reference("sondertasten"), explained()}),
        item("Maßketten addieren.", 'a', "", "", command(cmd::DimAdd), "",
             {"Dieses Programm addiert zwei nebeneinander liegende Maße."},
             {explained()}),
        item("Maße aufteilen.", 'd', "", "", command(cmd::DimDivide), "", {"Teilt ein Maß in zwei Maße auf."},
             {explained()}),
        separator(),
        item("Attribute anpassen.", 'a', "", "", command(cmd::UpdateDimParameter), "",
             {"Dieses Programm passt die zu einem Maßeintrag gehörigen Attribute an."},
             {explained()}),
        separator(),
        item("Bemaßung löschen.", 'k', "", "", command(cmd::DimDelete), "",
             {"Diese Funktion entfernt alle Maßketten aus der Zeichnung."},
             {explained()}),
    }};

// A cascade for a single entry. A further light setting would be a second row here and need no
// change in kEdit, which names the function and not the rows. label("pointlight") gives the help
// of this entry a name that a reference() elsewhere can use.
const MenuTable kVisualisierung = {
    heading("Visualisierung", 'L', "", nullptr, {"TALVO definiert die Visualisierungsparameter."},
            {}),
    {
        item("Licht setzen.", 'S', "", "", command(cmd::LightCreate), "",
             {"Bestimmen Sie eine Lichtquelle, die in der Visualisierung verwendet werden kann."},
             {label("pointlight"), explained()}),
    }};

// Both cuts work on a single entry or a group and differ in what is left: the tip of CutRemove
// says that the rest is deleted, that of CutThrough speaks of cutting alone. Exchanging the two
// cmd:: values would thus cost the user parts of the drawing. Shift+Ctrl+F12 shares its key with
// the openings on F12 and Shift+F12, so the modifiers must stay different.
const MenuTable kSchneiden = {
    heading("Schneiden", 'S', "", nullptr, {"Abschneiden und Durchschneiden"}, {}),
    {
        item("Abschneiden", 'a', "", "", command(cmd::CutRemove), "",
             {"Schneidet einen Eintrag oder eine Gruppe und löscht den Rest."},
             {picture("ref_SCHNITT0.jpg"), reference("3dkoor"), explained()}),
        item("Durchschneiden", 'd', "Shift Ctrl<Key>F12", "Shift Strg F12", command(cmd::CutThrough), "",
             {"Schneidet einen Eintrag oder eine Gruppe."},
             {explained()}),
    }};

}  // namespace edit_building_cascades
}  // namespace talvo_menus

using namespace talvo_menus::edit_building_cascades;

// With one exception, the functions from here on are named in kEdit in menu_edit.cpp. They have
// external linkage, unlike the tables, so a changed name has to be changed there and in the
// declaration too.
void pulldown_Edit_Wand(Widget parent, MenuDescription* description) {
  // Leads on to pulldown_Edit_FensterTuer, which kWand holds in its first row.
  talvo_menus::buildCascade(parent, description, kWand);
}

// The exception: kWand names this function and kEdit does not, so the openings sit one level
// deeper, under "Wand".
void pulldown_Edit_FensterTuer(Widget parent, MenuDescription* description) {
  // kFensterTuer in turn holds the address of kSkalierbareOeffnungen, which gives the path "Edit",
  // "Wand", "Fenster/Tür", "Skalierbare Wandöffnungen". The last step needs no function.
  talvo_menus::buildCascade(parent, description, kFensterTuer);
}

// The place of a cascade in "Edit" is set by its row in kEdit and not by the order of these
// definitions.
void pulldown_Edit_Dach(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kDach);
}

// Both arguments are passed on unchanged and nothing is kept here between calls, so the function
// has no state of its own to set up or reset.
void pulldown_Edit_Text(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kText);
}

void pulldown_Edit_Mass(Widget parent, MenuDescription* description) {
  // kMass is const and holds the rows for the whole run, so a second build would start from the
  // same table.
  talvo_menus::buildCascade(parent, description, kMass);
}

// The using directive above makes the table names visible at global scope, so a global name such
// as kVisualisierung in an included header would make this use ambiguous.
void pulldown_Edit_Visualisierung(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kVisualisierung);
}

// Last of the cascades in kEdit; the rows for the line attributes and the current point follow it
// there.
void pulldown_Edit_Schneiden(Widget parent, MenuDescription* description) {
  talvo_menus::buildCascade(parent, description, kSchneiden);
}
