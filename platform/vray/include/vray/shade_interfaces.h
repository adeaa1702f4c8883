#pragma once
// The shading interfaces a hit's intersection data points at. The renderer asks them, through
// the ray context, about the point being shaded: Shadeable shades it, ShadeInstance answers
// where it is (world and object space), ShadeData what the surface carries there (texture
// coordinates, material id, render id).
#include "vray/vray_math.h"

namespace VUtils {

class VRayContext;

class Shadeable {
 public:
  virtual ~Shadeable() = default;
  // Shades the hit of rc, leaving the colour in rc.out.c.
  virtual void shade(VRayContext& rc) = 0;
};

class ShadeInstance {
 public:
  virtual ~ShadeInstance() = default;
  // World space.
  virtual Vector getBasePt(const VRayContext& rc) = 0;
  virtual DVector getBasePtDouble(const VRayContext& rc) = 0;
  virtual Vector getGNormal(const VRayContext& rc) = 0;
  virtual Vector getNormal(const VRayContext& rc) = 0;
  virtual Vector getShadingNormal(const VRayContext& rc) = 0;
  // Object space.
  virtual Vector getBasePtObj(const VRayContext& rc) = 0;
  virtual Vector worldToObjectVec(const VRayContext& rc, const Vector& v) = 0;
  virtual Vector worldToObjectPt(const VRayContext& rc, const Vector& p) = 0;
  virtual Vector objectToWorldVec(const VRayContext& rc, const Vector& v) = 0;
  virtual Vector objectToWorldPt(const VRayContext& rc, const Vector& p) = 0;
  virtual Vector getObjectSpaceVelocity(const VRayContext& rc) = 0;
};

// The world-space answers from the context's hit.
class DefaultVRayShadeInstance : public ShadeInstance {
 public:
  Vector getBasePt(const VRayContext& rc) override;
  DVector getBasePtDouble(const VRayContext& rc) override;
  Vector getGNormal(const VRayContext& rc) override;
  Vector getNormal(const VRayContext& rc) override;
  Vector getShadingNormal(const VRayContext& rc) override;
};

// The object-space answers are the object's own.
class ObjectShadeInstance : public DefaultVRayShadeInstance {};

class ShadeData {
 public:
  virtual ~ShadeData() = default;
  // Texture coordinates of map channel `channel` at the hit.
  virtual Vector getUVWcoords(const VRayContext& rc, int channel) = 0;
  // The map vertices of the hit face's corners 0, 1, 2 in a channel: 1 when found, else 0.
  virtual int getSurfaceUVWTriangle(const VRayContext& rc, int channel, Vector uvw[3]) = 0;
  virtual Vector getUVWnormal(const VRayContext& rc, int channel) = 0;
  virtual int getMtlID(const VRayContext& rc) = 0;
  // The render id of the instance that was hit.
  virtual int getRenderID(const VRayContext& rc) = 0;
};

// Defaults: coordinates interpolated from the face's map vertices with the hit's barycentric
// weights (zero when the face has none), no map vertices, the normal +Z, material id 0.
class DefaultShadeData : public ShadeData {
 public:
  Vector getUVWcoords(const VRayContext& rc, int channel) override;
  int getSurfaceUVWTriangle(const VRayContext&, int, Vector[3]) override { return 0; }
  Vector getUVWnormal(const VRayContext&, int) override { return Vector(0, 0, 1); }
  int getMtlID(const VRayContext&) override { return 0; }
  int getRenderID(const VRayContext&) override { return 0; }
};

class DefaultVRayShadeData : public DefaultShadeData {};

}  // namespace VUtils
