// The visualisation dialog of command 115 and the rendering it starts: the
// dialog's choices fill the render scene record, the scene and the
// renderer's option file are written, the renderer layer renders the
// picture and the picture editor shows it.
#include "derived_views.h"

#include "render_scene.h"
#include "render_textures.h"

#include "drawing_files.h"
#include "qm_containers.h"
#include "qm_error.h"
#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_frame.h"
#include "qm_identity.h"
#include "qm_navigation.h"
#include "qm_parameters.h"
#include "qm_process.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_vdisk.h"
#include "qm_view.h"
#include "qm_view_fields.h"
#include "qm_widgets.h"
#include "qm_windows.h"

#include <Xm/RowColumn.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

// Takes the user's settings to a finished picture. The dialog's boxes write straight into ro, and
// its start button runs VisualDialog_CB, which carries ro over into the scene settings and then
// calls qmCad_RenderModel2File. That call has _qmCad_RenderModel write the scene and option file
// before it runs the renderer on them. The scene settings must stand before this, since width,
// height and path points are read from modell while the options are written. lastFailure carries
// the outcome back to reportFailure. qmCad_RenderModel is a second way in, which uses modell as it
// stands and returns the picture's bytes.
VisualOptions ro;

namespace {
namespace visual_dialog {

constexpr const char* kTag = "qmVw_VisualDialog";
constexpr const char* kSource = "dialog_opengl";
constexpr const char* kPictureName = "tmpp";

// value is the number that ends up in the bound option. It is pointer-sized because radioBox hands
// it over through a pointer parameter.
struct Choice {
  const char* label;
  std::intptr_t value;
  const char* help;
};

// The values count from 1 and pick the entry of kSizes at value - 1, so both tables must keep the
// same order: "1024x768" has value 5, and kSizes[4] is {1024, 768}.
constexpr Choice kResolutions[] = {
    {"160x100", 1, ""},   {"320x200", 2, ""},   {"640x480", 3, ""},
    {"800x600", 4, ""},   {"1024x768", 5, ""},  {"1280x1024", 6, ""},
    {"1600x1200", 7, ""}, {"2100x1500", 8, ""}, {"4096x3792", 9, ""},
};
constexpr Choice kQualities[] = {
    {"Vorschau", 1, "Flatrendering ohne besondere Qualitäten"},
    {"Normale Qualität", 2, "Normale Darstellung"},
    {"Präsentation", 3, "Darstellung mit Licht und Schatten und geglätteten Kanten."},
    {"Litho Qualität", 4, "Die Darstellung erfolgt zusätzlich mit 'Antialiasing'."},
    {"Hohe Qualität", 5, "Die Darstellung wird in der höchsten Qualitätsstufe durchgeführt."},
};
// The values are the cases of setMood; 4 has no case of its own there and is served by the default
// branch.
constexpr Choice kMoods[] = {
    {"Sonniger Tag", 1, "Der Tag ist sonnig mit schönem Himmel."},
    {"Regnerischer Tag", 2, "Der Tag ist diesig und verhangen."},
    {"Abendstimmung", 3, "Klare Abendstimmung mit roter untergehender Sonne"},
    {"Nachts", 4, "Dunkel, klarer Sternenhimmel"},
};

// flag is a pointer to a member, not an address, so the table is independent of a particular
// record; optionBox applies it to ro.
struct Option {
  const char* label;
  std::uint8_t VisualOptions::*flag;
  std::vector<const char*> help;  // lines
};
// Within a help list, adjacent literals merge into one line and a comma starts the next:
// "Kameralicht" has two lines, "Fokus" has one. Each line is translated on its own, so moving a
// comma also changes the text that is looked up.
const Option kOptions[] = {
    {"Fokus", &VisualOptions::focus,
     {"Sofern ein Schärfepunkt in der Zeichnung verwendet wird, wird dieser als Schärfeebene "
      "(Fokus) verwendet."}},
    {"Film", &VisualOptions::film,
     {"Sofern im Modell Kamerapositionen verwendet werden, werden diese für eine Animation "
      "verwendet."}},
    {"Halo", &VisualOptions::halo,
     {"Die Atmosphäre erzeugt um Lichtquellen einen Lichtring, der durch Feuchtigkeit in der Luft "
      "erzeugt wird."}},
    {"Kameralicht", &VisualOptions::cameraLight,
     {"Die Kamera erhält eine eigene Leuchtquelle.", "Diese Option wird nur nachts verwendet."}},
    {"Weitwinkel", &VisualOptions::wideAngle,
     {"Es wird ein anderes Objektiv verwendet.",
      "Normalerweise wird ein Objektiv mit einer Brennweite von 50 Millimetern verwendet. In "
      "diesem Fall wird aber 35 Millimetern Brennweite verwendet."}},
    {"Perspektive", &VisualOptions::perspective, {"Das Modell wird perspektivisch dargestellt."}},
    {"Boden", &VisualOptions::ground, {"Es wird ein Boden dargestellt."}},
    {"Hintergrund", &VisualOptions::background,
     {"Es wird ein Hintergrund dargestellt.",
      "Dieses ist geeignet, um die Modellberechnung in andere Bildvorlagen einzusetzen."}},
};

struct PictureSize {
  int width, height;
};
constexpr PictureSize kSizes[] = {{160, 100},  {320, 200},   {640, 480},
                                  {800, 600},  {1024, 768},  {1280, 1024},
                                  {1600, 1200}, {2100, 1500}, {4096, 3792}};

ViewRecord* dialogView = nullptr;

// Why the last rendering made no picture.
enum class RenderFailure { Nothing, NoScene, Renderer };
// Set to NoScene when a rendering starts, to Renderer once the option file is written, and to
// Nothing on success. It describes the latest run only, so it must be read before another one
// starts.
RenderFailure lastFailure = RenderFailure::Nothing;

std::string systemFolder() { return qm_field::text(talvosys.directory[SYSDIR_QUM]); }
std::string temporaryFolder() { return qm_field::text(talvosys.directory[SYSDIR_TMP]); }
std::string drawingName() { return qm_field::text(talvosys.drawingName); }

// The line break goes in only when text already has content, so the result never begins with one:
// "a" and "b" give "a", a line break, "b".
std::string joinedLines(const std::vector<const char*>& lines) {
  std::string text;
  for (const char* line : lines) {
    if (!text.empty()) text += '\n';
    text += qm_LangTrans(line);
  }
  return text;
}

// A radio box bound to a 16-bit option.
void radioBox(Widget group, const char* title, const char* help, std::int16_t* variable,
              std::span<const Choice> choices) {
  // The box works on the field at lastFieldIndex and ends with qmVw_AddItem, so one box must be
  // completed before the next is begun.
  ViewField* field = dialogView->fields[dialogView->lastFieldIndex];
  field->variable = variable;
  field->variableType = kVarShort;
  // The size follows the variable's type, but kVarShort is fixed; a wider option would need
  // another type constant as well.
  field->variableSize = sizeof *variable;
  // The value is only a number in pointer form and must not be dereferenced; optionBox passes a
  // real address in the same place.
  for (const Choice& choice : choices)
    qmVw_AddToRadioItem(dialogView, qm_LangTrans(choice.label), nullptr,
                        reinterpret_cast<const char*>(choice.value), qm_LangTrans(choice.help));
  // At (0, 0) the box stands in a frame titled with its title.
  qmVw_CreateRadiobox(group, qm_LangTrans(title), dialogView, 0, 0, 0, qm_LangTrans(help));
  qmVw_AddItem(&dialogView, kTag);
}

// The toggle box of the flags: each button points to its flag byte.
void optionBox(Widget group) {
  // The field itself is bound to the first flag, while each button brings the address of its own
  // byte. The dialog keeps these addresses, which works because ro lives as long as the program.
  ViewField* field = dialogView->fields[dialogView->lastFieldIndex];
  field->variable = &ro.focus;
  field->variableType = kVarBoolByte;
  field->variableSize = 1;
  for (const Option& option : kOptions)
    qmVw_AddToToggleItem(dialogView, qm_LangTrans(option.label), nullptr,
                         reinterpret_cast<const char*>(&(ro.*option.flag)),
                         joinedLines(option.help).c_str());
  qmVw_CreateTogglebox(group, qm_LangTrans("Optionen"), dialogView, 0, 0, 0,
                       qm_LangTrans("Bestimmen Sie die Optionen."));
  qmVw_AddItem(&dialogView, kTag);
}

// Fits the rendering to the signature of a button handler. The whole rendering runs inside this
// call, so the handler returns only after the picture is made or the failure is reported.
int startPressed(Widget widget, ViewRecord*, XtPointer) {
  VisualDialog_CB(widget);
  return 1;
}

// Only reports; the caller carries on without the image. folder and image should be the values
// given to the failed call, since the message builds the file path from them.
void reportMissingImage(Widget widget, const char* operation, const std::string& folder,
                        const char* image) {
  qmVw_DispError(widget, 0, "VisualDialog_CB", operation,
                 _gtprintf(qm_LangTrans("Die Textur '%s/%s.png' wird nicht gefunden."),
                           folder.c_str(), image));
}

// Each case only switches its own mood on and none switches another off, so VisualDialog_CB resets
// the parameters before it comes here.
void setMood(std::int16_t mood, float largest) {
  switch (mood) {
    case 2:
      qmCad_SetRenderRainyDay(1);
      qmCad_SetRenderAmbient(0.4F);
      // The third value grows with the model, so that the fog suits small and large drawings
      // alike: a largest extent of 500 gives 5000.
      qmCad_SetRenderFog(0.01F, 10 * largest, "White");
      break;
    case 3:
      qmCad_SetRenderEvening(1);
      qmCad_SetRenderAmbient(0.4F);
      break;
    case 1:
      qmCad_SetRenderSunLight(1);
      qmCad_SetRenderAmbient(0.6F);
      break;
    // Takes mood 4 and also every value outside 1 to 3, so an unset mood of 0 renders as night.
    default:
      qmCad_SetRenderAmbient(0.5F);
      qmCad_SetNight(1);
      qmCad_SetRenderFog(0.01F, 10 * largest, "Black");
      break;
  }
}

// Folds the dialog's five qualities into the four levels of writeQualityLines: 3 and 4 both give
// 3, and 5 gives 4, as does a value outside the list.
int renderQuality(std::int16_t quality) {
  if (quality == 1) return 1;
  if (quality == 2) return 2;
  if (quality == 3 || quality == 4) return 3;
  return 4;
}

// Antialiasing is switched on by "+a"; "+R" only sets its depth. The default branch serves callers
// of the render functions that pass a level outside 1 to 4, since renderQuality never yields one.
void writeQualityLines(std::FILE* file, int quality) {
  std::vector<const char*> lines;
  switch (quality) {
    case 1: lines = {"+q2", "+R1"}; break;
    case 2: lines = {"+q5", "+R1"}; break;
    case 3: lines = {"+q9", "+R1"}; break;
    case 4: lines = {"+q9", "+a0.3", "+R2"}; break;
    default: lines = {"+q8", "+a0.3", "+R2"}; break;
  }
  for (const char* line : lines) std::fprintf(file, "%s\n", line);
}

// The picture the editor opens: the first frame of an animation.
std::string renderedPicture(const std::string& folder, const char* name) {
  // The renderer pads frame numbers to the width of the last one. Final_Frame=200 therefore gives
  // three digits and "tmpp001.ppm" as the first; a last frame below 100 or above 999 would need
  // another suffix here.
  if (modell.pathPointCount != 0) return folder + "/" + name + "001.ppm";
  return folder + "/" + name + ".ppm";
}

void startEditor(const std::string& picture) {
  std::vector<std::string> argv = {systemFolder() + "/bin/start_bitmapedit", picture};
  // Passes the X display on, so that the editor opens where this program is shown; without one the
  // editor falls back on its own default.
  if (global_argv_display != nullptr && global_argv_display[0] != '\0') {
    argv.emplace_back("-display");
    argv.emplace_back(global_argv_display);
  }
  qm_LaunchProgramDetached(argv);
}

void reportFailure(Widget widget) {
  // Only Renderer has a message of its own; the other values go on to the text about the empty
  // drawing.
  if (lastFailure == RenderFailure::Renderer) {
    qm_Error(QM_ERR_PROGRAM,
             _gtconcat(qm_LangTrans("Das Bild kann nicht berechnet werden."),
                       qm_LangTrans("Gegebenenfalls ist Ihre aktuelle Zeichnung fehlerhaft."),
                       nullptr),
             kSource, "VisualDialog_CB", __LINE__);
    return;
  }
  XmString text = nullptr;
  qm_XmString(&text,
              joinedLines({"Ihre Zeichnung hat keinen Eintrag, der von der Visualisierung "
                           "verwendet werden kann.",
                           "Verwendet werden Flächen und Körper.",
                           "Einzelne Linien werden ignoriert."})
                  .c_str(),
              qm_GetNormalFont());
  qmVw_DisplayXmStringInformation(widget != nullptr ? widget : qmWidget_TopLevel,
                                  qm_LangTrans("System"), qm_LangTrans("Ihre Zeichnung ist leer."),
                                  text, 0, 1);
  // The compound string belongs to this function and is released once the message call has
  // returned.
  if (text != nullptr) XmStringFree(text);
}

}  // namespace visual_dialog
}  // namespace

