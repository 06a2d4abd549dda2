// The open functions through which the kernel and the framework open the
// streams of the page-buffered layer: each checks the file's directory
// first, opens in its fixed mode and reports a failure as its rule says.
#include "qm_error.h"
#include "qm_files.h"
#include "qm_vdisk.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace {

const char kOpenSource[] = "vrn4shto";

enum class OnFailure { Silent, ReportPath, ReportEmpty };

struct OpenRule {
  const char* function;
  bool writable;      // the directory check
  const char* mode;
  const char* retry;  // mode tried when the first fails, or null
  OnFailure failure;
};

const OpenRule kRandom{"openrandom", true, "r+b", "w+b", OnFailure::Silent};
const OpenRule kBinary{"openbinary", true, "r+b", "w+b", OnFailure::Silent};
const OpenRule kBinaryOutput{"openbinaryoutput", true, "wb", nullptr, OnFailure::Silent};
const OpenRule kOutput{"openoutput", true, "w", nullptr, OnFailure::ReportPath};
const OpenRule kInput{"openinput", false, "r", nullptr, OnFailure::ReportPath};
const OpenRule kBinaryInput{"openbinaryinput", false, "rb", nullptr, OnFailure::Silent};
const OpenRule kAppend{"openappend", true, "a", nullptr, OnFailure::ReportEmpty};

bool exists(const char* path) {
  struct stat info {};
  return ::stat(path, &info) == 0 || errno != ENOENT;
}

std::FILE* openByRule(const OpenRule& rule, const char* path, std::int32_t pageLength) {
  if (path == nullptr || std::strchr(path, '/') == nullptr) return nullptr;
  if (!isFileReachable(path, rule.writable)) return nullptr;
  std::FILE* stream = vdisk_fopen(path, rule.mode, pageLength);
  // The retry only creates: an existing file that "r+b" refused (write-only,
  // say) is never emptied by "w+b".
  if (stream == nullptr && rule.retry != nullptr && !exists(path)) {
    stream = vdisk_fopen(path, rule.retry, pageLength);
  }
  if (stream != nullptr) return stream;
  switch (rule.failure) {
    case OnFailure::Silent:
      break;
    case OnFailure::ReportPath:
      qm_Error(QM_ERR_OPEN, path, kOpenSource, rule.function, __LINE__);
      break;
    case OnFailure::ReportEmpty:
      qm_Error(QM_ERR_OPEN, "", kOpenSource, rule.function, __LINE__);
      break;
  }
  return nullptr;
}

}  // namespace

std::FILE* openrandom(const char* path, std::int32_t pageLength) {
  return openByRule(kRandom, path, pageLength);
}

std::FILE* openbinary(const char* path, std::int32_t pageLength) {
  return openByRule(kBinary, path, pageLength);
}

std::FILE* openbinaryoutput(const char* path, std::int32_t pageLength) {
  return openByRule(kBinaryOutput, path, pageLength);
}

std::FILE* openoutput(const char* path, std::int32_t pageLength) {
  return openByRule(kOutput, path, pageLength);
}

std::FILE* openinput(const char* path, std::int32_t pageLength) {
  return openByRule(kInput, path, pageLength);
}

std::FILE* openbinaryinput(const char* path, std::int32_t pageLength) {
  return openByRule(kBinaryInput, path, pageLength);
}

std::FILE* openappend(const char* path, std::int32_t pageLength) {
  return openByRule(kAppend, path, pageLength);
}
