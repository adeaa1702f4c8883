#pragma once
// Class descriptors: what a plug-in tells the host about each class it provides.
#include "host/class_id.h"
#include "host/interface_server.h"
#include "host/strings.h"
#include "win/windows.h"

class ClassDesc {
 public:
  virtual ~ClassDesc() = default;
  virtual int IsPublic() { return TRUE; }
  virtual void* Create(BOOL loading = FALSE) = 0;
  virtual const MCHAR* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const MCHAR* Category() { return _M(""); }
  // An interface the class offers as a whole (not per object), or null.
  virtual BaseInterface* GetInterface(Interface_ID /*id*/) { return nullptr; }
};
