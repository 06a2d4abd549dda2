// Images of menu entries: every button of a menu bar gets a normal, a greyed
// and a third picture of (icon size + 4) × (icon size + 8) pixels, drawn from
// its XPM icon or left blank, so that the labels of a pane line up.
#include "qm_menu_images.h"

#include "qm_command_names.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_frame.h"
#include "qm_menu.h"
#include "qm_system.h"
#include "qm_trace.h"

#include <X11/IntrinsicP.h>
#include <X11/xpm.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/ToggleBG.h>
#include <Xm/Xm.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <tuple>
#include <vector>

// From Xlibint.h, which is not included for its many macros.
extern "C" int (*XESetCloseDisplay(Display* display, int extension,
                                   int (*proc)(Display*, XExtCodes*)))(Display*, XExtCodes*);

namespace {

// The 4 × 4 checkerboard of the greyed image, least significant bit leftmost.
const char kGreyPattern[] = {0x0A, 0x05, 0x0A, 0x05};

int iconSize() { return talvosys.ICON_SIZE; }
int imageWidth() { return iconSize() + 4; }
int imageHeight() { return iconSize() + 8; }

// Where the images are made: the top-level window with its depth and
// colormap, the default screen's visual.
struct Canvas {
  Display* display = nullptr;
  Drawable drawable = None;
  int depth = 0;
  Colormap colormap = None;
  Visual* visual = nullptr;
};

Canvas canvasFor(Widget button) {
  Canvas canvas;
  Widget top = qmWidget_TopLevel ? qmWidget_TopLevel : button;
  if (top == nullptr) return canvas;
  canvas.display = XtDisplay(top);
  canvas.drawable = XtIsRealized(top) ? XtWindow(top) : RootWindowOfScreen(XtScreen(top));
  XtVaGetValues(top, XmNdepth, &canvas.depth, XmNcolormap, &canvas.colormap, nullptr);
  canvas.visual = DefaultVisual(canvas.display, DefaultScreen(canvas.display));
  return canvas;
}

// The XPM data lines of a file: every run between a pair of double quotes,
// in order; none when the file cannot be opened.
std::vector<std::string> readQuotedLines(const char* path) {
  std::vector<std::string> lines;
  const PlainStream file = qm_OpenStream(path, "r");
  if (!file) return lines;
  std::string current;
  bool inside = false;
  for (int c = std::fgetc(file.get()); c != EOF; c = std::fgetc(file.get())) {
    if (c == '"') {
      if (inside) lines.push_back(current);
      current.clear();
      inside = !inside;
    } else if (inside) {
      current.push_back(static_cast<char>(c));
    }
  }
  return lines;
}

// True when the header promises no more lines than there are, so that the
// XPM reader never runs past the end of the list.
bool headerFitsLines(const std::vector<std::string>& lines) {
  int width = 0, height = 0, colours = 0, charsPerPixel = 0;
  if (std::sscanf(lines[0].c_str(), "%d %d %d %d", &width, &height, &colours,
                  &charsPerPixel) != 4)
    return false;
  if (width <= 0 || height <= 0 || colours <= 0 || charsPerPixel <= 0) return false;
  return static_cast<long>(lines.size()) >= 1L + colours + height;
}

struct Icon {
  Pixmap image = None;
  Pixmap mask = None;
  int width = 0;
  int height = 0;
};

// Makes the icon from the data lines; false when they are no image.
bool createIcon(const Canvas& canvas, std::vector<std::string>& lines, Icon& icon) {
  if (!headerFitsLines(lines)) return false;
  std::vector<char*> data;
  data.reserve(lines.size() + 1);
  for (std::string& line : lines) data.push_back(line.data());
  data.push_back(nullptr);

  XpmAttributes attributes{};
  attributes.valuemask = XpmDepth | XpmColormap | XpmVisual | XpmSize;
  attributes.depth = static_cast<unsigned int>(canvas.depth);
  attributes.colormap = canvas.colormap;
  attributes.visual = canvas.visual;
  const int status = XpmCreatePixmapFromData(canvas.display, canvas.drawable, data.data(),
                                             &icon.image, &icon.mask, &attributes);
  if (status < XpmSuccess || icon.image == None) {
    if (status >= XpmSuccess) XpmFreeAttributes(&attributes);
    return false;
  }
  icon.width = static_cast<int>(attributes.width);
  icon.height = static_cast<int>(attributes.height);
  XpmFreeAttributes(&attributes);
  return icon.width > 0 && icon.height > 0;
}

void freeIcon(Display* display, Icon& icon) {
  if (icon.image != None) XFreePixmap(display, icon.image);
  if (icon.mask != None) XFreePixmap(display, icon.mask);
  icon = Icon{};
}

// The icon file of a button with its identity, for the image key.
struct MenuIconFile {
  std::string path;  // empty: no icon, blank images
  struct stat info {};
};

// The icon file of a button: the icon file given, else the file named after
// a known command; none when there is none or it can't be read (traced in
// the caller's name).
MenuIconFile menuIconFile(const char* caller, Widget button, const char* iconName,
                          XtPointer clientData) {
  MenuIconFile file;
  std::string path = talvosys.directory[SYSDIR_USE];
  path += "/ico/xpm_";
  path += std::to_string(iconSize());
  path += '/';
  const int command = static_cast<int>(reinterpret_cast<std::intptr_t>(clientData));
  if (iconName != nullptr && *iconName != '\0') {
    path += iconName;
  } else if (command != 0 && qmCAD_KnownFunktionNumber(button, command)) {
    path += qmCAD_FunktionNumber2String(button, command);
    path += ".xpm";
  } else {
    return file;
  }
  // One open for the check that it can be read and for its identity (a
  // name ending in a slash names no file).
  const int fd = path.back() == '/' ? -1 : ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 || ::fstat(fd, &file.info) != 0) {
    if (fd >= 0) ::close(fd);
    std::string line = "vrn4pull-functions ";
    line += caller;
    line += " => PM_Icon not found:[";
    line += path;
    line += ']';
    ctrace(4, line.c_str());
    return file;
  }
  ::close(fd);
  file.path = std::move(path);
  return file;
}