// Builds the dialog on the first call and only raises it on later ones. Returns null if there is
// no parent or no view record.
Widget qmVw_VisualDialog(Widget widget, XtPointer, XtPointer) {
  namespace vd = visual_dialog;
  Widget parent = widget != nullptr ? widget : qmWidget_TopLevel;
  if (parent == nullptr) return nullptr;
  if (!qm_AllocCBMemory(&vd::dialogView, nullptr, vd::kTag)) return nullptr;
  ViewRecord* view = vd::dialogView;
  // A shell marks a dialog that is already built. Without this test each call would add the boxes
  // to the view again.
  if (view->shell == nullptr) {
    Widget form = qmVw_ContainerInit(parent, qm_LangTrans("Visualisierungseinstellungen"), view,
                                     kContainerDialog);
    // The four boxes side by side, each in its titled frame.
    Widget group = XtVaCreateWidget("visualrc", xmRowColumnWidgetClass, form, XmNorientation,
                                    XmHORIZONTAL, nullptr);
    vd::radioBox(group, "Auflösung", "Bestimmen Sie die gewünschte Bildgröße.", &ro.resolution,
                 vd::kResolutions);
    vd::radioBox(group, "Qualität", "Bestimmen Sie die gewünschte Qualität.", &ro.quality,
                 vd::kQualities);
    vd::radioBox(group, "Stimmung", "Bestimmen Sie die Tagessituation.", &ro.mood, vd::kMoods);
    vd::optionBox(group);
    // Managed only after all four boxes are in, so the row is laid out once with its full content.
    XtManageChild(group);
    view->buttonMask = kButtonOk | kButtonCancel | kButtonInfo;
    view->buttons[0] = {nullptr, vd::startPressed, qm_LangTrans("Bestätigen Sie Ihre Auswahl."),
                        qm_LangTrans("Visualisierung starten."), nullptr};
    Widget buttons = qmVw_Navigation(nullptr, form, view);
    if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
    qmVw_ContainerFinish(nullptr, form, view);
  }
  qmVw_RaiseView(parent, view, nullptr);
  return view->shell;
}

