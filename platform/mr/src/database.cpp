// The scene database: records, tags, names, pins, strings, messages and the call log.
#include "database.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "win/windows.h"

namespace mr::internal {

Database& Db() {
  static Database* database = new Database;  // outlives every static user
  return *database;
}

// Callers hold the lock. The record lives behind a unique_ptr, so the returned reference stays
// valid when later inserts rehash the table. Tags count up from 1, which leaves 0 free to mean no
// tag.
Record& NewRecord(RecordType type, size_t size) {
  Database& db = Db();
  auto record = std::make_unique<Record>();
  record->type = type;
  record->size = size;
  // A size of 0 still gets one byte, so bytes.get() gives a real address that differs from the
  // null mi_db_access returns for a missing tag.
  record->bytes = std::make_unique<unsigned char[]>(size > 0 ? size : 1);  // zeroed
  const miTag tag = db.nextTag++;
  record->handle.tag = tag;
  Record& result = *record;
  db.records.emplace(tag, std::move(record));
  return result;
}

Record* Find(miTag tag) {
  auto found = Db().records.find(tag);
  return found == Db().records.end() ? nullptr : found->second.get();
}

Record* FindOf(miTag tag, RecordType type) {
  Record* record = Find(tag);
  return record && record->type == type ? record : nullptr;
}

miTag TagOf(const Record& record) { return record.handle.tag; }

void Log(const char* format, ...) {
  if (!Db().logging) return;
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  Db().callLog.emplace_back(line);
}

// Takes the lock itself, although callers such as mi_db_access already hold it; that works because
// the mutex is recursive. The text is formatted before locking and cut at 511 characters.
void Report(Severity severity, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  std::lock_guard lock(Db().mutex);
  Db().messages.push_back({severity, text});
}

std::string Shown(const char* text) {
  if (text == nullptr) return "(null)";
  std::string shown = text;
  // ownedStrings holds addresses, so the lookup goes by pointer and not by text: an equal string
  // from elsewhere is still marked.
  if (Db().ownedStrings.count(text) == 0) shown += " (not owned)";
  return shown;
}

std::string TakeString(const char* text) {
  if (text == nullptr) return {};
  // The copy comes first because the free below may end the life of text. Erasing the address
  // before freeing keeps ResetDatabase from freeing it a second time.
  std::string copy = text;
  if (Db().ownedStrings.erase(text) != 0) std::free(const_cast<char*>(text));
  return copy;
}

size_t ParameterSize(miParam_type type) {
  switch (type) {
    case miTYPE_COLOR: return sizeof(miColor);
    case miTYPE_VECTOR: return sizeof(miVector);
    case miTYPE_TRANSFORM: return sizeof(miMatrix);
    case miTYPE_STRUCT:
    case miTYPE_ARRAY: return 0;
    default: return 4;  // booleans, integers, scalars and tags
  }
}

bool IsTagType(miParam_type type) {
  switch (type) {
    case miTYPE_STRING:
    case miTYPE_SHADER:
    case miTYPE_COLOR_TEX:
    case miTYPE_SCALAR_TEX:
    case miTYPE_VECTOR_TEX:
    case miTYPE_LIGHT:
    case miTYPE_MATERIAL:
    case miTYPE_GEOMETRY: return true;
    default: return false;
  }
}

}  // namespace mr::internal

using namespace mr::internal;

namespace mr {

void ResetDatabase() {
  Database& db = Db();
  std::lock_guard lock(db.mutex);
  ResetGeometryBuilders();
  ResetFunctionBuilders();
  db.records.clear();
  db.names.clear();
  // Tags are handed out from 1 again, so what is keyed by tag has to go too: a builtInResults
  // entry left behind would give a new function with the same tag an old object.
  db.nextTag = 1;
  for (const char* text : db.ownedStrings) std::free(const_cast<char*>(text));
  db.ownedStrings.clear();
  db.parameters.clear();
  db.messages.clear();
  db.callLog.clear();
  db.registered.clear();
  // Libraries go after records and registered, whose shader pointers may lead into them.
  for (HMODULE library : db.libraries) FreeLibrary(library);
  db.libraries.clear();
  db.builtInResults.clear();
}

std::vector<Message> Messages() {
  std::lock_guard lock(Db().mutex);
  return Db().messages;
}

// A macro and not a function, since va_start has to run in the variadic function itself; it relies
// on that function's last named parameter being called format.
#define MR_REPORT(severity)     \
  va_list args;                 \
  va_start(args, format);       \
  Report(severity, format, args); \
  va_end(args)

void mi_info(const char* format, ...) { MR_REPORT(Severity::Info); }
void mi_warning(const char* format, ...) { MR_REPORT(Severity::Warning); }
void mi_error(const char* format, ...) { MR_REPORT(Severity::Error); }

void SetCallLogging(bool on) {
  std::lock_guard lock(Db().mutex);
  Db().logging = on;
}

std::vector<std::string> CallLog() {
  std::lock_guard lock(Db().mutex);
  return Db().callLog;
}

void ClearCallLog() {
  std::lock_guard lock(Db().mutex);
  Db().callLog.clear();
}

RecordType TypeOf(miTag tag) {
  std::lock_guard lock(Db().mutex);
  Record* record = Find(tag);
  return record ? record->type : RecordType::None;
}

int PinCount(miTag tag) {
  std::lock_guard lock(Db().mutex);
  Record* record = Find(tag);
  return record ? record->pins : 0;
}

size_t LiveStrings() {
  std::lock_guard lock(Db().mutex);
  return Db().ownedStrings.size();
}

// The pointer leads into the record and outlives the lock taken here, but it holds only until
// ResetDatabase clears the records.
const Geometry* ObjectGeometry(miTag object) {
  std::lock_guard lock(Db().mutex);
  Record* record = FindOf(object, RecordType::Object);
  return record ? &record->geometry : nullptr;
}

std::vector<miTag> TagListOf(miTag list) {
  std::lock_guard lock(Db().mutex);
  Record* record = FindOf(list, RecordType::TagList);
  if (record == nullptr) return {};
  const auto* tags = reinterpret_cast<const miTagList*>(record->bytes.get());
  return {tags->tags, tags->tags + tags->count};
}

miTag MakeRenderInstance(miTag sceneInstance) {
  std::lock_guard lock(Db().mutex);
  Record* scene = FindOf(sceneInstance, RecordType::Instance);
  if (scene == nullptr) {
    mi_error("render instance: tag %u is not an instance", sceneInstance);
    return 0;
  }
  Record& copy = NewRecord(RecordType::Instance, sizeof(miInstance));
  std::memcpy(copy.bytes.get(), scene->bytes.get(), sizeof(miInstance));
  // A copy of a copy still names the original: with scene instance 5 copied as 9, copying 9 finds
  // sceneInstance 5 and stores 5, not 9. mi_query can then answer in one step.
  copy.sceneInstance = scene->sceneInstance != 0 ? scene->sceneInstance : sceneInstance;
  return TagOf(copy);
}

}  // namespace mr

