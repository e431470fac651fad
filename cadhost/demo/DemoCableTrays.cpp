/*
 * Enters a small catalogue into the drawing, lays out a chain of cable trays and fittings from its
 * first record, joins them, and can later compare the trays of two databases. Each part is placed
 * at the end of the one before it, so start point, run and cross direction are passed on from part
 * to part and the order of the calls fixes the layout. The joints are made in a second pass,
 * because each side stores the object id of its partner and ids exist only after appending. The
 * comparison pairs trays by their order in the space and matches them by handle.
 */
#include "DemoCableTrays.h"
#include "DemoLayout.h"

#include "tressa/tray/qenDbCableTray.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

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

#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace demo {

namespace {

constexpr double kWidth = 300.0;
constexpr double kHeight = 60.0;
// Along X from (0, -40): lengths in millimetres; the types follow from them (1, 2, 1).
constexpr double kLengths[] = {2000.0, 900.0, 2000.0};
constexpr double kY = -40.0;

// One variable catalogue record: widths 100 to 600 in steps of 50, height 60, sections of 3000.
constexpr const wchar_t* kCatalog =
    L"D {\n Name=Demo\n Items {\n  R=KK60:2.5:3000:100:60:600:0:50:0:0:0:0:0\n }\n}\n";
constexpr const wchar_t* kPartsSetName = L"DEMO_ELEKTRO";

// The demo's parts set with the catalogue "KabelKanalVariabel"; the id of its record.
Acad::ErrorStatus addCatalog(AcDbDatabase* db, AcDbObjectId& recordId)
{
    AcDbDictionary* root = qenPartsSetsManager::getPartsSetsRoot(db, AcDb::kForWrite);
    if (root == nullptr)
        return Acad::eNullObjectPointer;
    auto* set = new qenPartsSet();
    AcDbObjectId setId;
    // Until setAt succeeds the set belongs to this function and must be deleted on failure;
    // afterwards the database owns it and it is only closed.
    const Acad::ErrorStatus es = root->setAt(kPartsSetName, set, setId);
    root->close();
    if (es != Acad::eOk) {
        delete set;
        return es;
    }
    qenPartsDataDict* dict = qenPartsDataDictDecorator::createDict(L"KabelKanalVariabel");
    if (dict == nullptr) {
        set->close();
        return Acad::eNullObjectPointer;
    }
    // The same ownership rule holds for the dictionary: a null id means that the set did not take
    // it, so it is deleted here.
    const AcDbObjectId dictId = set->appendDict(dict, dict->getSetGroupName());
    set->close();
    if (dictId.isNull()) {
        delete dict;
        return Acad::eInvalidInput;
    }
    std::unique_ptr<CNode> node(TreeItems::ReadFromString(CString(kCatalog)));
    // A null node counts as nothing read, which ends in eInvalidInput below, after the dictionary
    // has been closed.
    const int read = node ? dict->setFromNodes(nullptr, nullptr, node.get(), L"KabelKanalVariabel", L"") : 0;
    const std::vector<AcDbObjectId> ids = dict->getRecordIds();
    dict->close();
    if (read == 0 || ids.empty())
        return Acad::eInvalidInput;
    recordId = ids.front();
    return Acad::eOk;
}

// Ids in the order of the space, which compareCableTrays relies on to pair the trays; a space that
// does not open gives an empty list.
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
    // Equal counts are established first, because the loops below index both trays with the counts
    // of a.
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
        // Local coordinates and parameters are compared exactly, with no tolerance, so a value
        // rounded while saving counts as a difference.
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

Acad::ErrorStatus addCableTrayEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    // The one catalogue record that every part below is built from.
    AcDbObjectId recordId;
    if (const Acad::ErrorStatus es = addCatalog(db, recordId); es != Acad::eOk)
        return es;
    std::vector<AcDbObjectId> ids;
    // Section height along Z: the run along +X with the cross direction -Y.
    AcGePoint3d start = AcGePoint3d(0.0, kY, 0.0) + areaOffset(Area::kCableTrays);
    AcGeVector3d run = AcGeVector3d::kXAxis;
    AcGeVector3d cross = -AcGeVector3d::kYAxis;
    // Builds one part, appends it and moves start, run and cross on to its far end; these and ids
    // are captured by reference. At least two ends are needed, since end 1 is read for the next
    // part.
    const auto add = [&](elektroBauteilTyp typ, std::initializer_list<std::pair<int, double>> parameters,
                         int ends) -> Acad::ErrorStatus {
        auto* tray = new qenDbCableTray();
        for (int e = 0; e < ends; ++e)
            tray->addAnschluss();
        tray->setBauteilTyp(typ);
        tray->setObjZeinh(kUnit);
        // Common section, set before the part's own parameters so that those can override it.
        tray->setParameterDouble(1, kHeight);
        tray->setParameterDouble(2, kWidth);
        for (auto [index, value] : parameters)
            tray->setParameterDouble(index, value);
        // Any result but 1 is a failure; the part is not yet in the database then, so it is
        // deleted here.
        if (tray->setDataWithStartPoint(recordId, start, run, cross) != 1) {
            delete tray;
            return Acad::eInvalidInput;
        }
        tray->setColorIndex(30);
        // The first tray has a 100 x 100 cut-out half way along its floor, facing down.
        if (ids.empty()) {
            // ids is filled only after a part has been appended, so it is empty for the first tray
            // alone.
            qenDbCableTrayAusschnitt* cut = tray->addAusschnitt();
            const double length = tray->getParameterDouble(0);
            cut->setBreite(100.0);
            cut->setHoehe(100.0);
            cut->setLocalCoordinates(length / 2.0, 0.0, 0.0, false);
            // Local coordinates are in millimetres, the position in drawing units: a length of
            // 2000 gives 1000 along the run and the height of 60 gives 30 down, both times kUnit.
            cut->setPosition(start + run * (length * kUnit / 2.0) - AcGeVector3d::kZAxis * (kHeight * kUnit / 2.0));
            cut->setCoords(AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis);
        }
        // The next part starts at this one's end 1.
        const qenDbCableTrayAnschluss* next = tray->getKanalAnschluss(1);
        // Taken while the tray is still open. After the bend the normal of end 1 points along the
        // turned direction, so the tee follows it without any further calculation.
        start = next->getPosition();
        run = next->getNormal();
        cross = -next->getXVec();
        AcDbObjectId id;
        // A failed append leaves the part with the caller, hence the delete; after a successful
        // one it is only closed.
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, tray); es != Acad::eOk) {
            delete tray;
            return es;
        }
        tray->close();
        ids.push_back(id);
        return Acad::eOk;
    };
    // Before scaling, the three trays start 0, 2000 and 2900 mm along the run, and the bend
    // follows at 4900.
    for (const double length : kLengths) {
        if (const Acad::ErrorStatus es = add(eKabelKanal, {{0, length}}, 2); es != Acad::eOk)
            return es;
    }
    // A 90-degree bend turning to -Y, then a tee with a 200 wide branch.
    if (const Acad::ErrorStatus es = add(eBogen, {{11, 100.0}, {15, -90.0}, {5, 50.0}, {6, 50.0}}, 2); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es =
            add(eTStueck, {{0, 600.0}, {4, kWidth}, {8, 200.0}, {9, 50.0}, {10, 100.0}, {5, 0.0}}, 3);
        es != Acad::eOk)
        return es;
    // Each part's end 1 joined to the next one's end 0, both sides.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        // Five parts give four joints; end 1 of the tee and its third end are not joined here.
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
    // Both lists must have the same order: trays with different handles at the same index give -1.
    // Two spaces without trays compare as equal and give 0.
    for (std::size_t i = 0; i < a.size(); ++i) {
        AcDbObjectPointer<qenDbCableTray> x(a[i], AcDb::kForRead);
        AcDbObjectPointer<qenDbCableTray> y(b[i], AcDb::kForRead);
        if (x.openStatus() != Acad::eOk || y.openStatus() != Acad::eOk || !sameTray(*x, *y))
            return -1;
    }
    return static_cast<int>(a.size());
}

}  // namespace demo
