/*
 * Goes from the class entry to its plug-in number, then to the module handle and the export's
 * address.
 */
#include "maps/eval_color_exp_lookup.h"

#include "host/interface.h"
#include "plugin/class_ids.h"

namespace verrandor {

EvalColorExpProc FindEvalColorExp() {
  DllDir& dlls = GetCOREInterface()->GetDllDir();
  const ClassEntry* entry = dlls.ClassDir().FindClassEntry(GEOMOBJECT_CLASS_ID, LUMIVANE_CLASS_ID);
  // The number indexes the directory, so one outside 0..Count()-1 is turned away first.
  if (entry == nullptr || entry->DllNumber() < 0 || entry->DllNumber() >= dlls.Count()) return nullptr;
  const HINSTANCE module = dlls[entry->DllNumber()].GetHandle();
  return reinterpret_cast<EvalColorExpProc>(GetProcAddress(module, "EvalColorExp"));
}

}  // namespace verrandor
