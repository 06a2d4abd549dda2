// Plain file services of libqum: plain streams, existence and length
// probes, copying, directory creation, the random-name file and the small
// path functions.
// They use the C library directly, not the page-buffered layer.
#include "qm_error.h"
#include "qm_fields.h"
#include "qm_files.h"
#include "qm_services.h"
#include "qm_strings.h"
#include "qm_trace.h"
#include "qm_translate.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Collects small file and path operations that signal their outcome in different ways: exist_short
// gives -1 for success, exist_dir gives 1, and the size probes give 0 for failure as well as for
// an empty file. The size probe, the copy and the definition reader get their streams from
// qm_OpenStream and hold them as PlainStream. Of the path functions, some return a fresh string,
// two return a static buffer, and two change the caller's text in place.
const char kFileSource[] = "vrn4blib";
constexpr std::size_t kCopyChunk = 65535;
// fgets stores at most 1279 characters and the NUL, so a longer line arrives in pieces that
// loaddeffile searches one by one.
constexpr int kDefinitionLine = 1280;


bool endsWithSlash(const char* path) {
  const std::size_t length = std::strlen(path);
  return length > 0 && path[length - 1] == '/';
}

// The translated text with its first "%s" replaced by `value`.
std::string translatedWith(const char* text, const char* value) {
  // The value goes in as plain text and is not searched again, so a "%s" inside a file name stays
  // as it is.
  std::string result = qm_ErrMsgTrans(text);
  const std::size_t at = result.find("%s");
  if (at != std::string::npos) result.replace(at, 2, value);
  return result;
}

// A zero withMessage silences only the report; fcopy still returns false. The line number passed
// on is the same for every copy failure, so only the code and the message tell them apart.
void reportCopyFailure(int withMessage, int code, const std::string& message) {
  if (withMessage != 0) qm_Error(code, message.c_str(), kFileSource, "fcopy", __LINE__);
}

// Static result buffer of the two path functions that return one.
char* keep(std::string& holder, std::string text) {
  // The returned pointer leads into the holder and is valid until the next call that fills the
  // same holder.
  holder = std::move(text);
  return holder.data();
}

}  // namespace

// --- Files --------------------------------------------------------------------

