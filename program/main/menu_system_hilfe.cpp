// The menu "System", built for administrators only, and the help menu
// "Hilfe" at the right end of the bar, whose manuals are made from the
// description being built.
#include "menu_tables.h"

#include "qm_docviews.h"
#include "qm_startup.h"

namespace talvo_menus {
namespace system_hilfe_menus {

const MenuTable kSystem = {
    untranslatedHeading(
        "System", 'i', "system_menu", nullptr, {},
        {text("Dieses Menü steht nur Benutzern mit Administratorrechten zur Verfügung.")}),
    {
        item("Zeichnung wiederherstellen.", 0, "", "", command(cmd::DrawingUnerase), "",
             {"Diese Funktion stellt alle gelöschten Einträge der aktuellen Zeichnung wieder "
              "her."},
             {explained()}),
    }};

const MenuTable kHilfe = {
    helpHeading("Hilfe", 'H', "hilfe_menu", "quilmer_help.xpm", {"Aufruf der Hilfe-Funktion"},
                {blankText()}),
    {
        item("Handbuch Referenz", 'R', "", "", manual(qm_PrintDocReference), "hi_4",
             {"Diese Funktion zeigt die Programmkommandos an."},
             {text("Druckt das Referenzhandbuch mit allen Kommandos der Menüleiste.")},
             "quilmer_doc.xpm"),
        item("Handbuch Tutor", 'R', "", "", manual(qm_PrintDocTutorial), "hi_4",
             {"Druckt ein Handbuch aus. Dieses ist ein Tutor zu diesem Produkt."},
             {explained()}, "quilmer_doc.xpm"),
    }};

}  // namespace system_hilfe_menus
}  // namespace talvo_menus

using namespace talvo_menus::system_hilfe_menus;

void pulldown_System(Widget parent, MenuDescription* description) {
  if (!qm_isUserAdministrator()) return;
  talvo_menus::buildMenu(parent, description, kSystem);
}

void pulldown_Hilfe(Widget parent, MenuDescription* description) {
  talvo_menus::buildMenu(parent, description, kHilfe);
}
