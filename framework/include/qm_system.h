// The system record talvosys: directories, settings from "system.ini",
// database, fax and mail settings, the chosen visual and display sizes, the
// open drawing files and the run state of the drawing work. Memory only.
#pragma once

#include <cstdint>
#include <cstdio>

// Slots of SystemRecord::directory.
enum SystemDirectory : int {
  SYSDIR_SHARE = 0,     // QM_SHARE
  SYSDIR_QUM = 1,       // QM_QUM: printer definitions, sounds, translations, textures
  SYSDIR_PROGRAM = 2,   // <home>/.<program name>
  SYSDIR_TMP = 3,       // <home>/.<program name>/tmp
  SYSDIR_USE = 4,       // QM_USE: icons, TrueType fonts, start-up picture
  SYSDIR_UNUSED = 5,
  SYSDIR_EXE = 6,       // QM_EXE
  SYSDIR_DOC = 7,       // QM_DOC
  SYSDIR_IMG = 8,       // QM_IMG
  SYSDIR_BAC = 9,       // QM_BAC
  SYSDIR_SETTINGS_FILE = 10,  // "system.ini"
  SYSDIR_COUNT = 11
};

// The chosen X visual, field for field as the X visual-info record holds
// it (kept free of the X headers).
struct SystemVisualInfo {
  void* visual;
  unsigned long visualId;
  int screen;
  int depth;
  int visualClass;
  unsigned long redMask;
  unsigned long greenMask;
  unsigned long blueMask;
  int colormapSize;
  int bitsPerRgb;
};

// Flags are bytes: 0 false, any other value true. Fields named after their
// "system.ini" keys carry that key's meaning.
struct SystemRecord {
  // Settings.
  char version[16];  // version text of "system.ini" and of the .sss file
  std::int32_t VirtuellerLinienSpeicher;
  std::int32_t VirtuellerSpeicher_Klein;  // small page length
  std::int32_t VirtuellerSpeicher_Gross;  // large page length
  std::int16_t Use_Sound;
  std::uint8_t HiddenLine_Optimize;
  std::int32_t Use_QueryBox;  // 0 questions in the bottom line, 1 as dialogs
  std::uint8_t ParameterProFolie;
  std::int16_t Use_SetCursorBlock2Num;
  std::int16_t Print_Fontsize;
  char Process_ActiveColor[20];
  char Process_PassivColor[20];
  std::uint32_t processActivePixel;
  std::uint32_t processPassivePixel;
  char QMSQL_USER[256];
  char QMSQL_USER_PASSWD[256];
  char QMSQL_DATABASE[256];
  char QMSQL_DATABASE_HOST[256];
  char QMSQL_ROOT[256];
  char QMSQL_ROOT_PASSWD[256];
  char QMSQL_ROOT_DATABASE[256];
  std::int32_t QMSQL_TIMEOUT;  // seconds
  char HFAXD_USER[256];
  char HFAXD_PASS[256];
  char HFAXD_LOCALHOST[256];
  char HFAXD_HOST[256];
  char HFAXD_PORT[256];
  char HFAXD_OWNADDRESS[256];
  char EMAIL_USER[256];
  char EMAIL_PASS[256];
  char EMAIL_LOCALHOST[256];
  char EMAIL_HOST[256];
  char EMAIL_PORT[256];
  char EMAIL_OWNADDRESS[256];
  std::uint8_t ICON_INIT;
  std::int16_t ICON_SIZE;
  std::int16_t FONT_SIZE;
  std::int16_t LINES_PER_EVENT;
  float LineDispRatio;
  std::uint8_t USE_COLOR_PPP;
  float WindowScaleFactor;  // from QM_FONTSCALE
  char USED_LANGUAGE[32];   // "de_D..." is German
  char FONTFAMILY[32];      // from QM_FONTFAMILY
  char FONTCODEPAGE[32];
  std::uint8_t Cursor_Type;  // grid mark form: 0 dot, 1 small cross
  std::uint8_t administratorFlag;

  char directory[SYSDIR_COUNT][1024];

  // Database: own host name (set at every connect) and the source of a
  // database import (memory only, empty at start).
  char ownHostName[256];
  char importUser[256];
  char importPassword[256];
  char importDatabase[256];
  char importHost[256];

