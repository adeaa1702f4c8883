// Reading a scene file into a new scene (see scene_file.h and scene_file_format.h).
//
// The file is read three times. The first reading checks the format version and the checksum
// of every top-level chunk; the second checks everything else that can be checked without
// making objects (chunk structure, entry kinds, classes, indices, handles, names, transforms,
// the end marker) into a plan; the third makes the nodes and objects, loads their data and
// restores the references. Only then does the new scene replace the current one.
#include <cstdio>
#include <memory>
#include <new>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "chunk_io.h"
#include "host/hold.h"
#include "host/host_files.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/printable_text.h"
#include "host/scene_file.h"
#include "host/scene_graph.h"
#include "scene_file_format.h"

using chunk_io::Get;
using namespace scene_file;

namespace {

struct PlannedEntry {
  enum class Kind { Unknown, Node, Object, ParamBlock };
  Kind kind = Kind::Unknown;
  NodeRecord node{};
  MSTR name;
  ClassRecord classRecord{};             // objects: their class; blocks: the class owning the description
  int32_t blockID = 0;                   // parameter blocks
  ClassDesc* desc = nullptr;             // the class of classRecord, when the host has it
  ParamBlockDesc2* blockDesc = nullptr;  // parameter blocks
  int dataChunks = 0;                    // every entry but a node has exactly one
  std::vector<RefRecord> refs;
};

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08x", value);
  return text;
}

std::string ChunkText(USHORT id, size_t entry) {
  switch (id) {
    case kHeader:
      return "the scene header";
    case kEntry:
      return "entry " + std::to_string(entry);
    case kSelection:
      return "the selection";
    case kEnd:
      return "the end marker";
    default:
      char text[32];
      std::snprintf(text, sizeof text, "chunk 0x%04x", id);
      return text;
  }
}

bool HasControlCharacter(const MSTR& name) {
  for (MCHAR c : name)
    if ((c >= 0 && c < 0x20) || c == 0x7f) return true;
  return false;
}

std::string ClassIds(const ClassRecord& c) {
  return "(" + Hex(c.classA) + ", " + Hex(c.classB) + ") of super class " + Hex(c.superClassID);
}

std::string ClassText(const ClassRecord& c) { return "class " + ClassIds(c); }

// A class as messages name it: by its name, or by its ids when the host does not know the name.
std::string NamedClassText(ClassDesc* desc, const ClassRecord& c) {
  const MCHAR* name = desc ? desc->ClassName() : nullptr;
  return name && *name ? "class '" + Utf8String(name) + "'" : ClassText(c);
}

// Holds every target made while loading, so that none goes before the scene takes it, and
// releases them all when done: those the scene does not reference are then deleted.
class LoadKeeper : public ReferenceMaker {
 public:
  ~LoadKeeper() override { DeleteAllRefs(); }
  void Keep(ReferenceTarget* target) {
    kept.push_back(nullptr);
    ReplaceReference(NumRefs() - 1, target);
  }
  int NumRefs() override { return static_cast<int>(kept.size()); }
  RefTargetHandle GetReference(int i) override { return kept[static_cast<size_t>(i)]; }
  void SetReference(int i, RefTargetHandle target) override { kept[static_cast<size_t>(i)] = target; }

 private:
  std::vector<ReferenceTarget*> kept;
};

}  // namespace

class SceneFileReader {
 public:
  explicit SceneFileReader(std::span<const uint8_t> data) : data(data) {}

  bool Load(std::string& error) {
    if (!CheckVersionAndChecksums(error) || !Plan(error)) return false;
    Interface* core = GetCOREInterface();
    // The new scene is current while it is built, so objects made now see it (empty, with no
    // selection) rather than the scene they will replace.
    std::unique_ptr<SceneGraph> previous = core->SwapScene(std::make_unique<SceneGraph>());
    ILoad in(data);
    LoadKeeper keeper;
    const bool built = Build(in, core->Scene(), keeper, error);
    if (!built) {
      in.DiscardPostLoadCallbacks();
      std::unique_ptr<SceneGraph> abandoned = core->SwapScene(std::move(previous));
      abandoned.reset();
      return false;
    }
    theHold.ResetAll();
    previous.reset();
    in.RunPostLoadCallbacks();
    return true;
  }

