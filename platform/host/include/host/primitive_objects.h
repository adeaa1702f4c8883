#pragma once
// The host's primitive objects: parametric geometry in a parameter block (reference 0) that
// converts to a triangle object, and a mesh object that reads an OBJ file. Class names and
// parameters by internal name are what scene files and scripts use. Meshes are built by the
// functions of mesh_primitives.h (pivot at the origin, Z up).
#include "host/class_id.h"

// Plane: "length" (along Y), "width" (along X), "lengthSegments", "widthSegments".
inline constexpr Class_ID kPlaneObjectClassID(0x5d2a0c11, 0x1e4b7a01);
enum PlaneParam { kPlaneLength, kPlaneWidth, kPlaneLengthSegments, kPlaneWidthSegments };

// Box: "length" (along Y), "width" (along X), "height" (up from z = 0).
inline constexpr Class_ID kBoxObjectClassID(0x5d2a0c11, 0x1e4b7a02);
enum BoxParam { kBoxLength, kBoxWidth, kBoxHeight };

// Sphere: "radius", "segments".
inline constexpr Class_ID kSphereObjectClassID(0x5d2a0c11, 0x1e4b7a03);
enum SphereParam { kSphereRadius, kSphereSegments };

// Cone: "radius1" (at z = 0), "radius2" (at the top), "height", "sides", "heightSegments".
inline constexpr Class_ID kConeObjectClassID(0x5d2a0c11, 0x1e4b7a04);
enum ConeParam { kConeRadius1, kConeRadius2, kConeHeight, kConeSides, kConeHeightSegments };

// OBJ mesh: "fileName", the path of a Wavefront OBJ file. The file is read when the mesh is
// first needed after the name changed; a file that cannot be read gives an empty mesh and one
// error entry in the host log.
inline constexpr Class_ID kObjMeshObjectClassID(0x5d2a0c11, 0x1e4b7a05);
enum ObjMeshParam { kObjMeshFileName };
