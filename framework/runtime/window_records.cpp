// Codecs of the window record (200 bytes in a drawing's settings file) and
// of the placement matrix (64 bytes after arc and element records), and the
// window and placement globals that are not allocated at start-up.
#include "qm_bytes.h"
#include "qm_window_records.h"

// Converts window records and placement matrices between their structs and fixed-size byte images,
// and defines three globals that the conversions do not touch. The overloads of encodeRecord and
// decodeRecord are chosen by the record's type, so the same two names serve both formats. A size
// check comes first and a failure returns false before a value is moved. Window fields travel one
// by one through offsets shared by both directions, the matrix as one block, so a change of format
// has to reach both directions together.
ClipEdgeTable globalclip2box = {};
PlacementMatrix matrix = {};
PlacementParameters parmatrix = {};

namespace img = window_record_image;
using qm_bytes::get;
using qm_bytes::put;

// Each field goes to its own offset, so the order of the puts does not matter. Going by the types
// decodeRecord reads, they cover 140 bytes: twelve 16-bit integers, twenty floats, four doubles
// and one 32-bit integer (24 + 80 + 32 + 4). The other 60 of the 200 get no value here.
bool encodeRecord(const WindowRecord& record, std::span<std::uint8_t> image) {
  // Has to come before the first put: the bytes that no put covers depend on it for their zeros.
  if (!qm_bytes::begin(image, kWindowRecordSize)) return false;
  put(image, img::kLeft, record.left);
  put(image, img::kTop, record.top);
  put(image, img::kRight, record.right);
  put(image, img::kBottom, record.bottom);
  put(image, img::kWidth, record.width);
  put(image, img::kHeight, record.height);
  put(image, img::kCenterX, record.centerX);
  put(image, img::kCenterY, record.centerY);
  put(image, img::kViewCenterX, record.viewCenterX);
  put(image, img::kViewCenterY, record.viewCenterY);
  put(image, img::kFitCenterX, record.fitCenterX);
  put(image, img::kFitCenterY, record.fitCenterY);
  put(image, img::kFitExtentX, record.fitExtentX);
  put(image, img::kFitExtentY, record.fitExtentY);
  put(image, img::kScale, record.scale);
  put(image, img::kReferenceScale, record.referenceScale);
  put(image, img::kPanX, record.panX);
  put(image, img::kPanY, record.panY);
  put(image, img::kZoomAmount, record.zoomAmount);
  put(image, img::kOffsetX, record.offsetX);
  put(image, img::kOffsetY, record.offsetY);
  put(image, img::kViewNumber, record.viewNumber);
  put(image, img::kTilt, record.tilt);
  put(image, img::kTurn, record.turn);
  put(image, img::kDimensionsShown, record.dimensionsShown);
  put(image, img::kZoomDepth, record.zoomDepth);
  put(image, img::kPerspective, record.perspective);
  put(image, img::kPerspectiveFactor, record.perspectiveFactor);
  put(image, img::kEyeDistance, record.eyeDistance);
  put(image, img::kPerspectiveCenterX, record.perspectiveCenterX);
  put(image, img::kPerspectiveCenterY, record.perspectiveCenterY);
  put(image, img::kPerspectiveCenterZ, record.perspectiveCenterZ);
  put(image, img::kNearA, record.nearA);
  put(image, img::kNearB, record.nearB);
  put(image, img::kNearC, record.nearC);
  put(image, img::kNearD, record.nearD);
  // The mouse-file handle stays zero.
  put(image, img::kPickRecordCount, record.pickRecordCount);
  return true;
}

// Members not assigned here survive a load. The type given to each get must match what
// encodeRecord puts at the same offset; a float read as a 16-bit integer would take two of its
// four bytes.
bool decodeRecord(std::span<const std::uint8_t> in, WindowRecord& record) {
  // Tested before the first assignment, so an input of 199 bytes leaves the record as it was. A
  // longer input is accepted and its tail ignored.
  if (in.size() < kWindowRecordSize) return false;
  record.left = get<std::int16_t>(in, img::kLeft);
  record.top = get<std::int16_t>(in, img::kTop);
  record.right = get<std::int16_t>(in, img::kRight);
  record.bottom = get<std::int16_t>(in, img::kBottom);
  record.width = get<std::int16_t>(in, img::kWidth);
  record.height = get<std::int16_t>(in, img::kHeight);
  record.centerX = get<std::int16_t>(in, img::kCenterX);
  record.centerY = get<std::int16_t>(in, img::kCenterY);
  record.viewCenterX = get<float>(in, img::kViewCenterX);
  record.viewCenterY = get<float>(in, img::kViewCenterY);
  record.fitCenterX = get<float>(in, img::kFitCenterX);
  record.fitCenterY = get<float>(in, img::kFitCenterY);
  record.fitExtentX = get<float>(in, img::kFitExtentX);
  record.fitExtentY = get<float>(in, img::kFitExtentY);
  record.scale = get<float>(in, img::kScale);
  record.referenceScale = get<float>(in, img::kReferenceScale);
  record.panX = get<float>(in, img::kPanX);
  record.panY = get<float>(in, img::kPanY);
  record.zoomAmount = get<float>(in, img::kZoomAmount);
  record.offsetX = get<float>(in, img::kOffsetX);
  record.offsetY = get<float>(in, img::kOffsetY);
  record.viewNumber = get<std::int16_t>(in, img::kViewNumber);
  record.tilt = get<float>(in, img::kTilt);
  record.turn = get<float>(in, img::kTurn);
  record.dimensionsShown = get<std::int16_t>(in, img::kDimensionsShown);
  record.zoomDepth = get<std::int16_t>(in, img::kZoomDepth);
  record.perspective = get<std::int16_t>(in, img::kPerspective);
  record.perspectiveFactor = get<float>(in, img::kPerspectiveFactor);
  record.eyeDistance = get<float>(in, img::kEyeDistance);
  record.perspectiveCenterX = get<float>(in, img::kPerspectiveCenterX);
  record.perspectiveCenterY = get<float>(in, img::kPerspectiveCenterY);
  record.perspectiveCenterZ = get<float>(in, img::kPerspectiveCenterZ);
  // The four near values are doubles, 8 bytes each, where the other fractional fields are 4-byte
  // floats.
  record.nearA = get<double>(in, img::kNearA);
  record.nearB = get<double>(in, img::kNearB);
  record.nearC = get<double>(in, img::kNearC);
  record.nearD = get<double>(in, img::kNearD);
  // The mouse-file handle keeps its memory value.
  record.pickRecordCount = get<std::int32_t>(in, img::kPickRecordCount);
  return true;
}

bool encodeRecord(const PlacementMatrix& record, std::span<std::uint8_t> image) {
  if (!qm_bytes::begin(image, kPlacementMatrixSize)) return false;
  qm_bytes::store(image, 0, record.values);
  return true;
}

// The offset is fixed at 0, so a matrix that follows an arc or element record needs a span that
// begins at the matrix itself. With 63 bytes the record stays untouched.
bool decodeRecord(std::span<const std::uint8_t> in, PlacementMatrix& record) {
  if (in.size() < kPlacementMatrixSize) return false;
  qm_bytes::load(in, 0, record.values);
  return true;
}
