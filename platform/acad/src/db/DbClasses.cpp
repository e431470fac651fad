// Registers the database's run-time classes when the host library loads.
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbGroup.h>
#include <acad/AcDbLayout.h>
#include <acad/AcDbMaterial.h>
#include <acad/AcDbProxyObject.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbTableStyle.h>
#include <acad/AcDbXrecord.h>

namespace {

// Does all its work in the constructor, going from base classes to derived ones: AcDbObject
// precedes AcDbEntity, AcDbPlotSettings precedes AcDbLayout, and AcDbAbstractViewTableRecord
// precedes the view and viewport records. A new class belongs after its base.
struct DbClasses {
  DbClasses() {
    AcRxObject::rxInit();
    AcDbDwgFiler::rxInit();
    AcDbDwgMemoryFiler::rxInit();
    AcDbDxfFiler::rxInit();
    AcDbDxfMemoryFiler::rxInit();
    AcDbDatabase::rxInit();
    AcDbObject::rxInit();
    AcDbEntity::rxInit();
    AcDbDictionary::rxInit();
    AcDbXrecord::rxInit();
    AcDbGroup::rxInit();
    AcDbMaterial::rxInit();
    AcDbTableStyle::rxInit();
    AcDbPlotSettings::rxInit();
    AcDbLayout::rxInit();
    AcDbProxyObject::rxInit();
    AcDbProxyEntity::rxInit();
    AcDbSymbolTable::rxInit();
    AcDbSymbolTableRecord::rxInit();
    AcDbBlockTable::rxInit();
    AcDbLayerTable::rxInit();
    AcDbLinetypeTable::rxInit();
    AcDbTextStyleTable::rxInit();
    AcDbViewTable::rxInit();
    AcDbUCSTable::rxInit();
    AcDbViewportTable::rxInit();
    AcDbRegAppTable::rxInit();
    AcDbDimStyleTable::rxInit();
    AcDbBlockTableRecord::rxInit();
    AcDbLayerTableRecord::rxInit();
    AcDbLinetypeTableRecord::rxInit();
    AcDbTextStyleTableRecord::rxInit();
    AcDbRegAppTableRecord::rxInit();
    AcDbDimStyleTableRecord::rxInit();
    AcDbAbstractViewTableRecord::rxInit();
    AcDbViewTableRecord::rxInit();
    AcDbUCSTableRecord::rxInit();
    AcDbViewportTableRecord::rxInit();
    // Links the classes registered above into the run-time class tree, so a further rxInit call
    // has to go before it.
    acrxBuildClassHierarchy();
  }
};

// Nothing reads this object; it exists so that its constructor runs during static initialization.
// The order against other source files' static objects is not fixed, so their constructors can't
// count on these classes being registered.
const DbClasses registration;

}  // namespace