// Images made once and shared by every button showing the same file at the
// same size on the same background, depth and colormap. Nothing draws into
// a label image, so sharing shows the same pixels; the file's identity and
// time stamp are part of the key, so a rewritten icon is read again. The
// entries of a display go when it closes (its pixmaps go with it).
struct MenuImageKey {
  Display* display;
  Drawable root;
  int depth;
  Colormap colormap;
  int size;
  Pixel background;
  std::string path;
  dev_t device;
  ino_t inode;
  off_t length;
  long long modified;
  bool operator<(const MenuImageKey& other) const {
    return std::tie(display, root, depth, colormap, size, background, path, device, inode,
                    length, modified) <
           std::tie(other.display, other.root, other.depth, other.colormap, other.size,
                    other.background, other.path, other.device, other.inode, other.length,
                    other.modified);
  }
};

std::map<MenuImageKey, MenuButtonImages>& menuImageCache() {
  static std::map<MenuImageKey, MenuButtonImages> cache;
  return cache;
}

int forgetMenuImagesOfDisplay(Display* display, XExtCodes*) {
  auto& cache = menuImageCache();
  for (auto entry = cache.begin(); entry != cache.end();) {
    entry = entry->first.display == display ? cache.erase(entry) : std::next(entry);
  }
  return 0;
}

// Registers the clean-up at the display's close, once per display.
void watchDisplayClose(Display* display) {
  for (const auto& entry : menuImageCache()) {
    if (entry.first.display == display) return;
  }
  if (XExtCodes* codes = XAddExtension(display))
    XESetCloseDisplay(display, codes->extension, forgetMenuImagesOfDisplay);
}

// The key of a button's images; false without a display.
bool menuImageKey(Widget button, MenuIconFile&& file, Pixel background, MenuImageKey& key) {
  const Canvas canvas = canvasFor(button);
  if (canvas.display == nullptr) return false;
  key = MenuImageKey{canvas.display, RootWindowOfScreen(XtScreen(button)), canvas.depth,
                     canvas.colormap, iconSize(), background, std::move(file.path), 0, 0, 0, 0};
  if (key.path.empty()) return true;
  key.device = file.info.st_dev;
  key.inode = file.info.st_ino;
  key.length = file.info.st_size;
  key.modified = static_cast<long long>(file.info.st_mtim.tv_sec) * 1000000000LL +
                 file.info.st_mtim.tv_nsec;
  return true;
}

