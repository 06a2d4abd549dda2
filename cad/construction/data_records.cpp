// In-place record I/O of the construction commands on the data file.
#include "data_records.h"

#include "qm_error.h"
#include "qm_vdisk.h"

namespace data_records {

namespace {
// Each helper hands its failure to servus_err under this source name, with the caller's function
// as the place.
constexpr char kSource[] = "tlv4poly-funcs";
}

// A null file is treated like a failed seek.
void seekTo(std::FILE* file, long position, const char* function) {
  if (file == nullptr || vdisk_fseek(file, position, SEEK_SET) != 0)
    servus_err(QM_ERR_SEEK, "", kSource, function, __LINE__);
}

// The span is read as one item, so a partly filled buffer counts as a failure.
void readInto(std::FILE* file, std::span<std::uint8_t> bytes, const char* function) {
  if (vdisk_fread(bytes.data(), static_cast<long>(bytes.size()), 1, file) != 1)
    servus_err(QM_ERR_READ, "", kSource, function, __LINE__);
}

void writeFrom(std::FILE* file, std::span<const std::uint8_t> bytes, const char* function) {
  if (vdisk_fwrite(bytes.data(), static_cast<long>(bytes.size()), 1, file) != 1)
    servus_err(QM_ERR_WRITE, "", kSource, function, __LINE__);
}

}  // namespace data_records
