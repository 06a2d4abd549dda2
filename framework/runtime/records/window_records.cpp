// Codecs of the window record (200 bytes in a drawing's settings file) and
// of the placement matrix (64 bytes after arc and element records), and the
// window and placement globals that are not allocated at start-up.
#include "qm_bytes.h"
#include "qm_window_records.h"

ClipEdgeTable globalclip2box = {};
PlacementMatrix matrix = {};
PlacementParameters parmatrix = {};

namespace img = window_record_image;

// Fields of WindowRecord at their offsets.
constexpr auto windowRecordFields = [](const auto& io, auto& r) {
  io(img::kLeft, r.left);
  io(img::kTop, r.top);
  io(img::kRight, r.right);
  io(img::kBottom, r.bottom);
  io(img::kWidth, r.width);
  io(img::kHeight, r.height);
  io(img::kCenterX, r.centerX);
  io(img::kCenterY, r.centerY);
  io(img::kViewCenterX, r.viewCenterX);
  io(img::kViewCenterY, r.viewCenterY);
  io(img::kFitCenterX, r.fitCenterX);
  io(img::kFitCenterY, r.fitCenterY);
  io(img::kFitExtentX, r.fitExtentX);
  io(img::kFitExtentY, r.fitExtentY);
  io(img::kScale, r.scale);
  io(img::kReferenceScale, r.referenceScale);
  io(img::kPanX, r.panX);
  io(img::kPanY, r.panY);
  io(img::kZoomAmount, r.zoomAmount);
  io(img::kOffsetX, r.offsetX);
  io(img::kOffsetY, r.offsetY);
  io(img::kViewNumber, r.viewNumber);
  io(img::kTilt, r.tilt);
  io(img::kTurn, r.turn);
  io(img::kDimensionsShown, r.dimensionsShown);
  io(img::kZoomDepth, r.zoomDepth);
  io(img::kPerspective, r.perspective);
  io(img::kPerspectiveFactor, r.perspectiveFactor);
  io(img::kEyeDistance, r.eyeDistance);
  io(img::kPerspectiveCenterX, r.perspectiveCenterX);
  io(img::kPerspectiveCenterY, r.perspectiveCenterY);
  io(img::kPerspectiveCenterZ, r.perspectiveCenterZ);
  io(img::kNearA, r.nearA);
  io(img::kNearB, r.nearB);
  io(img::kNearC, r.nearC);
  io(img::kNearD, r.nearD);
  // The mouse-file handle is never written or read: zero in the file,
  // its memory value kept.
  io(img::kPickRecordCount, r.pickRecordCount);
};

bool encodeRecord(const WindowRecord& record, std::span<std::uint8_t> image) {
  return qm_bytes::encodeFields<kWindowRecordSize>(record, image, windowRecordFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, WindowRecord& record) {
  return qm_bytes::decodeFields<kWindowRecordSize>(in, record, windowRecordFields);
}

// The placement matrix: sixteen floats, row by row.
constexpr auto placementMatrixFields = [](const auto& io, auto& r) { io(0, r.values); };

bool encodeRecord(const PlacementMatrix& record, std::span<std::uint8_t> image) {
  return qm_bytes::encodeFields<kPlacementMatrixSize>(record, image, placementMatrixFields);
}

bool decodeRecord(std::span<const std::uint8_t> in, PlacementMatrix& record) {
  return qm_bytes::decodeFields<kPlacementMatrixSize>(in, record, placementMatrixFields);
}