// Makes the images of a button in `where` (the button or the parent it is
// about to get) on the background, or takes the ones already made for the
// same file and colours; false when there are none.
bool makeImages(const char* caller, Widget where, const char* iconName, XtPointer clientData,
                Pixel background, MenuButtonImages& images) {
  MenuIconFile file = menuIconFile(caller, where, iconName, clientData);
  const std::string path = file.path;
  MenuImageKey key;
  const bool keyed = menuImageKey(where, std::move(file), background, key);
  if (keyed) {
    const auto found = menuImageCache().find(key);
    if (found != menuImageCache().end()) {
      images = found->second;
      return true;
    }
  }
  if (!_CreateLabelPixmap(where, 0, path.c_str(), "", 0, "", 0, background, &images.normal,
                          &images.greyed, &images.third))
    return false;
  if (keyed) {
    watchDisplayClose(key.display);
    menuImageCache().emplace(std::move(key), images);
  }
  return true;
}

bool makeImages(const char* caller, Widget button, const char* iconName, XtPointer clientData,
                MenuButtonImages& images) {
  Pixel background = 0;
  XtVaGetValues(button, XmNbackground, &background, nullptr);
  return makeImages(caller, button, iconName, clientData, background, images);
}

bool isMenuToggleClass(WidgetClass widgetClass) {
  for (WidgetClass c = widgetClass; c != nullptr; c = c->core_class.superclass) {
    if (c == xmToggleButtonWidgetClass || c == xmToggleButtonGadgetClass) return true;
  }
  return false;
}

void setImages(Widget button, const MenuButtonImages& images) {
  Arg args[kMenuImageArgs];
  XtSetValues(button, args, qm_MenuImageArgs(XtClass(button), images, args));
}

unsigned char labelType(Widget button) {
  unsigned char type = XmSTRING;
  XtVaGetValues(button, XmNlabelType, &type, nullptr);
  return type;
}

}  // namespace

void _AddPixmapLabel(Widget button, const char* iconFile, const char*, const char*,
                     std::int16_t, XtPointer clientData) {
  if (button == nullptr || labelType(button) != XmPIXMAP_AND_STRING) return;
  MenuButtonImages images;
  if (makeImages("_AddPixmapLabel", button, iconFile, clientData, images))
    setImages(button, images);
}

void _AddPixmapLabel_OLD(Widget button, const char* iconFile, const char*, const char*,
                         std::int16_t, XtPointer clientData) {
  if (button == nullptr || labelType(button) != XmPIXMAP) return;
  MenuButtonImages images;
  if (!makeImages("_AddPixmapLabel_OLD", button, iconFile, clientData, images)) return;
  XtVaSetValues(button, XmNhighlightOnEnter, False, nullptr);
  setImages(button, images);
}

bool qm_MenuButtonImagesBefore(Widget parent, const char* iconFile, XtPointer clientData,
                               Pixel background, MenuButtonImages& images) {
  if (parent == nullptr) return false;
  return makeImages("_AddPixmapLabel", parent, iconFile, clientData, background, images);
}

Cardinal qm_MenuImageArgs(WidgetClass widgetClass, const MenuButtonImages& images, Arg* args) {
  Cardinal n = 0;
  XtSetArg(args[n], XmNlabelPixmap, images.normal); ++n;
  XtSetArg(args[n], XmNlabelInsensitivePixmap, images.greyed); ++n;
  if (isMenuToggleClass(widgetClass)) {
    XtSetArg(args[n], XmNselectInsensitivePixmap, images.greyed); ++n;
    XtSetArg(args[n], XmNselectPixmap, images.third); ++n;
  } else {
    XtSetArg(args[n], XmNarmPixmap, images.third); ++n;
  }
  return n;
}

