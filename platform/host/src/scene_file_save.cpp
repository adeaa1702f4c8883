// Writing the scene to a scene file (see scene_file.h and scene_file_format.h).
#include <cstdio>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "chunk_io.h"
#include "host/inode.h"
#include "host/interface.h"
#include "host/iparamb2.h"
#include "host/matrix3.h"
#include "host/scene_file.h"
#include "host/scene_graph.h"
#include "scene_file_format.h"

using chunk_io::Put;
using namespace scene_file;

namespace {

// Identifies a class in error messages by name and ids. Each %x prints at most eight digits, so
// the id text always fits the buffer.
std::string ClassText(ReferenceTarget* target) {
  MSTR name;
  target->GetClassName(name);
  char ids[96];
  std::snprintf(ids, sizeof ids, " (super class 0x%x, class 0x%08x 0x%08x)", target->SuperClassID(),
                target->ClassID().PartA(), target->ClassID().PartB());
  return "'" + Utf8String(name) + "'" + ids;
}

// Works in two phases: Gather numbers every target, then the entries are written with those
// numbers as cross references. One instance serves one Write, since the gathered lists are not
// cleared.
class SceneWriter {
 public:
  explicit SceneWriter(ISave& isave) : isave(isave) {}

  // All targets are checked before the first byte is put, so an unloadable one leaves the stream
  // untouched. A failure inside WriteEntry comes later and leaves an unfinished chunk behind; the
  // stream must then be dropped.
  bool Write(SceneGraph& scene, std::string& error) {
    Gather(scene);
    for (ReferenceTarget* target : discovered)
      if (!CheckLoadable(target, error)) return false;

    size_t start = BeginTopLevelChunk(kHeader);
    Put<uint32_t>(&isave, kFormatVersion);
    Put<uint32_t>(&isave, static_cast<uint32_t>(discovered.size()));
    EndTopLevelChunk(start);
    // Targets first: the reverse of the order they were found in from the nodes.
    for (size_t k = discovered.size(); k-- > 0;) {
      start = BeginTopLevelChunk(kEntry);
      if (!WriteEntry(discovered[k], error)) return false;
      EndTopLevelChunk(start);
    }
    start = BeginTopLevelChunk(kSelection);
    // The selection is stored in selection order as node handles, the same values WriteNode puts
    // in the node records, not as file indices.
    for (int i = 0; i < scene.SelectionCount(); ++i) Put<uint32_t>(&isave, scene.SelectedNode(i)->GetHandle());
    EndTopLevelChunk(start);
    EndTopLevelChunk(BeginTopLevelChunk(kEnd));
    return true;
  }

 private:
  // Top-level chunks: each is followed by its checksum, taken over its bytes as written.
  size_t BeginTopLevelChunk(USHORT id) {
    // Taken before the chunk is begun, so the checksum also covers what BeginChunk itself writes.
    const size_t start = isave.Data().size();
    isave.BeginChunk(id);
    return start;
  }
  void EndTopLevelChunk(size_t start) {
    // The chunk is closed first so that the sum is taken over its finished form; the checksum
    // chunk follows it and is not part of its own sum.
    isave.EndChunk();
    const std::vector<uint8_t>& data = isave.Data();
    const uint32_t checksum = ChunkChecksum(std::span(data).subspan(start));
    chunk_io::PutChunk(&isave, kChecksum, checksum);
  }

  // The nodes depth first, then every target reachable through references, each once.
  void Gather(SceneGraph& scene) {
    scene.ForEachNode([&](INode* node) { Add(node); });
    // The list doubles as a work queue: Add appends while the loop runs, so it must go by index
    // and read the size anew each time. Reference cycles end because Add ignores known targets.
    for (size_t i = 0; i < discovered.size(); ++i) {
      ReferenceTarget* maker = discovered[i];
      for (int r = 0; r < maker->NumRefs(); ++r) {
        ReferenceTarget* target = maker->GetReference(r);
        // A node outside the scene is not saved; references to it load empty.
        if (target && !dynamic_cast<INode*>(target)) Add(target);
      }
    }
  }

  void Add(ReferenceTarget* target) {
    // The number is the size before the push, which is the position the target then gets. For a
    // known target emplace changes nothing and the push is skipped.
    if (index.emplace(target, static_cast<int>(discovered.size())).second) discovered.push_back(target);
  }

  // The file index of a target; -1 for one that is not saved.
  int FileIndex(ReferenceTarget* target) const {
    auto found = index.find(target);
    // Turns the discovery position into the position in the reversed file: of three targets, the
    // one found first has 3 - 1 - 0 = 2 and is written last. Valid only after Gather is done,
    // because the size enters the result.
    return found == index.end() ? -1 : static_cast<int>(discovered.size()) - 1 - found->second;
  }

