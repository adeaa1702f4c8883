// The OBJ importer, over the tinyobjloader library. The host reads the files itself (see
// host_files.h), the OBJ file and each material library it names, so the library never opens
// a file.
#include <tiny_obj_loader.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <new>
#include <sstream>
#include <string>

#include "host/host_files.h"
#include "host/interface.h"
#include "host/mesh_primitives.h"

namespace {

// Material libraries give the faces their material ids. A library that cannot be read leaves
// its materials out (a warning in the log, unless the file is simply missing); the import goes
// on. Each OBJ reads at most a few libraries, however many times its lines name them.
class MaterialLibraryReader : public tinyobj::MaterialReader {
 public:
  MaterialLibraryReader(std::filesystem::path objFolder, std::string objPath)
      : objFolder(std::move(objFolder)), objPath(std::move(objPath)) {}

  bool operator()(const std::string& name, std::vector<tinyobj::material_t>* materials,
                  std::map<std::string, int>* materialMap, std::string* warn, std::string* err) override {
    if (++reads > kMaxLibraryReads) return false;
    const std::filesystem::path path = objFolder / name;  // an absolute name stays as it is
    std::string text, reason;
    if (!ReadRegularFile(path.string(), kMaxMaterialLibraryBytes, text, reason)) {
      std::error_code ignored;
      if (std::filesystem::exists(path, ignored))
        GetCOREInterface()->Log()->HostEntry(SYSLOG_WARN, FALSE, "Import",
                                            "The OBJ file \"%s\" names the material library \"%s\", which is not "
                                            "read: %s.",
                                            objPath.c_str(), path.c_str(), reason.c_str());
      return false;
    }
    std::istringstream stream(std::move(text));
    tinyobj::LoadMtl(materialMap, materials, &stream, warn, err);
    return true;
  }

