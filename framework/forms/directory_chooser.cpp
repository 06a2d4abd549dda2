// The directory chooser: every directory below a start directory as one
// push button of a Motif outline; pressing one writes its path into the
// view's answer text and calls the caller's routine. The tree is read once,
// when the chooser of a view is built. Hidden directories are left out; a
// link to a directory is a node of its own but is not entered, so a link
// back up cannot make the walk endless.
#include "qm_choosers.h"

#include "qm_containers.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_fonts.h"
#include "qm_navigation.h"
#include "qm_text.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_view.h"
#include "qm_widgets.h"

#include <Xm/Container.h>
#include <Xm/PushB.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Works in two stages joined by a flat node list. The walk stores every directory after its
// parent, with the parent's index, and the widget stage turns that list into outline entries in a
// single pass. No full path is kept: a pressed node rebuilds its path by climbing the entry
// parents and reading their labels. The view record carries the rest, with the caller's routine in
// button slot 0 and the result in answerText. qm_AskDir builds the window on a view's first use
// and afterwards only raises it.
constexpr int kMaxSubdirectories = 4096;
constexpr Dimension kTreeSize = 500;

// One buffer for the listings of a walk, reused folder by folder.
class SubdirectoryListing {
 public:
  // One block holds all names, and the slots point at its equal parts, as the listing call wants
  // an array of char pointers. The pointers stay valid because the block is never reallocated.
  SubdirectoryListing()
      : text_(new char[kMaxSubdirectories * QM_LIST_NAME_SIZE]), slots_(kMaxSubdirectories) {
    for (int i = 0; i < kMaxSubdirectories; ++i) slots_[i] = text_.get() + i * QM_LIST_NAME_SIZE;
  }
  // The visible subdirectories of the folder, in listing order.
  std::vector<std::string> visible(const std::string& folder) {
    // The count is a short, which the limit of 4096 fits.
    short count = 0;
    holealleverzeichnisse(nullptr, folder.c_str(), slots_.data(), kMaxSubdirectories, &count);
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    // Testing the first character drops "." and ".." along with the hidden names; without that the
    // walk would enter the folder itself again.
    for (short i = 0; i < count; ++i)
      if (slots_[i][0] != '.') names.emplace_back(slots_[i]);
    // The names are returned as copies because the recursion in readBelow overwrites the buffer
    // while the caller is still going through its list.
    return names;
  }

 private:
  std::unique_ptr<char[]> text_;
  std::vector<char*> slots_;
};

