// Registers the entity classes of the host when the library loads.
#include <acad/AcDb2dPolyline.h>
#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbSubDMesh.h>
#include <acad/AcDbSurface.h>
#include <acad/AcDbBody.h>
#include <acad/AcDbArc.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbEllipse.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbFace.h>
#include <acad/AcDbSolid.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbPolyFaceMesh.h>
#include <acad/AcDbPolyFaceMeshVertex.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbRegion.h>
#include <acad/AcDbTable.h>
#include <acad/AcDbWipeout.h>

namespace {

// The constructor does all the work, so creating one object registers the classes.
struct EntStartup {
  EntStartup() {
    AcDbEntity::rxInit();
    AcDbCurve::rxInit();
    AcDbLine::rxInit();
    AcDbCircle::rxInit();
    AcDbArc::rxInit();
    AcDbText::rxInit();
    AcDbAttributeDefinition::rxInit();
    AcDbAttribute::rxInit();
    AcDbBlockReference::rxInit();
    AcDbPolyline::rxInit();
    AcDb2dPolyline::rxInit();
    AcDb3dPolyline::rxInit();
    AcDbPolyFaceMesh::rxInit();
    AcDbVertex::rxInit();
    AcDbPolyFaceMeshVertex::rxInit();
    AcDbFaceRecord::rxInit();
    AcDbFace::rxInit();
    AcDbSolid::rxInit();
    AcDbPoint::rxInit();
    AcDbEllipse::rxInit();
    AcDbMText::rxInit();
    AcDbHatch::rxInit();
    AcDbWipeout::rxInit();
    AcDbRegion::rxInit();
    AcDb3dSolid::rxInit();
    AcDbSurface::rxInit();
    AcDbBody::rxInit();
    AcDbSubDMesh::rxInit();
    AcDbTable::rxInit();
    // Links the registered classes to their parents in the runtime class tree, so it has to follow
    // the last rxInit. A class added after it would stay unlinked until the next such call.
    acrxBuildClassHierarchy();
  }
};

// Constructed during static initialization. The order relative to static objects in other source
// files is not fixed by the language, so their constructors must not count on these classes being
// registered.
const EntStartup startup;

}  // namespace
