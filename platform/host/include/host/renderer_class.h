#pragma once
#include "host/mstr.h"
// Renderer classes the host registers itself. A stand-in renderer has a class name and id
// and nothing else until a renderer stand-in gives it behaviour.
#include <string>

#include "host/class_desc.h"
#include "host/renderer.h"

// A renderer of a host-registered class: it answers its class id and does nothing else.
class HostRenderer : public Renderer {
 public:
  explicit HostRenderer(Class_ID id) : id(id) {}
  Class_ID ClassID() override { return id; }

 private:
  Class_ID id;
};

class HostRendererClassDesc : public ClassDesc {
 public:
  HostRendererClassDesc(MSTR name, Class_ID id) : name(std::move(name)), id(id) {}
  void* Create(BOOL) override { return new HostRenderer(id); }
  const MCHAR* ClassName() override { return name.c_str(); }
  SClass_ID SuperClassID() override { return RENDERER_CLASS_ID; }
  Class_ID ClassID() override { return id; }

 private:
  MSTR name;
  Class_ID id;
};

// Class ids of the stand-in renderers the host program can register.
inline constexpr Class_ID kVRayRendererClassID(0x73bab286, 0x77f8fd0c);
inline constexpr Class_ID kVRayAltRendererClassID(0x78603904, 0x6463368b);
inline constexpr Class_ID kMentalRayRendererClassID(0x58f67d6c, 0x4fcf3bc3);
