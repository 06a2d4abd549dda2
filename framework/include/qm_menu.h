// Pull-down menu descriptions: a menu bar written entry by entry into
// parallel columns and built into Motif widgets in one pass, with the help
// records that the reference manual is generated from.
#pragma once

#include <X11/Intrinsic.h>

inline constexpr int kMenuEntries = 1024;  // entry 0 is the root
inline constexpr int kMenuLevels = 16;     // panes a build nests

enum MenuEntryKind : int {
  kMenuRoot = 0,
  kMenuMain = 1,
  kMenuHelpMain = 2,  // placed at the right end of the bar
  kMenuCascade = 3,
  kMenuPushItem = 4,
  kMenuToggleItem = 5,
  kMenuSeparator = 6,
  kMenuCloseCascade = 7,
  kMenuCloseMain = 8,
  kMenuFinish = 9,
};

// Kinds of help records.
inline constexpr short kHelpIndex = 1;
inline constexpr short kHelpLabel = 2;
inline constexpr short kHelpPicture = 3;
inline constexpr short kHelpReference = 4;
inline constexpr short kHelpText = 5;
inline constexpr short kHelpHeader = 6;
inline constexpr short kHelpItem = 7;

// One help record of a menu entry; texts are heap copies, never freed.
struct MenuHelpItem {
  short kind;
  short level;       // header level (kind 6), else 0
  char* firstText;   // picture caption (3) or list-item term (7)
  char* text;
  char* altText;     // picture (3)
  int width;         // picture, pixels
  int height;
  MenuHelpItem* next;
};

// One menu bar, never freed. Texts are heap copies (XtMalloc); a text is
// freed only when a reused slot gets a new one.
struct MenuDescription {
  Widget menuBar;
  short entryCount;  // including the root entry 0
  Widget widget[kMenuEntries];  // entry 0: the parent until the build
  MenuEntryKind kind[kMenuEntries];
  unsigned char mnemonic[kMenuEntries];  // 0 = none
  char* label[kMenuEntries];
  char* icon[kMenuEntries];
  char* accelerator[kMenuEntries];  // translation syntax
  char* acceleratorText[kMenuEntries];
  char* widgetName[kMenuEntries];
  char* helpText[kMenuEntries];
  XtCallbackProc callback[kMenuEntries];
  XtCallbackProc creationFunction[kMenuEntries];  // main menus only
  XtPointer clientData[kMenuEntries];  // CAD items: the command number
  MenuHelpItem* firstHelp[kMenuEntries];
  MenuHelpItem* lastHelp[kMenuEntries];
};

// The description built last; the menu look-ups search it.
extern MenuDescription* LastPM;

// --- Writing and building a description -------------------------------------
// Texts are copied (null stays null); `flags` ("1110" and the like) and the
// reserved arguments are not read. An appending call on a description that
// holds kMenuEntries entries appends nothing.

// 1 when *description holds a description or a zeroed one was allocated
// into it; 0 after the error dialog (naming `caller`) when out of memory.
int qmPm_AllocMem(MenuDescription** description, const char* caller);
// Starts the description with the root entry in `parent` (a form) and
// points the HTML writer at QM_DOC / QM_IMG; 1 (0 without a description).
int qmPm_Init(Widget parent, MenuDescription* description);
// A main menu; the help main menu stands at the right end of the bar.
// `creationFunction` (or null) is called with the top level once built.
void qmPm_OpenMain(const char* icon, const char* flags, const char* label, int mnemonic,
                   const char* widgetName, MenuDescription* description,
                   XtCallbackProc creationFunction, const char* helpText);
void qmPm_OpenMainH(const char* icon, const char* flags, const char* label, int mnemonic,
                    const char* widgetName, MenuDescription* description,
                    XtCallbackProc creationFunction, const char* helpText);
void qmPm_OpenCascade(const char* icon, const char* flags, const char* label, int mnemonic,
                      const char* widgetName, MenuDescription* description,
                      XtPointer reserved, const char* helpText);
// A push item (activate) or toggle item (value changed) whose callback gets
// `clientData`; nothing is appended without a callback.
void qmPm_AddItem(const char* icon, const char* flags, const char* label, int mnemonic,
                  const char* accelerator, const char* acceleratorText,
                  XtCallbackProc callback, XtPointer clientData, const char* widgetName,
                  MenuDescription* description, XtPointer reserved, const char* helpText);
