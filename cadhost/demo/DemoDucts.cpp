#include "DemoDucts.h"

#include "dravik/duct/qenDbDuct.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>

#include <vector>

namespace demo {

namespace {

constexpr double kWidth = 400.0;
constexpr double kHeight = 200.0;
// Along X from (0, -20): lengths in millimetres and part types.
constexpr struct {
    double length;
    int typ;
} kDucts[] = {{1500.0, 1}, {800.0, 3}, {1500.0, 1}};
// Drawing units per millimetre of the ducts, so that they sit beside the other demo objects.
constexpr double kUnit = 0.02;
constexpr double kStartX = 0.0;
constexpr double kY = -20.0;

// An end of a duct lying along X: height along Z, facing -X (start) or +X (end).
void placeEnd(qenDbDuctAnschluss* end, double x, bool start)
{
    end->setVerbindungsTyp(KanalflanschRechteckig);
    end->setBreite(kWidth);
    end->setHoehe(kHeight);
    end->setPosition(AcGePoint3d(x, kY, 0.0));
    end->setCoords(start ? -AcGeVector3d::kYAxis : AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
}

std::vector<AcDbObjectId> ductsOf(AcDbDatabase* db)
{
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return ids;
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (space->newIterator(raw) != Acad::eOk)
        return ids;
    for (; !raw->done(); raw->step()) {
        AcDbObjectId id;
        raw->getEntityId(id);
        AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead);
        if (duct.openStatus() == Acad::eOk)
            ids.push_back(id);
    }
    delete raw;
    return ids;
}

bool sameEnds(const qenDbDuct& a, const qenDbDuct& b)
{
    if (a.getAnschlussCount(true) != b.getAnschlussCount(true))
        return false;
    for (int i = 0; i < a.getAnschlussCount(false); ++i) {
        const qenDbDuctAnschluss* x = a.getKanalAnschluss(i);
        const qenDbDuctAnschluss* y = b.getKanalAnschluss(i);
        if (x->getPosition() != y->getPosition() || x->getXVec() != y->getXVec() || x->getYVec() != y->getYVec() ||
            x->getBreite() != y->getBreite() || x->getHoehe() != y->getHoehe() ||
            x->getVerbindungsTyp() != y->getVerbindungsTyp() || x->getFlags() != y->getFlags() ||
            x->getConAnsNr() != y->getConAnsNr())
            return false;
        // Partners by handle: ids differ between the two databases.
        AcDbHandle hx = x->getConBauteilId().handle();
        AcDbHandle hy = y->getConBauteilId().handle();
        if (hx != hy)
            return false;
    }
    return true;
}

}  // namespace

Acad::ErrorStatus addDuctEntities(AcDbDatabase* /*db*/, AcDbBlockTableRecord* space)
{
    std::vector<AcDbObjectId> ids;
    double x = kStartX;
    for (const auto& ductRow : kDucts) {
        AcDbObjectPointer<qenDbDuct> duct;
        duct.create();
        duct->setBauteilTyp(ductRow.typ);
        qenDbDuctAnschluss* start = duct->addAnschluss();
        qenDbDuctAnschluss* end = duct->addAnschluss();
        if (start == nullptr || end == nullptr)
            return Acad::eInvalidInput;
        duct->setObjZeinh(kUnit);
        placeEnd(start, x, true);
        placeEnd(end, x + ductRow.length * kUnit, false);
        duct->setParameterDouble(0, ductRow.length);
        duct->setParameterDouble(1, kHeight);
        duct->setParameterDouble(2, kWidth);
        duct->setColorIndex(4);
        duct->updateGeometry();
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, duct); es != Acad::eOk)
            return es;
        ids.push_back(id);
        x += ductRow.length * kUnit;
    }
    // Join each duct's end to the next one's start, both sides.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        AcDbObjectPointer<qenDbDuct> left(ids[i], AcDb::kForWrite);
        AcDbObjectPointer<qenDbDuct> right(ids[i + 1], AcDb::kForWrite);
        if (left.openStatus() != Acad::eOk || right.openStatus() != Acad::eOk)
            return Acad::eWasOpenForWrite;
        left->getKanalAnschluss(1)->setConnection(ids[i + 1], 0);
        right->getKanalAnschluss(0)->setConnection(ids[i], 1);
    }
    return Acad::eOk;
}

int compareDucts(AcDbDatabase* saved, AcDbDatabase* read)
{
    const std::vector<AcDbObjectId> a = ductsOf(saved);
    const std::vector<AcDbObjectId> b = ductsOf(read);
    if (a.size() != b.size())
        return -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        AcDbObjectPointer<qenDbDuct> x(a[i], AcDb::kForRead);
        AcDbObjectPointer<qenDbDuct> y(b[i], AcDb::kForRead);
        if (x.openStatus() != Acad::eOk || y.openStatus() != Acad::eOk)
            return -1;
        if (x->objectId().handle() != y->objectId().handle() || x->getBauteilTyp() != y->getBauteilTyp() ||
            x->getBauteilArt() != y->getBauteilArt() || !sameEnds(*x, *y))
            return -1;
        for (int p = 0; p < qenDbDuct::kDoubleParameters; ++p) {
            if (x->getParameterDouble(p) != y->getParameterDouble(p))
                return -1;
        }
        for (int p = 0; p < qenDbDuct::kIntParameters; ++p) {
            if (x->getParameterInt(p) != y->getParameterInt(p))
                return -1;
        }
    }
    return static_cast<int>(a.size());
}

}  // namespace demo
