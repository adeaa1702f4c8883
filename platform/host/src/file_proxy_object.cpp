#include "host/file_proxy_object.h"

#include "host/file_resolution.h"
#include "host/interface.h"

ReferenceTarget* FileProxyObject::Clone(RemapDir& remap) {
  FileProxyObject* clone = NewObject();
  clone->ReplaceReference(0, remap.CloneRef(pblock));
  BaseClone(this, clone, remap);
  return clone;
}

const Box3& FileProxyObject::FileBox() {
  const MCHAR* stored = pblock ? pblock->GetStr(fileNameId) : nullptr;
  const MSTR name = stored ? stored : _M("");
  IFileResolutionManager* files = IFileResolutionManager::GetInstance();
  MSTR path = files->GetFullFilePath(name.c_str(), kProxyMeshAsset);
  if (boxRead && name == boxFileName && path == boxFilePath) return fileBox;
  boxRead = true;
  boxFileName = name;
  boxFilePath = path;
  fileBox.Init();
  if (name.empty()) return fileBox;  // no file named yet
  // A name that resolves to no regular file may still name something (a folder, a FIFO): the
  // reader then says what it is.
  if (path.empty()) path = files->GetExistingPath(name.c_str());
  std::string reason = "not found";
  if (path.empty() || !ReadFileBox(path, fileBox, reason)) {
    // What names a file it cannot read has no mesh to scatter or render: an error, as for an
    // image that cannot be read.
    MSTR className;
    GetClassName(className);
    const std::string title = Utf8String(className);
    GetCOREInterface()->Log()->HostEntry(SYSLOG_ERROR, FALSE, title.c_str(), "%s: cannot read %s \"%s\": %s",
                                         title.c_str(), Utf8String(FileKind()).c_str(), Utf8String(name).c_str(),
                                         reason.c_str());
    fileBox.Init();
  }
  return fileBox;
}

void FileProxyObject::GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm, BOOL) {
  const double scale = (pblock ? pblock->GetFloat(scaleId, t) : 1.0f) / FileUnitsPerSceneUnit();
  const Box3& file = FileBox();
  box = file.IsEmpty() ? Box3() : Box3(file.pmin * static_cast<float>(scale), file.pmax * static_cast<float>(scale));
  if (tm) box = box * *tm;
}
