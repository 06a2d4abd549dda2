// The view "Language": german and every translation of the program's
// dialog texts found in the ".lan" folder of QM_QUM, offered in one option
// menu whose choice becomes the language setting. Its "Start" and "Cancel"
// buttons run the hooks the program set for them.
#include "qm_translate.h"

#include "qm_containers.h"
#include "qm_encodings.h"
#include "qm_files.h"
#include "qm_navigation.h"
#include "qm_services.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"

#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxLanguages = 256;
constexpr std::size_t kLanguageNameSize = 1280;
constexpr char kViewTag[] = "qm_SelectLanguage";

ViewRecord* languageView = nullptr;
// The option menu's field keeps a pointer to this buffer, so it needs static storage that outlives
// buildLanguageView. "german" stays the preset unless the build step copies another language over
// it.
char chosenLanguage[32] = "german";

// The language of a translation file of the program's dialogs
// ("<program>_msg_<language>.txt"), empty for other files.
std::string languageOfFile(const std::string& file, const std::string& program) {
  // With program "abc", "abc_msg_english.txt" leaves "_english.txt" after the marker, then
  // "_english", and finally "english" once the separator is dropped. "abc_msg.txt" leaves nothing
  // after the marker and gives an empty result.
  const std::string marker = program + "_msg";
  const std::size_t at = file.find(marker);
  if (at == std::string::npos) return "";
  const std::string rest = file.substr(at + marker.size());
  const std::string part = rest.substr(0, rest.find(".txt"));
  return part.size() > 1 ? part.substr(1) : "";
}

std::vector<std::string> availableLanguages() {
  // German is listed without needing a file, so the menu has an entry even if the folder yields
  // none.
  std::vector<std::string> languages = {"german"};
  std::vector<std::vector<char>> buffers(kMaxLanguages, std::vector<char>(kLanguageNameSize, '\0'));
  std::vector<char*> names;
  // The pointers lead into the inner vectors, so buffers must neither be resized nor go out of
  // scope while names is in use.
  for (auto& buffer : buffers) names.push_back(buffer.data());
  short count = 0;
  const std::string folder = std::string(qm_progDevice()) + "/.lan";
  holealledateien(nullptr, folder.c_str(), "txt", names.data(), kMaxLanguages, &count);
  const std::string program = getProgrammName();
  // The size test counts the preset "german" too, so at most 255 languages from files are added.
  for (short i = 0; i < count && static_cast<int>(languages.size()) < kMaxLanguages; ++i) {
    const std::string language = languageOfFile(names[i], program);
    if (!language.empty()) languages.push_back(language);
  }
  return languages;
}

int languageAssigned(Widget, ViewRecord*, XtPointer) {
  qm_setUsedLanguage(chosenLanguage);
  return 0;
}

int runOkHook(Widget widget, ViewRecord* view, XtPointer callData) {
  // The hook is looked up at each press, so one set after the view was built still takes effect.
  // Without a hook the press does nothing here, and a hook's own result is not passed on.
  if (qmLanguageSelectRoutine hook = qm_GetLanguageSelectOKRoutine()) hook(widget, view, callData);
  return 0;
}

int runCancelHook(Widget widget, ViewRecord* view, XtPointer callData) {
  if (qmLanguageSelectRoutine hook = qm_GetLanguageSelectCancelRoutine())
    hook(widget, view, callData);
  return 0;
}

void buildLanguageView(Widget parent, ViewRecord* view) {
  // A setting that starts with "de_D", such as "de_DE", or an empty one leaves the preset alone.
  // Other settings are copied, cut to 31 characters if longer.
  if (std::strncmp(talvosys.USED_LANGUAGE, "de_D", 4) != 0 && talvosys.USED_LANGUAGE[0] != '\0')
    std::snprintf(chosenLanguage, sizeof chosenLanguage, "%s", talvosys.USED_LANGUAGE);
  Widget form = qmVw_ContainerInit(parent, "Language", view, kContainerDialog);
  Widget group = qmVw_Group(form);
  ViewField* field = view->fields[view->lastFieldIndex];
  field->variable = chosenLanguage;
  field->variableType = kVarText;
  field->variableSize = sizeof chosenLanguage;
  field->events.bank[0][EV_VALUE_ASSIGNED] = languageAssigned;
  // The label is the uppercased name, while the value keeps the spelling from the file name.
  for (const std::string& language : availableLanguages())
    qmVw_AddOptionItem(view, qm_GermanUppercase(language).c_str(), language.c_str(), "yellow");
  qmVw_CreateOptionMenuFromArray(
      view, group, 1, "Language", 10, 1,
      "Choose your language\nWählen Sie Ihre Landessprache\nChoisissez votre langue nationale.");
  qmVw_AddItem(&view, kViewTag);

  view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
  view->buttons[0] = {nullptr, runOkHook, nullptr, "Start", nullptr};
  view->buttons[2] = {nullptr, runCancelHook, nullptr, "Cancel", nullptr};
  if (group != nullptr) XtManageChild(group);
  Widget buttons = qmVw_Navigation(nullptr, form, view);
  if (group != nullptr && buttons != nullptr)
    qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  qmVw_ContainerFinish(nullptr, form, view);
}

}  // namespace

Widget qm_SelectLanguage(Widget parent, void* owner) {
  if (languageView == nullptr &&
      !qm_AllocCBMemory(&languageView, static_cast<ViewRecord*>(owner), kViewTag))
    return nullptr;
  // Set on each call, because the record is reused and the owner may differ from last time.
  languageView->callingView = static_cast<ViewRecord*>(owner);
  // While the shell exists the view is only raised again, so the folder is not searched anew and
  // later translation files don't appear in the menu.
  if (languageView->shell == nullptr) buildLanguageView(parent, languageView);
  qmVw_RaiseView(parent, languageView, static_cast<ViewRecord*>(owner));
  return languageView->shell;
}
