// The last-file marker "lastfile.chk" in the temporary directory: two bytes,
// the little-endian number of the latest automatic backup. Its presence tells
// the next start that the drawing work of a run was not closed in order.
#include "qm_error.h"
#include "qm_services.h"
#include "qm_startup.h"
#include "qm_system.h"
#include "qm_trace.h"
#include "qm_vdisk.h"
#include "qm_files.h"

#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Keeps one 16-bit number in a file whose mere existence is a signal of its own. setnewcheckfile
// writes it, getlastcheckfile reads it back, proofcheckfile looks only for the file, and
// killcheckfile removes it. Nothing is held in memory: each call builds the path anew and goes to
// the disk.
const char kMarkerSource[] = "vrn4init";
const char kMarkerName[] = "lastfile.chk";
// Page length when the settings have not given one yet.
constexpr std::int32_t kDefaultSmallPage = 32000;

std::string markerPath() {
  std::string path = qm_tmpDevice();
  path += '/';
  path += kMarkerName;
  return path;
}

bool markerExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0;
}

std::FILE* openMarker(const std::string& path) {
  const std::int32_t page = talvosys.VirtuellerSpeicher_Klein > 0
                                ? talvosys.VirtuellerSpeicher_Klein
                                : kDefaultSmallPage;
  return openrandom(path.c_str(), page);
}

}  // namespace

int getlastcheckfile() {
  const std::string path = markerPath();
  // A missing marker is a normal case and gives -1 without an error report; only a marker that
  // exists but cannot be opened is reported.
  if (!markerExists(path)) return -1;
  std::FILE* marker = openMarker(path);
  if (marker == nullptr) {
    qm_Error(QM_ERR_OPEN, path.c_str(), kMarkerSource, "getlastcheckfile", __LINE__);
    return -1;
  }
  // If nothing can be read, the preset bytes give 0xFFFF and so -1, the same answer as for a
  // missing marker.
  unsigned char bytes[2] = {0xFF, 0xFF};
  vdisk_fread(bytes, 1, 2, marker);
  vdisk_fclose(marker);
  // The bytes 0x2C 0x01 give 0x012C, which is 300. The signed 16-bit step turns 0xFFFF into -1.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void setnewcheckfile(int number) {
  const std::string path = markerPath();
  std::FILE* marker = openMarker(path);
  if (marker == nullptr) {
    qm_Error(QM_ERR_OPEN, path.c_str(), kMarkerSource, "setnewcheckfile", __LINE__);
    return;
  }
  // Only the low 16 bits are kept: 70000 is stored as 4464. Values from 32768 to 65535 read back
  // negative, 40000 as -25536.
  const auto value = static_cast<std::uint16_t>(number);
  const unsigned char bytes[2] = {static_cast<unsigned char>(value & 0xFF),
                                  static_cast<unsigned char>(value >> 8)};
  vdisk_fseek(marker, 0, 0);
  // The result is kept so that the marker is closed before an error is reported.
  const bool written = vdisk_fwrite(bytes, 1, 2, marker) == 2;
  vdisk_fclose(marker);
  if (!written) qm_Error(QM_ERR_WRITE, path.c_str(), kMarkerSource, "setnewcheckfile", __LINE__);
}

short proofcheckfile() {
  const std::string path = markerPath();
  std::string note = "proof=";
  note += path;
  ctrace(0, note.c_str());
  return markerExists(path) ? -1 : 0;
}

void killcheckfile() {
  const std::string path = markerPath();
  if (markerExists(path)) ::unlink(path.c_str());
}

bool qm_isUserAdministrator() { return talvosys.administratorFlag != 0; }
