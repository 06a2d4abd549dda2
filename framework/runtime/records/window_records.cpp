// Codecs of the window record (200 bytes in a drawing's settings file) and
// of the placement matrix (64 bytes after arc and element records), and the
// window and placement globals that are not allocated at start-up.
#include "qm_bytes.h"
#include "qm_window_records.h"

ClipEdgeTable globalclip2box = {};
PlacementMatrix matrix = {};
PlacementParameters parmatrix = {};

namespace window_image = window_record_image;

// Fields of WindowRecord at their offsets.
constexpr auto windowRecordFields = [](const auto& io, auto& r) {
  io(window_image::kLeft, r.left);
  io(window_image::kTop, r.top);
  io(window_image::kRight, r.right);
  io(window_image::kBottom, r.bottom);
  io(window_image::kWidth, r.width);
  io(window_image::kHeight, r.height);
  io(window_image::kCenterX, r.centerX);
  io(window_image::kCenterY, r.centerY);
  io(window_image::kViewCenterX, r.viewCenterX);
  io(window_image::kViewCenterY, r.viewCenterY);
  io(window_image::kFitCenterX, r.fitCenterX);
  io(window_image::kFitCenterY, r.fitCenterY);
  io(window_image::kFitExtentX, r.fitExtentX);
  io(window_image::kFitExtentY, r.fitExtentY);
  io(window_image::kScale, r.scale);
  io(window_image::kReferenceScale, r.referenceScale);
  io(window_image::kPanX, r.panX);
  io(window_image::kPanY, r.panY);
  io(window_image::kZoomAmount, r.zoomAmount);
  io(window_image::kOffsetX, r.offsetX);
  io(window_image::kOffsetY, r.offsetY);
  io(window_image::kViewNumber, r.viewNumber);
  io(window_image::kTilt, r.tilt);
  io(window_image::kTurn, r.turn);
  io(window_image::kDimensionsShown, r.dimensionsShown);
  io(window_image::kZoomDepth, r.zoomDepth);
  io(window_image::kPerspective, r.perspective);
  io(window_image::kPerspectiveFactor, r.perspectiveFactor);
  io(window_image::kEyeDistance, r.eyeDistance);
  io(window_image::kPerspectiveCenterX, r.perspectiveCenterX);
  io(window_image::kPerspectiveCenterY, r.perspectiveCenterY);
  io(window_image::kPerspectiveCenterZ, r.perspectiveCenterZ);
  io(window_image::kNearA, r.nearA);
  io(window_image::kNearB, r.nearB);
  io(window_image::kNearC, r.nearC);
  io(window_image::kNearD, r.nearD);
  // The mouse-file handle is never written or read: zero in the file,
  // its memory value kept.
  io(window_image::kPickRecordCount, r.pickRecordCount);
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
