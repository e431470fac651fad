/*
 * Creates an insulation kind in the drawing and gives it, with one thickness, to the first duct of
 * the space and the first one of type 100. The ducts are picked with read access and opened for
 * writing only afterwards, when no read access to them is left.
 */
#include "DemoDuctInsulation.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <vector>

namespace demo {

namespace {

constexpr double kThickness = 30.0;

}  // namespace

Acad::ErrorStatus addDuctInsulation(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    AcDbObjectId first;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() == Acad::eOk) {
            first = id;
            break;
        }
    }
    // Checked before the kind is created, so a space without ducts leaves no unused record behind.
    if (first.isNull())
        return Acad::eInvalidInput;
    const AcDbObjectId kind = qenIsoManager::instance()->createNewIsoDictRec(db, L"DEMO_MW");
    if (kind.isNull())
        return Acad::eInvalidInput;
    // The first duct and the round duct.
    std::vector<AcDbObjectId> insulated{first};
    // No duct of type 100 is no error. If the first duct is itself of that type, it is listed
    // twice and simply gets the same values again.
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() == Acad::eOk && duct->getBauteilTyp() == 100) {
            insulated.push_back(id);
            break;
        }
    }
    for (const AcDbObjectId& id : insulated) {
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForWrite);
        if (duct.openStatus() != Acad::eOk)
            return duct.openStatus();
        duct->setIsoRecordId(kind);
        duct->setIsoDicke(kThickness);
    }
    return Acad::eOk;
}

}  // namespace demo