  // The file's format version (read by Load).
  uint32_t Version() const { return version; }

 private:
  // First reading: the version in the header, which comes first, and from version 2 on the
  // checksum after every top-level chunk. A missing end is left to the plan to report.
  bool CheckVersionAndChecksums(std::string& error) {
    ILoad in(data);
    if (in.OpenChunk() != IO_OK || in.CurChunkID() != kHeader) {
      error = in.Failed() ? "scene file damaged: " + in.ErrorMessage() : "not a scene file: it has no scene header";
      return false;
    }
    if (!chunk_io::ExpectLength(&in, 8, "scene header")) {
      error = "scene file damaged: " + in.ErrorMessage();
      return false;
    }
    version = Get<uint32_t>(&in);
    if (version == 0) {
      error = "scene format version 0 is not a version this host reads";
      return false;
    }
    checked = version >= kFirstCheckedVersion;
    if (!checked) return true;
    size_t entry = 0;
    do {
      const std::span<const uint8_t> bytes = in.CurChunkBytes();
      const USHORT id = in.CurChunkID();
      in.CloseChunk();
      const bool hasChecksum = in.OpenChunk() == IO_OK && in.CurChunkID() == kChecksum && in.CurChunkLength() == 4;
      if (!hasChecksum || Get<uint32_t>(&in) != ChunkChecksum(bytes)) {
        error = "scene file damaged: " + ChunkText(id, entry) + " at offset " +
                std::to_string(bytes.data() - data.data()) + (hasChecksum ? " fails its checksum" : " has no checksum");
        return false;
      }
      in.CloseChunk();
      if (id == kEnd) return true;
      if (id == kEntry) ++entry;
    } while (in.OpenChunk() == IO_OK);
    if (!in.Failed()) return true;
    error = "scene file damaged: " + in.ErrorMessage();
    return false;
  }

  // A chunk this host does not know: skipped in a file whose checksums hold (it comes from a
  // later version), damage in a file without them.
  void UnknownChunk(ILoad& in, const std::string& where) {
    if (checked) return;
    char id[16];
    std::snprintf(id, sizeof id, "0x%04x", in.CurChunkID());
    in.SetError(where + "chunk " + id + " is unknown, and a version " + std::to_string(version) +
                " file has no checksums to show that it comes from a later version");
  }

  // Second reading: the plan, or false with the reason.
  bool Plan(std::string& error) {
    ILoad in(data);
    bool sawHeader = false, sawEnd = false;
    uint32_t declaredCount = 0;
    while (!sawEnd && in.OpenChunk() == IO_OK) {
      switch (in.CurChunkID()) {
        case kHeader:
          if (sawHeader) in.SetError("a second scene header");
          if (chunk_io::ExpectLength(&in, 8, "scene header")) {
            Get<uint32_t>(&in);  // the version, checked in the first reading
            declaredCount = Get<uint32_t>(&in);
            sawHeader = true;
          }
          break;
        case kEntry:
          PlanEntry(in);
          break;
        case kSelection:
          if (in.CurChunkLength() % 4 != 0) in.SetError("selection chunk of " + std::to_string(in.CurChunkLength()) + " bytes");
          selection.resize(in.CurChunkLength() / 4);
          for (uint32_t& handle : selection) handle = Get<uint32_t>(&in);
          break;
        case kEnd:
          sawEnd = true;
          break;
        case kChecksum:
          if (!checked) UnknownChunk(in, "");
          break;
        default:
          UnknownChunk(in, "");
          break;
      }
      in.CloseChunk();
    }
    if (in.Failed()) {
      error = "scene file damaged: " + in.ErrorMessage();
      return false;
    }
    // An intact file that needs a class the host does not have now is not damaged.
    if (!missingClass.empty()) {
      error = missingClass;
      return false;
    }
    if (!sawEnd || entries.size() != declaredCount) {
      error = "scene file truncated: " + std::to_string(entries.size()) + " of " + std::to_string(declaredCount) +
              " entries" + (sawEnd ? "" : " and no end marker");
      return false;
    }
    return CheckPlan(error);
  }