void qmPm_AddTogl(const char* icon, const char* flags, const char* label, int mnemonic,
                  const char* accelerator, const char* acceleratorText,
                  XtCallbackProc callback, XtPointer clientData, const char* widgetName,
                  MenuDescription* description, XtPointer reserved, const char* helpText);
void qmPm_AddSep(MenuDescription* description);
void qmPm_CloseCascade(MenuDescription* description);
void qmPm_CloseMain(MenuDescription* description);
// Appends the finish entry and builds the description into the widget of
// entry 0; the widget argument is not used.
void qmPm_FinishPulldown(Widget unused, MenuDescription* description);
// Builds the widgets of every entry in `parent`, sets the menu bar and
// LastPM, and manages the bar at the finish entry. While a LazyMenuPanes
// lives, only the bar and its titles are made at once: a pane's entries
// wait until the pane is first posted, a key is pressed on the display, an
// entry's widget is asked for, or the program is idle after the bar's
// window is mapped. Accelerators, mnemonics and the look-ups below work
// from the start.
void BuildPMMenu(Widget parent, MenuDescription* description);

// Bars built while one lives are lazy (see BuildPMMenu).
class LazyMenuPanes {
 public:
  LazyMenuPanes();
  ~LazyMenuPanes();
  LazyMenuPanes(const LazyMenuPanes&) = delete;
  LazyMenuPanes& operator=(const LazyMenuPanes&) = delete;
};

// The entry's widget (null when it has none), its pane's entries made
// first when they wait.
Widget qmPm_EntryWidget(MenuDescription* description, int entry);
// Makes the entries of every waiting pane of the description.
void qmPm_MakeWaitingPanes(MenuDescription* description);

// --- Look-ups in LastPM -------------------------------------------------------
// An entry is found by the first exact match of its widget name; names no
// entry carries, null names and entries without a widget change nothing.
// On a lazy bar a change asked for an entry whose pane waits is made once
// the pane's entries are made, and the answers are those the entry then
// gives; _GetMenuItemWidget and qmPm_GetItemLabel make the entries first.

Widget _GetMenuItemWidget(const char* name);
// Shows (non-zero) or hides the entry by its height and window.
void qmPm_ItemVisible(const char* name, int visible);
// 1 when the entry's widget has a height.
int qmPm_IsItemVisible(const char* name);
// The label's text in the render-table tag (scratch ring; "" when none).
char* qmPm_GetItemLabel(const char* name, const char* tag);
// The toggle state; false for anything but a toggle button.
bool qmPm_GetItemSelection(const char* name);
// Sets the toggle state without running the callback.
void qmPm_ItemSelect(const char* name, int selected);
// A new label in the tag, with the entry's images made again; the
// description's label stays.
void qmPm_ItemLabel(const char* name, const char* label, const char* tag);
// The label's text again in the huge font (on) or the button font (off).
void qmPm_ItemHighlight(const char* name, int highlighted);
void qmPm_ItemEnable(const char* name, int enabled);

// The label of the first entry whose client data is the command number, in
// the scratch ring; "" when there is none or the number is not positive.
char* GetCmdLabelFromPulldownItems(Widget unused, short command, int unusedFlag);

// --- Help records ---------------------------------------------------------------
// Each call appends one record to the chain of the entry appended last to
// *description; texts are copied (null stays null).

void qmPmDoc_SetIndex(MenuDescription** description, const char* keyword);
void qmPmDoc_SetLabel(MenuDescription** description, const char* anchor);
void qmPmDoc_SetReferenz(MenuDescription** description, const char* anchor);
void qmPmDoc_Text(MenuDescription** description, const char* text);
void qmPmDoc_Header(MenuDescription** description, short level, const char* text);
void qmPmDoc_Item(MenuDescription** description, const char* term, const char* text);
void qmPmDoc_DisplayImage(MenuDescription** description, const char* caption,
                          const char* file, int width, int height, const char* altText);
// A zeroed record of the kind, linked nowhere.
MenuHelpItem* _AllocDocMem(short kind);
// Entry points of the manual generator; 1, and nothing.
int qmPm_BeginHtmlDokumentation();
void qmPm_FinishHtmlDokumentation();
