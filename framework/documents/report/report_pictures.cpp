// Pictures in reports: XPM pictures from files or from database text become
// PostScript colour images in the spool (the HPGL/2 shadow carries none).
// Each colour of the picture is resolved once to six hexadecimal digits;
// the pixel data is written row by row as red, green and blue hex strings.
#include "qm_report.h"

#include "qm_colour_functions.h"
#include "qm_fields.h"
#include "qm_services.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "report_spool.h"

#include <X11/xpm.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr double kPictureColumnInch = 0.040515;
constexpr double kPictureLinesPerInch = 6.5;
constexpr int kHexPairsPerLine = 20;
// How much of a defective picture text its trace shows.
constexpr std::size_t kShownPictureText = 64;

constexpr const char* kPictureNotFound = "Das Bild %s wird nicht gefunden.";
constexpr const char* kPictureFileDefective =
    "Die XPM-Datei %s ist defekt oder hat ein falsches internes Format.";
constexpr const char* kPictureFileTooLarge = "Die XPM-Datei %s verlangt zu viel Speicher.";
constexpr const char* kPictureTextDefective =
    "Das Bild ist defekt oder hat ein falsches Format. Das XPM-Format wird gefordert.";
constexpr const char* kPictureTextTooLarge = "Ausdruck: Das Bild verlangt zu viel Speicher.";

// An Xpm image that frees itself.
class PictureImage {
 public:
  PictureImage() = default;
  ~PictureImage() {
    if (read_) XpmFreeXpmImage(&image_);
  }
  PictureImage(const PictureImage&) = delete;
  PictureImage& operator=(const PictureImage&) = delete;

  int readFile(const char* path) {
    return taken(XpmReadFileToXpmImage(const_cast<char*>(path), &image_, nullptr));
  }
  int readText(char* text) { return taken(XpmCreateXpmImageFromBuffer(text, &image_, nullptr)); }
  const XpmImage& image() const { return image_; }

 private:
  int taken(int status) {
    read_ = status >= XpmSuccess;
    return status;
  }
  XpmImage image_{};
  bool read_ = false;
};

bool isHexDigits(const char* text, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i)
    if (std::isxdigit(static_cast<unsigned char>(text[i])) == 0) return false;
  return true;
}

// The colour value of the entry: its colour key, else its grey and mono keys.
const char* colourValue(const XpmColor& c) {
  for (const char* value : {c.c_color, c.g_color, c.g4_color, c.m_color})
    if (value != nullptr && value[0] != '\0') return value;
  return "None";
}

// Six hex digits of the colour: "#RRGGBB" as it stands, "None" white, any
// other form (names, "#RGB", "#RRRRGGGGBBBB") through the colour look-up.
void colourDigits(const XpmColor& entry, char digits[6]) {
  const char* value = colourValue(entry);
  if (value[0] == '#' && std::strlen(value) == 7 && isHexDigits(value + 1, 6)) {
    std::memcpy(digits, value + 1, 6);
    return;
  }
  float rgb[3] = {1.0f, 1.0f, 1.0f};
  if (strcasecmp(value, "None") != 0) getnamedcolor3p(value, &rgb[0], &rgb[1], &rgb[2]);
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (int i = 0; i < 3; ++i) {
    const int level = static_cast<int>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
    digits[2 * i] = kHex[level >> 4];
    digits[2 * i + 1] = kHex[level & 15];
  }
}

// Writes one component (0 red, 1 green, 2 blue) of a row, breaking the
// lines after every 20 pairs of the process-wide count.
char* rowComponent(char* out, const unsigned* row, unsigned width, const std::vector<char>& digits,
                   unsigned colours, int component) {
  std::int32_t& pairs = qmRp_process.pictureHexPairs;
  for (unsigned x = 0; x < width; ++x) {
    const unsigned index = row[x] < colours ? row[x] : 0;
    const char* pair = &digits[index * 6 + static_cast<unsigned>(component) * 2];
    *out++ = pair[0];
    *out++ = pair[1];
    if (++pairs >= kHexPairsPerLine) {
      *out++ = '\n';
      pairs = 0;
    }
  }
  return out;
}

int truncated(double value) { return static_cast<int>(value); }

// One report line in points.
int lineHeightPoints(const ReportState& r) {
  return r.linesPerPage > 0.0f ? truncated(72.0 * r.printableHeight / r.linesPerPage) : 0;
}

// The baseline of a report line in points above the printable area's bottom.
int linePoints(const ReportState& r, double line) {
  return truncated((r.printableHeight - line / kPictureLinesPerInch) * 72.0);
}

int columnPoints(double horizontal) { return truncated(horizontal * kPictureColumnInch * 72.0); }

// The beginning of a picture text for a trace, never cut inside a character.
std::string_view shownText(const char* text) {
  const std::size_t length = std::strlen(text);
  std::string_view shown(text, qm_report::characterCut(text, length, kShownPictureText));
  return shown.substr(0, std::min(shown.find('\n'), shown.size()));
}

}  // namespace