  static ClassDesc* FindClass(const ClassRecord& c) {
    return GetCOREInterface()->GetDllDir().ClassDir().FindClass(c.superClassID, Class_ID(c.classA, c.classB));
  }

  // The first class the file needs that the host does not have, and what would give it.
  void NoteMissingClass(const std::string& what, const ClassRecord& c) {
    if (!missingClass.empty()) return;
    const AbsentClass* absent =
        GetCOREInterface()->GetDllDir().ClassDir().FindAbsentClass(c.superClassID, Class_ID(c.classA, c.classB));
    missingClass = what + (absent ? NamedClassText(absent->desc, c) + " " + ClassIds(c) : ClassText(c)) +
                   ", which this host does not have: " +
                   (absent ? absent->howToGet : std::string("no plug-in loaded by this host provides it"));
  }

  // An entry as messages name it: "entry 4 (parameter block 0 of class 'Verrandor')".
  std::string EntryText(size_t k) const {
    const PlannedEntry& entry = entries[k];
    std::string text = "entry " + std::to_string(k) + " (";
    switch (entry.kind) {
      case PlannedEntry::Kind::Node:
        return text + "node '" + PrintableText(Utf8String(entry.name)) + "')";
      case PlannedEntry::Kind::Object:
        return text + "an object of " + NamedClassText(entry.desc, entry.classRecord) + ")";
      case PlannedEntry::Kind::ParamBlock:
        return text + "parameter block " + std::to_string(entry.blockID) + " of " +
               NamedClassText(entry.desc, entry.classRecord) + ")";
      case PlannedEntry::Kind::Unknown:
        break;
    }
    return "entry " + std::to_string(k);
  }

