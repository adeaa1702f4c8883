// The builders of objects, instances and a geometry shader's result. Each refuses a call out of
// order with an error message and a null or false answer, and leaves what was built so far.
#include <cstring>

#include "database.h"

using namespace mr::internal;
using mr::mi_error;

namespace {

// Object, group and polygon nest in that order, and an outer one cannot be closed before the inner
// one. The instance is independent of them and may be open at the same time.
struct GeometryBuilders {
  miTag object = 0;  // the object being built, 0 when none is open
  bool group = false;
  bool polygon = false;
  miTag instance = 0;  // the instance being built
};

// Shared by all threads and used by the API calls below with Db().mutex held. It is separate from
// the function of the same name in functions.cpp, as both are in unnamed namespaces.
GeometryBuilders& Open() {
  static GeometryBuilders builders;
  return builders;
}

// The common check of the calls that add geometry. It returns the geometry inside the open
// object's record, or null after reporting the error under the name of the calling function.
mr::Geometry* OpenGroup(const char* call) {
  GeometryBuilders& open = Open();
  if (open.object == 0 || !open.group) {
    mi_error("%s: no object group is open", call);
    return nullptr;
  }
  return &Find(open.object)->geometry;
}

// Indices count the vectors added so far to this object, from 0: with three vectors, 0 to 2 are
// valid. The sign is tested first because a negative index would turn into a huge size_t.
bool ValidVector(const mr::Geometry& geometry, int index, const char* call) {
  if (index >= 0 && static_cast<size_t>(index) < geometry.vectors.size()) return true;
  mi_error("%s: vector %d does not exist (%zu vectors)", call, index, geometry.vectors.size());
  return false;
}

// A vertex's normal and texture indices follow its vertex, before the next polygon starts.
mr::Vertex* LastVertex(mr::Geometry& geometry, const char* call) {
  // An open polygon blocks the change; once it is closed, the last vertex can be reached again.
  if (geometry.vertices.empty() || Open().polygon) {
    mi_error("%s: no vertex to add to", call);
    return nullptr;
  }
  return &geometry.vertices.back();
}

}  // namespace

namespace mr::internal {
// Forgets what is open without removing the unfinished records from the database.
void ResetGeometryBuilders() { Open() = {}; }
}  // namespace mr::internal

// The name is stored in the record but enters the name table in mi_api_object_end, so an
// unfinished object cannot be found by name. An empty name is allowed.
MR_EXPORT miObject* mi_api_object_begin(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_object_begin %s", Shown(name).c_str());
  const std::string objectName = TakeString(name);
  if (Open().object != 0) {
    mi_error("mi_api_object_begin: object %u is still open", Open().object);
    return nullptr;
  }
  Record& record = NewRecord(mr::RecordType::Object, sizeof(miObject));
  record.name = objectName;
  Open().object = TagOf(record);
  return reinterpret_cast<miObject*>(record.bytes.get());
}

MR_EXPORT miBoolean mi_api_basis_list_clear() {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_basis_list_clear");
  if (Open().object == 0 || Open().group) {
    mi_error("mi_api_basis_list_clear: no object is open outside a group");
    return miFALSE;
  }
  return miTRUE;
}

// An object may have several groups one after the other. They add to the same geometry, and the
// merge value of the last one remains.
MR_EXPORT miBoolean mi_api_object_group_begin(double merge) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_object_group_begin %g", merge);
  GeometryBuilders& open = Open();
  if (open.object == 0 || open.group) {
    mi_error("mi_api_object_group_begin: no object is open outside a group");
    return miFALSE;
  }
  open.group = true;
  Find(open.object)->geometry.merge = merge;
  return miTRUE;
}

