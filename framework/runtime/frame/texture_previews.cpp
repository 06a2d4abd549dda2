// Previews of the procedural materials: every "#declare" of a material in
// the include files of "textur/include" gets an 80 x 60 picture rendered
// once by "povray" (qm_RunPovray, in the private tmp folder) and kept as
// PNG in "textur/prozedural/<file base>".
#include "qm_images.h"

#include "private_temp_file.h"

#include "qm_errortexts.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_probes.h"
#include "qm_process.h"
#include "qm_services.h"
#include "qm_trace.h"
#include "qm_translate.h"
#include "qm_widgets.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int kIncludeFiles = 256;
constexpr std::size_t kIncludeNameSize = 1280;
constexpr int kLineRead = 1024;

bool firstPreviewOfRun = true;

std::string includeFolder() { return std::string(qm_progDevice()) + "/textur/include"; }
std::string previewFolder() { return std::string(qm_progDevice()) + "/textur/prozedural"; }

// Material names become part of the scene text: only renderer identifiers.
bool isIdentifier(const std::string& name) {
  if (name.empty()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    if (!letter && !(i > 0 && c >= '0' && c <= '9')) return false;
  }
  return true;
}

std::string sceneText(const std::string& material) {
  return "#include \"talvotxt.inc\"\n"
         "global_settings {ambient_light rgb<1, 1, 1> }\n"
         "\n"
         "camera {\n"
         "   location <0, 0.25, -4>\n"
         "   direction <0, 0, 1.2>\n"
         "   angle 40\n"
         "   look_at <0, 0, 0>\n"
         "}\n"
         "\n"
         "light_source{<-2, 1, -4> color <1,1,1>}\n"
         "light_source{<2, 4, -4> color <1,1,1>}\n"
         "light_source{<0, 4, 4> color <1,1,1>}\n"
         "background {color White}\n"
         "\n"
         "plane { <0, 1, 0>, -1\n"
         "   pigment {checker colour White colour Black scale <0.75,0.75,0.75>}\n"
         "   finish {reflection 0}\n"
         "}\n"
         "\n"
         "sphere { <0,0,0>, 1 material{" +
         material + "}}\n";
}

// The renderer's options. POV-Ray 3.7 refuses "-GA/dev/null" (stream files
// must lie beside the picture) and the former radiosity switch "+QR", and
// renders nothing then: all text streams are simply off.
// File names in quotes: POV-Ray ends an unquoted one at a blank.
std::string optionText(const std::string& scene, const std::string& picture) {
  return "-GA\n+i\"" + scene + "\"\n+o\"" + picture + "\"\n+l\"" + includeFolder() +
         "\"\n+w80\n+h60\n+q9\n+R2\n-d\n+fp\n-P\n";
}