void qmRp_EmitColorImage(const XpmImage* image, int x, int y, float scaleX, float scaleY,
                         ViewRecord* view) {
  if (view == nullptr || image == nullptr) return;
  ReportState& r = view->report;
  const unsigned width = image->width, height = image->height, colours = image->ncolors;
  const int left = x + truncated(72.0 * r.marginLeft);
  const int bottom = y + truncated(72.0 * r.marginBottom);
  qm_report::spoolf(view,
                    "GS\n"
                    // The comment in the spool's character set (ISO-8859-15).
                    "%% [breite 0  0 h\xF6he  positionx positiony] concat\n"
                    "[%u 0    0 %u    %d %d] concat\n"
                    "%u %u 8\n"
                    "%% [breite 0  0 h\xF6he  offsetx offsety]\n"
                    "[%d 0    0 -%d    0 0]\n",
                    width, height, left, bottom, width, height,
                    truncated(width * static_cast<double>(scaleX)),
                    truncated(height * static_cast<double>(scaleY)));
  for (const char component : {'r', 'g', 'b'})
    qm_report::spoolf(view, "/%cpicstr %u string def\n", component, width);
  for (const char component : {'r', 'g', 'b'})
    qm_report::spoolf(view, "{currentfile %cpicstr readhexstring pop}\n", component);
  qm_report::spoolLine(view, "true 3");
  qm_report::spoolLine(view, "colorimage");

  std::vector<char> digits(static_cast<std::size_t>(std::max(colours, 1u)) * 6, 'F');
  for (unsigned i = 0; i < colours; ++i) colourDigits(image->colorTable[i], &digits[i * 6]);
  // Three components of two digits a pixel, a line feed every 20 pairs.
  std::vector<char> row(static_cast<std::size_t>(width) * 6 + width * 3 / kHexPairsPerLine + 4);
  for (unsigned line = 0; line < height && r.spool != nullptr; ++line) {
    const unsigned* pixels = image->data + static_cast<std::size_t>(line) * width;
    char* end = row.data();
    for (int component = 0; component < 3; ++component)
      end = rowComponent(end, pixels, width, digits, colours, component);
    qm_report::spoolBytes(view, row.data(), static_cast<std::size_t>(end - row.data()));
  }
  qm_report::spoolLine(view, "");
  qm_report::spoolLine(view, "GR");
  r.printed = 1;
  qmRp_ForgetPen();
}

bool qmRp_LoadXPMPicture(const char* path, int x, int y, float scaleX, float scaleY,
                         ViewRecord* view) {
  path = qm_field::orEmpty(path);
  PictureImage picture;
  const int status = picture.readFile(path);
  if (status >= XpmSuccess) {
    qmRp_EmitColorImage(&picture.image(), x, y, scaleX, scaleY, view);
    return true;
  }
  const char* format = nullptr;
  if (status == XpmOpenFailed) format = kPictureNotFound;
  if (status == XpmFileInvalid) format = kPictureFileDefective;
  if (status == XpmNoMemory) format = kPictureFileTooLarge;
  if (format != nullptr) ctrace(1, _gtprintf(format, path));
  return false;
}

bool qmRp_XPMPictureFromfile(const char* path, int x, int y, float scaleX, float scaleY,
                             ViewRecord* view) {
  return qmRp_LoadXPMPicture(path, x, y, scaleX, scaleY, view);
}

bool qmRp_PictureFromFile(Widget parent, const char* directory, const char* file,
                          float horizontal, float vertical, float scaleX, float scaleY,
                          short mode, ViewRecord* view) {
  if (view == nullptr) return false;
  qmRp_Pagecheck(parent, view);
  const ReportState& r = view->report;
  int x = columnPoints(horizontal);
  int y = linePoints(r, vertical);
  if (mode == 1) {
    y += lineHeightPoints(r);
  } else {
    x = truncated(x - 72.0 * r.marginLeft);
    y = truncated(y + 72.0 * r.marginTop);
  }
  const std::string_view folder = qm_field::orEmpty(directory);
  const std::string path =
      folder.empty() ? std::string(qm_field::orEmpty(file))
                     : std::string(folder) + "/" + qm_field::orEmpty(file);
  if (path.empty()) return false;
  return qmRp_LoadXPMPicture(path.c_str(), x, y, scaleX, scaleY, view);
}

bool qmRp_Picture(Widget parent, const char* xpm, float horizontal, float scaleX, float scaleY,
                  short mode, ViewRecord* view) {
  if (view == nullptr) return true;
  ReportState& r = view->report;
  const float kept = r.line;
  // Quotes were once stored as byte 255.
  const std::string_view given = qm_field::orEmpty(xpm);
  std::vector<char> text(given.begin(), given.end());
  text.push_back('\0');
  qm_ConvStr255To34(text.data());

  PictureImage picture;
  const int status = picture.readText(text.data());
  const bool parsed = status >= XpmSuccess;
  const int lines = parsed && scaleY != 0.0f
                        ? truncated(picture.image().height * 0.1 / scaleY)
                        : 0;
  r.line += static_cast<float>(lines);
  if (!qmRp_Pagecheck(parent, view)) r.line = kept;

  const int x = columnPoints(horizontal);
  int y = linePoints(r, r.line);
  if (mode == 1) y += lineHeightPoints(r);
  if (parsed) {
    qmRp_EmitColorImage(&picture.image(), x, y, scaleX, scaleY, view);
  } else {
    const char* message = status == XpmNoMemory ? kPictureTextTooLarge : kPictureTextDefective;
    const std::string_view shown = shownText(text.data());
    ctrace(1, _gtprintf("%.*s : %s", static_cast<int>(shown.size()), shown.data(), message));
  }
  r.line += static_cast<float>(lines);
  return true;
}
