// The mental ray stand-in's scene database: builders and their order, names, record access,
// queries, matrices, strings and the geometry shader's result.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "mr/renderer.h"
#include "mr/shader.h"

namespace {

// Drives the scene database through its mi_api builder calls and reads the outcome back through
// mi_db_access, mr::ObjectGeometry, mr::TagListOf, the message list and the call log. Database,
// messages and log outlive a single test, so the fixture resets the database and switches logging
// on before each test and undoes both afterwards. Builders nest in a fixed order: object, group,
// vectors, vertices, polygons with their indices, then the matching ends, and the closing call
// yields the record's tag. Tests that just need a valid record take one from Triangle. The tests
// declared with plain TEST set up what they need themselves.
class MrDatabase : public testing::Test {
 protected:
  void SetUp() override {
    mr::ResetDatabase();
    mr::SetCallLogging(true);
  }
  void TearDown() override {
    // The switch is turned off explicitly because MrCallLog only resets the database before it
    // expects a call to go unlogged.
    mr::SetCallLogging(false);
    mr::ResetDatabase();
  }

  // Looks through all messages for a substring, so a test can quote just the telling part of an
  // error; a warning with the same text does not count.
  static bool ErrorMentions(const std::string& text) {
    for (const mr::Message& message : mr::Messages())
      if (message.severity == mr::Severity::Error && message.text.find(text) != std::string::npos) return true;
    return false;
  }