// Positions, normals and texture coordinates share this one list, and later calls refer to a
// vector by its place in it. Equal vectors are not merged here, so each call uses up one index.
MR_EXPORT miBoolean mi_api_vector_xyz_add(const miVector* vector) {
  std::lock_guard lock(Db().mutex);
  if (vector == nullptr) {
    Log("mi_api_vector_xyz_add (null)");
    mi_error("mi_api_vector_xyz_add: no vector given");
    return miFALSE;
  }
  Log("mi_api_vector_xyz_add %g %g %g", vector->x, vector->y, vector->z);
  mr::Geometry* geometry = OpenGroup("mi_api_vector_xyz_add");
  if (geometry == nullptr) return miFALSE;
  geometry->vectors.push_back(*vector);
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_vertex_add(int vector) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_vertex_add %d", vector);
  mr::Geometry* geometry = OpenGroup("mi_api_vertex_add");
  if (geometry == nullptr || !ValidVector(*geometry, vector, "mi_api_vertex_add")) return miFALSE;
  // Once the object has a polygon, its vertex list is fixed. This also holds for a later group of
  // the same object.
  if (Open().polygon || !geometry->polygons.empty()) {
    mi_error("mi_api_vertex_add: vertices come before the polygons");
    return miFALSE;
  }
  // A new vertex has no normal, shown by -1, and no texture vectors until the next two calls add
  // them.
  geometry->vertices.push_back({vector, -1, {}});
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_vertex_normal_add(int vector) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_vertex_normal_add %d", vector);
  mr::Geometry* geometry = OpenGroup("mi_api_vertex_normal_add");
  if (geometry == nullptr || !ValidVector(*geometry, vector, "mi_api_vertex_normal_add")) return miFALSE;
  mr::Vertex* vertex = LastVertex(*geometry, "mi_api_vertex_normal_add");
  if (vertex == nullptr) return miFALSE;
  // A second normal for the same vertex replaces the first.
  vertex->normal = vector;
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_vertex_tex_add(int vector, int bumpU, int bumpV) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_vertex_tex_add %d %d %d", vector, bumpU, bumpV);
  mr::Geometry* geometry = OpenGroup("mi_api_vertex_tex_add");
  if (geometry == nullptr || !ValidVector(*geometry, vector, "mi_api_vertex_tex_add")) return miFALSE;
  mr::Vertex* vertex = LastVertex(*geometry, "mi_api_vertex_tex_add");
  if (vertex == nullptr) return miFALSE;
  // Texture vectors accumulate, so the order of the calls decides which texture space each belongs
  // to. The bump indices are just logged.
  vertex->textures.push_back(vector);
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_poly_begin_tag(int type, miTag material) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_poly_begin_tag %d %u", type, material);
  mr::Geometry* geometry = OpenGroup("mi_api_poly_begin_tag");
  if (geometry == nullptr) return miFALSE;
  if (Open().polygon) {
    mi_error("mi_api_poly_begin_tag: a polygon is still open");
    return miFALSE;
  }
  // From here until mi_api_poly_end, the last polygon in the list is the one that receives
  // indices.
  Open().polygon = true;
  geometry->polygons.push_back({type, material, {}});
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_poly_index_add(int vertex) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_poly_index_add %d", vertex);
  mr::Geometry* geometry = OpenGroup("mi_api_poly_index_add");
  if (geometry == nullptr) return miFALSE;
  if (!Open().polygon) {
    mi_error("mi_api_poly_index_add: no polygon is open");
    return miFALSE;
  }
  // The index refers to the vertices, not the vectors: with four vectors and three vertices, 3 is
  // refused. No vertex can be added any more at this point, so the upper limit no longer moves.
  if (vertex < 0 || static_cast<size_t>(vertex) >= geometry->vertices.size()) {
    mi_error("mi_api_poly_index_add: vertex %d does not exist (%zu vertices)", vertex, geometry->vertices.size());
    return miFALSE;
  }
  geometry->polygons.back().vertices.push_back(vertex);
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_poly_end() {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_poly_end");
  // No check of the group is needed, because a polygon opens inside a group and the group cannot
  // end while it is open.
  if (!Open().polygon) {
    mi_error("mi_api_poly_end: no polygon is open");
    return miFALSE;
  }
  Open().polygon = false;
  return miTRUE;
}

MR_EXPORT miBoolean mi_api_object_group_end() {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_object_group_end");
  GeometryBuilders& open = Open();
  // The polygon must be closed first; otherwise its flag would stay set outside the group.
  if (open.object == 0 || !open.group || open.polygon) {
    mi_error("mi_api_object_group_end: no object group is open, or a polygon is still open");
    return miFALSE;
  }
  open.group = false;
  return miTRUE;
}

// Closes the object and returns its tag. The group must have ended before, or the object stays
// open and 0 is returned.
MR_EXPORT miTag mi_api_object_end() {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_object_end");
  GeometryBuilders& open = Open();
  if (open.object == 0 || open.group) {
    mi_error("mi_api_object_end: no object is open outside a group");
    return 0;
  }
  const miTag tag = open.object;
  open.object = 0;
  Record* record = Find(tag);
  // An unnamed object can be reached by its tag alone. A name already in use now leads to this
  // object.
  if (!record->name.empty()) Db().names[record->name] = tag;
  return tag;
}

MR_EXPORT miInstance* mi_api_instance_begin(char* name) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_instance_begin %s", Shown(name).c_str());
  const std::string instanceName = TakeString(name);
  if (Open().instance != 0) {
    mi_error("mi_api_instance_begin: instance %u is still open", Open().instance);
    return nullptr;
  }
  Record& record = NewRecord(mr::RecordType::Instance, sizeof(miInstance));
  record.name = instanceName;
  auto* instance = reinterpret_cast<miInstance*>(record.bytes.get());
  // Both matrices start as the identity, so an instance whose transforms are never set leaves its
  // item in place. The caller can change them through the returned pointer.
  mi_matrix_ident(instance->tm);
  mi_matrix_ident(instance->inv_tm);
  Open().instance = TagOf(record);
  return instance;
}

