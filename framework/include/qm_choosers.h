// The file chooser window: a Motif file-selection box with German labels
// and, beside it, a table of preview pictures of the listed files. One
// chooser per view pointer; qm_SelectFile (qm_files.h) asks through it by
// file kind, and the directory chooser is qm_AskDir (qm_view.h).
#pragma once

#include <X11/Intrinsic.h>

#include <string>
#include <vector>

struct ViewRecord;

// Builds the chooser into *view on first use (allocated under the tag
// "qmVw_FileSelectionWidget"; nothing is built when the allocation is
// refused, or when isDirReachable refuses `directory` for reading, or for
// writing when `writable` is set), then on every call: remembers the
// directory and name buffers (kChooserBufferSize bytes each) that OK and a
// chosen picture answer into, sets title, directory, pattern and the
// proposed name, refreshes the pictures and raises the view. OK answers
// modal_response -1 with the buffers filled (an empty name keeps the
// chooser open), "Ende" 0, the window manager's close 27. `okCallback`,
// when given, runs after an OK or a chosen picture with `okData`; the help
// button calls `helpCallback` with the view. Returns the shell, null when
// nothing was built.
Widget qmVw_FileSelectionWidget(Widget parent, ViewRecord** view, const char* widgetName,
                                const char* title, char* directory, char* name,
                                const char* pattern, XtCallbackProc okCallback,
                                XtPointer okData, XtCallbackProc helpCallback, int unused,
                                const char* helpLabel, unsigned char modal,
                                unsigned char writable);

// The picture table of a chooser shows its box's files again (the filter
// button's routine; client data: the view).
void qmVw_RefreshFilePictures(Widget widget, XtPointer view, XtPointer callData);

// A cell of the picture table: the file, its preview, its base name, and
// the preview's size and pixmap once loaded (owned by the table).
struct FilePictureCell {
  char* path;
  char* preview;
  char* baseName;
  int width;
  int height;
  Pixmap pixmap;
};

// --- Directory chooser --------------------------------------------------------

// Levels of nodes a chosen path is made of, the start directory's included.
inline constexpr int kDirectoryTreeLevels = 128;

// A directory below the start directory: its name, the index of its parent
// node (-1: the start directory) and whether it is a link (not entered).
struct DirectoryTreeNode {
  std::string name;
  int parent;
  bool link;
};

// The tree below `start`, depth first in listing order: at most 4096
// subdirectories per folder (the listing's limit), hidden ones (".")
// left out, links to directories as nodes without children, nothing below
// the 128th level (traced at level 1). One listing per folder.
std::vector<DirectoryTreeNode> qm_ReadDirectoryTree(const std::string& start);
