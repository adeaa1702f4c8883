/*
 * Holds a set of editable curves with their shared axis ranges, view settings and title, and
 * copies, saves and loads them as tagged chunks. Save and Load mirror each other: Save writes one
 * chunk per group of settings and one nested chunk per curve, and Load dispatches on the chunk ID.
 * Field order inside a chunk must therefore match on both sides. The ranges also shape the curves,
 * since new ones are laid across them and rescaling maps existing keys from the old x range to the
 * new.
 */
#include <string>

#include "chunk_io.h"
#include "host/icurvctl.h"
#include "host_classes.h"

using chunk_io::Get;
using chunk_io::Put;

namespace {

// These IDs are stored in saved data, so changing a value makes Load skip what was saved under the
// old one.
enum : USHORT {
  kRangesChunk = 0x3300,  // x min, x max, y min, y max
  kZoomChunk = 0x3301,
  kScrollChunk = 0x3302,
  kTitleChunk = 0x3303,
  kDisplayModeChunk = 0x3304,  // one byte per bit
  kCurveChunk = 0x3310,
  kLookupSizeChunk = 0x3311,
  kPointsChunk = 0x3312,
};

// The size as written by PutPoint, 6 * 4 + 4 = 28 bytes, which does not depend on how CurvePoint
// is laid out in memory.
constexpr ULONG kPointBytes = 6 * sizeof(float) + sizeof(int32_t);

void PutPoint(ISave* isave, const CurvePoint& point) {
  for (float value : {point.p.x, point.p.y, point.in.x, point.in.y, point.out.x, point.out.y}) Put(isave, value);
  Put<int32_t>(isave, point.flags);
}

// Reads the fields in exactly the order PutPoint writes them; a change to one needs the same
// change in the other.
CurvePoint GetPoint(ILoad* iload) {
  CurvePoint point;
  for (float* value : {&point.p.x, &point.p.y, &point.in.x, &point.in.y, &point.out.x, &point.out.y})
    *value = Get<float>(iload);
  point.flags = Get<int32_t>(iload);
  return point;
}

void LoadCurve(ILoad* iload, ICurve& curve) {
  // Each chunk opened here is closed at the bottom of the loop, including those with an unknown ID
  // or a bad length, so the next OpenChunk starts at a sibling.
  while (iload->OpenChunk() == IO_OK) {
    if (iload->CurChunkID() == kLookupSizeChunk && chunk_io::ExpectLength(iload, 4, "curve control: lookup size")) {
      curve.SetLookupTableSize(Get<int32_t>(iload));
    } else if (iload->CurChunkID() == kPointsChunk) {
      // The point count is not stored but follows from the length: 84 bytes give 3 points, while
      // 85 leave a remainder and set an error.
      if (iload->CurChunkLength() % kPointBytes != 0) {
        iload->SetError("curve control: points chunk of " + std::to_string(iload->CurChunkLength()) + " bytes");
      } else {
        const int count = static_cast<int>(iload->CurChunkLength() / kPointBytes);
        // The points must exist before SetPoint can fill them by index.
        curve.SetNumPts(count);
        for (int i = 0; i < count; ++i) curve.SetPoint(0, i, GetPoint(iload));
      }
    }
    iload->CloseChunk();
  }
}

}  // namespace

void ICurveCtl::SetXRange(float min, float max, BOOL rescaleKeys) {
  const float oldSpan = xRange.y - xRange.x;
  // An old range of zero width has no scale to derive, so the keys then stay where they are.
  if (rescaleKeys && oldSpan != 0.0f) {
    const float scale = (max - min) / oldSpan;
    for (auto& curve : curves)
      for (int i = 0; i < curve->GetNumPts(); ++i) {
        CurvePoint point = curve->GetPoint(0, i);
        // Going from 0..1 to 0..100 gives a scale of 100, and a key at 0.25 lands on 25. The in
        // and out vectors are only scaled, not shifted, because they are treated as offsets from
        // the key.
        point.p.x = min + (point.p.x - xRange.x) * scale;
        point.in.x *= scale;
        point.out.x *= scale;
        curve->SetPoint(0, i, point);
      }
  }
  // Assigned last because the loop above still needs the old minimum.
  xRange = Point2(min, max);
}

void ICurveCtl::SetYRange(float min, float max) { yRange = Point2(min, max); }

void ICurveCtl::SetZoomValues(float xZoom, float yZoom) {
  zoomX = xZoom;
  zoomY = yZoom;
}

void ICurveCtl::GetZoomValues(float* xZoom, float* yZoom) const {
  // Either pointer may be null when the caller wants just one of the values.
  if (xZoom) *xZoom = zoomX;
  if (yZoom) *yZoom = zoomY;
}

void ICurveCtl::SetScrollValues(int xScroll, int yScroll) {
  scrollX = xScroll;
  scrollY = yScroll;
}

void ICurveCtl::GetScrollValues(int* xScroll, int* yScroll) const {
  if (xScroll) *xScroll = scrollX;
  if (yScroll) *yScroll = scrollY;
}