void VisualDialog_CB(Widget widget) {
  namespace vd = visual_dialog;
  // Must come first: the calls below set only what was chosen, and a later reset would wipe them
  // out.
  __qmCad_SetParms2Default();
  float cx = 0, cy = 0, cz = 0, sx = 0, sy = 0, sz = 0, largest = 0;
  qmCad_GetModelSize(&cx, &cy, &cz, &sx, &sy, &sz, &largest);
  // The camera stands off the model's centre by its largest extent and looks back at it. With the
  // centre at 0, 0, 0 and an extent of 100 it stands at -100, -100, 50.
  qmCad_PlaceCameraPosition(cx - largest, cy - largest, cz + largest * 0.5F);
  qmCad_PlaceLookToPosition(cx, cy, cz);
  if (ro.focus != 0) qmCad_PlaceBlurPosition(cx, cy, cz);
  qmCad_SetWideLense(ro.wideAngle);
  // The setting is inverted, because the scene asks for a parallel view: perspective 1 gives 0,
  // perspective 0 gives 1.
  qmCad_SetViewOrtho(ro.perspective != 0 ? 0 : 1);
  const std::string scenery = vd::systemFolder() + "/textur/bitmaps/szene";
  // The image is requested only when the option is on. A result of 0 leads to a message, and the
  // rendering goes on.
  if (ro.background != 0 &&
      qmCad_SetRenderBackground(scenery.c_str(), "default_background", 100) == 0)
    vd::reportMissingImage(widget, "qmCad_SetRenderBackground", scenery, "default_background");
  if (ro.ground != 0 && qmCad_SetRenderGround(scenery.c_str(), "default_ground", 0) == 0)
    vd::reportMissingImage(widget, "qmCad_SetRenderGround", scenery, "default_ground");
  vd::setMood(ro.mood, largest);
  qmCad_SetCameraLight(ro.cameraLight);
  modell.film = ro.film;
  // Values 1 to 8 index the table directly; 9 and everything out of range take the last entry,
  // 4096 by 3792, so the index never leaves the table.
  const vd::PictureSize size =
      ro.resolution >= 1 && ro.resolution <= 8 ? vd::kSizes[ro.resolution - 1] : vd::kSizes[8];
  qmCad_SetRenderResolution(size.width, size.height);

  const WaitingCursorScope waiting(widget);
  const std::string folder = vd::temporaryFolder();
  // renderedPicture below must get the same folder and name, since it rebuilds the output path
  // from them.
  if (qmCad_RenderModel2File(widget, folder.c_str(), vd::kPictureName,
                             vd::renderQuality(ro.quality)) == 1) {
    ctrace(0, _gtprintf("VisualDialog_CB: Befehl 115, %s", vd::drawingName().c_str()));
    vd::startEditor(vd::renderedPicture(folder, vd::kPictureName));
  } else {
    vd::reportFailure(widget);
  }
}

