#pragma once
// The class descriptor of the collision object, and its parameter block declaration.
#include "host/iparamb2.h"

namespace verrandor {

enum VerrandorCollisionParam : ParamID {
  kCollisionObjectRadius = 0,       // "Radius", world units
  kCollisionObjectPenetration = 1,  // "Penetration", 0 to 1
};

inline constexpr float kDefaultCollisionObjectRadius = 25.0f;

class VerrandorCollisionClassDesc : public ClassDesc2 {
 public:
  int IsPublic() override { return 1; }
  void* Create(BOOL loading = FALSE) override;
  const MCHAR* ClassName() override { return _M("VXCollision"); }
  const MCHAR* InternalName() override { return _M("VXCollision"); }
  const MCHAR* Category() override { return _M("Verrandor"); }
  SClass_ID SuperClassID() override { return GEOMOBJECT_CLASS_ID; }
  Class_ID ClassID() override;
  BOOL OkToCreate(Interface*) override { return TRUE; }
  HINSTANCE HInstance() override;
};

// The one descriptor, made on first request together with the block declaration.
VerrandorCollisionClassDesc* GetVerrandorCollisionDesc();
ParamBlockDesc2* GetVerrandorCollisionParamBlockDesc();

// The block's declaration, owned by the given class descriptor (made once, with it).
ParamBlockDesc2* MakeVerrandorCollisionParamBlockDesc(ClassDesc2* owner);

}  // namespace verrandor
