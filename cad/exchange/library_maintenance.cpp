// The element-library maintenance run: brings every library drawing
// without a preview icon into one form (grouped, filled, set up, named
// after kind and size, saved with its icon) and deletes the empty ones.
#include "library_maintenance.h"

#include "command_handlers.h"
#include "display_list.h"
#include "drawing_files.h"
#include "drawing_management.h"
#include "drawing_records.h"
#include "entry_assignments.h"
#include "../model/drawing_lock.h"
#include "../model/drawing_replacement.h"
#include "selection.h"
#include "view_geometry.h"

#include "qm_error.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_parameters.h"
#include "qm_system.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/stat.h>

namespace {

constexpr const char* kLibrarySource = "tlv4ldir";
constexpr std::array<const char*, 4> kDrawingExtensions = {".iii", ".ddd", ".sss", ".xpm"};
constexpr short kFillColourMode = 5;

bool libraryFileExists(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0;
}

// A drawing of that name has one of its files in the folder.
bool drawingExists(const std::string& directory, const std::string& name) {
  struct stat info {};
  for (const char* extension : kDrawingExtensions)
    if (stat((directory + "/" + name + extension).c_str(), &info) == 0 && S_ISREG(info.st_mode))
      return true;
  return false;
}

// Metres to whole millimetres, cut toward zero.
long millimetres(float metres) { return static_cast<long>(metres * 1000.0f); }

// The extent along one axis in millimetres; 0 when nothing is displayed.
long extentAlong(int axis) {
  if (ih.minimum[axis] > ih.maximum[axis]) return 0;
  return std::labs(millimetres(ih.maximum[axis]) - millimetres(ih.minimum[axis]));
}

// Loading a drawing makes its folder the project folder; the unnamed
// drawing the run starts in between goes to the project folder of before,
// never into the library.
class ProjectFolderKept {
 public:
  ProjectFolderKept() : folder_(zeichnung.workDirectory[WORKDIR_PROJECTS]) {}
  void restore() const {
    std::snprintf(zeichnung.workDirectory[WORKDIR_PROJECTS],
                  sizeof zeichnung.workDirectory[WORKDIR_PROJECTS], "%s", folder_.c_str());
  }

 private:
  std::string folder_;
};

// The name without its kind prefix ("3d", "2d" in any case, else "3" or
// "2") and without trailing digits, "-" and "_".
std::string baseName(const std::string& name) {
  std::string base = name;
  if (base.size() >= 2 && (base[0] == '2' || base[0] == '3') &&
      std::tolower(static_cast<unsigned char>(base[1])) == 'd')
    base.erase(0, 2);
  else if (!base.empty() && (base[0] == '2' || base[0] == '3'))
    base.erase(0, 1);
  while (!base.empty() &&
         (std::isdigit(static_cast<unsigned char>(base.back())) || base.back() == '-' ||
          base.back() == '_'))
    base.pop_back();
  return base;
}

// The new name of kind and size; the number after the base name counts up
// until no other drawing of the folder has that name.
std::string newName(const std::string& directory, const std::string& name, long width,
                    long depth, long height) {
  const std::string base = baseName(name);
  char text[1280];
  for (int number = 0;; ++number) {
    if (height != 0)
      std::snprintf(text, sizeof text, "3d-%s%d-%ld-%ld-%ld", base.c_str(), number, width, depth,
                    height);
    else
      std::snprintf(text, sizeof text, "2d-%s%d-%ld-%ld", base.c_str(), number, width, depth);
    if (text == name || !drawingExists(directory, text)) return text;
  }
}

// Renames the drawing's files as one set (drawing_replacement.h): cut
// short, the drawing is whole under one of the two names. False, reported,
// when the rename fails; the files then keep their name.
bool renameDrawing(const std::string& directory, const std::string& from, const std::string& to) {
  if (from == to) return true;
  drawing_replacement::Replacement replacement(directory + "/" + to);
  bool taken = replacement.refusal() == drawing_replacement::Refusal::none;
  for (const char* extension : kDrawingExtensions) {
    const std::string source = directory + "/" + from + extension;
    if (taken && libraryFileExists(source)) taken = replacement.move(source, extension);
  }
  if (taken && replacement.commit()) return true;
  qm_Error(QM_ERR_WRITE, (directory + "/" + from).c_str(), kLibrarySource, "_AdjustLibEntry",
           __LINE__);
  return false;
}

void setDisplaySettings() {
  zeichnung.DISPLAY_TEXTAREA_FILLED = 1;
  zeichnung.DISPLAY_SURF_FILLED = 1;
  zeichnung.OPENGL_USER_Light = 0;
  zeichnung.OPENGL_Cullface = 0;
  zeichnung.OPENGL_Depthtest = 1;
  zeichnung.OPENGL_DepthtestLines = 1;
  zeichnung.OPENGL_Blending = 1;
  zeichnung.OPENGL_Aliasing = 1;
  zeichnung.OPENGL_Surf_Opaque = 0.7f;
}

}  // namespace

