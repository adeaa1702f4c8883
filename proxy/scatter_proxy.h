#pragma once
// The records the object plug-in hands to the renderer connectors, with fixed layouts:
// every field's offset is part of the interface between the deliverables.
#include <cstddef>
#include <cstdint>

#include "host/box3.h"
#include "host/matrix3.h"

class INode;

// Animation settings of one scatter or paint object, read by the connectors to place each
// instance in time.
struct ScatterAnimSettings {
  int32_t samples = 1;           // animation samples; 1 when offsetFrom equals offsetTo
  int32_t fractionalFrames = 0;  // 0/1
  int32_t offsetFrom = 0;        // ticks
  int32_t offsetTo = 0;          // ticks
  float speed = 1.0f;
  int32_t type = 1;  // 0 loop, 1 ping-pong, 2 single (held at the end)
};

// One instance to render.
struct ScatterProxy {
  Matrix3 tm;                 // source object space to world space
  INode* node;                // the source node
  void* object;               // the source's evaluated object: an opaque key, never dereferenced
  int32_t seed;               // per-instance random value
  int32_t animSample;         // 0 .. samples - 1
  float instanceColor[3];     // r, g, b
  ScatterAnimSettings* anim;  // the settings of the object that made the record
};

// One slot of the table in which connectors share the geometry they built, keyed by
// (object, animSample).
struct ObjectMeshSample {
  void* object;
  INode* node;
  Box3 bbox;
  float scale;
  int32_t animSample;
  void* meshData;  // the connector's geometry; null marks a free slot
};

// The layouts, checked in every build that includes this header; the build also compiles it
// for 32 bits (proxy/record_layout_x86.cpp).
static_assert(sizeof(ScatterAnimSettings) == 24);
static_assert(offsetof(ScatterAnimSettings, offsetFrom) == 8 && offsetof(ScatterAnimSettings, type) == 20);
#if UINTPTR_MAX > 0xFFFFFFFFu
static_assert(sizeof(ScatterProxy) == 104);
static_assert(offsetof(ScatterProxy, node) == 56 && offsetof(ScatterProxy, object) == 64);
static_assert(offsetof(ScatterProxy, seed) == 72 && offsetof(ScatterProxy, animSample) == 76);
static_assert(offsetof(ScatterProxy, instanceColor) == 80 && offsetof(ScatterProxy, anim) == 96);
static_assert(sizeof(ObjectMeshSample) == 56);
static_assert(offsetof(ObjectMeshSample, node) == 8 && offsetof(ObjectMeshSample, bbox) == 16);
static_assert(offsetof(ObjectMeshSample, scale) == 40 && offsetof(ObjectMeshSample, animSample) == 44);
static_assert(offsetof(ObjectMeshSample, meshData) == 48);
#else
static_assert(sizeof(ScatterProxy) == 84);
static_assert(offsetof(ScatterProxy, node) == 52 && offsetof(ScatterProxy, object) == 56);
static_assert(offsetof(ScatterProxy, seed) == 60 && offsetof(ScatterProxy, animSample) == 64);
static_assert(offsetof(ScatterProxy, instanceColor) == 68 && offsetof(ScatterProxy, anim) == 80);
static_assert(sizeof(ObjectMeshSample) == 44);
static_assert(offsetof(ObjectMeshSample, node) == 4 && offsetof(ObjectMeshSample, bbox) == 8);
static_assert(offsetof(ObjectMeshSample, scale) == 32 && offsetof(ObjectMeshSample, animSample) == 36);
static_assert(offsetof(ObjectMeshSample, meshData) == 40);
#endif

inline constexpr int MAX_OBJECT_MESH_SAMPLES = 10000;

// The scatter proxy interface: plain functions that Verrandor.dlo exports by these names.
// A caller binds them by name from the loaded file.
using CalculateScatterProxyProc = void (*)(int t);
using GetScatterProxyCountProc = int (*)();
using GetScatterProxyProc = ScatterProxy* (*)();
using FreeScatterProxyProc = void (*)();
using GetObjectMeshSampleProc = ObjectMeshSample* (*)(void* object, int animSample);
using AddObjectMeshSampleProc = void (*)(ScatterProxy* record, void* meshData, Box3* bbox, float scale);
using DeleteObjectMeshSampleProc = void* (*)(int index);
