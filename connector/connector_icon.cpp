// The connector object's icon in the viewports: two crossed upward arrows of height 2 centred
// on the pivot, drawn and hit-tested.
#include <algorithm>

#include "host/graphics_window.h"
#include "host/hit_region.h"
#include "host/inode.h"
#include "host/viewexp.h"
#include "connector_object.h"

namespace connector {

namespace {

constexpr int kIconPoints = 7;
constexpr int kPickTolerance = 4;
// 1/255: a colour byte of 255 becomes 1.0 and 128 becomes about 0.502.
constexpr float kByteToUnit = 0.003921569f;

// The two arrows: in the XZ plane and in the YZ plane.
constexpr Point3 kArrowXZ[kIconPoints] = {{-1, 0, -1}, {-0.5f, 0, 0}, {-1, 0, 0}, {0, 0, 1},
                                          {1, 0, 0},   {0.5f, 0, 0},  {1, 0, -1}};
constexpr Point3 kArrowYZ[kIconPoints] = {{0, -1, -1}, {0, -0.5f, 0}, {0, -1, 0}, {0, 0, 1},
                                          {0, 1, 0},   {0, 0.5f, 0},  {0, 1, -1}};

// Draws with the transform, colour and render limits the caller has set, so display and picking
// share the same lines. The constant points are copied into a writable array first.
void DrawIcon(GraphicsWindow* gw) {
  for (const Point3* arrow : {kArrowXZ, kArrowYZ}) {
    Point3 points[kIconPoints];
    std::copy(arrow, arrow + kIconPoints, points);
    gw->polyline(kIconPoints, points, nullptr, 0, nullptr);
  }
}

}  // namespace

int ConnectorObject::Display(TimeValue t, INode* inode, ViewExp* vpt, int) {
  if (inode == nullptr || vpt == nullptr) return 0;
  GraphicsWindow* gw = vpt->getGW();
  gw->setTransform(inode->GetObjectTM(t));
  if (inode->Selected()) {
    gw->setColor(LINE_COLOR, 1.0f, 1.0f, 1.0f);
  } else {
    // The wire colour keeps red in its lowest byte, then green, then blue: 0x0080FF gives red 1.0,
    // green 0.502 and blue 0.
    const DWORD wire = inode->GetWireColor();
    gw->setColor(LINE_COLOR, (wire & 0xFF) * kByteToUnit, ((wire >> 8) & 0xFF) * kByteToUnit,
                 ((wire >> 16) & 0xFF) * kByteToUnit);
  }
  DrawIcon(gw);
  return 0;
}

// Picks by redrawing the icon in pick mode against the hit region, then asking whether a line
// touched it.
int ConnectorObject::HitTest(TimeValue t, INode* inode, int type, int crossing, int, IPoint2* p, ViewExp* vpt) {
  if (inode == nullptr || vpt == nullptr || p == nullptr) return FALSE;
  GraphicsWindow* gw = vpt->getGW();
  gw->setTransform(inode->GetObjectTM(t));
  HitRegion region;
  MakeHitRegion(region, type, crossing, kPickTolerance, p);
  gw->setHitRegion(&region);
  const DWORD savedLimits = gw->getRndLimits();
  // The old limits are saved first and put back at the end; without that, later drawing in this
  // window would stay in pick mode.
  gw->setRndLimits((savedLimits & ~GW_ILLUM) | GW_PICK);
  // A hit code left by an earlier test would otherwise count as a hit on this icon.
  gw->clearHitCode();
  DrawIcon(gw);
  const BOOL hit = gw->checkHitCode();
  // The distance is read before the hit code is cleared.
  if (hit) vpt->LogHit(inode, nullptr, gw->getHitDistance(), 0);
  gw->clearHitCode();
  gw->setRndLimits(savedLimits);
  return hit ? TRUE : FALSE;
}

// Sets the region and clears the hit code but draws nothing, so there is nothing to hit.
int ConnectorObject::HitTest(TimeValue, INode*, int type, int crossing, int, IPoint2* p, ViewExp* vpt, ModContext*) {
  if (p == nullptr || vpt == nullptr) return 0;
  HitRegion region;
  MakeHitRegion(region, type, crossing, kPickTolerance, p);
  GraphicsWindow* gw = vpt->getGW();
  gw->setHitRegion(&region);
  gw->clearHitCode();
  return 0;
}

}  // namespace connector