// Writes the input files but renders nothing. A result of 1 means that both the scene and the
// option file are written.
int _qmCad_RenderModel(Widget widget, const char* directory, const char* name, int quality) {
  namespace vd = visual_dialog;
  // Set before the first check, so that each early return below leaves this reason behind.
  vd::lastFailure = vd::RenderFailure::NoScene;
  // The handle is tested first, so the emptiness check never gets a null one.
  if (talvosys.indexHandle == nullptr || qm_ModelDataEmpty(widget, talvosys.indexHandle) != 0)
    return 0;
  const std::string tmp = vd::temporaryFolder();
  const std::string drawing = vd::drawingName();
  if (_qmCad_GenerateRenderFile(widget, tmp.c_str(), drawing.c_str(), ".lum", 0) == 0) return 0;
  // The build of the texture table writes its options to this same path, and each run replaces the
  // file, so it must be written anew before every rendering.
  const std::string optionsPath = tmp + "/tessarin.def";
  std::FILE* options = openoutput(optionsPath.c_str(), talvosys.VirtuellerSpeicher_Klein);
  if (options == nullptr) return 0;
  std::fputs("-GA\n", options);
  rendererFolderOption(options, "+i\"%s\"\n", tmp + "/" + drawing + ".lum");
  rendererFolderOption(options, "+o\"%s\"\n",
                       std::string(qm_field::orEmpty(directory)) + "/" + qm_field::orEmpty(name) +
                           ".ppm");
  rendererFolderOption(options, "+l\"%s\"\n", tmp);
  rendererFolderOption(options, "+l\"%s\"\n", vd::systemFolder() + "/textur/include");
  // If no such folder is set, the text is empty and rendererFolderOption writes no line.
  rendererFolderOption(options, "+l\"%s\"\n", qm_field::text(zeichnung.proceduralTextureDir));
  const std::string images = vd::systemFolder() + "/textur/bitmaps";
  rendererFolderOption(options, "+l\"%s\"\n", images);
  // The renderer does not search below a library folder, so each subfolder needs a line of its
  // own.
  for (const std::string& folder : textureSubfolders(images))
    rendererFolderOption(options, "+l\"%s\"\n", folder);
  std::fprintf(options, "+w%d\n+h%d\n", modell.width, modell.height);
  modell.quality = quality;
  vd::writeQualityLines(options, quality);
  // "+fp" selects PPM output and has to agree with the ".ppm" ending used for the output name and
  // by the code that opens the picture.
  for (const char* line : {"-d", "+fp", "+UR", "-P"}) std::fprintf(options, "%s\n", line);
  // With path points an animation of 200 frames is made. The second line starts with a semicolon
  // and is a comment to the renderer, so the frames stay uncompressed.
  if (modell.pathPointCount != 0)
    std::fputs("Final_Frame=200\n;Post_Frame_Command=gzip %o\n", options);
  // Closed before the return, because the renderer opens the file by its name afterwards.
  vdisk_fclose(options);
  vd::lastFailure = vd::RenderFailure::Renderer;
  return 1;
}