  void PlanEntry(ILoad& in) {
    PlannedEntry& entry = entries.emplace_back();
    const std::string where = "entry " + std::to_string(entries.size() - 1);
    auto setKind = [&](PlannedEntry::Kind kind) {
      if (entry.kind != PlannedEntry::Kind::Unknown) in.SetError(where + " is of two kinds");
      entry.kind = kind;
    };
    while (in.OpenChunk() == IO_OK) {
      switch (in.CurChunkID()) {
        case kNodeRecord:
          setKind(PlannedEntry::Kind::Node);
          if (chunk_io::ExpectLength(&in, kNodeRecordBytes, (where + ": node").c_str())) {
            entry.node.parent = Get<int32_t>(&in);
            entry.node.handle = Get<uint32_t>(&in);
            entry.node.localTM = Get<Matrix3>(&in);
            entry.node.objectOffset = Get<Matrix3>(&in);
            entry.node.wireColor = Get<uint32_t>(&in);
            entry.node.flags = Get<uint32_t>(&in);
          }
          break;
        case kNodeName:
          entry.name = chunk_io::GetString(&in);
          break;
        case kClass:
          setKind(PlannedEntry::Kind::Object);
          if (chunk_io::ExpectLength(&in, kClassRecordBytes, (where + ": class").c_str())) {
            entry.classRecord = Get<ClassRecord>(&in);
            entry.desc = FindClass(entry.classRecord);
            if (!entry.desc) NoteMissingClass(where + " is an object of ", entry.classRecord);
          }
          break;
        case kParamBlock:
          setKind(PlannedEntry::Kind::ParamBlock);
          if (chunk_io::ExpectLength(&in, kParamBlockRecordBytes, (where + ": parameter block").c_str())) {
            const auto record = Get<ParamBlockRecord>(&in);
            entry.classRecord = record.owner;
            entry.blockID = record.blockID;
            entry.desc = FindClass(record.owner);
            const std::string block = where + " is parameter block " + std::to_string(record.blockID) + " of ";
            if (!entry.desc) {
              NoteMissingClass(block, record.owner);
              break;
            }
            auto* owner = dynamic_cast<ClassDesc2*>(entry.desc);
            entry.blockDesc = owner ? owner->GetParamBlockDescByID(static_cast<BlockID>(record.blockID)) : nullptr;
            if (!entry.blockDesc || entry.blockDesc->ID() != record.blockID)
              in.SetError(block + NamedClassText(entry.desc, record.owner) + ", which has no such block");
          }
          break;
        case kReferences:
          if (in.CurChunkLength() % kRefRecordBytes != 0) {
            in.SetError(where + ": references chunk of " + std::to_string(in.CurChunkLength()) + " bytes");
            break;
          }
          entry.refs.resize(in.CurChunkLength() / kRefRecordBytes);
          for (RefRecord& ref : entry.refs) ref = Get<RefRecord>(&in);
          break;
        case kData:
          ++entry.dataChunks;  // read in the third reading
          break;
        default:
          UnknownChunk(in, where + ": ");
          break;
      }
      in.CloseChunk();
    }
    if (!in.Failed() && entry.kind == PlannedEntry::Kind::Unknown) in.SetError(where + " is neither a node nor an object");
    if (!in.Failed() && entry.dataChunks != (entry.kind == PlannedEntry::Kind::Node ? 0 : 1))
      in.SetError(where + " has " + std::to_string(entry.dataChunks) + " data chunks");
  }

  // What the plan refers to exists, the node hierarchy is a tree of bounded depth, and the
  // nodes' names are printable and their transforms finite.
  bool CheckPlan(std::string& error) {
    const int count = static_cast<int>(entries.size());
    std::set<uint32_t> handles;
    for (int k = 0; k < count; ++k) {
      const PlannedEntry& entry = entries[static_cast<size_t>(k)];
      const std::string where = "scene file damaged: entry " + std::to_string(k);
      if (entry.kind == PlannedEntry::Kind::Node) {
        const int parent = entry.node.parent;
        // Parents are written after their children, so a parent index is always greater.
        if (parent != -1 && (parent <= k || parent >= count ||
                             entries[static_cast<size_t>(parent)].kind != PlannedEntry::Kind::Node)) {
          error = where + " names entry " + std::to_string(parent) + " as its parent node";
          return false;
        }
        if (entry.node.handle == 0 || !handles.insert(entry.node.handle).second) {
          error = where + " has handle " + std::to_string(entry.node.handle) + ", which is 0 or repeated";
          return false;
        }
        if (HasControlCharacter(entry.name)) {
          error = where + ": the node's name holds a control character";
          return false;
        }
      }
      for (const RefRecord& ref : entry.refs)
        if (ref.refIndex < 0 || ref.target < 0 || ref.target >= count) {
          error = where + " has reference " + std::to_string(ref.refIndex) + " to entry " + std::to_string(ref.target);
          return false;
        }
    }
    for (uint32_t handle : selection)
      if (!handles.count(handle)) {
        error = "scene file damaged: the selection names handle " + std::to_string(handle) + ", which no node has";
        return false;
      }
    return CheckNodePlacement(error);
  }

