// The client list "Mandant": the clients of the whole database (the client
// rule exempts mandant), opened by the start-up's client choice and by the
// client form's "Name" field. Before a client is handed over every other
// open view is reset, so that no form keeps showing the previous client.
#include "office_forms.h"

#include "talvo_program.h"

#include "qm_view_data.h"

namespace office {

namespace {

constexpr GridColumnRow kClientColumns[] = {
    {.title = "Nr", .column = "MANDANTEN_NR", .type = "N", .width = 40, .search = true,
     .help = "Die Nummer des Mandanten"},
    {.title = "Name", .column = "NAME", .type = "A", .width = 200, .search = true,
     .help = "Der Name des Mandanten"},
};
constexpr FormEvent kClientEvents[] = {{EV_BEFORE_LIST_CHOICE, mandant_choice_cb}};
constexpr OfficeGrid kClientGrid[] = {
    {.table = "mandant", .columns = kClientColumns, .listColumn = "NAME",
     .order = "order by mandanten_nr", .visibleRows = 12, .searchTitle = "Mandant Suche",
     .help = {"Wählen Sie Ihren Mandanten aus.",
              "Alle weiteren Arbeiten werden unter diesem Mandanten erstellt."},
     .events = kClientEvents}};

}  // namespace

const OfficeList kClientList{"mandant_sl", "Mandant", "mandant", {}, kClientGrid};
ViewRecord* clientListView = nullptr;

}  // namespace office

int mandant_sl(Widget caller, ViewRecord* owner, XtPointer) {
  return office::openOfficeList(office::kClientList, &office::clientListView, caller, owner);
}

int mandant_choice_cb(Widget widget, ViewRecord* list, XtPointer) {
  list->groupName = nullptr;
  return qmVw_SendEvent2AllViews(widget, list, 2, false);
}
