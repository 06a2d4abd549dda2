// Program identity and call parameters: the kept command line, the identity
// text of the trace header and window title, the X, visual and OpenGL
// diagnostics written to the trace, and the overlay-visual detection.
#include "qm_identity.h"

#include "qm_fields.h"
#include "qm_frame.h"
#include "qm_graphics_records.h"
#include "qm_probes.h"
#include "qm_sqlmeta.h"
#include "qm_strings.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <GL/glx.h>
#include <X11/Xatom.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Keeps the full count from the caller, even when it exceeds kArgvSlots. A loop over global_argv
// therefore has to stop at whichever of the two limits comes first.
int global_argc = 0;
// Holds the caller's pointers, not copies of the strings, so the argv given to
// copyCallparameter2QuilmerGlobal has to outlive their use.
char* global_argv[kArgvSlots] = {};
char* global_argv_display = nullptr;

// These three are set together, and only when detectOverlaySupport finds a usable overlay visual.
// A call that finds none leaves them as they were.
Visual* overlayVisual = nullptr;
int overlayDepth = 0;
Colormap overlayColormap = 0;

namespace {

constexpr std::size_t kCommandLineRoom = 1279;
// XGetWindowProperty counts this limit in 32-bit words. At four words a record, up to 2500 records
// per screen are read.
constexpr long kOverlayPropertyWords = 10000;
// Covers the mask bits that Xlib itself defines. The layer, type and value bits are removed before
// XGetVisualInfo and tested later by keptByOverlayMask.
constexpr long kSovXMask = 0x1FF;

// Client-table columns after the four that every table has.
constexpr int kMandantNumberColumn = 4;
constexpr int kMandantNameColumn = 5;

// One record of "SERVER_OVERLAY_VISUALS".
struct OverlayRecord {
  unsigned long visualId;
  long type;
  long value;
  long layer;
};

// Overlay records by screen; read once per run, when the atom exists.
struct OverlayCache {
  // Stays false while the server has no such atom, so sovGetVisualInfo asks again on its next
  // call. Once true, the property is not read again.
  bool read = false;
  std::vector<std::vector<OverlayRecord>> screens;
};

OverlayCache& overlayCache() {
  static OverlayCache cache;
  return cache;
}

const TableRecord* mandantTable() {
  // The search starts at slot 1 and ends at the first empty slot or table without columns, so the
  // tables have to be filled without gaps to be found.
  for (int slot = 1; slot < kTableSlots; ++slot) {
    const TableRecord* table = db[slot];
    if (table == nullptr || table->columnCount == 0) return nullptr;
    if (std::strcmp(table->lookupName, "mandant") == 0) return table;
  }
  return nullptr;
}

const char* columnValue(const TableRecord* table, int column) {
  // Both limits count: columnCount is the table's own size, kColumnSlots that of the array.
  // Whatever is absent gives an empty text, so callers can pass the result straight to "%s".
  if (column >= table->columnCount || column >= kColumnSlots) return "";
  const ColumnRecord* record = table->columns[column];
  if (record == nullptr || record->currentValue == nullptr) return "";
  return record->currentValue;
}

void readOverlayProperties(Display* display, Atom atom) {
  OverlayCache& cache = overlayCache();
  // Set before the requests, so a screen without the property simply keeps its empty list and is
  // not asked again.
  cache.read = true;
  cache.screens.assign(static_cast<std::size_t>(ScreenCount(display)), {});
  for (int screen = 0; screen < ScreenCount(display); ++screen) {
    Atom actualType = None;
    int format = 0;
    unsigned long words = 0, after = 0;
    unsigned char* data = nullptr;
    const int status = XGetWindowProperty(display, RootWindow(display, screen), atom, 0,
                                          kOverlayPropertyWords, False, atom, &actualType,
                                          &format, &words, &after, &data);
    // Success alone is not enough: Xlib also returns it when the property is missing or has
    // another type. Only the right type, 32-bit format and at least one whole record make the data
    // usable.
    if (status == Success && actualType == atom && format == 32 && words >= 4) {
      // Xlib hands 32-bit property words over as longs.
      const auto* values = reinterpret_cast<const long*>(data);
      // Only whole records are taken. With 10 words, the records at 0 and 4 are stored and the
      // last two words are ignored.
      for (unsigned long i = 0; i + 4 <= words; i += 4)
        cache.screens[static_cast<std::size_t>(screen)].push_back(
            {static_cast<unsigned long>(values[i]), values[i + 1], values[i + 2], values[i + 3]});
    }
    // Stands outside the check because Xlib may hand over a buffer even when the type or length is
    // rejected.
    if (data != nullptr) XFree(data);
  }
}

// Returns a pointer into the cache, or null for an ordinary visual, an unknown screen or a cache
// that was never filled. If an id occurs twice, the first record counts.
const OverlayRecord* overlayRecordOf(const XVisualInfo& visual) {
  const OverlayCache& cache = overlayCache();
  if (visual.screen < 0 || static_cast<std::size_t>(visual.screen) >= cache.screens.size())
    return nullptr;
  for (const OverlayRecord& record : cache.screens[static_cast<std::size_t>(visual.screen)])
    if (record.visualId == visual.visualid) return &record;
  return nullptr;
}

// A visual without a record counts as layer 0 and type 0, so a request for layer 0 keeps ordinary
// visuals and one for layer 1 drops them. It never passes a test on the value, because 0 could be
// a real one.
bool keptByOverlayMask(long mask, const OverlayRecord* record, const sovVisualInfo& templ) {
  if ((mask & VisualLayerMask) && (record ? record->layer : 0) != templ.layer) return false;
  if ((mask & VisualTransparentType) && (record ? record->type : 0) != templ.type) return false;
  if ((mask & VisualTransparentValue) && (record == nullptr || record->value != templ.value))
    return false;
  return true;
}

const char* visualClassCode(int visualClass) {
  switch (visualClass) {
    case StaticGray: return "sg";
    case GrayScale: return "gs";
    case StaticColor: return "sc";
    case PseudoColor: return "pc";
    case TrueColor: return "tc";
    case DirectColor: return "dc";
    default: return "??";
  }
}

// A number right-aligned in two places, 0 as ".".
std::string glxField(int value) {
  // Returning std::string copies the text, so the caller can hold all the fields of a row at once.
  // 24 gives "24", 8 gives " 8" and 0 gives " .".
  return value == 0 ? _gtprintf("%*s", 2, ".") : _gtprintf("%*d", 2, value);
}

int glxAttribute(Display* display, XVisualInfo* visual, int attribute) {
  int value = 0;
  // glXGetConfig returns 0 on success. An attribute that can't be read becomes 0 and so looks like
  // an absent one in the trace.
  if (glXGetConfig(display, visual, attribute, &value) != 0) return 0;
  return value;
}

const char* glText(GLenum name) {
  // glGetString gives null when no GL context is current, so the result goes through orEmpty
  // before it is printed.
  const auto* text = reinterpret_cast<const char*>(glGetString(name));
  return qm_field::orEmpty(text);
}

void traceGLVisualRow(Display* display) {
  XVisualInfo templ{};
  templ.visualid = talvosys.visualInfo.visualId;
  int count = 0;
  XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &templ, &count);
  if (visual == nullptr) return;
  // The flags are already two characters wide, which keeps the columns aligned although their
  // format is only %1s.
  const auto yesDot = [](int flag) { return std::string(flag ? " y" : " ."); };
  const std::string bf = glxField(glxAttribute(display, visual, GLX_BUFFER_SIZE));
  const std::string lv = glxField(glxAttribute(display, visual, GLX_LEVEL));
  const std::string rg = glxAttribute(display, visual, GLX_RGBA) ? " r" : " c";
  const std::string dbuf = yesDot(glxAttribute(display, visual, GLX_DOUBLEBUFFER));
  const std::string st = yesDot(glxAttribute(display, visual, GLX_STEREO));
  const std::string r = glxField(glxAttribute(display, visual, GLX_RED_SIZE));
  const std::string g = glxField(glxAttribute(display, visual, GLX_GREEN_SIZE));
  const std::string b = glxField(glxAttribute(display, visual, GLX_BLUE_SIZE));
  const std::string a = glxField(glxAttribute(display, visual, GLX_ALPHA_SIZE));
  const std::string ax = glxField(glxAttribute(display, visual, GLX_AUX_BUFFERS));
  const std::string dp = glxField(glxAttribute(display, visual, GLX_DEPTH_SIZE));
  const std::string sc = glxField(glxAttribute(display, visual, GLX_STENCIL_SIZE));
  const std::string ar = glxField(glxAttribute(display, visual, GLX_ACCUM_RED_SIZE));
  const std::string ag = glxField(glxAttribute(display, visual, GLX_ACCUM_GREEN_SIZE));
  const std::string ab = glxField(glxAttribute(display, visual, GLX_ACCUM_BLUE_SIZE));
  const std::string aa = glxField(glxAttribute(display, visual, GLX_ACCUM_ALPHA_SIZE));
  XFree(visual);
  ctrace(0, _gtprintf(" %2s %2s %1s %1s %1s %2s %2s %2s %2s %2s %2s %2s %2s %2s %2s %2s",
                      bf.c_str(), lv.c_str(), rg.c_str(), dbuf.c_str(), st.c_str(), r.c_str(),
                      g.c_str(), b.c_str(), a.c_str(), ax.c_str(), dp.c_str(), sc.c_str(),
                      ar.c_str(), ag.c_str(), ab.c_str(), aa.c_str()));
}

}  // namespace