  // Every node's depth and its world and object transforms, parents (later entries) first.
  bool CheckNodePlacement(std::string& error) {
    std::vector<int> depth(entries.size(), 0);
    std::vector<Matrix3> world(entries.size());
    for (size_t k = entries.size(); k-- > 0;) {
      const PlannedEntry& entry = entries[k];
      if (entry.kind != PlannedEntry::Kind::Node) continue;
      const std::string where = "scene file damaged: entry " + std::to_string(k);
      const int parent = entry.node.parent;
      depth[k] = parent < 0 ? 1 : depth[static_cast<size_t>(parent)] + 1;
      if (depth[k] > kMaxNodeDepth) {
        error = where + ": nodes nest deeper than " + std::to_string(kMaxNodeDepth) + " levels";
        return false;
      }
      world[k] = parent < 0 ? entry.node.localTM : entry.node.localTM * world[static_cast<size_t>(parent)];
      if (!IsFinite(world[k]) || !IsFinite(entry.node.objectOffset * world[k])) {
        error = where + ": the node's transform is not finite";
        return false;
      }
    }
    return true;
  }

  // Third reading: makes and loads every entry, builds the hierarchy, restores references.
  bool Build(ILoad& in, SceneGraph& scene, LoadKeeper& keeper, std::string& error) {
    const size_t count = entries.size();
    std::vector<ReferenceTarget*> targets(count, nullptr);
    std::vector<std::unique_ptr<INode>> unattached(count);
    size_t k = 0;
    while (k < count && in.OpenChunk() == IO_OK) {
      if (in.CurChunkID() == kEntry) {
        if (!BuildEntry(in, k, keeper, targets, unattached, error)) return false;
        ++k;
      }
      in.CloseChunk();
    }
    if (in.Failed() || k != count) {
      error = "scene file damaged: " + (in.Failed() ? in.ErrorMessage() : std::string("entries changed while reading"));
      return false;
    }
    // Parents (later entries) first, so siblings keep their saved order.
    for (size_t i = count; i-- > 0;) {
      if (!unattached[i]) continue;
      INode* node = unattached[i].release();
      const int parent = entries[i].node.parent;
      if (parent < 0)
        scene.AddNode(node);
      else
        static_cast<INode*>(targets[static_cast<size_t>(parent)])->AttachChild(node, FALSE);
    }
    for (size_t i = 0; i < count; ++i)
      if (!RestoreReferences(i, targets, error)) return false;
    for (uint32_t handle : selection) scene.Select(scene.FindByHandle(handle), false);
    return true;
  }

  bool BuildEntry(ILoad& in, size_t k, LoadKeeper& keeper, std::vector<ReferenceTarget*>& targets,
                  std::vector<std::unique_ptr<INode>>& unattached, std::string& error) {
    const PlannedEntry& entry = entries[k];
    ReferenceTarget* target = nullptr;
    switch (entry.kind) {
      case PlannedEntry::Kind::Node: {
        auto node = std::make_unique<INode>(entry.name.c_str());
        node->SetHandle(entry.node.handle);
        node->SetLocalTM(entry.node.localTM);
        node->SetObjOffsetTM(entry.node.objectOffset);
        node->SetWireColor(entry.node.wireColor);
        node->Hide((entry.node.flags & kNodeHidden) ? TRUE : FALSE);
        target = node.get();
        unattached[k] = std::move(node);
        break;
      }
      case PlannedEntry::Kind::Object: {
        void* made = entry.desc->Create(TRUE);
        target = made ? dynamic_cast<ReferenceTarget*>(static_cast<Animatable*>(made)) : nullptr;
        if (!target) {
          error = EntryText(k) + ": the class made no object";
          return false;
        }
        keeper.Keep(target);
        break;
      }
      case PlannedEntry::Kind::ParamBlock:
        target = CreateParameterBlock2(entry.blockDesc);
        keeper.Keep(target);
        break;
      case PlannedEntry::Kind::Unknown:
        break;
    }
    targets[k] = target;
    if (entry.kind == PlannedEntry::Kind::Node) return true;

    while (in.OpenChunk() == IO_OK) {
      if (in.CurChunkID() == kData) {
        const int depth = in.OpenChunkCount();
        const IOResult result = target->Load(&in);
        if (result == IO_ERROR || in.Failed() || in.OpenChunkCount() != depth) {
          error = EntryText(k) + ": its data could not be loaded" + (in.Failed() ? ": " + in.ErrorMessage() : std::string());
          return false;
        }
      }
      in.CloseChunk();
    }
    return true;
  }