  // What the loader would refuse is not written: a class it cannot make, or a node whose
  // transform is not finite.
  static bool CheckLoadable(ReferenceTarget* target, std::string& error) {
    if (auto* node = dynamic_cast<INode*>(target)) {
      if (IsFinite(node->GetNodeTM(0)) && IsFinite(node->GetObjectTM(0))) return true;
      error = "cannot save node '" + Utf8String(node->GetName()) + "': its transform is not finite";
      return false;
    }
    ClassDirectory& classes = GetCOREInterface()->GetDllDir().ClassDir();
    if (auto* block = dynamic_cast<IParamBlock2*>(target)) {
      ClassDesc2* owner = block->GetDesc()->ClassDescriptor();
      // The directory must return this very descriptor; another one registered under the same ids
      // does not count. The ids are all that WriteEntry stores of the owner.
      if (owner && classes.FindClass(owner->SuperClassID(), owner->ClassID()) == owner) return true;
      error = "cannot save parameter block " + std::to_string(block->ID()) + ": its owner class is not in the class directory";
      return false;
    }
    if (classes.FindClass(target->SuperClassID(), target->ClassID())) return true;
    error = "cannot save an object of class " + ClassText(target) + ": the class is not in the class directory";
    return false;
  }

  // The content of an entry chunk.
  bool WriteEntry(ReferenceTarget* target, std::string& error) {
    if (auto* node = dynamic_cast<INode*>(target)) {
      WriteNode(node);
    } else {
      if (auto* block = dynamic_cast<IParamBlock2*>(target)) {
        ClassDesc2* owner = block->GetDesc()->ClassDescriptor();
        chunk_io::PutChunk(&isave, kParamBlock,
                           ParamBlockRecord{MakeClassRecord(owner->SuperClassID(), owner->ClassID()), block->ID()});
      } else {
        chunk_io::PutChunk(&isave, kClass, MakeClassRecord(target->SuperClassID(), target->ClassID()));
      }
      isave.BeginChunk(kData);
      // Measured with the data chunk already open. Save must come back to the same depth, or the
      // EndChunk below would close the wrong chunk.
      const int depth = isave.OpenChunkCount();
      const IOResult result = target->Save(&isave);
      if (result == IO_ERROR || isave.OpenChunkCount() != depth) {
        error = "cannot save an object of class " + ClassText(target) +
                (result == IO_ERROR ? ": its Save failed" : ": its Save left chunks open or closed");
        return false;
      }
      isave.EndChunk();
    }
    WriteReferences(target);
    return true;
  }

  void WriteNode(INode* node) {
    INode* parent = node->GetParentNode();
    isave.BeginChunk(kNodeRecord);
    // A child of the root is stored with -1. Parents are discovered before their children, so in
    // the reversed file a parent has the higher index and its entry comes after the child's.
    Put<int32_t>(&isave, parent && !parent->IsRootNode() ? FileIndex(parent) : -1);
    Put<uint32_t>(&isave, node->GetHandle());
    Put(&isave, node->LocalTM());
    Put(&isave, node->GetObjOffsetTM());
    Put<uint32_t>(&isave, node->GetWireColor());
    Put<uint32_t>(&isave, node->IsHidden() ? kNodeHidden : 0u);
    isave.EndChunk();
    chunk_io::PutStringChunk(&isave, kNodeName, node->GetName());
  }

  // Writes one triple per saved reference: slot, file index, class record. The slot is needed
  // because empty and unsaved ones are skipped: with slot 0 empty and slot 1 set, the only triple
  // starts with 1. A target discovered before its maker has a higher index than the maker, so
  // triples can point forward in the file.
  void WriteReferences(ReferenceTarget* maker) {
    isave.BeginChunk(kReferences);
    for (int r = 0; r < maker->NumRefs(); ++r) {
      ReferenceTarget* target = maker->GetReference(r);
      const int targetIndex = target ? FileIndex(target) : -1;
      if (targetIndex < 0) continue;
      Put<int32_t>(&isave, r);
      Put<int32_t>(&isave, targetIndex);
      Put(&isave, MakeClassRecord(target->SuperClassID(), target->ClassID()));
    }
    isave.EndChunk();
  }

  ISave& isave;
  // Targets in discovery order; the pointers are borrowed from the scene, not owned.
  std::vector<ReferenceTarget*> discovered;
  // The inverse of discovered: target to its position there.
  std::unordered_map<ReferenceTarget*, int> index;
};

void LogError(const std::string& error) {
  // The text goes in as an argument, not as the format, so a percent sign in a node name or path
  // is printed as it is.
  GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, "Scene File", "%s", error.c_str());
}

}  // namespace

bool SaveScene(ISave& isave, std::string& error) {
  if (SceneWriter(isave).Write(GetCOREInterface()->Scene(), error)) return true;
  LogError(error);
  return false;
}

bool SaveSceneFile(const std::string& path, std::string& error) {
  try {
    ISave isave;
    // SaveScene has already logged its error, so this returns without reaching the LogError below.
    if (!SaveScene(isave, error)) return false;
    // The whole scene is built in memory before the path is used, so a scene that cannot be saved
    // never gets as far as the file.
    if (isave.WriteFile(path, error)) return true;
  } catch (const std::bad_alloc&) {
    error = "cannot save scene file '" + path + "': out of memory";
  }
  LogError(error);
  return false;
}