void copyCallparameter2QuilmerGlobal(int argc, char** argv) {
  // Cleared first, along with the slots below, so that a second call keeps nothing from an earlier
  // command line.
  global_argv_display = nullptr;
  global_argc = argc;
  for (char*& slot : global_argv) slot = nullptr;
  if (argv == nullptr) return;
  for (int i = 0; i < argc && i < kArgvSlots; ++i) global_argv[i] = argv[i];
  // Starts at 2 because argv[0] is the program, so the first possible value follows an option at
  // 1. The scan runs over argv itself and so reaches beyond kArgvSlots. With several "-display"
  // options the last one wins, and one without a value is ignored.
  for (int i = 2; i < argc; ++i) {
    if (argv[i - 1] == nullptr || argv[i] == nullptr) break;
    if (std::strcmp(argv[i - 1], "-display") != 0) continue;
    global_argv_display = argv[i];
    ctrace(0, _gtprintf("Display: %s", argv[i]));
  }
}

void showMainCallParameter(int argc, char** argv) {
  std::string line;
  for (int i = 0; argv != nullptr && i < argc && argv[i] != nullptr; ++i) {
    // Includes the separating blank. With 1270 characters in the line, an argument of 8 just fits
    // at 1279, while one of 9 ends the line before it.
    const std::size_t extra = std::strlen(argv[i]) + (line.empty() ? 0 : 1);
    if (line.size() + extra > kCommandLineRoom) {
      // Cut between arguments; only a first argument that alone is too
      // long is cut inside.
      if (line.empty()) line.assign(argv[i], kCommandLineRoom);
      break;
    }
    if (!line.empty()) line += ' ';
    line += argv[i];
  }
  const std::string programName = getProgrammName();
  const std::string header = GetSoftwareIdentity();
  ctrace_init(header.c_str(), ".", programName.c_str(), 0);
  ctrace(0, line.c_str());
}