// Returns 1 only if the files were written and the renderer reported 0, its value for success.
int qmCad_RenderModel2File(Widget widget, const char* directory, const char* name, int quality) {
  namespace vd = visual_dialog;
  if (_qmCad_RenderModel(widget, directory, name, quality) == 0) return 0;
  std::string program = "povray";
  std::string options = vd::temporaryFolder() + "/tessarin.def";
  // The strings are local and writable because the renderer takes plain char pointers; the closing
  // null is not counted in the 2.
  char* argv[] = {program.data(), options.data(), nullptr};
  if (povray_main(2, argv, 0) != 0) return 0;
  vd::lastFailure = vd::RenderFailure::Nothing;
  return 1;
}

// On success the caller owns *buffer and releases it with std::free. On failure *buffer stays null
// and *length 0, as they are filled only at the very end.
int qmCad_RenderModel(Widget widget, char** buffer, long* length, int quality) {
  namespace vd = visual_dialog;
  *buffer = nullptr;
  *length = 0;
  const std::string folder = vd::temporaryFolder();
  if (qmCad_RenderModel2File(widget, folder.c_str(), vd::kPictureName, quality) == 0) return 0;
  const std::string picture = folder + "/" + vd::kPictureName + ".ppm";
  const long size = qm_lof(picture.c_str());
  // A missing or empty picture gives no stream, so the call ends before memory is requested.
  PlainStream file = size > 0 ? qm_OpenStream(picture.c_str(), "rb") : PlainStream();
  if (!file) return 0;
  // One byte more than the file holds, for the closing zero, which *length leaves out: a picture
  // of 1000 bytes takes 1001 and reports 1000.
  auto* bytes = static_cast<char*>(std::malloc(static_cast<std::size_t>(size) + 1));
  // A failed allocation skips the read, and a short read counts as a failure, so a partial picture
  // is never returned.
  const bool read = bytes != nullptr &&
                    std::fread(bytes, 1, static_cast<std::size_t>(size), file.get()) ==
                        static_cast<std::size_t>(size);
  file.reset();
  if (!read) {
    std::free(bytes);
    return 0;
  }
  bytes[size] = '\0';
  *buffer = bytes;
  *length = size;
  return 1;
}
