/*
 * Identifies a plug-in class by a super class id for its kind and a two-part Class_ID, equal only
 * when both parts match.
 */
#pragma once
#include <cstdint>

using SClass_ID = uint32_t;

class Class_ID {
 public:
  // Default ids have all bits set, so they equal each other but differ from Class_ID(0, 0).
  constexpr Class_ID() : a(0xFFFFFFFF), b(0xFFFFFFFF) {}
  constexpr Class_ID(uint32_t partA, uint32_t partB) : a(partA), b(partB) {}
  constexpr uint32_t PartA() const { return a; }
  constexpr uint32_t PartB() const { return b; }
  constexpr bool operator==(const Class_ID&) const = default;

 private:
  uint32_t a, b;
};

// Super class ids of the host.
constexpr SClass_ID GEOMOBJECT_CLASS_ID = 0x10;
constexpr SClass_ID CAMERA_CLASS_ID = 0x20;
constexpr SClass_ID SHAPE_CLASS_ID = 0x40;
constexpr SClass_ID HELPER_CLASS_ID = 0x70;
constexpr SClass_ID TEXMAP_CLASS_ID = 0xC10;
constexpr SClass_ID UTILITY_CLASS_ID = 0x1020;
constexpr SClass_ID RENDERER_CLASS_ID = 0xF00;
