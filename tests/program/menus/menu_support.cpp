// The shared pieces of the menu tests (menu_support.h).
#include "menu_support.h"

#include "talvo_test.h"
#include "talvo_test_toolkit.h"

#include "command_dispatch.h"
#include "qm_docviews.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_settings.h"
#include "qm_system.h"
#include "talvo_menus.h"
#include "talvo_program.h"

#include <Xm/Form.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sys/stat.h>

namespace menu_test {
namespace {

// The copy is bounded by the size of the slot, so a longer path is cut to fit and still ends in a
// null character.
void setDirectory(SystemDirectory slot, const std::string& path) {
  std::snprintf(talvosys.directory[slot], sizeof talvosys.directory[slot], "%s", path.c_str());
}

std::string orEmpty(const char* text) { return text != nullptr ? text : ""; }

// Keeps a dumped entry on one line: a line feed becomes the two characters backslash and n, so a
// text of "a", line feed, "b" comes out four characters long. The catalogue test splits status
// texts at that same pair. Null gives an empty string.
std::string escaped(const char* text) {
  std::string result;
  for (const char* c = text != nullptr ? text : ""; *c != '\0'; ++c) {
    if (*c == '\n') {
      result += "\\n";
    } else {
      result += *c;
    }
  }
  return result;
}

// Turns a callback's address back into a name, because addresses differ between builds and could
// not be compared with a golden file. Each instance of OfficeTool_CB is a function of its own, so
// its address alone tells which tool the entry calls.
std::string callbackName(XtCallbackProc callback) {
  using talvo_menus::OfficeTool_CB;
  const struct {
    XtCallbackProc callback;
    const char* name;
  } known[] = {
      {pd_callcommand, "pd_callcommand"},
      {pd_callstackcommand, "pd_callstackcommand"},
      {ChooseMandant_CB, "qm_ChooseMandant"},
      {ViewMandant_CB, "View_Mandant"},
      {qm_PrintDocReference, "qm_PrintDocReference"},
      {qm_PrintDocTutorial, "qm_PrintDocTutorial"},
      {PalmPilot_CB, "PalmPilot_CB"},
      {OfficeTool_CB<View_Adressen>, "View_Adressen"},
      {OfficeTool_CB<View_Gruppen>, "View_Gruppen"},
      {OfficeTool_CB<View_Mailer>, "View_Mailer"},
      {OfficeTool_CB<View_OrderTerms>, "View_OrderTerms"},
      {OfficeTool_CB<View_Orte>, "View_Orte"},
      {OfficeTool_CB<View_Bauvorhaben>, "View_Bauvorhaben"},
      {OfficeTool_CB<View_Bauort>, "View_Bauort"},
      {OfficeTool_CB<View_Behoerden>, "View_Behoerden"},
      {OfficeTool_CB<View_Adressen_Quickerase>, "View_Adressen_Quickerase"},
      {OfficeTool_CB<View_Adressen_CheckEmail>, "View_Adressen_CheckEmail"},
      {OfficeTool_CB<Adressen_EmailUpdate>, "Adressen_EmailUpdate"},
      {OfficeTool_CB<adressen_misc_import>, "adressen_misc_import"},
      {OfficeTool_CB<adressen_vcf_export>, "adressen_vcf_export"},
      {OfficeTool_CB<Print_AdressenByMailer>, "Print_AdressenByMailer"},
      {OfficeTool_CB<Print_AdressenShortOrderByKonto>, "Print_AdressenShortOrderByKonto"},
      {OfficeTool_CB<Print_AdressenShortOrderByName>, "Print_AdressenShortOrderByName"},
      {OfficeTool_CB<Print_AdressenShortOrderByLand>, "Print_AdressenShortOrderByLand"},
      {OfficeTool_CB<Print_AdressenShortOrderByLandOrt>, "Print_AdressenShortOrderByLandOrt"},
      {OfficeTool_CB<Print_AdressenShortOrderByEmail>, "Print_AdressenShortOrderByEmail"},
      {OfficeTool_CB<Print_AdressenShortOrderByGruppe>, "Print_AdressenShortOrderByGruppe"},
      {OfficeTool_CB<View_Bauabschnitt>, "View_Bauabschnitt"},
      {OfficeTool_CB<View_Lose>, "View_Lose"},
      {OfficeTool_CB<View_Makro>, "View_Makro"},
      {OfficeTool_CB<View_Titel>, "View_Titel"},
      {OfficeTool_CB<View_Gewerke>, "View_Gewerke"},
      {OfficeTool_CB<View_Lieferantengruppen>, "View_Lieferantengruppen"},
      {OfficeTool_CB<artikel_sl>, "artikel_sl"},
      {OfficeTool_CB<artikel_import_mdi>, "artikel_import_mdi"},
      {OfficeTool_CB<order_sl>, "order_sl"},
      {OfficeTool_CB<Print_KontoAuszug>, "Print_KontoAuszug"},
  };
  // Empty rather than "?", because dump() adds the client data only when there is a name.
  if (callback == nullptr) return "";
  for (const auto& entry : known)
    if (entry.callback == callback) return entry.name;
  // A callback missing from the table still leaves a visible mark in the dump; a newly used one
  // needs a row above to be told apart.
  return "?";
}

const char* helpKind(short kind) {
  switch (kind) {
    case kHelpIndex: return "index";
    case kHelpLabel: return "label";
    case kHelpPicture: return "picture";
    case kHelpReference: return "reference";
    case kHelpText: return "text";
    case kHelpHeader: return "header";
    default: return "?";
  }
}

}  // namespace

void useSettingsWithAdministrator(bool administrator) {
  const std::string folder = talvo_test::homeDir() + "/.Talvo";
  std::filesystem::create_directories(folder);
  ::chmod(folder.c_str(), 0700);
  const std::string path = folder + "/system.ini";
  // With an old file left in place, the load below would read it instead of writing the defaults.
  std::filesystem::remove(path);
  functionloadtalvoini_short();  // writes the default file, administrator off
  std::string text = talvo_test::readFile(path);
  const std::string off = "-->Administrator = 0";
  // The search runs from the end, so the last occurrence is the one changed. If the text is not
  // found, the default file is written back as it was.
  const std::size_t at = text.rfind(off);
  if (administrator && at != std::string::npos) text.replace(at, off.size(), "-->Administrator = -1");
  talvo_test::writeFile(path, text);
  // The first load took in the defaults; only this second one brings the edited value into the
  // program's settings.
  functionloadtalvoini_short();
}

void useTestDirectories() {
  talvosys.ICON_SIZE = 16;
  setDirectory(SYSDIR_USE, std::string(TALVO_SOURCE_DIR) + "/share");
  const std::string doc = talvo_test::qmDir("QM_DOC");
  const std::string img = talvo_test::qmDir("QM_IMG");
  std::filesystem::create_directories(doc);
  std::filesystem::create_directories(img);
  setDirectory(SYSDIR_DOC, doc);
  setDirectory(SYSDIR_IMG, img);
}

namespace {

// Also sets the global qmWidget_MainForm, so the newest form replaces the one of an earlier call.
// The form's parent is the new top level, which the two builders below reach through XtParent to
// settle it.
Widget newMainForm(Widget* mainForm) {
  Widget top = talvo_test::openFrameTopLevel("menutest", 900, 400);
  Widget form = XtVaCreateManagedWidget("mainform", xmFormWidgetClass, top, XmNwidth, 900,
                                        XmNheight, 400, nullptr);
  qmWidget_MainForm = form;
  if (mainForm != nullptr) *mainForm = form;
  return form;
}

}  // namespace

MenuDescription* buildProgramMenuBar(Widget* mainForm) {
  Widget form = newMainForm(mainForm);
  MenuDescription* description = qmPm_CreatePulldown(form);
  talvo_test::settle(XtParent(form));
  return description;
}

MenuDescription* buildMenuBarOf(std::initializer_list<MenuBuilder> builders, Widget* mainForm) {
  Widget form = newMainForm(mainForm);
  MenuDescription* description = nullptr;
  // The order matters: the description is allocated before it is initialised, and a failed
  // allocation skips the initialisation. The caller's mainForm is already set when null is
  // returned here.
  if (!qmPm_AllocMem(&description, "menu_test") || !qmPm_Init(form, description)) return nullptr;
  for (MenuBuilder builder : builders) builder(form, description);
  qmPm_FinishPulldown(form, description);
  talvo_test::settle(XtParent(form));
  return description;
}

// Line e describes entry e, starting with entry 0, so two dumps can be compared index by index.
// Empty fields keep their separators, which fixes the positions: after splitting, 1 is the label,
// 4 the shown accelerator and 7 the status text.
std::vector<std::string> dump(const MenuDescription& d) {
  std::vector<std::string> lines;
  for (int e = 0; e < d.entryCount; ++e) {
    std::string help;
    for (const MenuHelpItem* h = d.firstHelp[e]; h != nullptr; h = h->next) {
      if (!help.empty()) help += ',';
      help += helpKind(h->kind);
    }
    // Client data is printed as a number, so a value of 195 carried in the pointer reads "195"
    // after the callback's name.
    const auto data = reinterpret_cast<std::intptr_t>(d.clientData[e]);
    std::string mnemonic;
    if (d.mnemonic[e] != 0) mnemonic = static_cast<char>(d.mnemonic[e]);
    std::string callback = callbackName(d.callback[e]);
    // A pointer to the description itself would change from run to run, so the word "description"
    // stands in for it.
    if (!callback.empty())
      callback += " " + (d.clientData[e] == &d ? "description" : std::to_string(data));
    lines.push_back(std::to_string(static_cast<int>(d.kind[e])) + " | " + orEmpty(d.label[e]) +
                    " | " + mnemonic + " | " + orEmpty(d.accelerator[e]) + " | " +
                    orEmpty(d.acceleratorText[e]) + " | " + callback + " | " +
                    orEmpty(d.widgetName[e]) + " | " + escaped(d.helpText[e]) + " | " + help);
  }
  return lines;
}

// Walks the entries in order and keeps a stack of the labels of the menus and cascades still open.
// For "Orthogonal" in "Zeiger", the title "Zeiger" is pushed, the item is compared while that
// label is on top, and the closing entry pops it. The first match wins when several entries fit.
int entryOf(const MenuDescription& d, const std::string& label, const std::string& container) {
  std::vector<std::string> open;
  for (int e = 0; e < d.entryCount; ++e) {
    const std::string current = open.empty() ? "" : open.back();
    switch (d.kind[e]) {
      case kMenuMain:
      case kMenuHelpMain:
      case kMenuCascade:
        // Compared before its own label is pushed, so a title or cascade counts as lying in the
        // menu around it. A title of the bar is therefore found with an empty container.
        if (orEmpty(d.label[e]) == label && current == container) return e;
        open.push_back(orEmpty(d.label[e]));
        break;
      case kMenuCloseMain:
      case kMenuCloseCascade:
        // Calling pop_back on an empty vector is undefined, so a closing entry without an open
        // menu is passed over.
        if (!open.empty()) open.pop_back();
        break;
      case kMenuPushItem:
      case kMenuToggleItem:
        if (orEmpty(d.label[e]) == label && current == container) return e;
        break;
      default: break;
    }
  }
  return -1;
}

// The records come in the order of the entry's chain. A negative index, as entryOf() returns for
// no match, gives an empty list; any other index must be below entryCount.
std::vector<std::string> helpOf(const MenuDescription& d, int entry) {
  std::vector<std::string> records;
  if (entry < 0) return records;
  for (const MenuHelpItem* h = d.firstHelp[entry]; h != nullptr; h = h->next) {
    std::string record = std::string(helpKind(h->kind)) + ":" + orEmpty(h->text);
    if (h->kind == kHelpPicture)
      record += " caption=" + orEmpty(h->firstText) + " " + std::to_string(h->width) + "x" +
                std::to_string(h->height);
    if (h->kind == kHelpHeader) record += " level=" + std::to_string(h->level);
    records.push_back(record);
  }
  return records;
}

}  // namespace menu_test