  // A one-triangle object, named or anonymous.
  static miTag Triangle(const char* name) {
    // The name is duplicated with mi_mem_int_strdup so that the renderer owns it and can take it
    // over; a string from elsewhere is logged as not owned.
    mi_api_object_begin(name ? mi_mem_int_strdup(name) : nullptr);
    mi_api_object_group_begin(0.0);
    const miVector corners[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    for (const miVector& corner : corners) mi_api_vector_xyz_add(&corner);
    // Vertices refer to vectors by index and the polygon below refers to vertices, so two separate
    // index lists happen to run 0, 1, 2 here.
    for (int k = 0; k < 3; ++k) mi_api_vertex_add(k);
    mi_api_poly_begin_tag(1, 0);
    for (int k = 0; k < 3; ++k) mi_api_poly_index_add(k);
    mi_api_poly_end();
    mi_api_object_group_end();
    return mi_api_object_end();
  }
};

const miVector kPoint{1, 2, 3};

// Each builder call made in a state where it does not belong: it answers null, false or 0 and
// reports an error naming itself; the state before it stays usable.
struct OrderCase {
  const char* what;
  // Must be valid by itself: the test demands that it leaves no message behind.
  std::function<void()> before;
  std::function<bool()> call;  // true when the call was accepted
  // Text expected within an error message, here the name of the refusing call.
  const char* reported;
};

TEST_F(MrDatabase, BuildersRefuseCallsOutOfOrder) {
  auto objectOpen = [] { mi_api_object_begin(nullptr); };
  auto groupOpen = [] {
    mi_api_object_begin(nullptr);
    mi_api_object_group_begin(0.0);
  };
  // Leaves exactly one vector and one vertex, both with index 0, so index 1 is the first missing
  // one in the cases for texture and polygon indices.
  auto vertexMade = [] {
    mi_api_object_begin(nullptr);
    mi_api_object_group_begin(0.0);
    mi_api_vector_xyz_add(&kPoint);
    mi_api_vertex_add(0);
  };
  // Captures by copy because it calls the local vertexMade; the other set-ups use nothing local.
  auto polygonOpen = [=] {
    vertexMade();
    mi_api_poly_begin_tag(1, 0);
  };
  const OrderCase cases[] = {
      {"vector before any object", [] {}, [] { return mi_api_vector_xyz_add(&kPoint) != 0; }, "mi_api_vector_xyz_add"},
      {"vector before the group", objectOpen, [] { return mi_api_vector_xyz_add(&kPoint) != 0; },
       "mi_api_vector_xyz_add"},
      {"vertex before the object", [] {}, [] { return mi_api_vertex_add(0) != 0; }, "mi_api_vertex_add"},
      {"vertex of a missing vector", groupOpen, [] { return mi_api_vertex_add(0) != 0; }, "mi_api_vertex_add"},
      {"normal before a vertex", [] {
         // The vector with index 0 exists, so the normal can be refused only for want of a vertex.
         mi_api_object_begin(nullptr);
         mi_api_object_group_begin(0.0);
         mi_api_vector_xyz_add(&kPoint);
       },
       [] { return mi_api_vertex_normal_add(0) != 0; }, "mi_api_vertex_normal_add"},
      {"texture of a missing vector", vertexMade, [] { return mi_api_vertex_tex_add(1, -1, -1) != 0; },
       "mi_api_vertex_tex_add"},
      {"vertex inside a polygon", polygonOpen, [] { return mi_api_vertex_add(0) != 0; }, "mi_api_vertex_add"},
      {"second object before the first ends", objectOpen, [] { return mi_api_object_begin(nullptr) != nullptr; },
       "mi_api_object_begin"},
      {"group twice", groupOpen, [] { return mi_api_object_group_begin(0.0) != 0; }, "mi_api_object_group_begin"},
      {"basis list inside the group", groupOpen, [] { return mi_api_basis_list_clear() != 0; },
       "mi_api_basis_list_clear"},
      {"polygon before the group", objectOpen, [] { return mi_api_poly_begin_tag(1, 0) != 0; },
       "mi_api_poly_begin_tag"},
      {"polygon inside a polygon", polygonOpen, [] { return mi_api_poly_begin_tag(1, 0) != 0; },
       "mi_api_poly_begin_tag"},
      {"index outside a polygon", vertexMade, [] { return mi_api_poly_index_add(0) != 0; }, "mi_api_poly_index_add"},
      {"index of a missing vertex", polygonOpen, [] { return mi_api_poly_index_add(1) != 0; },
       "mi_api_poly_index_add"},
      {"polygon end without a polygon", vertexMade, [] { return mi_api_poly_end() != 0; }, "mi_api_poly_end"},
      {"group end inside a polygon", polygonOpen, [] { return mi_api_object_group_end() != 0; },
       "mi_api_object_group_end"},
      {"object end inside the group", groupOpen, [] { return mi_api_object_end() != 0; }, "mi_api_object_end"},
      {"object end without an object", [] {}, [] { return mi_api_object_end() != 0; }, "mi_api_object_end"},
      {"instance end without an instance", [] {}, [] { return mi_api_instance_end(nullptr, 0, 0) != 0; },
       "mi_api_instance_end"},
      {"second instance before the first ends", [] { mi_api_instance_begin(nullptr); },
       [] { return mi_api_instance_begin(nullptr) != nullptr; }, "mi_api_instance_begin"},
      {"declaration end without a declaration", [] {}, [] { return mi_api_funcdecl_end() != 0; },
       "mi_api_funcdecl_end"},
      {"parameter name without a call", [] {}, [] { return mi_api_parameter_name(nullptr) != 0; },
       "mi_api_parameter_name"},
      {"call end without a call", [] {}, [] { return mi_api_function_call_end(0) != 0; },
       "mi_api_function_call_end"},
      {"call of an undeclared function", [] {}, [] { return mi_api_function_call(mi_mem_int_strdup("nothing")) != 0; },
       "mi_api_function_call"},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Drops the object, instance or polygon the previous case left open, along with its messages;
    // otherwise the next set-up would itself be out of order.
    mr::ResetDatabase();
    c.before();
    // An error from the set-up could be mistaken for the one expected from the call, so there must
    // be none yet. The front message is read only when the assertion fails, when the list is not
    // empty.
    ASSERT_TRUE(mr::Messages().empty()) << mr::Messages().front().text;
    EXPECT_FALSE(c.call());
    EXPECT_TRUE(ErrorMentions(c.reported));
  }
}

TEST_F(MrDatabase, AnObjectKeepsItsGeometryInTheOrderBuilt) {
  miObject* object = mi_api_object_begin(mi_mem_int_strdup("quad"));
  ASSERT_NE(object, nullptr);
  object->visible = 1;
  object->shadow = 1;
  ASSERT_TRUE(mi_api_basis_list_clear());
  ASSERT_TRUE(mi_api_object_group_begin(0.0));
  // One list serves all purposes: vectors 0 to 2 are the corners, 3 is the texture coordinate and
  // 4 the normal.
  const miVector vectors[5] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.5f, 0.5f, 0}, {0, 0, 1}};
  for (const miVector& v : vectors) ASSERT_TRUE(mi_api_vector_xyz_add(&v));
  for (int k = 0; k < 3; ++k) {
    ASSERT_TRUE(mi_api_vertex_add(k));
    ASSERT_TRUE(mi_api_vertex_normal_add(4));
    // Only the 3 ends up in the vertex's textures; the two -1 arguments leave no entry.
    ASSERT_TRUE(mi_api_vertex_tex_add(3, -1, -1));
  }
  ASSERT_TRUE(mi_api_poly_begin_tag(1, 77));
  // Added backwards, so the expected {2, 1, 0} shows that the order of adding is kept, which
  // ascending indices could not tell from sorting.
  for (int k = 2; k >= 0; --k) ASSERT_TRUE(mi_api_poly_index_add(k));
  ASSERT_TRUE(mi_api_poly_end());
  ASSERT_TRUE(mi_api_object_group_end());
  const miTag tag = mi_api_object_end();
  ASSERT_NE(tag, 0u);
  EXPECT_TRUE(mr::Messages().empty());

