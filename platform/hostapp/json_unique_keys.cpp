#include "json_unique_keys.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// The members of an object in the order the text gives them.
using Members = Json::object_t::Container;

Members& MembersOf(Json& object) { return *object.get_ptr<Json::object_t*>(); }

// The keys of one object by their position among its members: a key is read where it lies, so
// the index holds no copies and stays valid while the members grow.
struct KeyAt {
  const Members* members;
  size_t operator()(size_t i) const { return std::hash<std::string>{}((*members)[i].first); }
  bool operator()(size_t a, size_t b) const { return (*members)[a].first == (*members)[b].first; }
};
using KeyIndex = std::unordered_set<size_t, KeyAt, KeyAt>;

// Builds the parsed value from the parser's events, one value at a time, without a second
// look at what is built: each member goes straight to the end of its object (the object type's
// own insertion would search the object for the key first), and a key is checked against the
// keys before it in its object by a scan while the object is small and by a hash index beyond.
class UniqueKeyBuilder {
 public:
  UniqueKeyBuilder(Json& root, const std::string& where) : root(root), where(where) {}

  bool null() { return Add(nullptr); }
  bool boolean(bool value) { return Add(value); }
  bool number_integer(Json::number_integer_t value) { return Add(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return Add(value); }
  bool number_float(Json::number_float_t value, const std::string&) { return Add(value); }
  bool string(std::string& value) { return Add(std::move(value)); }
  bool binary(Json::binary_t& value) { return Add(Json::binary(std::move(value))); }

  bool start_object(size_t) {
    open.push_back({Place(Json::object()), nullptr});
    return true;
  }
  bool key(std::string& key) {
    Frame& frame = open.back();
    Members& members = MembersOf(*frame.value);
    members.emplace_back(std::move(key), nullptr);
    if (!IsNew(frame, members)) {
      throw SceneError(where, "the key \"" + members.back().first + "\" is given twice in one object");
    }
    return true;
  }
  bool end_object() {
    open.pop_back();
    return true;
  }
  bool start_array(size_t) {
    open.push_back({Place(Json::array()), nullptr});
    return true;
  }
  bool end_array() {
    open.pop_back();
    return true;
  }

  template <class Exception>
  bool parse_error(size_t, const std::string&, const Exception& error) {
    throw error;
  }

 private:
  // Objects of up to this many members are searched by a scan; larger ones get an index.
  static constexpr size_t kScannedMembers = 16;

  struct Frame {
    Json* value;                      // the object or array being filled
    std::unique_ptr<KeyIndex> index;  // an object's keys once it has grown beyond the scan
  };

  // Whether the last member's key differs from every key before it in the object.
  static bool IsNew(Frame& frame, const Members& members) {
    const size_t last = members.size() - 1;
    if (members.size() <= kScannedMembers) {
      for (size_t i = 0; i < last; ++i)
        if (members[i].first == members[last].first) return false;
      return true;
    }
    if (frame.index == nullptr) {
      frame.index = std::make_unique<KeyIndex>(2 * members.size(), KeyAt{&members}, KeyAt{&members});
      for (size_t i = 0; i < last; ++i) frame.index->insert(i);
    }
    return frame.index->insert(last).second;
  }

  template <class Value>
  bool Add(Value&& value) {
    Place(Json(std::forward<Value>(value)));
    return true;
  }

  // Puts a value where the text has it: the whole text, the next element of the open array,
  // or the value of the open object's last key.
  Json* Place(Json&& value) {
    if (open.empty()) {
      root = std::move(value);
      return &root;
    }
    Json& container = *open.back().value;
    if (container.is_array()) {
      container.get_ptr<Json::array_t*>()->push_back(std::move(value));
      return &container.back();
    }
    Json& member = MembersOf(container).back().second;
    member = std::move(value);
    return &member;
  }

  Json& root;
  const std::string& where;
  std::vector<Frame> open;  // the objects and arrays the parser is inside, innermost last
};

}  // namespace

Json ParseJsonWithUniqueKeys(const std::string& text, const std::string& where) {
  Json parsed;
  UniqueKeyBuilder builder(parsed, where);
  Json::sax_parse(text, &builder);
  return parsed;
}
