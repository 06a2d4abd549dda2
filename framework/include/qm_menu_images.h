// Images of menu entries: every button gets a normal, a greyed and a third
// picture of (icon size + 4) × (icon size + 8), drawn from its XPM icon below
// QM_USE/ico/xpm_<icon size> or blank, so that the labels of a pane line up.
#pragma once

#include <X11/Intrinsic.h>

#include <cstdint>

struct MenuDescription;

// The three images of a menu button.
struct MenuButtonImages {
  Pixmap normal = None;
  Pixmap greyed = None;
  Pixmap third = None;
};

// Gives a button of label type pixmap-and-string its images: from the icon
// file, else from the file named after the command in the client data. A
// missing file is traced at level 4 and gives blank images. Label,
// accelerator text and width are not used.
void _AddPixmapLabel(Widget button, const char* iconFile, const char* label,
                     const char* acceleratorText, std::int16_t width, XtPointer clientData);
// The same for buttons of label type pixmap alone; also switches their
// highlight-on-enter off. Changes nothing when no images could be made.
void _AddPixmapLabel_OLD(Widget button, const char* iconFile, const char* label,
                         const char* acceleratorText, std::int16_t width, XtPointer clientData);
// Makes the three images on the background from the XPM file at `path`; an
// empty path, an unreadable or empty file give blank images. False (nothing
// made) when the file's data is no image. Width, fillers and foreground are
// not used.
bool _CreateLabelPixmap(Widget button, std::int16_t width, const char* path,
                        const char* filler1, int filler2, const char* filler3,
                        Pixel foreground, Pixel background, Pixmap* normal,
                        Pixmap* greyed, Pixmap* third);
// The images _AddPixmapLabel gives a button in `parent` that shows the
// background, made before the button so that they go into its creation
// arguments (the same file look-up and trace). False when there are none.
bool qm_MenuButtonImagesBefore(Widget parent, const char* iconFile, XtPointer clientData,
                               Pixel background, MenuButtonImages& images);
// Writes the resources that show the images on a button of the class into
// `args` (room for kMenuImageArgs) and returns their number.
constexpr Cardinal kMenuImageArgs = 4;
Cardinal qm_MenuImageArgs(WidgetClass widgetClass, const MenuButtonImages& images, Arg* args);
// Gives the images to the listed entries of the description that have an
// icon or a label, in list order, and updates their display.
void _redolabel(MenuDescription* description, std::int16_t count, const std::int16_t* entries);
// Pixel width of the label (plus a blank and the accelerator text when there
// is one) in the X font, plus one and a half times the icon size.
int _CalcLabelPixmapWidth(Widget widget, const char* label, const char* fontName,
                          const char* acceleratorText);
// Does nothing.
void _ChangeLabelLabel();
