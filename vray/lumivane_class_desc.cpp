/*
 * Gives the host its one class descriptor, built on first use, and answers the shared entry
 * points' questions about this connector.
 */
#include "lumivane_class_desc.h"

#include <new>

#include "connector_entry.h"
#include "connector_strings.h"
#include "lumivane.h"
#include "lumivane_ids.h"
#include "scatter_proxy_binding.h"

namespace lumivane {

// The cast fixes which base address the untyped pointer carries; the result is null when memory
// runs out.
void* LumivaneClassDesc::Create(BOOL) { return static_cast<Object*>(new (std::nothrow) Lumivane); }
Class_ID LumivaneClassDesc::ClassID() { return LUMIVANE_CLASS_ID; }

LumivaneClassDesc* GetLumivaneClassDesc() {
  static LumivaneClassDesc desc;
  return &desc;
}

}  // namespace lumivane

// What the shared entry points export and bind.
ClassDesc* connector::TheClassDesc() { return lumivane::GetLumivaneClassDesc(); }
int connector::StringBufferChars() { return 512; }
ScatterProxyBinding& connector::TheScatterProxyBinding() { return lumivane::scatterProxy; }