  const mr::Geometry* geometry = mr::ObjectGeometry(tag);
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(geometry->vectors.size(), 5u);
  EXPECT_EQ(geometry->vectors[3].x, 0.5f);
  ASSERT_EQ(geometry->vertices.size(), 3u);
  EXPECT_EQ(geometry->vertices[1].vector, 1);
  EXPECT_EQ(geometry->vertices[1].normal, 4);
  EXPECT_EQ(geometry->vertices[1].textures, std::vector<int>{3});
  ASSERT_EQ(geometry->polygons.size(), 1u);
  EXPECT_EQ(geometry->polygons[0].material, 77u);
  EXPECT_EQ(geometry->polygons[0].vertices, (std::vector<int>{2, 1, 0}));

  // Reads raw bytes instead of the fields set above, so the test also pins where the two flags lie
  // in the record; moving them within miObject fails here.
  const auto* record = static_cast<const unsigned char*>(mi_db_access(tag));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record[16], 1) << "visible flag";
  EXPECT_EQ(record[17], 1) << "shadow flag";
  mi_db_unpin(tag);
}

TEST_F(MrDatabase, NamesFindEndedRecordsAndTheLatestOfAName) {
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("tri")), 0u);
  mi_api_object_begin(mi_mem_int_strdup("tri"));
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("tri")), 0u) << "not before it ends";
  mi_api_object_end();
  const miTag first = mi_api_name_lookup(mi_mem_int_strdup("tri"));
  EXPECT_NE(first, 0u);
  // A name may be used again: the new object gets its own tag and the lookup moves on to it.
  const miTag second = Triangle("tri");
  EXPECT_NE(second, first);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("tri")), second);
  const miTag anonymous = Triangle(nullptr);
  EXPECT_NE(anonymous, 0u);
  // The anonymous object must not become reachable through an empty name.
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("")), 0u);

  ASSERT_NE(mi_api_instance_begin(mi_mem_int_strdup("Intance 3")), nullptr);
  // The item is given by name and looked up when the instance ends, so it resolves to the second
  // "tri".
  const miTag instance = mi_api_instance_end(mi_mem_int_strdup("tri"), 0, 0);
  EXPECT_EQ(mi_api_name_lookup(mi_mem_int_strdup("Intance 3")), instance);
  auto* record = static_cast<miInstance*>(mi_db_access(instance));
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->item, second) << "the item named at the end";
  mi_db_unpin(instance);

  mi_api_instance_begin(nullptr);
  // An unknown item name makes the end answer 0 with an error, not an instance without an item.
  EXPECT_EQ(mi_api_instance_end(mi_mem_int_strdup("no such item"), 0, 0), 0u);
  EXPECT_TRUE(ErrorMentions("no such item"));
  // Covers the names passed to lookups and to the failed instance end too: each call has to
  // release its string whether it succeeds or not.
  EXPECT_EQ(mr::LiveStrings(), 0u) << "every renderer-owned name was taken over";
}

