// The one road to the renderer: "povray" runs in a private folder of the
// work folder that holds its configuration (what it may read and write)
// and the names it is given for paths it could not read itself.
#include "qm_images.h"

#include "qm_files.h"
#include "qm_process.h"

#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Whether POV-Ray 3.7 takes the path as it is. It reads a file name only up
// to its first byte outside ASCII ("…/Garage Süd 1.lum" reaches it as
// "…/Garage S "), a double quote ends a quoted name, and its configuration
// holds one path a line (";" is left to links as well).
bool takenAsItIs(std::string_view path) {
  for (const char c : path)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '"' || c == ';' || c == '\r' || c == '\n')
      return false;
  return true;
}

// A path POV-Ray would not take as it is is handed over under a name of
// its own, a link in the private folder, which is the renderer's current
// folder; other paths stay as they are.
class PovrayNames {
 public:
  explicit PovrayNames(std::string folder) : folder_(std::move(folder)) {}

  // The name of a folder or a file to read; "" when no link could be made.
  std::string of(const std::string& path) {
    if (takenAsItIs(path)) return path;
    if (const auto known = links_.find(path); known != links_.end()) return known->second;
    std::string name = "name" + std::to_string(links_.size() + 1);
    if (const std::string extension = fs::path(path).extension().string();
        takenAsItIs(extension))
      name += extension;
    if (::symlink(path.c_str(), (folder_ + "/" + name).c_str()) != 0) return {};
    links_.emplace(path, name);
    return name;
  }
  // The name of a picture to write: its folder's name and its own base
  // name, to which the renderer adds the frame numbers of an animation; a
  // base name it would not take through a link to the one picture.
  std::string ofPicture(const std::string& path) {
    if (takenAsItIs(path)) return path;
    const fs::path picture(path);
    const std::string base = picture.filename().string();
    if (!takenAsItIs(base) || !picture.has_parent_path()) return of(path);
    const std::string folder = of(picture.parent_path().string());
    return folder.empty() ? folder : folder + "/" + base;
  }

 private:
  std::string folder_;
  std::map<std::string, std::string> links_;
};

std::string povrayConfiguration(const std::vector<std::string>& readFolders,
                                const std::string& workFolder) {
  std::string text =
      "[File I/O Security]\nrestricted\n[Shellout Security]\nforbidden\n[Permitted Paths]\n"
      "read* = %INSTALLDIR%/include\n";
  for (const std::string& folder : readFolders) text += "read* = " + folder + "\n";
  text += "read+write* = " + workFolder + "\n";
  return text;
}

// POV-Ray reads each argument as option text and ends a value at a blank:
// a value with a blank goes in quotes ("+I" and the like keep their switch).
std::string povrayArgument(const std::string& argument) {
  if (argument.find(' ') == std::string::npos) return argument;
  std::size_t value = 0;
  if (argument[0] == '+' || argument[0] == '-') {
    value = 1;
    while (value < argument.size() && std::isalpha(static_cast<unsigned char>(argument[value])))
      ++value;
  }
  return argument.substr(0, value) + '"' + argument.substr(value) + '"';
}

// An option line that names a path: its kind ('i' the scene, 'o' the
// picture, 'l' a library folder, '\0' none), the length of its switch or
// key, and the path without quotes.
struct PathOption {
  char kind = '\0';
  std::size_t key = 0;
  std::string path;
};

PathOption pathOption(const std::string& line) {
  static const std::pair<std::string_view, char> kKeys[] = {
      {"input_file_name=", 'i'}, {"output_file_name=", 'o'}, {"library_path=", 'l'}};
  std::string lower = line;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  PathOption option;
  if (lower.size() > 2 && (lower[0] == '+' || lower[0] == '-') &&
      (lower[1] == 'i' || lower[1] == 'o' || lower[1] == 'l'))
    option = {lower[1], 2, {}};
  for (const auto& [key, kind] : kKeys)
    if (lower.rfind(key, 0) == 0) option = {kind, key.size(), {}};
  if (option.kind == '\0') return {};
  std::size_t start = option.key, end = line.find_last_not_of(" \r") + 1;
  if (end > start + 1 && line[start] == '"' && line[end - 1] == '"') ++start, --end;
  if (start >= end) return {};
  option.path = line.substr(start, end - start);
  return option;
}

// The option file as the renderer is to read it: every path it names as
// PovrayNames hands it over, relative ones taken from the work folder. ""
// when it cannot be read or a name not made.
std::string renamedOptions(const std::string& path, const std::string& workFolder,
                           PovrayNames& names) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::string text;
  for (std::string line; std::getline(in, line);) {
    const PathOption option = pathOption(line);
    if (option.kind != '\0') {
      const std::string full =
          option.path.front() == '/' ? option.path : workFolder + "/" + option.path;
      const std::string named = option.kind == 'o' ? names.ofPicture(full) : names.of(full);
      if (named.empty()) return {};
      line = line.substr(0, option.key) + '"' + named + '"';
    }
    text += line + "\n";
  }
  return text;
}

// The arguments as the renderer gets them: switches as they are, each
// option file as a renamed copy in the private folder. False when a switch
// holds what no option text can (a quote, a line end) or a copy could not
// be made.
bool povrayArguments(const std::vector<std::string>& arguments, const std::string& workFolder,
                     const std::string& home, PovrayNames& names,
                     std::vector<std::string>& argv) {
  int copies = 0;
  for (const std::string& argument : arguments) {
    if (argument.empty() || argument[0] == '+' || argument[0] == '-') {
      if (argument.find_first_of("\"\r\n") != std::string::npos) return false;
      argv.push_back(povrayArgument(argument));
      continue;
    }
    const std::string options = renamedOptions(
        argument.front() == '/' ? argument : workFolder + "/" + argument, workFolder, names);
    const std::string copy = "options" + std::to_string(++copies) + ".ini";
    if (options.empty() || !qm_WriteWholeFile(home + "/" + copy, options)) return false;
    argv.push_back(copy);
  }
  return true;
}

}  // namespace

int qm_RunPovray(const std::vector<std::string>& arguments,
                 const std::vector<std::string>& readFolders, const std::string& workFolder) {
  if (workFolder.empty()) return 127;
  std::string home = workFolder + "/povrayXXXXXX";
  if (::mkdtemp(home.data()) == nullptr) return 127;
  std::error_code error;
  int status = 127;
  PovrayNames names(home);
  std::vector<std::string> permitted;
  bool named = true;
  for (const std::string& folder : readFolders) {
    permitted.push_back(names.of(folder));
    named = named && !permitted.back().empty();
  }
  const std::string writable = names.of(workFolder);
  std::vector<std::string> argv = {"povray"};
  const fs::path settings = fs::path(home) / ".povray" / "3.7";
  if (named && !writable.empty() && fs::create_directories(settings, error) &&
      qm_WriteWholeFile((settings / "povray.conf").string(),
                        povrayConfiguration(permitted, writable)) &&
      povrayArguments(arguments, workFolder, home, names, argv)) {
    // HOME is named from the current folder as well: the renderer reads its
    // configuration there whatever the folder's path holds.
    const QmLaunchPlace place{home, {"HOME=."}};
    const QmProcessResult result = qm_LaunchProgram(argv, nullptr, false, 1023, &place);
    status = result.started ? result.status : 127;
  }
  fs::remove_all(home, error);
  return status;
}
