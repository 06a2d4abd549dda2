// The menu "Datei": new, open, save and delete of drawings, the import and
// export cascades, printing, the settings with the choice and editing of the
// client, the six recent drawings (their labels set by the kernel through
// `history_1` to `history_6`) and the end of the program.
#include "menu_tables.h"

namespace talvo_menus {
namespace datei_menu {

// Stands above kDatei because a name has to be declared before its address can be taken, and
// kDatei takes &kImport. That row passes nothing but the address, so the label "Import" and the
// character 'm' come from this heading. The nullptr takes the place where kDatei's heading names
// an .xpm file. Two entries read drawing formats; the third traces a picture and accepts PNM
// alone, as its tip tells the user. Empty third and fourth arguments of item() mean no shortcut
// and no shortcut text.
const MenuTable kImport = {
    heading("Import", 'm', "", nullptr,
            {"Konvertierung von verschiedenen Fremdformaten in das TALVO-Zeichnungsformat."}, {}),
    {
        item("DWG", 'D', "", "", command(cmd::DWG2Drawing), "d_dwg_import",
             {"Lädt eine DWG-Zeichnung."},
             {label("dwg-import"), reference("disk-linux"), reference("dwgtransfer"),
              reference("Zeichnung neu"), explained()}),
        item("DXF", 'D', "", "", command(cmd::DXF2Drawing), "", {"Lädt eine DXF-Zeichnung."},
             {label("dxf-import"), reference("disk-linux"), reference("dxftransfer"),
              reference("Zeichnung neu"), explained()}),
        item("Vektorisieren", 'V', "", "", command(cmd::Vectorize2Drawing), "d_vec_import",
             {"Die Funktion vektorisiert ein Bild. Es werden nur PNM Formate verwendet."},
             {index("Vektorisieren"), label("vektorisieren"), reference("disk-linux"),
              reference("dxftransfer"), reference("manip-bezugslaenge"), reference("Zeichnung neu"),
              explained()}),
    }};

// Above the separator stand the conversions to DWG, DXF, STL and VRML, below it two entries that
// write TALVO drawings: Drawing2Archive copies the drawing with its inserted elements into one
// target directory, SaveByWindow saves a section as a new drawing. Some texts are split over
// neighbouring literals, which the compiler joins without adding a blank, so the one at the end of
// a piece must stay: "vorhandenen " and "Elemente" give "vorhandenen Elemente". A comma between
// the pieces would make two strings of them.
const MenuTable kExport = {
    heading("Export", 'x', "", nullptr,
            {"Konvertierung von TALVO-Zeichnungen in verschiedene Fremdformate"}, {}),
    {
        item("DWG", 'x', "", "", command(cmd::Drawing2DWG), "d_dwg_export",
             {"Konvertierung Ihrer Zeichnung in das DWG-Format"},
             {reference("disk-linux"), explained()}),
        item("DXF", 'x', "", "", command(cmd::Drawing2DXF), "d_dxf_export",
             {"Konvertierung Ihre Zeichnung in das DXF-Format"},
             {reference("disk-linux"), explained()}),
        item("STL", 'S', "", "", command(cmd::Drawing2STL), "d_stl_export",
             {"Konvertierung in das Rapidprototyping-Format STL. (Stereolithographie)"},
             {reference("disk-linux"), explained()}),
        item("VRML", 'V', "", "", command(cmd::Drawing2VRML), "d_vrl_export",
             {"Konvertierung in das dreidimensionale Format VRML 1.0."},
             {reference("disk-linux"), explained()}),
        separator(),
        item(
            "Archivieren", 'a', "", "", command(cmd::Drawing2Archive), "d_archivieren",
            {"Diese Funktion speichert die aktuelle Zeichnung und die darin eventuell vorhandenen "
             "Elemente im selben Zielverzeichnis."},
            {reference("Elemente"), reference("Zeichnung speichern"),
             text("Archivieren kopiert die aktuelle Zeichnung in ein Zielverzeichnis Ihrer Wahl."),
             text("Alle Elemente, die in der Zeichnung eingefügt sind, werden in dasselbe "
                  "Zielverzeichnis kopiert."),
             text(
                 "So entsteht eine vollständige Kopie, die Sie weitergeben oder sichern können.")}),
        item("Ausschnitt", 'D', "", "", command(cmd::SaveByWindow), "",
             {"Speichert einen Zeichnungsausschnitt als neue Zeichnung."},
             {picture("ref_DEMO1800.jpg"), reference("Auswahlfenster"), explained()}),
    }};

// Three kinds of action meet here. The first two entries go through stack() and not command(), as
// the entry for the current point in "Edit" does; the client entries carry no cmd:: value but use
// chooseClient() and editClient(). Keep that difference when a row is copied. The shortcut is
// written twice: "Ctrl<Key>0" is X Toolkit syntax, "Strg-0" is the text for the user, so a new key
// has to be entered in both. The 0 before it gives the entry no mnemonic character.
const MenuTable kEinstellung = {
    heading("Einstellung", 'x', "", nullptr, {"Einstellung des Programmes"}, {}),
    {
        item("Einstellung speichern.", 'V', "", "", stack(cmd::SaveParameter), "hi_51",
             {"Dieses Programm sichert die aktuellen Einstellungen für den Aufruf einer neuen "
              "Zeichnung."},
             {explained()}),
        item("Bildschirm", 'V', "", "", stack(cmd::UpdateDrawingareaParameter), "hi_5", {"Einstellungen zur Zeichenoberfläche"},
             {index("Einstellung sichern"), label("vorgabe speichern"),
              reference("bildschirmfarbverlauf"), explained()}),
        separator(),
        item("Mandanten auswählen.", 'M', "", "", chooseClient(), "",
             {"Wählen Sie den Mandanten aus, für den Sie Ihre Arbeiten durchführen."},
             {text("Wählen Sie aus der Liste den Mandanten aus, für den Sie arbeiten.\nDer Name "
                   "des Mandanten erscheint danach im Fenstertitel.")}),
        item("Mandanten bearbeiten.", 0, "Ctrl<Key>0", "Strg-0", editClient(), "", {},
             {text("Öffnet das Formular des Mandanten, in dem Sie Anschrift, Einstellungen und "
                   "Kontenrahmen des Mandanten bearbeiten.")}),
    }};

// Each row carries its number twice: the first pairs cmd::OpenHistory1 with "history_1", the last
// cmd::OpenHistory6 with "history_6". The two must agree, or a label would stand on the command
// that opens another drawing. The kernel finds the rows by these names, so they can't be renamed
// here alone. Help for the whole group hangs on the last row, and its text says "sechs", so a
// further row changes that word too.
const MenuTable kHistory = {
    heading("Zuletzt benutzt", 'Z', "history", nullptr,
            {"Dieses Programm zeigt die zuletzt benutzten Zeichnungen."}, {}),
    {
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory1), "history_1", {}, {}),
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory2), "history_2", {}, {}),
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory3), "history_3", {}, {}),
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory4), "history_4", {}, {}),
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory5), "history_5", {}, {}),
        item(untranslated(""), 0, "", "", command(cmd::OpenHistory6), "history_6", {},
             {text("Unter Zuletzt benutzt stehen die sechs zuletzt geöffneten Zeichnungen.\nEin "
                   "Klick auf einen Eintrag öffnet diese Zeichnung.")}),
    }};