MR_EXPORT miTag mi_api_instance_end(char* item, miTag function, miTag param) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_instance_end %s %u %u", Shown(item).c_str(), function, param);
  // Remembered apart from the text, since null means an instance without an item, while an empty
  // name is looked up and can fail.
  const bool named = item != nullptr;
  const std::string itemName = TakeString(item);
  if (Open().instance == 0) {
    mi_error("mi_api_instance_end: no instance is open");
    return 0;
  }
  const miTag tag = Open().instance;
  // The builder is closed before the item is looked up, so a new instance can begin even after a
  // failure below.
  Open().instance = 0;
  Record* record = Find(tag);
  auto* instance = reinterpret_cast<miInstance*>(record->bytes.get());
  if (named) {
    auto found = Db().names.find(itemName);
    if (found == Db().names.end()) {
      mi_error("mi_api_instance_end: no item named \"%s\"", itemName.c_str());
      // An unknown item discards the whole instance, and the pointer from mi_api_instance_begin is
      // no longer valid.
      Db().records.erase(tag);
      return 0;
    }
    instance->item = found->second;
  }
  instance->function = function;
  instance->param = param;
  if (!record->name.empty()) Db().names[record->name] = tag;
  return tag;
}

// Appends a tag to the result list of a geometry shader. The list is created on the first call,
// when *result is 0, and its tag is stored there for the next ones. The same item may be added
// more than once.
MR_EXPORT miBoolean mi_geoshader_add_result(miTag* result, miTag item) {
  std::lock_guard lock(Db().mutex);
  Log("mi_geoshader_add_result %u", item);
  if (result == nullptr || Find(item) == nullptr) {
    mi_error("mi_geoshader_add_result: no result, or no record with tag %u", item);
    return miFALSE;
  }
  Record* list = *result != 0 ? FindOf(*result, mr::RecordType::TagList) : nullptr;
  // Adding replaces the list's memory, so a pinned list is refused: whoever holds the pin may
  // still be reading the old block.
  if (*result != 0 && (list == nullptr || list->pins != 0)) {
    mi_error("mi_geoshader_add_result: result %u is not a result list, or is pinned", *result);
    return miFALSE;
  }
  if (list == nullptr) {
    list = &NewRecord(mr::RecordType::TagList, sizeof(miTagList));
    *result = TagOf(*list);
  }
  const auto* old = reinterpret_cast<const miTagList*>(list->bytes.get());
  // Copied to a local because the old block is freed further down.
  const miUint count = old->count;
  // The block grows by one tag per call: a list of two gets room for three, the header and two
  // tags are copied, and the new item goes to index 2.
  auto grown = std::make_unique<unsigned char[]>(sizeof(miTagList) + sizeof(miTag) * (count + 1));
  std::memcpy(grown.get(), list->bytes.get(), sizeof(miTagList) + sizeof(miTag) * count);
  auto* tags = reinterpret_cast<miTagList*>(grown.get());
  tags->tags[count] = item;
  tags->count = count + 1;
  list->bytes = std::move(grown);
  // The record's size must follow the new block, as it is stored separately from the bytes.
  list->size = sizeof(miTagList) + sizeof(miTag) * (count + 1);
  return miTRUE;
}