  // A reference fails when its index is out of range, when it would close a loop, or when the
  // object refuses the target (a target of another class than the reference holds: see ref.h).
  bool RestoreReferences(size_t k, const std::vector<ReferenceTarget*>& targets, std::string& error) {
    ReferenceTarget* maker = targets[k];
    for (const RefRecord& ref : entries[k].refs) {
      const int index = maker->RemapRefOnLoad(ref.refIndex);
      if (index < 0) continue;  // a reference the object no longer has
      const auto t = static_cast<size_t>(ref.target);
      ReferenceTarget* target = targets[t];
      const std::string where = "scene file damaged: " + EntryText(k) + ", reference " + std::to_string(ref.refIndex);
      if (target->SuperClassID() != ref.targetClass.superClassID ||
          !(target->ClassID() == Class_ID(ref.targetClass.classA, ref.targetClass.classB))) {
        error = where + " names a target of " + ClassText(ref.targetClass) + ", but " + EntryText(t) +
                " is another class";
        return false;
      }
      if (index >= maker->NumRefs()) {
        error = where + ": the object has no such reference";
        return false;
      }
      if (target->TestForLoop(FOREVER, maker) != REF_SUCCEED) {
        error = where + " to " + EntryText(t) + " would make a loop of references";
        return false;
      }
      if (maker->ReplaceReference(index, target) != REF_SUCCEED) {
        error = where + " cannot hold " + EntryText(t) + ": the object takes no target of that class there";
        return false;
      }
    }
    return true;
  }

  std::span<const uint8_t> data;
  uint32_t version = 0;
  bool checked = false;
  std::vector<PlannedEntry> entries;
  std::vector<uint32_t> selection;
  std::string missingClass;  // the message of the first class the host does not have
};

namespace {

void LogError(const std::string& error) {
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Scene File", "%s", error.c_str());
}

// Loads the data; `name` names the file in the messages ("scene file 'x.vrs': ").
bool LoadSceneData(std::span<const uint8_t> data, const std::string& name, std::string& error) {
  SceneFileReader reader(data);
  bool loaded = false;
  try {
    loaded = reader.Load(error);
  } catch (const std::bad_alloc&) {
    error = "out of memory";
  }
  if (!loaded) {
    error = name + error;
    LogError(error);
    return false;
  }
  // Files of other versions load, but say what that means.
  Interface* core = GetCOREInterface();
  if (reader.Version() < kFirstCheckedVersion)
    core->Log()->HostEntry(SYSLOG_WARN, FALSE, "Scene File",
                          "%ssaved in format version 1, without checksums: damage to it cannot be found; "
                          "saving it again adds them",
                          name.c_str());
  else if (reader.Version() > kFormatVersion)
    core->Log()->HostEntry(SYSLOG_WARN, FALSE, "Scene File",
                          "%ssaved in format version %u, later than this host's %u: what this host does not "
                          "know of it is left out",
                          name.c_str(), reader.Version(), kFormatVersion);
  return true;
}

}  // namespace

bool LoadScene(const std::vector<uint8_t>& data, std::string& error) { return LoadSceneData(data, "", error); }

bool LoadSceneFile(const std::string& path, std::string& error) {
  const std::string name = "scene file '" + path + "': ";
  std::vector<uint8_t> bytes;
  std::string reason;
  if (ReadRegularFile(path, kMaxSceneFileBytes, bytes, reason)) return LoadSceneData(bytes, name, error);
  error = name + reason;
  LogError(error);
  return false;
}
