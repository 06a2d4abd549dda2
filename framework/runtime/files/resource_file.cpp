// The X resource file a user may put into the home folder to change the
// look of the program: the same vocabulary as the fallback resources of the
// frame, written as commented groups from the tables below.
#include "qm_files.h"
#include "qm_services.h"

#include "qm_translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Chooses what resourceLine() puts before a name: the class name alone, the class name with "*",
// or nothing, which leaves the setting open to other classes too.
enum class Prefix { classDot, classStar, none };

// One resource line of the output. The name has to bring its own binding where the prefix gives
// none: after classDot it starts with ".", after none with "*". The pointers are not owned; the
// tables fill them with string literals, which last for the whole run.
struct Resource {
  Prefix prefix;
  const char* name;  // after the class name ("." or "*" included) or alone
  const char* value;
  // Tabs between the colon and the value, for lining the values up. The number becomes a string
  // length through a cast to std::size_t, so it must not be negative.
  int tabs = 1;
  // A leading "!" makes the line a comment to X, so the user sees the setting as a proposal
  // without it taking effect.
  bool commentedOut = false;
};

struct Group {
  // Each text goes through qm_LangTrans() when the file is written, not when the table is built.
  // An empty list gives a group that has just the rule above its resources.
  std::vector<const char*> comments;  // the title and notes, translated
  std::vector<Resource> resources;
  bool sizeGroup = false;  // "!", the comment, then the rule
};

// The rule starts with "!" too, since a bare line of dashes would not be a comment to X.
const std::string kRule = "! " + std::string(80, '-');

constexpr Prefix D = Prefix::classDot;
constexpr Prefix S = Prefix::classStar;
constexpr Prefix N = Prefix::none;

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
// For a class App the row {D, ".width", "1024", 3} comes out as "App.width:", three tabs and
// "1024".
const std::vector<Group>& sizeGroups() {
  static const std::vector<Group> groups = {
      {{"Wie groß soll das Programmfenster beim Start des Programmes sein?"},
       {{D, ".width", "1024", 3}, {D, ".height", "768", 3}}, true},
      {{"Minimale Größe für das Hauptfenster"},
       {{D, ".minWidth", "640", 2}, {D, ".minHeight", "480", 2}}, true},
      {{"Erlaube allen Nebenfenstern eine kleine Größe. (Vorgabe ist 640 x 480 Bildpunkte.)"},
       {{N, "*.minWidth", "0", 2}, {N, "*.minHeight", "0", 2}}, true},
      {{"Wie groß soll das Hilfefenster sein?"},
       {{S, "html_widget.width", "800", 1}, {S, "html_widget.height", "400", 1}}, true},
  };
  return groups;
}