char* GetMandantIdentity() {
  const TableRecord* table = mandantTable();
  if (table == nullptr) return qm_StrAlloc("GetMandantIdentity", "");
  // No blank is put between the translated word and the number: number 12 and name North give
  // "Mandant12: North" if the word stays untranslated.
  return _gtprintf("%s%s: %s", qm_LangTrans("Mandant"), columnValue(table, kMandantNumberColumn),
                   columnValue(table, kMandantNameColumn));
}

char* GetSoftwareIdentity() {
  const std::string programName = getProgrammName();
  // Without a client table the identity is the program name alone, with no user, host or database.
  if (mandantTable() == nullptr) return qm_StrAlloc("GetSoftwareIdentity", programName.c_str());
  const std::string client = GetMandantIdentity();
  // The settings may have been read again since the connection stored its
  // user: the user is taken as the connection takes it.
  const std::string connection =
      _gtprintf("%s@%s-%s@%s   %s", qm_DatabaseUser().c_str(), talvosys.ownHostName,
                talvosys.QMSQL_DATABASE, talvosys.QMSQL_DATABASE_HOST, client.c_str());
  return _gtprintf("%s   %s", programName.c_str(), connection.c_str());
}

void ShowVisualInformation(Display* unused) {
  // The top-level display takes precedence. The argument serves only as a fallback while that one
  // is still null.
  Display* display = qmWidget_TopLevel_Display != nullptr ? qmWidget_TopLevel_Display : unused;
  if (display == nullptr) return;
  const char* displayName = XDisplayName(nullptr);
  ctrace(0, "");
  ctrace(0, _gtprintf("XServer:%s Rel:%d", ServerVendor(display), VendorRelease(display)));
  ctrace(0, _gtprintf("XDisplay:%s", qm_field::orEmpty(displayName)));
  // More than a query: on success this call also sets the overlay visual, depth and colormap
  // globals.
  ctrace(0, _gtprintf("XServer_Overlays: %s", detectOverlaySupport(display) ? "YES" : "NO"));
  ctrace(0, " visual___");
  ctrace(0, " id dep cl");
  ctrace(0, "----------");
  ctrace(0, _gtprintf("0x%x %2d %s", static_cast<unsigned>(talvosys.visualInfo.visualId),
                      talvosys.visualInfo.depth, visualClassCode(talvosys.visualInfo.visualClass)));
  ctrace(0, "----------");
}