TEST_F(MrDatabase, AccessPinsAndUnpinReleases) {
  const miTag tag = Triangle(nullptr);
  EXPECT_EQ(mr::PinCount(tag), 0);
  void* first = mi_db_access(tag);
  // Both accesses give the same address, yet each adds a pin, so the count goes 0, 1, 2 and needs
  // two unpins to return to 0.
  void* second = mi_db_access(tag);
  EXPECT_EQ(first, second);
  EXPECT_EQ(mr::PinCount(tag), 2);
  mi_db_unpin(tag);
  EXPECT_EQ(mr::PinCount(tag), 1);
  mi_db_unpin(tag);
  EXPECT_EQ(mr::PinCount(tag), 0);
  EXPECT_TRUE(mr::Messages().empty());

  mi_db_unpin(tag);
  EXPECT_TRUE(ErrorMentions("is not pinned"));
  EXPECT_EQ(mr::PinCount(tag), 0) << "an extra unpin does not go below zero";
  EXPECT_EQ(mi_db_access(0), nullptr);
  EXPECT_EQ(mi_db_access(tag + 100), nullptr);
  EXPECT_TRUE(ErrorMentions("no record with tag"));

  const std::vector<std::string> log = mr::CallLog();
  EXPECT_EQ(std::count(log.begin(), log.end(), "mi_db_access " + std::to_string(tag)), 2);
  // Three, because the refused unpin is logged like the two that worked.
  EXPECT_EQ(std::count(log.begin(), log.end(), "mi_db_unpin " + std::to_string(tag)), 3);
}

TEST_F(MrDatabase, AnInstanceRecordKeepsItsTransformsArgumentAndColourData) {
  const miTag object = Triangle(nullptr);
  const miTag materials[3] = {7, 8, 9};
  const miTag list = mi_api_taglist(materials, 3);
  miInstance* instance = mi_api_instance_begin(nullptr);
  ASSERT_NE(instance, nullptr);
  EXPECT_EQ(instance->tm[0], 1.0f) << "transforms start as the identity";
  EXPECT_EQ(instance->inv_tm[15], 1.0f);
  instance->material = list;
  const miSshort colour[4] = {4464, 2048, -1024, 0};
  // The colour data is reached by a byte offset into the record, not through a field, and memcpy
  // copies it without assuming alignment.
  std::memcpy(reinterpret_cast<unsigned char*>(instance) + MR_INSTANCE_COLOUR_DATA_OFFSET, colour, sizeof colour);
  const miTag tag = mi_api_instance_end(nullptr, object, 0);
  ASSERT_NE(tag, 0u);

  auto* record = static_cast<miInstance*>(mi_db_access(tag));
  ASSERT_NE(record, nullptr);
  // An object passed by tag with no item name is kept in function and leaves item at 0; an item
  // found by name is kept in item.
  EXPECT_EQ(record->function, object);
  EXPECT_EQ(record->item, 0u);
  miSshort stored[4];
  std::memcpy(stored, reinterpret_cast<unsigned char*>(record) + MR_INSTANCE_COLOUR_DATA_OFFSET, sizeof stored);
  EXPECT_EQ(stored[0], 4464);
  EXPECT_EQ(stored[2], -1024);
  // The material list is a record of its own, so it needs its own access and unpin besides those
  // of the instance.
  auto* materialList = static_cast<miTagList*>(mi_db_access(record->material));
  ASSERT_NE(materialList, nullptr);
  ASSERT_EQ(materialList->count, 3u);
  EXPECT_EQ(materialList->tags[2], 9u);
  mi_db_unpin(record->material);
  mi_db_unpin(tag);
}

