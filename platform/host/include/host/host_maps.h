#pragma once
// The texture maps the host provides itself. The host program registers their classes in the
// class directory, so scenes create them by class and set their parameters by internal name;
// the parameters live in one parameter block per map (block 0, "parameters") and save with
// the scene.
//
// Parameters (internal names):
// - every map except Constant reads texture coordinates:
//     "coordinates"  int    0: (u, v) of a map channel (UVW), 1: world (x, y) of the point (P)
//     "mapChannel"   int    map channel 0..99 for coordinates 0 (default 1)
//     "uTiling", "vTiling"  float  repeats per unit of u and v (default 1)
// - Constant: "color" (default white).
// - Checker: "color1" (black), "color2" (white), "map1", "map2" (sub-maps that take the place
//   of their colour). One tile (1 / tiling in u and v) holds 2 x 2 cells; the cell holding
//   (0, 0) .. (0.5, 0.5) shows colour 1.
// - Gradient: linear in "direction" (int, 0: u, 1: v), from "startColor" (black) at 0 to
//   "endColor" (white) at 1, through "middleColor" (grey) at "middlePosition" (0.5) when
//   "useMiddleColor" is on (default off). The gradient repeats with the tiling.
// - Bitmap: "fileName" (a PNG file, found through the file-resolution service: absolute,
//   relative to the current folder or to a folder of the scene; loaded by
//   LoadMapFiles when it names another file than the image held or the last load failed),
//   "filtering" (int, 0 nearest, 1 bilinear, default 1). The image covers u and v from 0 to
//   1 and repeats; v = 0 is its bottom edge. Without an image (no file name, a missing or
//   unreadable file) the map answers opaque black.
// Every map answers alpha 1 except the bitmap (the image's alpha) and a checker cell that
// shows a sub-map (the sub-map's alpha). Out-of-range values (int parameters, the middle
// position) are clamped by Update with an error in the host log.
#include "host/class_id.h"
#include "host/dll_dir.h"

// Class ids of the host's own maps.
constexpr Class_ID CONSTANT_MAP_CLASS_ID(0x2c6b1f01, 0x5e3a9d01);
constexpr Class_ID CHECKER_MAP_CLASS_ID(0x2c6b1f02, 0x5e3a9d02);
constexpr Class_ID GRADIENT_MAP_CLASS_ID(0x2c6b1f03, 0x5e3a9d03);
constexpr Class_ID BITMAP_MAP_CLASS_ID(0x2c6b1f04, 0x5e3a9d04);

// Adds the classes of the host's maps to the directory (those already there are kept once).
void RegisterHostMapClasses(ClassDirectory& directory);
