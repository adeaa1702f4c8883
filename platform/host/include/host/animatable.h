#pragma once
// The root of the host's scene classes, and the host's animate mode.
#include "host/class_id.h"
#include "host/interface_server.h"
#include "host/mstr.h"
#include "win/windows.h"

class IParamBlock2;
class Interface;
using IObjParam = Interface;
using BlockID = short;

class Animatable {
 public:
  virtual ~Animatable() = default;
  // Frees the object; classes that are not allocated per instance override it.
  virtual void DeleteThis() { delete this; }

  virtual Class_ID ClassID() { return Class_ID(0, 0); }
  virtual SClass_ID SuperClassID() { return 0; }
  virtual void GetClassName(MSTR& name) { name.clear(); }

  // Sub-animatables: the parts the host shows beneath the object in its track tree.
  virtual int NumSubs() { return 0; }
  virtual Animatable* SubAnim(int) { return nullptr; }
  virtual MSTR SubAnimName(int) { return MSTR(); }

  virtual int NumParamBlocks() { return 0; }
  virtual IParamBlock2* GetParamBlock(int) { return nullptr; }
  virtual IParamBlock2* GetParamBlockByID(BlockID) { return nullptr; }

  // The host opens and closes the object's rollouts around an edit in the command panel.
  virtual void BeginEditParams(IObjParam*, ULONG /*flags*/, Animatable* /*prev*/ = nullptr) {}
  virtual void EndEditParams(IObjParam*, ULONG /*flags*/, Animatable* /*next*/ = nullptr) {}

  // Interfaces by number (such as a renderer's own part of an object): null when the object
  // has none. A caller that is done with an interface hands it back.
  virtual void* GetInterface(ULONG /*id*/) { return nullptr; }
  virtual void ReleaseInterface(ULONG /*id*/, void* /*i*/) {}
  // Interfaces by id (such as a renderer's translation of the object): none by default.
  virtual BaseInterface* GetInterface(Interface_ID /*id*/) { return nullptr; }
};

// Animate mode. While it is on, setting an animatable parameter sets a key at the time given;
// while it is off, the parameter's value changes for all time. SuspendAnimate saves the mode
// and turns it off (it may be switched on again meanwhile); the matching ResumeAnimate puts
// the saved mode back. They nest.
void AnimateOn();
void AnimateOff();
BOOL Animating();
void SuspendAnimate();
void ResumeAnimate();
// Host side: animate mode off with no suspension pending.
void ResetAnimateMode();