 private:
  static constexpr int kMaxLibraryReads = 16;
  std::filesystem::path objFolder;
  std::string objPath;
  int reads = 0;
};

// Turns the skin-weight lines ("vw"), which no host mesh holds, into comments: the library
// converts their joint numbers to int unchecked, so a hostile value (1e999) is undefined
// behaviour there.
void CommentOutSkinWeights(std::string& text) {
  size_t lineStart = 0;
  while (lineStart < text.size()) {
    size_t at = text.find_first_not_of(" \t", lineStart);
    if (at != std::string::npos && text.compare(at, 2, "vw") == 0 && at + 2 < text.size() &&
        (text[at + 2] == ' ' || text[at + 2] == '\t'))
      text[at] = '#';
    const size_t lineEnd = text.find_first_of("\r\n", lineStart);
    if (lineEnd == std::string::npos) break;
    lineStart = lineEnd + 1;
  }
}

// Parses the OBJ text into the library's arrays; the reason of a failure, or "".
std::string ParseObj(std::string text, const std::string& path, tinyobj::attrib_t& attrib,
                     std::vector<tinyobj::shape_t>& shapes) {
  CommentOutSkinWeights(text);
  std::istringstream stream(std::move(text));
  MaterialLibraryReader libraries(std::filesystem::path(path).parent_path(), path);
  std::vector<tinyobj::material_t> materials;
  std::string error;
  // Faces keep their corners (the fans are made below, so the corner order is known); no
  // warnings are collected, as they grow with every line of a hostile file.
  if (tinyobj::LoadObj(&attrib, &shapes, &materials, nullptr, &error, &stream, &libraries, false, false))
    return "";
  while (!error.empty() && (error.back() == '\n' || error.back() == '\r')) error.pop_back();
  return error.empty() ? "the file cannot be parsed" : error;
}

// Checks every index and coordinate the mesh will use; the reason of the first fault, or "".
std::string CheckObjData(const tinyobj::attrib_t& attrib,
                         const std::vector<tinyobj::shape_t>& shapes) {
  for (float coordinate : attrib.vertices)
    if (!std::isfinite(coordinate)) return "a vertex coordinate is not a finite number";
  for (float coordinate : attrib.texcoords)
    if (!std::isfinite(coordinate)) return "a texture coordinate is not a finite number";
  const size_t vertCount = attrib.vertices.size() / 3, texCount = attrib.texcoords.size() / 2;
  if (vertCount > static_cast<size_t>(std::numeric_limits<int>::max())) return "too many vertices";
  size_t faceCount = 0;
  for (const tinyobj::shape_t& shape : shapes) {
    size_t corner = 0;
    for (unsigned char cornerCount : shape.mesh.num_face_vertices) {
      if (cornerCount < 3) return "a face has fewer than three corners";
      for (unsigned char k = 0; k < cornerCount; ++k, ++corner) {
        if (corner >= shape.mesh.indices.size()) return "a face has too few vertex indices";
        const tinyobj::index_t& index = shape.mesh.indices[corner];
        if (index.vertex_index < 0 || static_cast<size_t>(index.vertex_index) >= vertCount)
          return "a face refers to a vertex that does not exist";
        if (index.texcoord_index >= 0 && static_cast<size_t>(index.texcoord_index) >= texCount)
          return "a face refers to a texture coordinate that does not exist";
      }
      faceCount += cornerCount - 2u;
    }
  }
  if (faceCount == 0) return "the file has no faces";
  if (faceCount > static_cast<size_t>(std::numeric_limits<int>::max())) return "too many faces";
  return "";
}

void FillMesh(const tinyobj::attrib_t& attrib, const std::vector<tinyobj::shape_t>& shapes,
              Mesh& mesh) {
  const int vertCount = static_cast<int>(attrib.vertices.size() / 3);
  const int texCount = static_cast<int>(attrib.texcoords.size() / 2);
  int faceCount = 0;
  for (const tinyobj::shape_t& shape : shapes)
    for (unsigned char cornerCount : shape.mesh.num_face_vertices) faceCount += cornerCount - 2;

  mesh.setNumVerts(vertCount);
  for (int i = 0; i < vertCount; ++i)
    mesh.setVert(
        i, Point3(attrib.vertices[3 * i], attrib.vertices[3 * i + 1], attrib.vertices[3 * i + 2]));
  mesh.setNumFaces(faceCount);
  // A corner without a texture coordinate uses one extra map vertex at the origin.
  const DWORD noTexcoord = static_cast<DWORD>(texCount);
  if (texCount > 0) {
    mesh.setMapSupport(1);
    mesh.setNumMapVerts(1, texCount + 1);
    for (int i = 0; i < texCount; ++i)
      mesh.mapVerts(1)[i] = UVVert(attrib.texcoords[2 * i], attrib.texcoords[2 * i + 1], 0.0f);
  }

  int face = 0;
  for (const tinyobj::shape_t& shape : shapes) {
    size_t first = 0;
    for (size_t polygon = 0; polygon < shape.mesh.num_face_vertices.size(); ++polygon) {
      const int cornerCount = shape.mesh.num_face_vertices[polygon];
      const int material =
          polygon < shape.mesh.material_ids.size() ? shape.mesh.material_ids[polygon] : -1;
      const DWORD smoothing =
          polygon < shape.mesh.smoothing_group_ids.size() ? shape.mesh.smoothing_group_ids[polygon] : 0;
      auto corner = [&](int k) { return shape.mesh.indices[first + k]; };
      auto texcoord = [&](int k) {
        const int index = corner(k).texcoord_index;
        return index >= 0 ? static_cast<DWORD>(index) : noTexcoord;
      };
      // A polygon becomes a fan of triangles around its first corner.
      for (int k = 1; k + 1 < cornerCount; ++k, ++face) {
        Face& f = mesh.faces()[face];
        f.setVerts(corner(0).vertex_index, corner(k).vertex_index, corner(k + 1).vertex_index);
        f.setMatID(static_cast<MtlID>(std::clamp(material, 0, 0xFFFF)));
        f.setSmGroup(smoothing);
        // Polygon outline edges are visible, the fan's inner diagonals are not.
        f.flags |= EDGE_B | (k == 1 ? EDGE_A : 0) | (k + 2 == cornerCount ? EDGE_C : 0);
        if (texCount > 0)
          mesh.mapFaces(1)[face].setTVerts(texcoord(0), texcoord(k), texcoord(k + 1));
      }
      first += cornerCount;
    }
  }
}

}  // namespace

BOOL ImportObjFile(const std::string& path, Mesh& mesh, std::string* error) {
  mesh.Clear();
  tinyobj::attrib_t attrib;
  std::vector<tinyobj::shape_t> shapes;
  std::string text, reason;
  try {
    if (ReadRegularFile(path, kMaxObjFileBytes, text, reason)) reason = ParseObj(std::move(text), path, attrib, shapes);
    if (reason.empty()) reason = CheckObjData(attrib, shapes);
    if (reason.empty()) {
      FillMesh(attrib, shapes, mesh);
      return TRUE;
    }
  } catch (const std::bad_alloc&) {
    mesh.Clear();
    reason = "out of memory";
  }
  const std::string message = "Cannot import the OBJ file \"" + path + "\": " + reason + ".";
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Import", "%s", message.c_str());
  if (error) *error = message;
  return FALSE;
}
