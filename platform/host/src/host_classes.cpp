/*
 * Supplies the descriptors of the built-in mesh, spline and scanline renderer, and registers them
 * with the host's other classes and maps in a class directory. The descriptors defined here are
 * function-local statics, built on first use, so repeated registration passes the same objects and
 * their pointers stay valid until program exit.
 */
#include "host_classes.h"

#include "host/host_maps.h"
#include "host/renderer_class.h"
#include "host/shape_object.h"
#include "host/triobj.h"

ClassDesc* TriObjectClassDesc() {
  static HostClassDesc<TriObject> desc(_M("Editable Mesh"), GEOMOBJECT_CLASS_ID, triObjectClassID);
  return &desc;
}

ClassDesc* SplineShapeClassDesc() {
  static HostClassDesc<SplineShape> desc(_M("Editable Spline"), SHAPE_CLASS_ID, splineShapeClassID);
  return &desc;
}

ClassDesc* ScanlineRendererClassDesc() {
  static HostRendererClassDesc desc(_M("Default Scanline Renderer"), kScanlineRendererClassID);
  return &desc;
}

void RegisterHostClasses(ClassDirectory& directory) {
  for (ClassDesc* desc : {TriObjectClassDesc(), SplineShapeClassDesc(), PlaneClassDesc(), BoxClassDesc(),
                          SphereClassDesc(), ConeClassDesc(), ObjMeshClassDesc(), HostCameraClassDesc(),
                          StandardMtlClassDesc(), MultiMtlClassDesc(), CurveControlClassDesc(),
                          ScanlineRendererClassDesc()})
    directory.AddClass(desc);
  RegisterHostMapClasses(directory);
}