// The true after a tab count marks a proposal: icon_rowcolumn.background appears with grey90 in
// force and darkblue behind "!". Were both in force, the later line would win, since X lets a
// repeated entry replace the earlier one. Names starting with "." give "App*.background"; X reads
// the adjacent "*" and "." as a single "*".
const std::vector<Group>& widgetGroups() {
  static const std::vector<Group> groups = {
      {{"Hintergrundfarben"},
       {{S, ".background", "grey96"},
        {S, ".selectColor", "green"},
        {S, ".troughColor", "snow3"},
        {S, ".armColor", "green1"},
        {S, ".highlightColor", "black"},
        {S, ".menubar.background", "grey92"},
        {S, ".mainmenu.background", "grey92"},
        {S, ".cascade.background", "grey92"},
        {S, ".XmCascadeButton.background", "grey95"},
        {S, ".XmDrawnButton.background", "grey97"},
        {S, ".XmPushButton.background", "grey90"},
        {S, ".XmToggleButton.background", "grey97"},
        {S, ".XmForm.background", "grey95"},
        {S, ".XmList.background", "grey96"},
        {S, ".XmTextField.background", "lightblue"},
        {S, ".xmtBooleanDialog.background", "grey97"},
        {S, ".xmtStringDialog.background", "grey97"},
        {S, ".xmtMessageDialog*background", "grey96"},
        {S, ".xmtMessageDialog.background", "grey92"},
        {S, ".working_box*background", "grey96"},
        {S, ".working_box.background", "grey92"},
        {S, ".sh_statusbutton.background", "grey90"}}},
      {{"Speziell"},
       {{S, ".qm_drawingarea.background", "white"},
        {S, ".qm_terminal.background", "lightslategrey"},
        {S, ".tip_label.background", "lightyellow"},
        {S, ".history.background", "grey95"},
        {S, ".history_1.background", "grey100"},
        {S, ".history_2.background", "grey96"},
        {S, ".history_3.background", "grey96"},
        {S, ".history_4.background", "grey88"},
        {S, ".history_5.background", "grey84"},
        {S, ".history_6.background", "grey80"},
        {S, ".sep.background", "grey97"}}},
      {{"Rahmen und Schatten", "Nicht verändern."},
       {{S, ".shadowThickness", "1"},
        {S, ".highlightThickness", "1"},
        {S, ".shadowType", "XmSHADOW_ETCHED_OUT"}}},
      {{},
       {{S, "intro_form.borderWidth", "1"},
        {S, "intro_form.borderColor", "grey70"},
        {S, "intro_form.background", "white"},
        {S, "intro_form.foreground", "white"},
        {S, "intro_pixmap.borderWidth", "0"},
        {S, "intro_pixmap.borderColor", "grey70"},
        {S, "intro_pixmap.shadowthickness", "0"},
        {S, "intro_pixmap.background", "white"},
        {S, "intro_pixmap.foreground", "lightyellow"},
        {S, "intro_label.background", "white"},
        {S, "intro_label.foreground", "grey40"},
        {S, "intro_label.borderColor", "white"},
        {S, "intro_label.borderWidth", "2"},
        {S, "intro_rowcolumn.background", "white"},
        {S, "intro_rowcolumn.borderColor", "white"},
        {S, "intro_shell.background", "white"},
        {S, "intro_shell.borderColor", "white"}}},
      {{},
       {{S, "fileselection.background", "grey90"},
        {S, "fileselection_label.foreground", "grey20"},
        {S, "fileselection_label.background", "grey80"},
        {S, "fileselection_view.background", "grey85"}}},
      {{},
       {{S, "qum_pushbutton_container.foreground", "grey30"},
        {S, "qum_pushbutton_container.background", "grey90"},
        {S, "qum_pushbutton.background", "grey90"},
        {S, "qum_label.foreground", "grey30"},
        {S, "qum_label.background", "grey95"},
        {S, "qum_pixmap.background", "white"},
        {S, "qum_pixmap.foreground", "black", 1, true},
        {S, "qum_tabmanager.backPageBackground", "grey70"},
        {S, "qum_tabmanager.backPageForeground", "grey30"}}},
      {{},
       {{S, "option_menu.spacing", "2"},
        {S, "option_optionmenu.marginWidth", "0"},
        {S, "option_optionmenu.marginHeight", "0"}}},
      {{"Der Iconcontainer"}, {{S, "iconmain_rowcolumn.background", "grey95"}}},
      {{"Nicht verändern."},
       {{S, "iconmain_rowcolumn.marginWidth", "0"},
        {S, "iconmain_rowcolumn.marginHeight", "0"},
        {S, "iconmain_rowcolumn.spacing", "2"},
        {S, "iconmain_rowcolumn.orientation", "XmHORIZONTAL"},
        {S, "iconmain_rowcolumn.packing", "XmPACK_TIGHT"},
        {S, "iconmain_rowcolumn.adjustLast", "False"},
        {S, "iconmain_rowcolumn.adjustMargin", "False"}}},
      {{"Der Rahmen um den Icon Container"},
       {{S, "icon_frame.marginWidth", "0"}, {S, "icon_frame.marginHeight", "0"}}},
      {{"Der Icon Container", "Diese Einstellungen verändern das Ikonmenü."},
       {{S, "icon_rowcolumn.background", "grey90"},
        {S, "icon_rowcolumn.background", "darkblue", 1, true},
        {S, "icon_rowcolumn.marginWidth", "0"},
        {S, "icon_rowcolumn.marginHeight", "0"},
        {S, "icon_rowcolumn.spacing", "0"},
        {S, "icon_rowcolumn.orientation", "XmHORIZONTAL"},
        {S, "icon_rowcolumn.packing", "XmPACK_COLUMN"},
        {S, "icon_rowcolumn.numColumns", "2"}}},
      {{"Die Icons selber"},
       {{S, "container_token.background", "white"},
        {S, "container_token.marginWidth", "1"},
        {S, "container_token.marginHeight", "1"},
        {S, "container_token.borderWidth", "0"}}},
      {{"Dateiauswahlbox Höhe"}, {{N, "*fileselection.height", "600"}}},
  };
  return groups;
}

