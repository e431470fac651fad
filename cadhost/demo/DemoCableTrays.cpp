#include "DemoCableTrays.h"

#include "tressa/tray/qenDbCableTray.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <vector>

namespace demo {

namespace {

constexpr double kWidth = 300.0;
constexpr double kHeight = 60.0;
// Along X from (0, -40): lengths in millimetres; the types follow from them (1, 2, 1).
constexpr double kLengths[] = {2000.0, 900.0, 2000.0};
// Drawing units per millimetre, as the demo's ducts.
constexpr double kUnit = 0.02;
constexpr double kY = -40.0;

std::vector<AcDbObjectId> traysOf(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return ids;
    for (const AcDbObjectId& id : space->entityIds()) {
        AcDbObjectPointer<qenDbCableTray> tray(id, AcDb::kForRead);
        if (tray.openStatus() == Acad::eOk)
            ids.push_back(id);
    }
    return ids;
}

bool sameEnd(const qenDbCableTrayAnschluss& x, const qenDbCableTrayAnschluss& y)
{
    // Partners by handle: ids differ between the two databases.
    return x.getPosition() == y.getPosition() && x.getXVec() == y.getXVec() && x.getYVec() == y.getYVec() &&
           x.getBreite() == y.getBreite() && x.getHoehe() == y.getHoehe() &&
           x.getVerbindungsTyp() == y.getVerbindungsTyp() && x.getConAnsNr() == y.getConAnsNr() &&
           x.getConBauteilId().handle() == y.getConBauteilId().handle();
}

bool sameTray(const qenDbCableTray& a, const qenDbCableTray& b)
{
    if (a.objectId().handle() != b.objectId().handle() || a.getBauteilTyp() != b.getBauteilTyp() ||
        a.getAnschlussCount(false) != b.getAnschlussCount(false) ||
        a.getAusschnittAnzahl() != b.getAusschnittAnzahl() || a.getIndexOpenSide() != b.getIndexOpenSide())
        return false;
    for (int i = 0; i < a.getAnschlussCount(false); ++i) {
        if (!sameEnd(*a.getKanalAnschluss(i), *b.getKanalAnschluss(i)) ||
            a.getKanalAnschluss(i)->getFlagWord() != b.getKanalAnschluss(i)->getFlagWord())
            return false;
    }
    for (int i = 0; i < a.getAusschnittAnzahl(); ++i) {
        double ax = 0.0, ay = 0.0, ar = 0.0, bx = 0.0, by = 0.0, br = 0.0;
        a.getKanalAusschnitt(i)->getLocalCoordinates(ax, ay, ar);
        b.getKanalAusschnitt(i)->getLocalCoordinates(bx, by, br);
        if (!sameEnd(*a.getKanalAusschnitt(i), *b.getKanalAusschnitt(i)) || ax != bx || ay != by || ar != br)
            return false;
    }
    for (int p = 0; p < qenDbCableTray::kDoubleParameters; ++p) {
        if (a.getParameterDouble(p) != b.getParameterDouble(p))
            return false;
    }
    for (int p = 0; p < qenDbCableTray::kIntParameters; ++p) {
        if (a.getParameterInt(p) != b.getParameterInt(p))
            return false;
    }
    return true;
}

}  // namespace

Acad::ErrorStatus addCableTrayEntities(AcDbBlockTableRecord* space)
{
    std::vector<AcDbObjectId> ids;
    double x = 0.0;
    for (const double length : kLengths) {
        auto* tray = new qenDbCableTray();
        tray->setObjZeinh(kUnit);
        // Section height along Z, the run along +X.
        for (int e = 0; e < 2; ++e) {
            qenDbCableTrayAnschluss* end = tray->addAnschluss();
            end->setBreite(kWidth);
            end->setHoehe(kHeight);
            end->setPosition(AcGePoint3d(x + e * length * kUnit, kY, 0.0));
            end->setCoords(e == 0 ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
        }
        tray->setParameterDouble(0, length);
        tray->setParameterDouble(1, kHeight);
        tray->setParameterDouble(2, kWidth);
        tray->wasBinIch();
        tray->setColorIndex(30);
        // The first tray has a 100 x 100 cut-out half way along its floor.
        if (ids.empty()) {
            qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
            if (cut == nullptr) {
                delete tray;
                return Acad::eInvalidInput;
            }
            cut->setBreite(100.0);
            cut->setHoehe(100.0);
            cut->setLocalCoordinates(length / 2.0, 0.0, 0.0, false);
            cut->setPosition(AcGePoint3d(x + length * kUnit / 2.0, kY, -kHeight * kUnit / 2.0));
            cut->setCoords(AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis);  // facing down
        }
        tray->updateGeometry();
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, tray); es != Acad::eOk) {
            delete tray;
            return es;
        }
        tray->close();
        ids.push_back(id);
        x += length * kUnit;
    }
    // Each tray's end joined to the next one's start, both sides.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        AcDbObjectPointer<qenDbCableTray> left(ids[i], AcDb::kForWrite);
        AcDbObjectPointer<qenDbCableTray> right(ids[i + 1], AcDb::kForWrite);
        if (left.openStatus() != Acad::eOk || right.openStatus() != Acad::eOk)
            return Acad::eWasOpenForWrite;
        left->getKanalAnschluss(1)->setConnection(ids[i + 1], 0);
        right->getKanalAnschluss(0)->setConnection(ids[i], 1);
    }
    return Acad::eOk;
}

int compareCableTrays(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcDbObjectId> a = traysOf(saved);
    const std::vector<AcDbObjectId> b = traysOf(read);
    if (a.size() != b.size())
        return -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        AcDbObjectPointer<qenDbCableTray> x(a[i], AcDb::kForRead);
        AcDbObjectPointer<qenDbCableTray> y(b[i], AcDb::kForRead);
        if (x.openStatus() != Acad::eOk || y.openStatus() != Acad::eOk || !sameTray(*x, *y))
            return -1;
    }
    return static_cast<int>(a.size());
}

}  // namespace demo