void _AdjustLibEntry(Widget widget, const char* directory, const char* fileName) {
  const std::string folder = directory;
  std::string name(fileName, std::strcspn(fileName, "."));
  std::printf("Zu bearbeiten: %s=>[%s]\n", directory, name.c_str());
  if (libraryFileExists(folder + "/" + name + ".xpm")) return;

  const ProjectFolderKept project;
  doloadfile(widget, directory, name.c_str(), 1);
  qmCAD_DisplayDrawing(widget, 1);  // the extent comes from the display list
  std::printf("geladen...");
  const bool empty = functiongetmaxrecords_lng() == 0;
  if (!empty) {
    selectreset();
    selectinvert();
    std::printf("gruppiert...");
    // The folder path with its closing "/": ".../flora" itself is in flora.
    const std::string path = folder + "/";
    const char* colour = path.find("/fauna/") != std::string::npos   ? "brown"
                         : path.find("/flora/") != std::string::npos ? "green"
                                                                     : "grey80";
    std::snprintf(zeichnung.Surface_FillColor, sizeof zeichnung.Surface_FillColor, "%s", colour);
    qmCAD_UpdateGroup4LineAttributes(widget, kFillColourMode);
    std::printf("Attribute angepasst...");
    selectreset();
    setDisplaySettings();

    qmCAD_WriteModelSize();
    const long width = extentAlong(0);
    const long depth = extentAlong(1);
    const long height = extentAlong(2);
    const std::string renamed = newName(folder, name, width, depth, height);
    zeichnung.OPENGL_Light = height != 0 ? 1 : 0;
    std::printf("Neuer Name:[%s]\n", renamed.c_str());

    const std::string current = talvosys.drawingName;
    project.restore();
    // Held through the switch to "neu", the rename and the load.
    const drawing_lock::KeptLock kept(talvosys.indexHandle);
    filenew(widget);
    if (renameDrawing(folder, current, renamed)) name = renamed;
    doloadfile(widget, directory, name.c_str(), 1);
    kept.handTo(talvosys.indexHandle);
    if (height != 0) _ViewModel(kViewAxonometric, 1);
    functioncheck4saving_short(widget);
    std::printf("Datei gesichert...");
  }

  if (libraryFileExists(folder + "/" + name + ".xpm")) return;
  if (!empty) {
    // Its icon could not be written: the drawing stays for the next run.
    qm_Error(QM_ERR_WRITE, (folder + "/" + name + ".xpm").c_str(), kLibrarySource,
             "_AdjustLibEntry", __LINE__);
    return;
  }
  std::printf("Lösche leere Zeichnung in %s %s %d\n", kLibrarySource, "_AdjustLibEntry", 250);
  project.restore();
  fileclear(widget);
}

void InterneRoutine_AdjustLib() {
  const char* root = zeichnung.workDirectory[WORKDIR_LIBRARY];
  std::printf("StartDir:[%s]\n", root);
  qm_ListAllSubDirs(qmWidget_TopLevel, root, "iii", _AdjustLibEntry);
  std::fflush(stdout);
}