TEST_F(MrDatabase, QueryAnswersTheSceneInstanceOfARenderedInstance) {
  const miTag object = Triangle(nullptr);
  mi_api_instance_begin(nullptr);
  const miTag scene = mi_api_instance_end(nullptr, object, 0);
  const miTag rendered = mr::MakeRenderInstance(scene);
  ASSERT_NE(rendered, 0u);
  ASSERT_NE(rendered, scene);

  struct Case {
    const char* what;
    miTag asked;
    miBoolean answered;
    miTag answer;
  };
  const Case cases[] = {{"a rendered instance", rendered, miTRUE, scene},
                        {"a scene instance", scene, miTRUE, scene},
                        {"an object", object, miFALSE, 0},
                        {"no tag", 0, miFALSE, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, so a tag left from the previous one cannot pass for an answer.
    miTag answer = 0;
    EXPECT_EQ(mi_query(miQ_SCENE_INSTANCE, nullptr, c.asked, &answer), c.answered);
    EXPECT_EQ(answer, c.answer);
  }
  miTag answer = 0;
  EXPECT_FALSE(mi_query(1234, nullptr, rendered, &answer)) << "an unknown query";
  EXPECT_FALSE(mi_query(miQ_SCENE_INSTANCE, nullptr, rendered, nullptr));
}

TEST_F(MrDatabase, GeometryShaderResultListsItsItemsInOrder) {
  const miTag object = Triangle(nullptr);
  miTag result = 0;
  EXPECT_TRUE(mr::TagListOf(result).empty());
  mi_api_instance_begin(nullptr);
  const miTag a = mi_api_instance_end(nullptr, object, 0);
  mi_api_instance_begin(nullptr);
  const miTag b = mi_api_instance_end(nullptr, object, 0);
  // The first result creates the list and writes its tag into result; later ones extend it. Adding
  // b before a separates the order of adding from the order of creation.
  ASSERT_TRUE(mi_geoshader_add_result(&result, b));
  ASSERT_NE(result, 0u);
  ASSERT_TRUE(mi_geoshader_add_result(&result, a));
  EXPECT_EQ(mr::TagListOf(result), (std::vector<miTag>{b, a}));
  EXPECT_FALSE(mi_geoshader_add_result(&result, 9999)) << "no such record";
  EXPECT_FALSE(mi_geoshader_add_result(nullptr, a));
  // A tag that names an existing record other than a list is refused too, and none of the refusals
  // may change the two items already listed.
  miTag notAList = object;
  EXPECT_FALSE(mi_geoshader_add_result(&notAList, a));
  EXPECT_EQ(mr::TagListOf(result).size(), 2u);
}

TEST_F(MrDatabase, StringsNotCopiedByTheRendererAreMarkedInTheCallLog) {
  char name[] = "borrowed";
  mi_api_object_begin(name);
  mi_api_object_group_begin(0.0);
  mi_api_object_group_end();
  mi_api_object_end();
  // This object stays open: the log line is written at the begin call, and TearDown discards the
  // rest.
  mi_api_object_begin(mi_mem_int_strdup("owned"));
  const std::vector<std::string> log = mr::CallLog();
  EXPECT_NE(std::find(log.begin(), log.end(), "mi_api_object_begin borrowed (not owned)"), log.end());
  EXPECT_NE(std::find(log.begin(), log.end(), "mi_api_object_begin owned"), log.end());
  EXPECT_STREQ(name, "borrowed") << "a borrowed string is left to its owner";
  EXPECT_EQ(mr::LiveStrings(), 0u);
}

TEST(MrCallLog, RecordsCallsOnlyWhileSwitchedOn) {
  mr::ResetDatabase();
  mi_db_access(0);
  EXPECT_TRUE(mr::CallLog().empty());
  mr::SetCallLogging(true);
  mi_db_access(0);
  mr::SetCallLogging(false);
  mi_db_access(0);
  // Of the three accesses only the middle one is logged, and switching logging off keeps what was
  // recorded.
  EXPECT_EQ(mr::CallLog(), std::vector<std::string>{"mi_db_access 0"});
  mr::ClearCallLog();
  EXPECT_TRUE(mr::CallLog().empty());
  mr::ResetDatabase();
}

TEST(MrMatrix, InvertsAndMultipliesForRowVectors) {
  miMatrix scale, move, both, inverse, identity;
  mi_matrix_ident(scale);
  scale[0] = 2.0f;
  scale[5] = 4.0f;
  mi_matrix_ident(move);
  move[12] = 3.0f;
  move[14] = -1.0f;
  // With row vectors the left factor acts first, so the translation stays 3; the other order would
  // scale it to 6.
  mi_matrix_prod(both, scale, move);  // scale first, then move
  EXPECT_EQ(both[0], 2.0f);
  EXPECT_EQ(both[12], 3.0f);
  ASSERT_TRUE(mi_matrix_invert(inverse, both));
  mi_matrix_prod(identity, both, inverse);
  // Indices 0, 5, 10 and 15 are the diagonal of the 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(identity[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-6f) << i;
  EXPECT_FLOAT_EQ(inverse[0], 0.5f);
  // x' = 2x + 3 inverts to x = 0.5x' - 1.5.
  EXPECT_FLOAT_EQ(inverse[12], -1.5f);

  miMatrix flat;
  mi_matrix_ident(flat);
  // A zero scale on Z makes the determinant 0, so no inverse exists.
  flat[10] = 0.0f;
  miMatrix untouched;
  mi_matrix_ident(untouched);
  // The 7 marks the result matrix, so that a failed inversion writing an identity or a partial
  // result would show.
  untouched[3] = 7.0f;
  EXPECT_FALSE(mi_matrix_invert(untouched, flat));
  EXPECT_EQ(untouched[3], 7.0f) << "a singular matrix leaves the result alone";
}

}  // namespace