bool _CreateLabelPixmap(Widget button, std::int16_t, const char* path, const char*, int,
                        const char*, Pixel, Pixel background, Pixmap* normal, Pixmap* greyed,
                        Pixmap* third) {
  const Canvas canvas = canvasFor(button);
  if (canvas.display == nullptr || normal == nullptr || greyed == nullptr || third == nullptr)
    return false;
  if (imageWidth() < 1 || imageHeight() < 1) return false;  // no valid icon size
  const unsigned width = static_cast<unsigned>(imageWidth());
  const unsigned height = static_cast<unsigned>(imageHeight());
  const unsigned depth = static_cast<unsigned>(canvas.depth);
  Display* display = canvas.display;

  Pixmap images[3];
  GC gc = XCreateGC(display, canvas.drawable, 0, nullptr);
  XSetForeground(display, gc, background);
  for (Pixmap& image : images) {
    image = XCreatePixmap(display, canvas.drawable, width, height, depth);
    XFillRectangle(display, image, gc, 0, 0, width, height);
  }

  std::vector<std::string> lines =
      path != nullptr && *path != '\0' ? readQuotedLines(path) : std::vector<std::string>{};
  if (!lines.empty()) {
    Icon icon;
    if (!createIcon(canvas, lines, icon)) {
      freeIcon(display, icon);
      for (Pixmap image : images) XFreePixmap(display, image);
      XFreeGC(display, gc);
      *normal = *greyed = *third = None;
      return false;
    }
    // Left edge, centred vertically; a taller icon is cut at top and bottom.
    const int y = (static_cast<int>(height) - icon.height) / 2;
    XSetClipMask(display, gc, icon.mask);
    XSetClipOrigin(display, gc, 0, y);
    for (Pixmap image : images)
      XCopyArea(display, icon.image, image, gc, 0, 0, static_cast<unsigned>(icon.width),
                static_cast<unsigned>(icon.height), 0, y);
    XSetClipMask(display, gc, None);
    freeIcon(display, icon);
  }

  Pixmap stipple = XCreateBitmapFromData(display, canvas.drawable, kGreyPattern, 4, 4);
  XSetStipple(display, gc, stipple);
  XSetFillStyle(display, gc, FillStippled);
  XSetTSOrigin(display, gc, 0, 0);
  XFillRectangle(display, images[1], gc, 0, 0, width, height);
  XFreePixmap(display, stipple);
  XFreeGC(display, gc);

  *normal = images[0];
  *greyed = images[1];
  *third = images[2];
  return true;
}

void _redolabel(MenuDescription* description, std::int16_t count, const std::int16_t* entries) {
  if (description == nullptr || entries == nullptr) return;
  // One display update for the pane once every button has its images: an
  // update per button waits on the server each time.
  Widget lastButton = nullptr;
  for (int i = 0; i < count; ++i) {
    const int entry = entries[i];
    if (entry < 0 || entry >= kMenuEntries || entry >= description->entryCount) continue;
    Widget button = description->widget[entry];
    if (button == nullptr) continue;
    if (description->icon[entry] == nullptr && description->label[entry] == nullptr) continue;
    _AddPixmapLabel(button, description->icon[entry], description->label[entry],
                    description->acceleratorText[entry], 0, description->clientData[entry]);
    lastButton = button;
  }
  if (lastButton != nullptr) XmUpdateDisplay(lastButton);
}

int _CalcLabelPixmapWidth(Widget widget, const char* label, const char* fontName,
                          const char* acceleratorText) {
  std::string text = qm_field::orEmpty(label);
  if (acceleratorText != nullptr && *acceleratorText != '\0') {
    text += ' ';
    text += acceleratorText;
  }
  int textWidth = 0;
  Display* display = widget ? XtDisplay(widget) : qmWidget_TopLevel_Display;
  if (display != nullptr && fontName != nullptr) {
    if (XFontStruct* font = XLoadQueryFont(display, fontName)) {
      textWidth = XTextWidth(font, text.c_str(), static_cast<int>(text.size()));
      XFreeFont(display, font);
    }
  }
  return textWidth + iconSize() * 3 / 2;
}

void _ChangeLabelLabel() {}