void ShowGLInformation(Display* display) {
  if (display == nullptr) return;
  int major = 0, minor = 0;
  // Resets both numbers when the query fails, so the trace then shows version 0.0.
  if (!glXQueryVersion(display, &major, &minor)) major = minor = 0;
  // As wide as the row from traceGLVisualRow: 16 fields of one blank and two characters make 48.
  const std::string rule(48, '-');
  ctrace(0, "");
  ctrace(0, _gtprintf("GLX_Version: %d.%d", major, minor));
  ctrace(0, _gtprintf("GLX_Hardware_Rendering: %s", qmDriver.directRendering ? "YES" : "NO"));
  ctrace(0, _gtprintf("GL_Vendor: %s", glText(GL_VENDOR)));
  ctrace(0, _gtprintf("GL_Renderer: %s", glText(GL_RENDERER)));
  ctrace(0, _gtprintf("GL_Version: %s", glText(GL_VERSION)));
  const auto* glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
  ctrace(0, _gtprintf("GLU_Version: %s", qm_field::orEmpty(glu)));
  ctrace(0, " bf lv rg do st  R  G  B  A ax dp st  accumbuffs");
  ctrace(0, " sz l  ci bu ro sz sz sz sz bf th cl  R  G  B  A");
  ctrace(0, rule.c_str());
  traceGLVisualRow(display);
  ctrace(0, rule.c_str());
}

