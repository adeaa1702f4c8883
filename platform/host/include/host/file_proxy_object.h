#pragma once
// What the renderers' proxy objects share: a scene object standing for the mesh of a file it
// names. Its parameters are one block (reference 0) with the file name and a scale; its box is
// the file's box times the scale (and a unit factor of the proxy's own), read again only when
// the name or the file it resolves to changes. A named file that cannot be read leaves one
// error in the host log and an empty box. It converts to nothing and gives no render mesh:
// the renderer reads the file itself.
#include <string>

#include "host/box3.h"
#include "host/iparamb2.h"
#include "host/object.h"

class FileProxyObject : public GeomObject {
 public:
  int NumRefs() override { return 1; }
  RefTargetHandle GetReference(int i) override { return i == 0 ? pblock : nullptr; }
  void SetReference(int i, RefTargetHandle target) override {
    if (i == 0) pblock = dynamic_cast<IParamBlock2*>(target);
  }
  int NumParamBlocks() override { return 1; }
  IParamBlock2* GetParamBlock(int i) override { return i == 0 ? pblock : nullptr; }
  IParamBlock2* GetParamBlockByID(BlockID id) override { return pblock && pblock->ID() == id ? pblock : nullptr; }

  int CanConvertToType(Class_ID) override { return 0; }
  Object* ConvertToType(TimeValue, Class_ID) override { return nullptr; }
  Mesh* GetRenderMesh(TimeValue, INode*, View&, BOOL& needDelete) override {
    needDelete = FALSE;
    return nullptr;
  }
  void GetDeformBBox(TimeValue t, Box3& box, Matrix3* tm = nullptr, BOOL useSel = FALSE) override;
  ReferenceTarget* Clone(RemapDir& remap) override;

  IParamBlock2* pblock = nullptr;

 protected:
  FileProxyObject(ParamID fileNameId, ParamID scaleId) : fileNameId(fileNameId), scaleId(scaleId) {}

  // A new object of the same class, for Clone.
  virtual FileProxyObject* NewObject() = 0;
  // Reads the box of the file at path; false with the reason when it cannot be read.
  virtual bool ReadFileBox(const MSTR& path, Box3& box, std::string& reason) = 0;
  // What the file is called in the error logged when it cannot be read ("mesh file").
  virtual const MCHAR* FileKind() = 0;
  // How many of the file's units make one scene unit (the box is divided by it).
  virtual double FileUnitsPerSceneUnit() { return 1.0; }

 private:
  const Box3& FileBox();

  const ParamID fileNameId, scaleId;
  bool boxRead = false;
  MSTR boxFileName, boxFilePath;  // the name and the file the box was read for
  Box3 fileBox;
};
