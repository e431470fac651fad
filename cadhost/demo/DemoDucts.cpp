#include "DemoDucts.h"
#include "DemoLayout.h"
#include "DemoPartsSet.h"

#include "dravik/duct/qenDbDuct.h"
#include "halvik/QENTARVARS.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsDataDictDecorator.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CNode.h>
#include <halcore/TreeItems.h>

#include <memory>
#include <numbers>
#include <tuple>
#include <vector>

namespace demo {

namespace {

constexpr double kWidth = 400.0;
constexpr double kHeight = 200.0;
// The first duct is wider, reduced to the others' width after it.
constexpr double kWideWidth = 600.0;
// Along X from (0, -20): lengths in millimetres; the types follow from them (1, 3, 1).
constexpr double kLengths[] = {1500.0, 800.0, 1500.0};
// The drawing's divider-plate spacing: only the wide duct reaches it and carries a plate.
constexpr double kDividerSpacing = kWideWidth;
constexpr double kReducerLength = 300.0;
constexpr double kStartX = 0.0;
constexpr double kY = -20.0;
constexpr const wchar_t* kPartsSetName = L"DEMO_LUEFTUNG";
// Two articles of the rectangular straight-duct catalogue: height 200, widths 400 and 600, no
// connectors, sections of 1250 mm.
constexpr const wchar_t* kCatalog = L"D {\n Name=Demo\n Items {\n  R=K200x400::200:400:0.8:0:0:0:1250:1:Demo\n"
                                    L"  R=K200x600::200:600:0.8:0:0:0:1250:1:Demo\n }\n}\n";
// A 90-degree bend 400 x 200 of inner radius 100 without extensions, and concentric transitions of
// 300 mm: 600 x 200 to 400 x 200 and 400 x 200 to a round outlet DN 200 (ausgangRund 1, a2 the DN,
// b2 the diameter).
constexpr const wchar_t* kBendCatalog = L"D {\n Items {\n  R=B200x400::200:400:0:0.8:0:0:0:90:100:0:0:2\n }\n}\n";
constexpr const wchar_t* kTransitionCatalog =
    L"D {\n Items {\n  R=U600x400::200:600:200:400:0.8:0:0:0:300:0:0:0:0:0\n"
    L"  R=U400xR200::200:400:200:200:0.8:0:0:0:300:0:1:0:0:0\n }\n}\n";
// The run continues round after the transition: a duct DN 200 of 1500 mm, then a tee DN 200 of
// 600 mm with a branch DN 160.
constexpr const wchar_t* kRoundCatalog = L"D {\n Items {\n  R=R200:200:202:0.6:1:0:3000:0:1:2:T\n }\n}\n";
constexpr const wchar_t* kTeeCatalog =
    L"D {\n Items {\n  R=T200::200:0:200:0:160:0:0.6:0:1:1:1:0:600:250:180:90\n }\n}\n";

// Where a part placed on the free end (end 1) of the previous part starts, and its axes.
Acad::ErrorStatus freeEndOf(const AcDbObjectId& previous, AcGePoint3d& start, AcGeVector3d& direction,
                            AcGeVector3d& xAxis)
{
    AcDbObjectPointer<qenDbDuct> before(previous, AcDb::kForRead);
    if (before.openStatus() != Acad::eOk)
        return before.openStatus();
    const qenDbDuctAnschluss* end = before->getKanalAnschluss(1);
    start = end->getPosition();
    direction = end->getNormal();
    xAxis = -end->getXVec();
    return Acad::eOk;
}

// A part of the type with count ends of the profile, placed from the record on the free end (end 1)
// of the previous part; the parameter (a bend's angle, a duct's length) set before.
Acad::ErrorStatus addPart(AcDbBlockTableRecord* space, int typ, int count, eVerbindungsTyp profile,
                          AcDbObjectId recordId, int parameter, double value, const AcDbObjectId& previous,
                          AcDbObjectId& id)
{
    AcGePoint3d start;
    AcGeVector3d direction;
    AcGeVector3d xAxis;
    if (const Acad::ErrorStatus es = freeEndOf(previous, start, direction, xAxis); es != Acad::eOk)
        return es;
    AcDbObjectPointer<qenDbDuct> part;
    part.create();
    part->setBauteilTyp(typ);
    for (int i = 0; i < count; ++i)
        if (part->addAnschluss() == nullptr)
            return Acad::eInvalidInput;
    part->setObjZeinh(kUnit);
    part->setAnschlussProfil(profile, -1);
    part->setParameterDouble(parameter, value);
    if (part->setDataWithStartPoint(recordId, start, direction, xAxis) != 1)
        return Acad::eInvalidInput;
    part->setColorIndex(4);
    return space->appendAcDbEntity(id, part);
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

Acad::ErrorStatus addDuctEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    AcDbObjectId setId, bendId;
    std::vector<AcDbObjectId> straightIds, transitionIds;
    if (const Acad::ErrorStatus es = addPartsSet(db, kPartsSetName, setId); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"RechteckKanalFix", kCatalog, straightIds); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"KanalBogenStandard", kBendCatalog, bendId); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"KanalReduzierungKonzentrisch", kTransitionCatalog,
                                                 transitionIds);
        es != Acad::eOk)
        return es;
    // Straight records by their width (level 2), transitions by their inlet width.
    AcDbObjectId recordId = recordWithLevel(straightIds, 2, kWidth);
    AcDbObjectId wideRecordId = recordWithLevel(straightIds, 2, kWideWidth);
    const AcDbObjectId reducerId = recordWithLevel(transitionIds, 2, kWideWidth);
    const AcDbObjectId transitionId = recordWithLevel(transitionIds, 2, kWidth);
    if (recordId.isNull() || wideRecordId.isNull() || reducerId.isNull() || transitionId.isNull())
        return Acad::eInvalidInput;
    if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
        if (!vars->set(L"KANAL_TRENNBLECH_ABSTAND", kDividerSpacing, eVarSaveDwg))
            vars->make(L"KANAL_TRENNBLECH_ABSTAND", kDividerSpacing, eVarSaveDwg);
    }
    std::vector<AcDbObjectId> ids;
    double x = kStartX;
    for (const double length : kLengths) {
        const bool first = ids.empty();
        const double width = first ? kWideWidth : kWidth;
        AcDbObjectPointer<qenDbDuct> duct;
        duct.create();
        duct->setBauteilTyp(1);
        if (duct->addAnschluss() == nullptr || duct->addAnschluss() == nullptr)
            return Acad::eInvalidInput;
        duct->setObjZeinh(kUnit);
        duct->setAnschlussProfil(KanalflanschRechteckig, -1);
        duct->setParameterDouble(0, length);
        duct->setParameterDouble(1, kHeight);
        duct->setParameterDouble(2, width);
        // Height along Z: the inlet's X axis -Y with the run along +X.
        if (duct->setDataWithStartPoint(first ? wideRecordId : recordId, AcGePoint3d(x, kY, 0.0) + areaOffset(Area::kVentilation), AcGeVector3d::kXAxis,
                                        -AcGeVector3d::kYAxis) != 1)
            return Acad::eInvalidInput;
        duct->setColorIndex(4);
        // The first duct carries a wall cut-out half way along its top.
        if (first && duct->addAusschnitt(KanalflanschRechteckig, kWidth / 2.0, kHeight / 2.0,
                                               length * kUnit / 2.0, width * kUnit / 2.0,
                                               std::numbers::pi / 2.0, 0.0, true) == nullptr)
            return Acad::eInvalidInput;
        // and a round one DN 100 a quarter along.
        if (first && duct->addAusschnitt(100.0, length * kUnit / 4.0, width * kUnit / 2.0,
                                               std::numbers::pi / 2.0, 0.0, true) == nullptr)
            return Acad::eInvalidInput;
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, duct); es != Acad::eOk)
            return es;
        ids.push_back(id);
        x += length * kUnit;
        // The wide duct reduced to the others' width.
        if (first) {
            duct.close();
            AcDbObjectId reducer;
            if (const Acad::ErrorStatus es =
                    addPart(space, 9, 2, KanalflanschRechteckig, reducerId, 15, 0.0, id, reducer);
                es != Acad::eOk)
                return es;
            ids.push_back(reducer);
            x += kReducerLength * kUnit;
        }
    }
    // A bend turning to +Y after the last duct, then the transition to round.
    for (auto [typ, record, angle] : {std::tuple{5, bendId, 90.0}, std::tuple{11, transitionId, 0.0}}) {
        AcDbObjectId id;
        if (const Acad::ErrorStatus es =
                addPart(space, typ, 2, KanalflanschRechteckig, record, 15, angle, ids.back(), id);
            es != Acad::eOk)
            return es;
        ids.push_back(id);
    }
    // The round run on the transition's outlet: a duct and a tee.
    AcDbObjectId roundId, teeId;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"RundRohrStarrV2", kRoundCatalog, roundId); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"RundAbzweigStandardV2", kTeeCatalog, teeId); es != Acad::eOk)
        return es;
    for (auto [typ, count, record] : {std::tuple{100, 2, roundId}, std::tuple{109, 3, teeId}}) {
        AcDbObjectId id;
        if (const Acad::ErrorStatus es =
                addPart(space, typ, count, KanalflanschRund, record, 0, 1500.0, ids.back(), id);
            es != Acad::eOk)
            return es;
        ids.push_back(id);
    }
    // Join each part's end to the next one's start, both sides.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        AcDbObjectPointer<qenDbDuct> left(ids[i], AcDb::kForWrite);
        AcDbObjectPointer<qenDbDuct> right(ids[i + 1], AcDb::kForWrite);
        if (left.openStatus() != Acad::eOk || right.openStatus() != Acad::eOk)
            return Acad::eWasOpenForWrite;
        left->getKanalAnschluss(1)->setConnection(ids[i + 1], 0);
        right->getKanalAnschluss(0)->setConnection(ids[i], 1);
    }
    // The tee's run end is capped; its branch stays free.
    AcDbObjectPointer<qenDbDuct> last(ids.back(), AcDb::kForWrite);
    if (last.openStatus() != Acad::eOk)
        return last.openStatus();
    return last->setAnschlussHasDeckel(true, 1);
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
            x->getPartRecId().handle() != y->getPartRecId().handle() ||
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