// These rows carry no class name, so the "*" has to stay at the start of each name: it lets the
// entry match a widget at whatever depth.
const std::vector<Group>& classFreeGroups() {
  static const std::vector<Group> groups = {
      {{},
       {{N, "*frame_pixmap.shadowThickness", "0"},
        {N, "*frame_pixmap.background", "Black"},
        {N, "*frame_pixmap.borderColor", "Black"},
        {N, "*frame_pixmap.borderWidth", "10"},
        {N, "*form_pixmap.shadowThickness", "0"},
        {N, "*form_pixmap.background", "Black"},
        {N, "*form_pixmap.borderColor", "Black"},
        {N, "*form_pixmap.borderWidth", "0"},
        {N, "*logo_pixmap.shadowThickness", "0"},
        {N, "*logo_pixmap.background", "Black"},
        {N, "*logo_pixmap.borderColor", "Black"},
        {N, "*logo_pixmap.borderWidth", "0"},
        {N, "*logo_label.Background", "White"},
        {N, "*logo_label.borderColor", "grey70"},
        {N, "*logo_label.borderWidth", "10"},
        {N, "*error_label.Background", "Red"},
        {N, "*error_label.borderColor", "grey70"},
        {N, "*error_label.borderWidth", "10"}}},
      {{}, {{N, "*text_command.Background", "Grey95"}}},
  };
  return groups;
}

// Only the start of the text gets a "!", so a translation has to stay on one line; whatever
// followed a line break would be read as a resource.
std::string comment(const char* text) { return std::string("! ") + qm_LangTrans(text) + "\n"; }

// For a class App the row {S, "qum_pixmap.foreground", "black", 1, true} becomes "!
// App*qum_pixmap.foreground:", one tab and "black".
std::string resourceLine(const std::string& className, const Resource& resource) {
  std::string line = resource.commentedOut ? "! " : "";
  if (resource.prefix == Prefix::classDot) line += className;
  if (resource.prefix == Prefix::classStar) line += className + "*";
  line += resource.name;
  line += ':';
  line += std::string(static_cast<std::size_t>(resource.tabs), '\t');
  line += resource.value;
  return line + "\n";
}

// The text ends right after the last resource line; blank lines between groups are left to the
// caller.
std::string groupText(const std::string& className, const Group& group) {
  std::string text;
  // Size groups put their question above the rule, the others put the rule above the title, so
  // that a group without comments still stands apart.
  if (group.sizeGroup) {
    text += "!\n";
    for (const char* line : group.comments) text += comment(line);
    text += kRule + "\n";
  } else {
    text += kRule + "\n";
    for (const char* line : group.comments) text += comment(line);
  }
  for (const Resource& resource : group.resources) text += resourceLine(className, resource);
  return text;
}

// The order is header, window sizes, widget settings, then the entries without a class. The
// translated sentence about the file serves as a format, so a translation has to keep its single
// %s.
std::string resourceText(const std::string& className) {
  std::string text = "!\n" + comment("Resources") + "!\n" + kRule + "\n" + comment("Wichtig:") +
                     comment("Sofern Sie eine eigene Einstellung vorgenommen haben, wird eine "
                             "neue Resource in Ihrem HOME-Verzeichnis angelegt.") +
                     "! " +
                     _gtprintf(qm_LangTrans("Zudem werden viele Parameter in der Datei %s "
                                            "geändert."),
                               "'~/.PROGRAMMNAME/system.ini'") +
                     "\n" + kRule + "\n\n!\n" +
                     comment("Fonts werden programmintern aufgebaut.") +
                     comment("Sie können keine Änderungen vorzunehmen.") + "\n\n";
  // Puts a blank line between two groups but none after the last, so the spacing after a whole
  // table is set where the parts are joined.
  const auto groupsOf = [&](const std::vector<Group>& groups) {
    std::string part;
    for (std::size_t i = 0; i < groups.size(); ++i) {
      if (i > 0) part += '\n';
      part += groupText(className, groups[i]);
    }
    return part;
  };
  text += groupsOf(sizeGroups()) + "\n\n";
  text += groupsOf(widgetGroups()) + "\n";
  text += "!\n!\n" + groupsOf(classFreeGroups());
  return text;
}

}  // namespace

// Returns 1 once the finished file stands under the class name in the folder, otherwise 0. Writing
// through a ReplacementFile means that a failure before the rename leaves an earlier file of that
// name as it was.
int qm_WriteResourceFile(const char* directory, const char* className) {
  // The class name serves as the file name: an empty one would name the folder itself, and a "/"
  // would lead into another folder. The null tests come first because the later ones read the
  // text.
  if (directory == nullptr || className == nullptr || *className == '\0' ||
      std::string(className).find('/') != std::string::npos)
    return 0;
  // Giving 0644 outright keeps the constructor from taking over the mode of a file already there,
  // as it does for a negative mode.
  ReplacementFile file(std::string(directory) + "/" + className, 0644);
  if (file.stream() == nullptr) return 0;
  const std::string text = resourceText(className);
  // The count written is not looked at here, because a write error stays set in the stream and
  // commit() asks ferror() before it renames.
  std::fwrite(text.data(), 1, text.size(), file.stream());
  return file.commit() ? 1 : 0;
}
