#pragma once
// The host's primitive meshes and its OBJ importer, for scenes and tests.
//
// Every primitive has its pivot at the origin with Z up, outward-facing faces (corners counter-
// clockwise seen from outside), material id 0, and replaces whatever the mesh held. A negative
// size counts as its magnitude; segment counts outside their range are clamped to it.
#include <string>

#include "host/mesh.h"

// A plane in XY facing +Z, centred on the origin: width along X, length along Y, split into
// widthSegs x lengthSegs quads of two triangles (1..1000 each). Map channel 1 holds UVs from
// (0, 0) at the (-X, -Y) corner to (1, 1) at the (+X, +Y) corner, one map vertex per vertex.
void BuildPlaneMesh(Mesh& mesh, float length, float width, int lengthSegs, int widthSegs);

// A box standing on the XY plane: width along X and length along Y centred on the origin,
// height up from z = 0. Eight vertices, twelve faces; no map channels.
void BuildBoxMesh(Mesh& mesh, float length, float width, float height);

// A sphere centred on the origin, `segments` (4..200) around and segments / 2 rings from
// pole to pole; no map channels.
void BuildSphereMesh(Mesh& mesh, float radius, int segments);

// A cone standing on the XY plane: radius1 at z = 0, radius2 at z = height, `sides` (3..200)
// around and heightSegs (1..200) up the side, closed by a bottom cap and, when radius2 > 0, a
// top cap. Map channel 1: u around the side (0..1, the seam repeated), v up the side (0..1);
// each cap is mapped flat, (x / (2r) + 0.5, y / (2r) + 0.5).
void BuildConeMesh(Mesh& mesh, float radius1, float radius2, float height, int sides,
                   int heightSegs);

// Reads a Wavefront OBJ file into the mesh: positions as vertices, polygons triangulated as
// fans, texture coordinates (u, v, 0) into map channel 1, each face's material id the index of
// its OBJ material (0 without one) and its smoothing group that of its polygon ("s N", 0 for
// "s off" or none). Returns TRUE on success. A missing, unreadable or
// malformed file (an index to nothing, a coordinate that is not a number, no face) leaves the
// mesh empty, writes an error entry to the host log and returns FALSE with the reason in
// `error` when it is given.
BOOL ImportObjFile(const std::string& path, Mesh& mesh, std::string* error = nullptr);
