// Pull-down menu descriptions: a menu bar written entry by entry into
// parallel columns and built into Motif widgets in one pass, with the help
// records that the reference manual is generated from.
#pragma once

#include <X11/Intrinsic.h>

inline constexpr int kMenuEntries = 1024;    // entry 0 is the root
inline constexpr int kMenuLevels = 16;       // panes a build nests
inline constexpr int kMenuPaneEntries = 32;  // entries recorded per pane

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

// One menu bar. Texts are heap copies (XtMalloc); nothing is freed.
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

// The label of the first entry of the last menu description whose client
// data is the command number; empty when there is none.
char* GetCmdLabelFromPulldownItems(Widget unused, void* unused2, short command);
