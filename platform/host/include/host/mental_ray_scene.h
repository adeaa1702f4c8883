#pragma once
// The host's mental ray scene translation: what the host, as the application that embeds
// mental ray, hands the renderer's scene database at render start and for every frame.
//
// Render start: a fresh database; every shader library of the autoload folder's "shaders"
// subfolder linked (".dll" files, in name order); every declaration of the ".mi" files of its
// "include" subfolder declared, to mental ray and to the host's shader translator; the host's
// own material shader registered and declared.
//
// A frame: every node the render shows (renderable, and not hidden unless the render settings
// render hidden objects), in the scene's order:
// - an object that answers the geometry-shader translation interface gives its shader as a
//   wrapper map: a call of the wrapped declaration with the values of the wrapper's parameter
//   block (its block 0, a ParamBlock2) at the frame, placed by an instance of that function with the node's object
//   transform and material list (the shader reads the node's material through its instance);
// - any other geometry that becomes a triangle mesh is written as an object (one vector per
//   mesh vertex, then the map vertices of channel 1; one vertex per face corner with its
//   channel-1 texture index; one triangle per face with the material of its material id, mod
//   the material list's size), placed by an instance with the node's object transform and
//   material list.
// Materials: a material or map that offers a mental ray translation becomes its shader, made
// through the host's shader translator; maps in its parameters become the shaders those
// parameters are given. A map without a translation of its own becomes a call of the host's
// "host_map" shader (one integer parameter "map", result colour), which evaluates the map at
// the hit of the shader call (its point, normal and texture coordinate as channel 1's UVW);
// the maps it evaluates are process-wide, one render at a time. Any other material becomes a
// call of the host's diffuse shader "host_diffuse" (one colour parameter "diffuse", result
// colour): the material's diffuse colour, or, for a standard material with a diffuse map, that
// map's shader connected to "diffuse" (the map takes the colour's place, as in the material).
// A Multi/Sub-Object material gives the list of its slots' materials (an empty slot: the
// diffuse shader at mid grey); a node without material has the diffuse shader of its wire
// colour.
//
// What cannot be translated (no wrapper, a wrapper of an undeclared shader, a transform that
// cannot be inverted, a library that does not link) goes to the host log under the title
// "mental ray"; the rest of the scene is translated all the same.
#include <set>
#include <string>
#include <vector>

#include "host/interval.h"
#include "host/shader_wrapper.h"
#include "mr/declaration_file.h"

class INode;
class Mesh;
class Mtl;
class MentalRayTranslator;
class Texmap;
class IParamBlock2;

// The declaration names of the host's material shader and of its shader of host maps.
inline constexpr const char* kHostDiffuseShader = "host_diffuse";
inline constexpr const char* kHostMapShader = "host_map";

// What the last frame's translation made.
struct MentalRayFrameCounts {
  int objects = 0;          // mesh objects written
  int geometryShaders = 0;  // instances of geometry shaders
  int materials = 0;        // material shaders made
  int skipped = 0;          // nodes left out with a log entry
};

class MentalRayScene {
 public:
  MentalRayScene();
  ~MentalRayScene();
  MentalRayScene(const MentalRayScene&) = delete;
  MentalRayScene& operator=(const MentalRayScene&) = delete;

  // Render start with the shader autoload folder under the host root folder.
  void BeginRender(const std::string& root);
  // The scene at t into the database. The stand-in database deletes no records, so every
  // frame after the first starts from a fresh one, set up as at render start.
  void TranslateFrame(TimeValue t);
  // The renderer's warnings and errors since the last call, into the host log.
  void LogRendererMessages();

  const MentalRayFrameCounts& Counts() const { return counts; }
  // The names of the shaders declared at render start, in the order declared.
  const std::vector<std::string>& DeclaredShaders() const { return declaredNames; }

 private:
  struct Frame;
  void SetUp();
  void TranslateNode(Frame& frame, INode* node);
  // The mesh as an object, 0 when it has no face to write.
  static miTag WriteMesh(const Mesh& mesh, const std::vector<miTag>& materials);

  std::string root;
  std::vector<mr::ShaderDeclaration> declarations;  // the colour and geometry shaders read
  std::vector<std::string> declaredNames;
  bool translated = false;  // a frame is in the database
  size_t messagesLogged = 0;
  MentalRayFrameCounts counts;
};