  // Screen, visual and graphics context.
  std::int32_t screenWidth;
  std::int32_t screenHeight;
  std::uint8_t xlibForced;  // QM_XLIB is "yes"
  SystemVisualInfo visualInfo;
  unsigned long colormap;
  unsigned long gcForeground;  // values the drawing GC was created with
  int gcLineWidth;
  int gcLineStyle;
  int gcCapStyle;
  int gcJoinStyle;
  void* gc;          // the drawing GC
  void* font;        // the loaded universal X font record
  unsigned long backBuffer;  // Xdbe back buffer (Xlib path)
  std::int16_t drawingWidth;   // pixels
  std::int16_t drawingHeight;
  float lineWidthFactor;  // drawing width / LineDispRatio
  float aspectRatio;      // drawing width / drawing height

  // Files of the current drawing and of the target drawing that the entity
  // writers append to (page-buffered streams; null when not open).
  std::FILE* indexHandle;
  std::FILE* dataHandle;
  std::FILE* targetIndexHandle;
  std::FILE* targetDataHandle;
  std::int32_t indexLength;  // logical lengths in bytes
  std::int32_t dataLength;
  std::int32_t targetIndexLength;
  std::int32_t targetDataLength;
  char drawingDir[1024];
  char drawingName[255];

  // Display-list files and counters.
  std::FILE* satHandle;
  std::FILE* sinHandle;
  std::FILE* sliHandle;
  std::FILE* ssuHandle;
  std::FILE* sshHandle;
  std::FILE* stxHandle;
  std::int32_t displayEntryCount;  // number of the last display-list entry
  std::int32_t surfaceEdgeLength;  // running length of the surface-edge file
  std::int16_t drawingGuard;       // cleared when a drawing is loaded
  std::uint8_t toolBarVisible;

  // Run state of the drawing work.
  std::int16_t pointRangeStart;  // work range of koor
  std::int16_t pointRangeEnd;
  std::int16_t lineRangeStart;   // work range of linep
  std::int16_t lineRangeEnd;
  float currentPoint[3];  // last point a command took, metres
  std::uint8_t xorForm;   // rubber band: 0 line, 1 box, 3 drag lines on screen, 4 in the model
  std::uint8_t xorFormActive;
  std::int16_t rubberBandOn;  // 0 off, -1 on
  std::int16_t dragLineCount;
  std::int16_t matrixLevel;   // level of the view-matrix stack in force, 0 to 8
  std::int16_t nestingLevel;  // element nesting, index into stapelbuffer
  std::int16_t cursorScreenX;  // pixels of the active window, y up from the bottom
  std::int16_t cursorScreenY;
  std::uint8_t cursorForm;     // 1 small, 2 large cross
  std::uint8_t cursorFigureState;
  std::int16_t pickScreenX;
  std::int16_t pickScreenY;
  float pointerModelX;  // cursor in the view plane of the active window
  float pointerModelY;
  std::int16_t singleWindow;  // non-zero: only the current window is drawn
  std::int16_t pickRecordSwitch;
  std::uint8_t onlineQuery;
  std::int16_t dynamicViewActive;  // -1 while a dynamic view change runs
  std::int16_t cutMode;  // 0 hidden lines, 1 render export, 2 section views, 3 cut command
  std::int32_t planeFirstEdge;
  std::int16_t voidFaces;
  std::int16_t windowsBlanked;  // -1 before the windows are blanked for a derived drawing
  std::int16_t openingReload;   // -1: the opening placement prepares its opening anew

  // Run-state values the settings reset gives fixed start values; their
  // readers come with the drawing work.
  std::int16_t runStateWord1;  // 4096 after the reset
  std::int16_t runStateWord2;  // 0 after the reset
  std::int16_t runStateWord3;  // 0 after the reset
  std::uint8_t runStateByte;   // 0 after the reset
  // Run state of the drawing work that every settings load starts anew.
  std::int16_t lastLineTypeDrawn;  // -1 after the load
  std::int16_t lineRunWord;        // 0 after the load
};

extern SystemRecord talvosys;

// The kernel's debug record.
struct CadDebugRecord {
  std::uint8_t debug;  // QM_DEBUG is "yes"
  float glyphUnit;     // 256 once a TrueType font is loaded
};

extern CadDebugRecord cadm;

// Start mode: 0 CAD program, 1 and 2 plain drawing area, 3 no display.
extern int modul_init_mode;
// 0 while starting, 1 once the event loop runs.
extern std::int16_t global_talvostatus;
// -1 when an index reader met an entry hidden by group highlighting.
extern std::int16_t global_gruppevorhanden_short;