// Keeps the curves that fit and drops the surplus from the end, which invalidates pointers
// GetControlCurve gave out for those. A negative count empties the list.
void ICurveCtl::SetNumCurves(int count, BOOL) {
  if (count < 0) count = 0;
  while (GetNumCurves() > count) curves.pop_back();
  while (GetNumCurves() < count) {
    auto curve = std::make_unique<ICurve>();
    constexpr int kEnd = CURVE_POINT_CORNER | CURVE_POINT_END;
    // A new curve is a straight diagonal between two corner points, from the minimum of both
    // ranges to their maximum, so the ranges should be set first.
    curve->Insert(0, CurvePoint{Point2(xRange.x, yRange.x), {}, {}, kEnd});
    curve->Insert(1, CurvePoint{Point2(xRange.y, yRange.y), {}, {}, kEnd});
    curves.push_back(std::move(curve));
  }
}

// The control keeps ownership of the curve; an index out of range gives null.
ICurve* ICurveCtl::GetControlCurve(int i) {
  return i >= 0 && i < GetNumCurves() ? curves[static_cast<size_t>(i)].get() : nullptr;
}

ReferenceTarget* ICurveCtl::Clone(RemapDir& remap) {
  auto* clone = new ICurveCtl;
  clone->xRange = xRange;
  clone->yRange = yRange;
  clone->zoomX = zoomX;
  clone->zoomY = zoomY;
  clone->scrollX = scrollX;
  clone->scrollY = scrollY;
  // Each curve is copied into an object of its own, so editing the clone's curves does not replace
  // points in this control.
  for (const auto& curve : curves) clone->curves.push_back(std::make_unique<ICurve>(*curve));
  clone->displayMode = displayMode;
  clone->title = title;
  BaseClone(this, clone, remap);
  return clone;
}

IOResult ICurveCtl::Save(ISave* isave) {
  isave->BeginChunk(kRangesChunk);
  for (float value : {xRange.x, xRange.y, yRange.x, yRange.y}) Put(isave, value);
  isave->EndChunk();
  isave->BeginChunk(kZoomChunk);
  Put(isave, zoomX);
  Put(isave, zoomY);
  isave->EndChunk();
  isave->BeginChunk(kScrollChunk);
  Put<int32_t>(isave, scrollX);
  Put<int32_t>(isave, scrollY);
  isave->EndChunk();
  chunk_io::PutStringChunk(isave, kTitleChunk, title);
  isave->BeginChunk(kDisplayModeChunk);
  // The chunk has no separate count: its length in bytes is the number of bits, which Load uses to
  // size the array.
  for (int i = 0; i < displayMode.GetSize(); ++i) Put<uint8_t>(isave, displayMode[i] ? 1 : 0);
  isave->EndChunk();
  // Curves are written in index order and Load appends them as it meets them, so the indices
  // survive a round trip.
  for (const auto& curve : curves) {
    isave->BeginChunk(kCurveChunk);
    chunk_io::PutChunk<int32_t>(isave, kLookupSizeChunk, curve->GetLookupTableSize());
    isave->BeginChunk(kPointsChunk);
    for (int i = 0; i < curve->GetNumPts(); ++i) PutPoint(isave, curve->GetPoint(0, i));
    // Closes the points chunk; the next call closes the curve chunk around it.
    isave->EndChunk();
    isave->EndChunk();
  }
  return IO_OK;
}

IOResult ICurveCtl::Load(ILoad* iload) {
  // Loading replaces the curves rather than adding to those already there.
  curves.clear();
  while (iload->OpenChunk() == IO_OK) {
    switch (iload->CurChunkID()) {
      case kRangesChunk:
        if (chunk_io::ExpectLength(iload, 16, "curve control: ranges")) {
          xRange.x = Get<float>(iload);
          xRange.y = Get<float>(iload);
          yRange.x = Get<float>(iload);
          yRange.y = Get<float>(iload);
        }
        break;
      case kZoomChunk:
        if (chunk_io::ExpectLength(iload, 8, "curve control: zoom")) {
          zoomX = Get<float>(iload);
          zoomY = Get<float>(iload);
        }
        break;
      case kScrollChunk:
        if (chunk_io::ExpectLength(iload, 8, "curve control: scroll")) {
          scrollX = Get<int32_t>(iload);
          scrollY = Get<int32_t>(iload);
        }
        break;
      case kTitleChunk:
        title = chunk_io::GetString(iload);
        break;
      case kDisplayModeChunk: {
        const int bits = static_cast<int>(iload->CurChunkLength());
        displayMode.SetSize(bits);
        for (int i = 0; i < bits; ++i) displayMode.Set(i, Get<uint8_t>(iload));
        break;
      }
      case kCurveChunk:
        curves.push_back(std::make_unique<ICurve>());
        LoadCurve(iload, *curves.back());
        break;
      // Unknown chunks are passed over, as CloseChunk below still runs for them.
      default:
        break;
    }
    iload->CloseChunk();
  }
  // Errors are checked once, after the loop; a failed load leaves no half-read curves behind.
  if (iload->Failed()) {
    curves.clear();
    return IO_ERROR;
  }
  return IO_OK;
}

ClassDesc* CurveControlClassDesc() {
  static HostClassDesc<ICurveCtl> desc(_M("CurveControl"), REF_TARGET_CLASS_ID, CURVE_CONTROL_CLASS_ID);
  return &desc;
}