// Uses lstat, since stat would follow the link and report its target. A path that cannot be
// examined counts as no link.
bool isLink(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// Walks depth first and appends each directory before its subdirectories, so a parent's index is
// always smaller than its child's; buildTree depends on that.
void readBelow(SubdirectoryListing& listing, std::vector<DirectoryTreeNode>& nodes, int parent,
               const std::string& folder, int level) {
  // The start folder is read at level 1, and nodes found at level n have n + 1 labels from the
  // root down. The deepest ones therefore have exactly kDirectoryTreeLevels labels, the most that
  // nodeChosen collects.
  if (level >= kDirectoryTreeLevels) {
    ctrace(1, _gtprintf("qm_AskDir; mehr als %d Ebenen, der Rest fehlt ab [%s]",
                        kDirectoryTreeLevels, folder.c_str()));
    return;
  }
  for (std::string& name : listing.visible(folder)) {
    // Must be formed before the name is moved into the node below.
    const std::string path = folder + "/" + name;
    const bool link = isLink(path);
    nodes.push_back({std::move(name), parent, link});
    // The node just appended is the last one, so its index is the size less one. Nodes added by
    // the recursion come after it.
    if (!link) readBelow(listing, nodes, static_cast<int>(nodes.size()) - 1, path, level + 1);
  }
}

// --- Widgets --------------------------------------------------------------------

std::string labelOf(Widget button) {
  // Motif hands out a copy of the label and XmStringUnparse allocates the text, so both are
  // released here after the text has been copied into the result.
  XmString label = nullptr;
  XtVaGetValues(button, XmNlabelString, &label, nullptr);
  char* text = label != nullptr ? static_cast<char*>(XmStringUnparse(
                                      label, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0,
                                      XmOUTPUT_ALL))
                                : nullptr;
  XmStringFree(label);
  std::string result = qm_field::orEmpty(text);
  XtFree(text);
  return result;
}

void setAnswer(ViewRecord* view, const std::string& path) {
  // The limit is one less than the array, which keeps the last byte for the terminator.
  const std::size_t length = utf8CutLength(path.data(), path.size(), sizeof view->answerText - 1);
  std::memcpy(view->answerText, path.data(), length);
  view->answerText[length] = '\0';
}

// A pressed node: the labels from the root down to it, joined by "/".
void nodeChosen(Widget button, XtPointer client, XtPointer) {
  auto* view = static_cast<ViewRecord*>(client);
  if (view == nullptr) return;
  std::vector<std::string> labels;
  // Climbs from the pressed node to the root, whose entry parent is null. For "b" under "a" under
  // the start "/data" it collects "b", "a", "/data"; the reverse loop then gives "/data/a/b".
  for (Widget node = button; node != nullptr && labels.size() < kDirectoryTreeLevels;) {
    labels.push_back(labelOf(node));
    Widget parent = nullptr;
    XtVaGetValues(node, XmNentryParent, &parent, nullptr);
    node = parent;
  }
  std::string path;
  for (auto label = labels.rbegin(); label != labels.rend(); ++label) {
    if (!path.empty()) path += '/';
    path += *label;
  }
  setAnswer(view, path);
  // The chooser goes once a directory is chosen; the routine runs after it.
  cancel_CB(button, view, nullptr);
  if (view->buttons[0].routine != nullptr)
    view->buttons[0].routine(button, view, view->answerText);
}

// Empties the answer so that a path from an earlier choice does not remain in the view.
int cancelChoice(Widget, ViewRecord* view, XtPointer) {
  if (view != nullptr) view->answerText[0] = '\0';
  return 0;
}

// The entry parent set here is what nodeChosen later climbs; null makes a top-level entry. The
// button keeps its own copy of the label, so the string can be freed right after creation.
Widget makeNode(ViewRecord* view, Widget outline, const char* label, Widget parent) {
  XmString text = XmStringCreateLtoR(const_cast<char*>(label), qm_GetNormalFont());
  WidgetArgs args;
  args.set(XmNborderWidth, 0).renderTable().set(XmNlabelString, text);
  args.set(XmNentryParent, parent);
  Widget button = XtCreateManagedWidget("qum_pushbutton", xmPushButtonWidgetClass, outline,
                                        args.list(), args.count());
  XmStringFree(text);
  XtAddCallback(button, XmNactivateCallback, nodeChosen, view);
  return button;
}

// The root is kept out of the vector so that button and node indices agree. With the nodes a (-1),
// b (0), c (-1), a and c hang on the root and b on buttons[0].
void buildTree(ViewRecord* view, Widget outline, const std::string& start) {
  const std::vector<DirectoryTreeNode> nodes = qm_ReadDirectoryTree(start);
  std::vector<Widget> buttons;
  buttons.reserve(nodes.size() + 1);
  Widget root = makeNode(view, outline, start.c_str(), nullptr);
  for (const DirectoryTreeNode& node : nodes)
    buttons.push_back(makeNode(view, outline, node.name.c_str(),
                               node.parent < 0 ? root : buttons[node.parent]));
}

void buildChooser(Widget widget, ViewRecord* view, const std::string& start) {
  Widget form = qmVw_ContainerInit(widget, qm_LangTrans("Auswahl"), view, kContainerDialog);
  Widget group = qmVw_Group(form);
  WidgetArgs scrolled;
  scrolled.set(XmNwidth, kTreeSize).set(XmNheight, kTreeSize);
  scrolled.set(XmNscrollingPolicy, XmAUTOMATIC);
  scrolled.toForm(FormSide::left).toForm(FormSide::right).toForm(FormSide::top);
  scrolled.toForm(FormSide::bottom);
  Widget window = XtCreateManagedWidget("frame_form", xmScrolledWindowWidgetClass, group,
                                        scrolled.list(), scrolled.count());
  WidgetArgs outlineArgs;
  outlineArgs.set(XmNlayoutType, XmOUTLINE).renderTable();
  Widget outline = XtCreateManagedWidget("frame_form", xmContainerWidgetClass, window,
                                         outlineArgs.list(), outlineArgs.count());
  buildTree(view, outline, start);
  // Managed only now that the tree is complete, so the layout is not worked out again for each
  // node.
  XtManageChild(group);
  // There is no OK button, because pressing a node is the choice; slot 0 merely holds the caller's
  // routine.
  view->buttonMask = kButtonCancel | kButtonInfo;
  view->buttons[2].routine = cancelChoice;
  Widget buttons = qmVw_Navigation(widget, form, view);
  if (buttons != nullptr) qmSl_Attach2Widgets2FormVertical_FixSize2LowerWidget(form, group, buttons);
  qmVw_ContainerFinish(widget, form, view);
}

}  // namespace

// The start folder is not a node itself: its direct subdirectories carry parent -1. One listing
// buffer serves the whole walk and is freed on return.
std::vector<DirectoryTreeNode> qm_ReadDirectoryTree(const std::string& start) {
  std::vector<DirectoryTreeNode> nodes;
  SubdirectoryListing listing;
  readBelow(listing, nodes, -1, start, 1);
  return nodes;
}

// The start directory counts only while the view has no shell, as the tree is not read again
// later. Routine and title are renewed on every call. The waiting cursor object lives to the end
// of the function and so spans the slow first reading.
void qm_AskDir(Widget widget, const char* title, char* startDirectory, ViewRoutine routine,
               ViewRecord* view) {
  if (view == nullptr) return;
  const WaitingCursorScope waiting(widget);
  view->buttons[0].routine = routine;
  if (view->shell == nullptr)
    buildChooser(widget, view, qm_field::orEmpty(startDirectory));
  qmVw_RaiseView(widget, view, nullptr);
  if (view->shell != nullptr) qmVw_SetWindowTitle(view->shell, qm_field::orEmpty(title));
}