// Filters in two stages: Xlib selects by the core fields, then the overlay records decide on
// layer, type and value. The caller owns the returned array and releases it with free, not XFree.
// No match gives null and a count of 0.
sovVisualInfo* sovGetVisualInfo(Display* display, long mask, sovVisualInfo* templ, int* count) {
  if (count != nullptr) *count = 0;
  if (display == nullptr || templ == nullptr) return nullptr;
  int found = 0;
  XVisualInfo* visuals = XGetVisualInfo(display, mask & kSovXMask, &templ->vinfo, &found);
  if (visuals == nullptr) return nullptr;

  if (!overlayCache().read) {
    // True asks only for an existing atom and creates none. If it is None, no visual has a record
    // and all of them count as layer 0.
    const Atom atom = XInternAtom(display, "SERVER_OVERLAY_VISUALS", True);
    if (atom != None) readOverlayProperties(display, atom);
  }

  std::vector<sovVisualInfo> kept;
  for (int i = 0; i < found; ++i) {
    const OverlayRecord* record = overlayRecordOf(visuals[i]);
    if (!keptByOverlayMask(mask, record, *templ)) continue;
    // Zero-initialised, so a visual without a record reports layer, type and value 0.
    sovVisualInfo entry{};
    entry.vinfo = visuals[i];
    if (record != nullptr) {
      entry.layer = static_cast<int>(record->layer);
      entry.type = static_cast<int>(record->type);
      entry.value = static_cast<int>(record->value);
    }
    kept.push_back(entry);
  }
  XFree(visuals);
  if (kept.empty()) return nullptr;

  auto* list = static_cast<sovVisualInfo*>(std::malloc(kept.size() * sizeof(sovVisualInfo)));
  if (list == nullptr) return nullptr;
  // The raw copy requires sovVisualInfo to stay trivially copyable. A member such as std::string
  // would break it.
  std::memcpy(list, kept.data(), kept.size() * sizeof(sovVisualInfo));
  if (count != nullptr) *count = static_cast<int>(kept.size());
  return list;
}

int sovMatchVisualInfo(Display* display, int screen, int depth, int visualClass, int layer,
                       sovVisualInfo* out) {
  sovVisualInfo templ{};
  templ.vinfo.screen = screen;
  templ.vinfo.depth = depth;
  templ.vinfo.c_class = visualClass;
  templ.layer = layer;
  int count = 0;
  sovVisualInfo* list = sovGetVisualInfo(
      display, VisualScreenMask | VisualDepthMask | VisualClassMask | VisualLayerMask, &templ, &count);
  if (list == nullptr) return 0;
  // Takes the first match in list order. When nothing matches, the function returns 0 earlier and
  // leaves out untouched.
  if (out != nullptr) *out = list[0];
  std::free(list);
  return 1;
}

// Searches layers 1 to 3 of the default screen for the visual with the most colormap entries.
int detectOverlaySupport(Display* display) {
  if (display == nullptr) return 0;
  const int screen = DefaultScreen(display);
  const sovVisualInfo* best = nullptr;
  sovVisualInfo chosen{};
  for (int layer = 1; layer <= 3; ++layer) {
    sovVisualInfo templ{};
    templ.vinfo.screen = screen;
    templ.layer = layer;
    int count = 0;
    sovVisualInfo* list =
        sovGetVisualInfo(display, VisualScreenMask | VisualLayerMask, &templ, &count);
    for (int i = 0; i < count; ++i) {
      const int entries = list[i].vinfo.colormap_size;
      // Visuals with two entries or fewer are passed over. The strict comparison keeps the earlier
      // find on a tie: 256 entries on layer 1 are not replaced by 256 on layer 2.
      if (entries > 2 && (best == nullptr || entries > chosen.vinfo.colormap_size)) {
        // Copied by value because the list is freed before the next layer is searched. best merely
        // marks that chosen is filled.
        chosen = list[i];
        best = &chosen;
      }
    }
    // Also reached with a null list when the layer has no visuals. free accepts that, and the
    // count of 0 has skipped the loop.
    std::free(list);
  }
  if (best == nullptr) return 0;
  overlayVisual = chosen.vinfo.visual;
  overlayDepth = chosen.vinfo.depth;
  // X requires a window's colormap to have the same visual as the window, so the overlay visual
  // needs one of its own. AllocNone leaves its cells unallocated.
  overlayColormap =
      XCreateColormap(display, RootWindow(display, screen), overlayVisual, AllocNone);
  return 1;
}