// Renderer-owned strings.

MR_EXPORT char* mi_mem_int_strdup(const char* text) {
  std::lock_guard lock(Db().mutex);
  if (text == nullptr) return nullptr;
  char* copy = strdup(text);
  if (copy == nullptr) return nullptr;
  // Registering the address makes the string the renderer's: TakeString or mi_mem_release frees it
  // once, and ResetDatabase frees what is left.
  Db().ownedStrings.insert(copy);
  Log("mi_mem_int_strdup %s", text);
  return copy;
}

MR_EXPORT void mi_mem_release(void* memory) {
  std::lock_guard lock(Db().mutex);
  if (memory != nullptr && Db().ownedStrings.erase(static_cast<const char*>(memory)) != 0) std::free(memory);
}

// Names and records.

MR_EXPORT miTag mi_api_name_lookup(char* name) {
  std::lock_guard lock(Db().mutex);
  // Logged before TakeString, which may free name.
  Log("mi_api_name_lookup %s", Shown(name).c_str());
  const std::string key = TakeString(name);
  auto found = Db().names.find(key);
  return found == Db().names.end() ? 0 : found->second;
}

MR_EXPORT void* mi_db_access(miTag tag) {
  std::lock_guard lock(Db().mutex);
  Log("mi_db_access %u", tag);
  Record* record = Find(tag);
  if (record == nullptr) {
    mr::mi_error("mi_db_access: no record with tag %u", tag);
    return nullptr;
  }
  // Pins are counted per access, so two calls need two mi_db_unpin calls to bring the count back
  // to where it was.
  ++record->pins;
  return record->bytes.get();
}

MR_EXPORT void mi_db_unpin(miTag tag) {
  std::lock_guard lock(Db().mutex);
  Log("mi_db_unpin %u", tag);
  Record* record = Find(tag);
  if (record == nullptr || record->pins == 0) {
    mr::mi_error("mi_db_unpin: tag %u is not pinned", tag);
    return;
  }
  --record->pins;
}

MR_EXPORT miTag mi_api_taglist(const miTag* tags, int count) {
  std::lock_guard lock(Db().mutex);
  Log("mi_api_taglist %d", count);
  if (count < 0 || (count > 0 && tags == nullptr)) {
    mr::mi_error("mi_api_taglist: %d tags given", count);
    return 0;
  }
  // Zeroed storage for the header plus one tag per entry; a count of 0 makes a valid empty list,
  // for which tags may be null.
  Record& record = NewRecord(mr::RecordType::TagList, sizeof(miTagList) + sizeof(miTag) * static_cast<size_t>(count));
  auto* list = reinterpret_cast<miTagList*>(record.bytes.get());
  list->count = static_cast<miUint>(count);
  for (int i = 0; i < count; ++i) list->tags[i] = tags[i];
  return TagOf(record);
}

MR_EXPORT miBoolean mi_query(int query, miState* state, miTag tag, void* result) {
  std::lock_guard lock(Db().mutex);
  Log("mi_query %d %u", query, tag);
  (void)state;
  if (result == nullptr) return miFALSE;
  if (query == miQ_SCENE_INSTANCE) {
    // A render-time copy answers with the scene instance it was made from, and a scene instance,
    // whose sceneInstance is 0, with its own tag.
    Record* instance = FindOf(tag, mr::RecordType::Instance);
    if (instance == nullptr) return miFALSE;
    *static_cast<miTag*>(result) = instance->sceneInstance != 0 ? instance->sceneInstance : tag;
    return miTRUE;
  }
  return miFALSE;
}