bool qm_SameFile(const char* first, const char* second) {
  // stat follows symbolic links, and device plus inode identify a file, so a link and its target
  // count as the same file. Both paths must exist.
  struct stat a {}, b {};
  return first != nullptr && second != nullptr && ::stat(first, &a) == 0 &&
         ::stat(second, &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

short exist_short(const char* path) {
  if (path == nullptr || *path == '\0' || endsWithSlash(path)) return 0;
  // Opening is the test, so a file that exists but may not be read counts as absent. O_NONBLOCK
  // keeps the open of a FIFO without a writer from waiting.
  const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return 0;
  ::close(fd);
  return -1;
}

// The test creates and removes a file, so it tells whether the directory can be written to; an
// existing read-only directory gives 0.
int exist_dir(const char* directory) {
  if (directory == nullptr || *directory == '\0') return 0;
  std::string probe = directory;
  probe += "/qmXXXXXX";
  // mkstemp replaces the six X in the string itself, which is how the unlink below knows the real
  // name.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) return 0;
  ::close(fd);
  ::unlink(probe.c_str());
  return 1;
}

PlainStream qm_OpenStream(const char* path, const char* mode) {
  if (path == nullptr || mode == nullptr) {
    // fopen is not reached here, so errno is set by hand for callers that report it.
    errno = EINVAL;
    return nullptr;
  }
  // The glibc flag 'e' makes the descriptor close-on-exec: "rb" becomes "rbe".
  const std::string closedOnExec = std::string(mode) + 'e';
  return PlainStream(std::fopen(path, closedOnExec.c_str()));
}

bool qm_WriteWholeFile(const std::string& path, const std::string& text) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << text;
  // Buffered text may reach the file only now, so the state is tested after the close; a full disk
  // would otherwise go unnoticed. A failed open also ends in false here.
  file.close();
  return static_cast<bool>(file);
}

long getfilesize(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  PlainStream file = qm_OpenStream(path, "rb");
  if (!file) return 0;
  struct stat info {};
  // A directory can be opened for reading too, but its seek position is no file length, so it is
  // sorted out before the seek.
  if (::fstat(fileno(file.get()), &info) != 0 || S_ISDIR(info.st_mode)) return 0;
  if (std::fseek(file.get(), 0, SEEK_END) != 0) return 0;
  const long length = std::ftell(file.get());
  return length < 0 ? 0 : length;
}

long qm_lof(const char* path) {
  if (path == nullptr || endsWithSlash(path)) return 0;
  return getfilesize(path);
}

bool fcopy(Widget /*unused*/, int withMessage, const char* source,
           const char* target) {
  if (source == nullptr || target == nullptr) return false;
  // The source is opened before the target is touched, so a missing source leaves an existing
  // target intact. A failure after the target was opened leaves it truncated or partly written.
  PlainStream in = qm_OpenStream(source, "rb");
  if (!in) {
    reportCopyFailure(withMessage, QM_ERR_PROGRAM,
                      translatedWith("Die Quelldatei %s lässt sich nicht öffnen.", source));
    return false;
  }
  // Opening the source itself with "wb" would empty it.
  if (qm_SameFile(source, target)) return true;
  PlainStream out = qm_OpenStream(target, "wb");
  if (!out) {
    reportCopyFailure(withMessage, QM_ERR_PROGRAM,
                      translatedWith("Die Zieldatei %s lässt sich nicht öffnen.", target));
    return false;
  }
  std::vector<char> buffer(kCopyChunk + 1);
  for (;;) {
    // A file of 100000 bytes passes in two rounds, 65535 and 34465 bytes; the third read returns 0
    // and ends the loop.
    const std::size_t got = std::fread(buffer.data(), 1, kCopyChunk, in.get());
    if (got == 0) break;
    if (std::fwrite(buffer.data(), 1, got, out.get()) != got) {
      reportCopyFailure(withMessage, QM_ERR_WRITE, target);
      return false;
    }
  }
  // fread returns 0 both at the end and on an error; only ferror tells them apart.
  const bool readFailed = std::ferror(in.get()) != 0;
  // release gives up ownership, so the stream is closed exactly once, and the result of fclose
  // shows whether the last buffered bytes were written.
  if (std::fclose(out.release()) != 0) {
    reportCopyFailure(withMessage, QM_ERR_WRITE, target);
    return false;
  }
  if (readFailed) reportCopyFailure(withMessage, QM_ERR_READ, source);
  return !readFailed;
}

// The file stays on disk, empty and closed, which keeps the name taken; null means that it could
// not be created.
char* CreateFileWithRandomName() {
  // mkstemp creates the file exclusively: a link planted in its place is
  // never followed.
  std::string path = qm_privateTmpDevice();
  path += "/qmXXXXXX";
  const int fd = ::mkstemp(path.data());
  if (fd < 0) return nullptr;
  ::close(fd);
  return qm_StrAlloc("CreateFileWithRandomName", path.c_str());
}

// Each line with "+i" overwrites the buffer, so the last one wins; without such a line the buffer
// stays untouched. "+iabc.lum" stores "abc" and gives 1, "+iabc" stores "abc" but gives 0 unless
// another line had ".lum". The buffer must hold up to 1278 bytes: 1279 characters less the mark,
// plus the NUL.
int loaddeffile(const char* path, char* buffer) {
  PlainStream file = qm_OpenStream(path, "r");
  if (!file) {
    std::printf("%s nicht gefunden\n", qm_field::orEmpty(path));
    return 0;
  }
  int found = 0;
  char line[kDefinitionLine];
  while (std::fgets(line, sizeof line, file.get()) != nullptr) {
    const char* mark = std::strstr(line, "+i");
    if (mark == nullptr) continue;
    std::string name = mark + 2;
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
    const std::size_t lum = name.find(".lum");
    if (lum != std::string::npos) {
      name.resize(lum);
      found = 1;
    }
    std::memcpy(buffer, name.c_str(), name.size() + 1);
  }
  return found;
}

int SHParseXPM(char** text, int* width, int* height) {
  if (text == nullptr || text[0] == nullptr) return 0;
  // The result is the number of values read: "16 24 2 1" sets 16 and 24 and gives 2. An empty text
  // makes sscanf return EOF, which becomes 0.
  const int read = std::sscanf(text[0], "%d %d", width, height);
  return read < 0 ? 0 : read;
}

char* qm_getMySqlDefinitionPath() {
  return qm_StrAlloc("qm_getMySqlDefinitionPath", "msql");
}

// --- Directories --------------------------------------------------------------

int qm_mkdir(const char* path) {
  if (path == nullptr || *path == '\0') return 0;
  const std::string full = path;
  std::string sofar;
  // A relative path is built from the current directory: "a/b" creates "./a" and then "./a/b",
  // while "/a/b" creates "/a" and then "/a/b".
  if (full[0] != '/') sofar.assign(1, '.');
  int result = 1;
  std::size_t position = 0;
  while (position < full.size()) {
    std::size_t next = full.find('/', position);
    if (next == std::string::npos) next = full.size();
    const std::string part = full.substr(position, next - position);
    position = next + 1;
    // Leading, doubled and trailing slashes yield empty parts, which name no level.
    if (part.empty()) continue;
    sofar += '/';
    sofar += part;
    // A level that already exists is no failure, so the call can be repeated. After a real failure
    // the loop goes on, and each deeper level that fails is traced too.
    if (::mkdir(sofar.c_str(), 0770) != 0 && errno != EEXIST) {
      // errno is saved first because the string operations below may change it.
      const int error = errno;
      std::string text = "qm_mkdir\nDirectory: ";
      text += sofar;
      text += '\n';
      text += std::strerror(error);
      ctrace(2, text.c_str());
      result = 0;
    }
  }
  return result;
}

// --- Paths --------------------------------------------------------------------

std::string qm_ResolveInLibrary(const std::string& path, const std::string& library) {
  if (path.empty() || library.empty()) return {};
  char real[PATH_MAX];
  char root[PATH_MAX];
  // realpath resolves links and ".." in both names, so a link inside the library that leads out of
  // it is judged by its target. Both must exist.
  if (::realpath(path.c_str(), real) == nullptr || ::realpath(library.c_str(), root) == nullptr)
    return {};
  const std::string found = real;
  const std::string top = root;
  if (found == top) return found;
  // The root "/" itself ends in the separator.
  const std::string prefix = top.back() == '/' ? top : top + '/';
  // The separator at the end of the prefix matters: with library "/data/lib", the path
  // "/data/lib2/x" is refused and "/data/lib/x" is accepted.
  return found.compare(0, prefix.size(), prefix) == 0 ? found : std::string();
}

// A slash in first place does not count as a separator: "/tmp/a.txt" gives "a.txt", but "/a.txt"
// comes back whole. functionextractfilename_str gives "a.txt" for both.
char* extractName(const char* path) {
  const std::string text = qm_field::orEmpty(path);
  const std::size_t slash = text.rfind('/');
  const std::string name =
      (slash == std::string::npos || slash == 0) ? text : text.substr(slash + 1);
  return qm_StrAlloc("extractName", name.c_str());
}

char* functionextractfilename_str(const char* path) {
  const std::string text = qm_field::orEmpty(path);
  const std::size_t slash = text.rfind('/');
  const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
  return qm_StrAlloc("functionextractfilename_str", name.c_str());
}

// Cuts the caller's text at its last dot: "a.tar.gz" becomes "a.tar". Without a dot the text stays
// unchanged and the result is 0.
int TruncFileExtension(char* path) {
  if (path == nullptr) return 0;
  char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return 0;
  *dot = '\0';
  return 1;
}

char* qm_ExtractFileExtension(const char* path) {
  static std::string extension;
  const std::string text = qm_field::orEmpty(path);
  const std::size_t dot = text.rfind('.');
  return keep(extension, dot == std::string::npos ? std::string() : text.substr(dot + 1));
}

char* qm_TruncFileExtension(const char* path) {
  static std::string truncated;
  const std::string text = qm_field::orEmpty(path);
  // Without a dot rfind gives npos, and substr then returns the whole text.
  return keep(truncated, text.substr(0, text.rfind('.')));
}

char* functionfilterfilename_str(char* path) {
  if (path == nullptr) return qm_StrAlloc("functionfilterfilename_str", "");
  // The steps run in this order: up to the first colon, up to the last slash, then from the first
  // dot. "C:/dir/b.c.d" becomes "/dir/b.c.d", "b.c.d" and finally "b". The caller's path is
  // overwritten with the result as well.
  std::string name = path;
  const std::size_t colon = name.find(':');
  if (colon != std::string::npos) name.erase(0, colon + 1);
  for (std::size_t slash = name.find('/'); slash != std::string::npos;
       slash = name.find('/')) {
    name.erase(0, slash + 1);
  }
  const std::size_t dot = name.find('.');
  if (dot != std::string::npos) name.resize(dot);
  // The name is a part of the path, so it fits in place.
  std::memcpy(path, name.c_str(), name.size() + 1);
  return qm_StrAlloc("functionfilterfilename_str", name.c_str());
}