long fileLength(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

// A line as the include-file reader sees it: tabs and "=" are blanks, the
// ends trimmed.
std::string cleanedLine(std::string line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
  for (char& c : line)
    if (c == '\t' || c == '=') c = ' ';
  return qm_field::trimmedBlanks(line);
}

// The material name of a "#declare" line (its second word) and the text
// behind it.
void splitDeclaration(const std::string& line, std::string& name, std::string& rest) {
  const std::size_t start = line.find_first_not_of(' ', line.find(' '));
  if (start == std::string::npos) {
    name.clear();
    rest.clear();
    return;
  }
  const std::size_t end = line.find(' ', start);
  name = line.substr(start, end == std::string::npos ? std::string::npos : end - start);
  rest = end == std::string::npos ? "" : line.substr(end);
}

void previewsOfFile(Widget widget, const std::string& file, const std::string& folder) {
  const PlainStream in = qm_OpenStream(file.c_str(), "r");
  if (!in) return;
  std::string waiting;
  long lineNumber = 0;
  char buffer[kLineRead];
  while (std::fgets(buffer, sizeof buffer, in.get()) != nullptr) {
    ++lineNumber;
    const std::string line = cleanedLine(buffer);
    if (line.empty()) continue;
    if (line.rfind("#declare", 0) != 0) {
      if (!waiting.empty() && line.find("material") != std::string::npos)
        genxpmpreview4pov(widget, folder.c_str(), waiting.c_str());
      waiting.clear();
      continue;
    }
    waiting.clear();
    std::string name, rest;
    splitDeclaration(line, name, rest);
    if (!isIdentifier(name)) {
      ctrace(1, _gtprintf("%s %s:%ld", qm_LangTrans("Kein gültiger Materialname in"), file.c_str(),
                          lineNumber));
      continue;
    }
    if (rest.find("material") != std::string::npos) {
      genxpmpreview4pov(widget, folder.c_str(), name.c_str());
    } else {
      waiting = name;
    }
  }
}

void tellPreviewsTakeTime(Widget widget) {
  qm_DisplayStringInformation(
      widget, qm_LangTrans("System"),
      qm_LangTrans("Es werden die Vorschaubilder für alle Texturen initialisiert."),
      _gtconcat(qm_LangTrans("Dieser Vorgang kann einige Zeit dauern."),
                qm_LangTrans("Bitte haben Sie Geduld."), nullptr),
      1, 1);
}

}  // namespace

long genxpmpreview4pov(Widget widget, const char* directory, const char* material) {
  const std::string name = qm_field::orEmpty(material);
  const std::string target = std::string(qm_field::orEmpty(directory)) + "/" + name + ".png";
  const long existing = fileLength(target);
  if (existing > 0) return existing;
  if (!isIdentifier(name)) {
    ctrace(1, _gtprintf("%s %s", qm_LangTrans("Kein gültiger Materialname:"), name.c_str()));
    return 0;
  }
  if (firstPreviewOfRun) {
    firstPreviewOfRun = false;
    tellPreviewsTakeTime(widget);
  }
  if (BinFileFound(widget, "Vorschau", "povray") == 0) return 0;

  PrivateTempFile scene("preview", ".lum");
  PrivateTempFile options("preview", ".def");
  PrivateTempFile picture("preview", ".ppm");
  if (!scene.ok() || !options.ok() || !picture.ok()) return 0;
  // A picture of an earlier render is never taken for this one.
  ::unlink(picture.path().c_str());
  if (!qm_WriteWholeFile(scene.path(), sceneText(name)) ||
      !qm_WriteWholeFile(options.path(), optionText(scene.path(), picture.path())))
    return 0;
  const std::string work = qm_privateTmpDevice();
  ctrace(0, _gtprintf("povray %s", options.path().c_str()));
  const int status = qm_RunPovray({options.path()}, {includeFolder(), work}, work);
  if (status != 0 || fileLength(picture.path()) <= 0) return 0;
  if (qm_PPMFile2NewPNG(picture.path().c_str(), target.c_str()) == 1) return 1;
  ::unlink(target.c_str());
  return 0;
}

void check4prozeduralpreview(Widget widget) {
  const WaitingCursorScope waiting(widget);
  std::vector<std::vector<char>> buffers(kIncludeFiles, std::vector<char>(kIncludeNameSize, '\0'));
  std::vector<char*> names;
  for (auto& buffer : buffers) names.push_back(buffer.data());
  short count = 0;
  const std::string includes = includeFolder();
  holealledateien(widget, includes.c_str(), "inc", names.data(), kIncludeFiles, &count);
  for (short i = 0; i < count; ++i) {
    const std::string file = names[i];
    if (file == "." || file == "..") continue;
    const std::size_t dot = file.find('.');
    if (dot == std::string::npos) continue;
    const std::string folder = previewFolder() + "/" + file.substr(0, dot);
    if (qm_mkdir(folder.c_str()) == 0) continue;
    previewsOfFile(widget, includes + "/" + file, folder);
  }
}