// The four cascades are taken in by address; a further one also needs its table above this point.
// "Löschen" passes two tip strings separated by a comma, the second being the warning that the
// step can't be undone. "Ende" gives item() one argument more than the other rows, an .xpm name
// after the help list, so that argument is optional. No row has both explained() and text(): help
// written out by hand stands in place of explained().
const MenuTable kDatei = {
    heading("Datei", 'D', "d_menu", "quilmer_file.xpm",
            {"Dateiverwaltende Funktionen, die TALVO zur Verfügung stellt."},
            {picture("ref_NEW01.jpg")}),
    {
        item("Neu", 'n', "Alt<Key>n", "Alt n", command(cmd::DrawingNew), "d_neu",
             {"Diese Funktion erstellt eine neue Zeichnung."},
             {label("dateimenu"), label("zeichnung neu"), reference("Elemente"),
              text("Mit Neu legen Sie eine neue, leere Zeichnung an.\nSie wählen dazu ein "
                   "Verzeichnis und geben der Zeichnung einen Namen."),
              text("Die aktuellen Einstellungen des Programms werden von der neuen Zeichnung "
                   "übernommen.\nEine geöffnete Zeichnung wird vorher gesichert und geschlossen."),
              text("Eine neue Zeichnung kann später als Element in andere Zeichnungen eingefügt "
                   "werden.")}),
        item("Laden", 'Z', "Alt<Key>l", "Alt-l", command(cmd::DrawingOpen), "",
             {"Lädt eine bestehende Zeichnung."},
             {picture("ref_DEMO0500.jpg"), reference("Dateiauswahlbox"),
              text("Laden öffnet eine bestehende Zeichnung aus einem Verzeichnis Ihrer Wahl."),
              text("Die zuletzt geöffneten Zeichnungen finden Sie auch unter Zuletzt "
                   "benutzt.\nEine geöffnete Zeichnung wird vorher gesichert und geschlossen.")}),
        item("Speichern", 's', "Alt<Key>s", "Alt s", command(cmd::DrawingSave), "d_speichern",
             {"Speichert die aktuelle Zeichnung unter einem neuen Namen."},
             {label("zeichnung speichern"), reference("neues-verzeichnis"),
              reference("Dateiauswahlbox"), explained()}),
        item("Löschen", 'l', "", "", command(cmd::DrawingErase), "",
             {"Löscht die aktuelle Zeichnung.", "Dieser Befehl ist nicht rückgängig zu machen."},
             {text("Löschen entfernt die aktuelle Zeichnung mit allen ihren Dateien von der "
                   "Festplatte."),
              text("Dieser Schritt kann nicht rückgängig gemacht werden.\nSichern Sie die "
                   "Zeichnung vorher, wenn Sie sie noch benötigen.")}),
        cascade(&kImport),
        cascade(&kExport),
        separator(),
        item("Druck", 'P', "Alt<Key>o", "Alt o", command(cmd::Plot), "",
             {"Gibt die Zeichnung auf Vorschau, Drucker oder Plottern aus."},
             {picture("ref_8AANS00.jpg"), reference("Plotten"), reference("techn-plotter"),
              explained()}),
        item("Bildschirm Druck", 'P', "", "", command(cmd::Screenshot), "",
             {"Diese Funktion erstellt ein Bildschirmfoto vom Bildschirm und gibt diesen auf "
              "Vorschau, Drucker oder Plotter aus."},
             {reference("Drucken"), explained()}),
        separator(),
        cascade(&kEinstellung),
        separator(),
        cascade(&kHistory),
        separator(),
        item("Ende", 'E', "", "", command(cmd::ProgramClose), "", {"Beendet das Programm."},
             {explained()},
             "quilmer_quit.xpm"),
    }};

}  // namespace datei_menu
}  // namespace talvo_menus

using namespace talvo_menus::datei_menu;

// A global function, while its table sits in an inner namespace: the using directive above makes
// kDatei visible here. Both parameters are handed on untouched, so what they must fulfil is
// decided by buildMenu.
void pulldown_Datei(Widget parent, MenuDescription* description) {
  // Uses buildMenu like pulldown_Edit, where the cascades of "Edit" use buildCascade. The nested
  // menus need no call of their own, since kDatei holds the addresses of their tables.
  talvo_menus::buildMenu(parent, description, kDatei);
}
