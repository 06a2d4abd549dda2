// Every office form and tool of the program is reachable from the menu bar:
// the walk starts at the entries of the built bar, opens each form, list and
// dialog an entry calls, and follows the fields of everything so opened
// (selection lists, the forms of "Einblenden", the functions of F8 and the
// look-ups of grid cells) to what they open in turn.
#include "office_menus.h"

#include "office_forms.h"
#include "talvo_menus.h"
#include "talvo_program.h"

#include "address_forms.h"
#include "command_requests.h"

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace office_menus_test {
namespace {

using talvo_menus::OfficeTool_CB;

enum class Kind {
  kOpened,  // a form, list or dialog: opened and its fields followed
  kRun,     // a tool that runs when called (asks, prints, imports): not called
};

// What a menu entry or a field may reach: its name, how it is told apart
// (the menu entry's callback, the field's routine) and whether the walk
// opens it.
struct Target {
  std::string name;
  Kind kind;
  XtCallbackProc menuCallback;
  ViewRoutine fieldRoutine;
};

#define TALVO_FORM(form) \
  Target { #form, Kind::kOpened, OfficeTool_CB<form>, office::zoomTo<form> }
#define TALVO_TOOL(tool) \
  Target { #tool, Kind::kRun, OfficeTool_CB<tool>, nullptr }

std::vector<Target> targets() {
  std::vector<Target> all = {
      TALVO_FORM(View_Adressen),
      TALVO_FORM(View_Anrede),
      TALVO_FORM(View_Gruppen),
      TALVO_FORM(View_Lager),
      TALVO_FORM(View_Land),
      TALVO_FORM(View_Mailer),
      TALVO_FORM(View_OrderTerms),
      TALVO_FORM(View_Orte),
      TALVO_FORM(View_Bauvorhaben),
      TALVO_FORM(View_Bauort),
      TALVO_FORM(View_Behoerden),
      TALVO_FORM(View_Adressen_Quickerase),
      TALVO_FORM(Adressen_EmailUpdate),
      TALVO_FORM(View_Sachkonto),
      TALVO_FORM(View_Steuer),
      TALVO_FORM(View_Varvorg),
      TALVO_FORM(View_Waehrung),
      TALVO_FORM(View_Bank),
      TALVO_FORM(View_Bauabschnitt),
      TALVO_FORM(View_Lose),
      TALVO_FORM(View_Makro),
      TALVO_FORM(View_Titel),
      TALVO_FORM(View_Lieferantengruppen),
      TALVO_FORM(View_Gewerke),
      // The client form is the entry "Mandanten bearbeiten." of "Datei".
      {"View_Mandant", Kind::kOpened, ViewMandant_CB, nullptr},
      {"Print_KontoAuszug", Kind::kOpened, OfficeTool_CB<Print_KontoAuszug>, nullptr},
      TALVO_TOOL(View_Adressen_CheckEmail),
      TALVO_TOOL(adressen_misc_import),
      TALVO_TOOL(adressen_vcf_export),
      TALVO_TOOL(Print_AdressenByMailer),
      TALVO_TOOL(Print_AdressenShortOrderByKonto),
      TALVO_TOOL(Print_AdressenShortOrderByName),
      TALVO_TOOL(Print_AdressenShortOrderByLand),
      TALVO_TOOL(Print_AdressenShortOrderByLandOrt),
      TALVO_TOOL(Print_AdressenShortOrderByEmail),
      TALVO_TOOL(Print_AdressenShortOrderByGruppe),
      TALVO_TOOL(artikel_import_mdi),
      // The account statement of the shown address (F8 of its search term).
      {"View_Kontoauszug", Kind::kRun, nullptr, View_Kontoauszug},
  };
  // Every selection list and picture chooser of the office tables, and the
  // client list.
  for (const office::ListEntry& list : office::officeLists()) {
    Target target{list.tag, list.list != nullptr ? Kind::kOpened : Kind::kRun, nullptr,
                  list.function};
    if (target.name == "artikel_sl") target.menuCallback = OfficeTool_CB<artikel_sl>;
    if (target.name == "order_sl") target.menuCallback = OfficeTool_CB<order_sl>;
    all.push_back(target);
  }
  all.push_back({"mandant_sl", Kind::kOpened, nullptr, mandant_sl});
  return all;
}
#undef TALVO_FORM
#undef TALVO_TOOL

// What stays out of reach, and why.
const std::map<std::string, std::string> kUnreachable = {
    {"ordertyp_sl",
     "the list of order types is meant for the order forms, which this program does not have; "
     "no field names it"},
};

// The commands of "Vergabe" that choose an article by trade and title
// (artikel_by_gewerk_sl) for the quantity take-off.
bool choosesAnArticle(XtCallbackProc callback, XtPointer clientData) {
  const auto command = reinterpret_cast<std::intptr_t>(clientData);
  return callback == pd_callcommand && command >= 19 && command <= 37;
}

class Reach : public OfficeMenus {
 protected:
  struct Opening {
    const Target* target;
    std::string way;
    std::function<void()> open;
  };

  const Target* byCallback(XtCallbackProc callback) const {
    for (const Target& t : targets_)
      if (t.menuCallback != nullptr && t.menuCallback == callback) return &t;
    return nullptr;
  }
  const Target* byRoutine(ViewRoutine routine) const {
    for (const Target& t : targets_)
      if (t.fieldRoutine != nullptr && t.fieldRoutine == routine) return &t;
    return nullptr;
  }

  // Marks the target reached (the first way found is kept) and queues its
  // opening once.
  void reach(const Target* target, const std::string& way, std::function<void()> open) {
    if (target == nullptr || reached_.count(target->name) != 0) return;
    reached_[target->name] = way;
    if (target->kind == Kind::kOpened) pending_.push_back({target, way, std::move(open)});
  }

  // The routines of the view's fields and grid columns.
  void follow(ViewRecord* view, const std::string& way) {
    for (short i = 0; i <= view->lastFieldIndex && i < kMaxViewFields; ++i) {
      ViewField* field = view->fields[i];
      if (field == nullptr) continue;
      const std::string at =
          way + " > field " + std::to_string(i) + " \"" + field->labelText + "\"";
      std::vector<ViewRoutine> routines = {field->selectionRoutine, field->zoomViewRoutine,
                                           field->zoomFunctionRoutine};
      for (const GridColumn* column : field->columns)
        if (column != nullptr) {
          routines.push_back(column->selectionRoutine);
          routines.push_back(column->zoomViewRoutine);
          routines.push_back(column->zoomFunctionRoutine);
        }
      for (ViewRoutine routine : routines) {
        if (routine == nullptr) continue;
        reach(byRoutine(routine), at, [this, routine, view] {
          routine(shell_, view, nullptr);
        });
      }
    }
  }

  std::set<ViewRecord*> openViews() const {
    std::set<ViewRecord*> views;
    for (ViewRecord* view : CBP)
      if (view != nullptr) views.insert(view);
    return views;
  }

  const std::vector<Target> targets_ = targets();
  std::map<std::string, std::string> reached_;
  std::deque<Opening> pending_;
};

TEST_F(Reach, EveryOfficeFormAndToolIsReachableFromTheMenuBar) {
  // The entries of the bar, with the way to each through its menus.
  std::vector<std::string> open;
  const MenuDescription& d = *bar_;
  for (int e = 1; e < d.entryCount; ++e) {
    const std::string label = d.label[e] != nullptr ? d.label[e] : "";
    std::string way;
    for (const std::string& menu : open) way += menu + " > ";
    switch (d.kind[e]) {
      case kMenuMain:
      case kMenuHelpMain:
      case kMenuCascade:
        open.push_back(label);
        break;
      case kMenuCloseMain:
      case kMenuCloseCascade:
        if (!open.empty()) open.pop_back();
        break;
      case kMenuPushItem: {
        const XtCallbackProc callback = d.callback[e];
        Widget widget = d.widget[e];
        XtPointer data = d.clientData[e];
        reach(byCallback(callback), way + label,
              [callback, widget, data] { callback(widget, data, nullptr); });
        if (choosesAnArticle(callback, data))
          reach(byRoutine(artikel_by_gewerk_sl), way + label,
                [this] { artikel_by_gewerk_sl(shell_, nullptr, nullptr); });
        break;
      }
      default:
        break;
    }
  }
  ASSERT_FALSE(pending_.empty()) << "no entry of the bar opens an office form";

  // Everything opened, its fields followed.
  std::set<ViewRecord*> walked = openViews();
  while (!pending_.empty()) {
    const Opening opening = pending_.front();
    pending_.pop_front();
    SCOPED_TRACE(opening.way);
    opening.open();
    talvo_test::settle(shell_);
    EXPECT_EQ(talvo_test::takeUnusedAnswers(), "") << opening.target->name;
    for (ViewRecord* view : openViews())
      if (walked.insert(view).second) follow(view, opening.way);
  }

  std::ostringstream ways;
  for (const auto& [name, way] : reached_) ways << name << ": " << way << "\n";
  if (const char* target = std::getenv("TALVO_DUMP_TO"))
    talvo_test::writeFile(target, ways.str());
  for (const Target& t : targets_) {
    SCOPED_TRACE(t.name);
    const bool unreachable = kUnreachable.count(t.name) != 0;
    EXPECT_NE(reached_.count(t.name) != 0, unreachable)
        << (unreachable ? "reached although listed as out of reach: " + kUnreachable.at(t.name)
                        : std::string("out of reach from the menu bar"))
        << "\nreached:\n"
        << ways.str();
  }
  // Spot ways, as a clerk goes.
  EXPECT_EQ(reached_["View_Mailer"], "Stammdaten > Adressen > Obergruppen");
  EXPECT_EQ(reached_["View_Gewerke"], "Stammdaten > Ausschreibung > Gewerke");
  EXPECT_EQ(reached_["Print_KontoAuszug"], "Stammdaten > Kontoauszug");
  EXPECT_EQ(reached_["View_Kontoauszug"].rfind("Stammdaten > Adressen > Adressen > field ", 0),
            0u)
      << reached_["View_Kontoauszug"];
  EXPECT_EQ(reached_["allekonten_sl"].rfind("Stammdaten > Kontoauszug > field ", 0), 0u)
      << reached_["allekonten_sl"];
}

}  // namespace
}  // namespace office_menus_test
