#pragma once
// Utilities: plug-ins shown in the host's Utilities panel. The panel opens one utility at a
// time: it makes the utility through its class descriptor (super class UTILITY_CLASS_ID), hands
// it the host interface and the panel's IUtil in BeginEditParams, tells it of every change of
// the scene's node selection while it is open, and closes it with EndEditParams.
#include "host/interface.h"
#include "host/mstr.h"

// The panel's side, handed to the open utility.
class IUtil {
 public:
  virtual ~IUtil() = default;
  // Closes the open utility (EndEditParams, then DeleteThis).
  virtual void CloseUtility() = 0;
};

class UtilityObj {
 public:
  virtual ~UtilityObj() = default;
  virtual void BeginEditParams(Interface* ip, IUtil* iu) = 0;
  virtual void EndEditParams(Interface* ip, IUtil* iu) = 0;
  // The node selection changed while the utility is open.
  virtual void SelectionSetChanged(Interface* /*ip*/, IUtil* /*iu*/) {}
  // The panel is done with the utility.
  virtual void DeleteThis() = 0;
  virtual void SetStartupParam(MSTR /*param*/) {}
};
