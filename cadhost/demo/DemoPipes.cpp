/*
 * Builds a run of joined piping parts in a drawing's space and checks the same kinds of parts in
 * two databases against each other. Building goes in stages: the catalogues of the run are loaded
 * into one parts set, the parts are placed one after another from the end of the part before, and
 * the joints are recorded once they all have ids. Insulation, hose and flanged branch follow, as
 * the hose shares the first pipe's insulation record and the branch end needs the placed tee.
 * Comparing lists the parts of one class per database and pairs them by position, so both spaces
 * must list them in the same order.
 */
#include "DemoPipes.h"
#include "DemoLayout.h"
#include "DemoPartsSet.h"

#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/project/qenIsoDictRec.h"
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
#include <vector>

namespace demo {

namespace {

// Lengths and offsets of the parts are in millimetres and become drawing units through kUnit on
// use; kStart is in drawing units already and is only shifted by the area offset.
constexpr double kLength = 1500.0;
const AcGePoint3d kStart(0.0, -40.0, 0.0);
// A parts set of the piping trade.
constexpr const wchar_t* kPartsSetName = L"Piping_DEMO";
// Welded ends throughout. DN 100, outer diameter 114.3, wall 3.6, bars of 6000 mm.
constexpr const wchar_t* kPipeCatalog =
    L"D {\n ID=DemoRohre\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n  R=P100:100:114.3:0:3.6:10:0:6000:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
// A 90-degree bend DN 100 of bend radius 150 without extensions.
constexpr const wchar_t* kBendCatalog =
    L"D {\n ID=DemoBoegen\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n  R=B100::100:114.3:3.6:2:90:0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n }\n}\n";
// An equal tee DN 100 with legs of 100 mm.
constexpr const wchar_t* kTeeCatalog =
    L"D {\n ID=DemoTStuecke\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n"
    L" VERBINDUNG_T=Schweissverbindung\n Items {\n"
    L"  R=T100::3:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:100:114.3:100:3.6:0:0:0:0:0:0:A:T:E\n"
    L" }\n}\n";

// A welding-neck flange DN 100: raised face 158 x 3, plate 220 x 20 with 8 bolt holes M16 on a
// circle of 180, hub from 130 over 30, neck 17; its pipe side welded.
constexpr const wchar_t* kFlangeCatalog =
    L"D {\n ID=DemoFlansche\n VERBINDUNG_E=Schweissverbindung\n Items {\n"
    L"  R=F100::100:114.3:3.6:6:70:158:3:0:0:220:20:130:30:17:0:0:8:18:180:16:F:S\n }\n}\n";
// A blind flange DN 100: raised face 158 x 3, plate 220 x 20.
constexpr const wchar_t* kBlindFlangeCatalog =
    L"D {\n ID=DemoBlindflansche\n VERBINDUNG_A=Flanschverbindung\n Items {\n"
    L"  R=BF100::100:114.3:3.6:9:0:0:158:3:220:20:8:18:180:16\n }\n}\n";
// A hose DN 100 (114.3, wall 2) of nominal bend radius 100, smallest 30, upper bound 600.
constexpr const wchar_t* kHoseCatalog =
    L"D {\n ID=DemoSchlaeuche\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n"
    L"  R=S100:100:114.3:2:4:100:30:600:0:A:E\n }\n}\n";
// A concentric reducer DN 100 (114.3) to DN 50 (60.3) of 80 mm.
constexpr const wchar_t* kReducerCatalog =
    L"D {\n ID=DemoReduzierungen\n VERBINDUNG_A=Schweissverbindung\n VERBINDUNG_E=Schweissverbindung\n Items {\n"
    L"  R=R100::2:80:100:114.3:3.6:0:0:0:0:50:60.3:2.9:0:0:0:0:0:A:E\n }\n}\n";

template <class Part>
std::vector<AcDbObjectId> partsOf(AcDbDatabase* db)
{
    // Opening an id as Part is the filter: entities of other classes fail to open and are passed
    // over. A space that cannot be opened gives an empty list, the same result as a space without
    // such parts.
    std::vector<AcDbObjectId> ids;
    AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
    if (space.openStatus() != Acad::eOk)
        return ids;
    for (const AcDbObjectId& id : space->entityIds()) {
        // The pointer closes the entity at the end of each pass, so only ids leave the function
        // and compareParts can open the parts again.
        AcDbObjectPointer<Part> part(id, AcDb::kForRead);
        if (part.openStatus() == Acad::eOk)
            ids.push_back(id);
    }
    return ids;
}

bool sameConnections(const qenDbPipeBaseObject& a, const qenDbPipeBaseObject& b)
{
    // The counts must agree first, as the loop takes its bound from a alone and uses the same
    // index on b.
    if (a.getAnschlussCount(true) != b.getAnschlussCount(true))
        return false;
    for (int i = 0; i < a.getAnschlussCount(true); ++i) {
        const QenAnschluss* x = a.getAnschluss(i);
        const QenAnschluss* y = b.getAnschluss(i);
        // The null tests stand first so that the later terms may dereference both pointers; a null
        // connection on either side counts as a difference. Partners are compared by handle
        // because an object id is valid only within its own open database, while the handle is
        // stored with the drawing.
        if (x == nullptr || y == nullptr || x->getPosition() != y->getPosition() || x->getXVec() != y->getXVec() ||
            x->getYVec() != y->getYVec() || x->getDn() != y->getDn() || x->getDurchmesser() != y->getDurchmesser() ||
            x->getVerbindungsTyp() != y->getVerbindungsTyp() || x->getConAnsNr() != y->getConAnsNr() ||
            x->getConBauteilId().handle() != y->getConBauteilId().handle())
            return false;
    }
    return true;
}

// The parts of the class in both drawings compared pairwise (same handle, record, connections and
// the extra test); the count, or -1.
template <class Part, class Extra>
int compareParts(AcDbDatabase* saved, AcDbDatabase* read, Extra extra)
{
    // Both lists follow the order of entityIds(), and entry i of one is checked against entry i of
    // the other. A part missing on one side shows in the sizes; a changed order shows in the
    // handles.
    const std::vector<AcDbObjectId> a = partsOf<Part>(saved);
    const std::vector<AcDbObjectId> b = partsOf<Part>(read);
    if (a.size() != b.size())
        return -1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        AcDbObjectPointer<Part> x(a[i], AcDb::kForRead);
        AcDbObjectPointer<Part> y(b[i], AcDb::kForRead);
        if (x.openStatus() != Acad::eOk || y.openStatus() != Acad::eOk)
            return -1;
        // The extra test comes last, so it runs only on pairs whose handle, record and connections
        // already agree.
        if (x->objectId().handle() != y->objectId().handle() ||
            x->getPartRecId().handle() != y->getPartRecId().handle() || !sameConnections(*x, *y) || !extra(*x, *y))
            return -1;
    }
    // Two drawings without parts of this class agree and give 0; only a difference or a failed
    // open gives -1.
    return static_cast<int>(a.size());
}

// The tee's branch closed by a flange welded onto it and a blind flange bolted to that.
Acad::ErrorStatus addFlangedBranchEnd(const AcDbObjectId& setId, AcDbBlockTableRecord* space, const AcDbObjectId& teeId)
{
    // Both records are loaded before anything is placed, so a catalogue that fails leaves the
    // space and the tee untouched.
    AcDbObjectId flangeRecord, blindRecord;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Flansch rawData V1", kFlangeCatalog, flangeRecord);
        es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Blindflansch rawData V1", kBlindFlangeCatalog, blindRecord);
        es != Acad::eOk)
        return es;
    // Open for write because the branch connection is changed at the end. The pointer must outlive
    // branch, which refers into the tee.
    AcDbObjectPointer<qenDbTStueck> tee(teeId, AcDb::kForWrite);
    if (tee.openStatus() != Acad::eOk)
        return tee.openStatus();
    // Connections 0 and 1 are the ends of the run, as the joints in addPipeEntities use them; 2 is
    // the branch.
    QenAnschluss* branch = tee->getAnschluss(2);
    const AcGeVector3d out = branch->getNormal();
    // The flange is appended before it gets its data, so flangeId exists by the time the joints
    // are written.
    AcDbObjectPointer<qenDbFlansch> flange;
    flange.create();
    flange->setObjZeinh(kUnit);
    flange->setColorIndex(3);
    AcDbObjectId flangeId;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(flangeId, flange); es != Acad::eOk)
        return es;
    // Its flange side faces on along the branch: placed by its pipe side at the branch end.
    flange->setDataWithEndPoint(flangeRecord, branch->getPosition(), -out, AcGeVector3d::kZAxis);
    AcDbObjectPointer<qenDbEndbauteil> blind;
    blind.create();
    blind->setObjZeinh(kUnit);
    blind->setColorIndex(3);
    AcDbObjectId blindId;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(blindId, blind); es != Acad::eOk)
        return es;
    // The flange was placed by its end point at the tee, so its start point is the free side. The
    // blind flange starts there and carries on in the same outward direction.
    blind->setDataWithStartPoint(blindRecord, flange->startpoint(), out, AcGeVector3d::kZAxis);
    // Each joint is written on both partners, naming the partner's id and the partner's connection
    // number: tee 2 with flange 1, then flange 0 with blind flange 0. sameConnections reads these
    // entries on each part, so both halves must be kept in step.
    branch->setConnection(flangeId, 1);
    flange->getAnschluss(1)->setConnection(teeId, 2);
    flange->getAnschluss(0)->setConnection(blindId, 0);
    blind->getAnschluss(0)->setConnection(flangeId, 0);
    return Acad::eOk;
}

// A hose left of the run: along +X, down -Y, along +X, down -Y (three bends between straight
// ends), insulated 20 mm thick with the run's insulation record.
Acad::ErrorStatus addHose(const AcDbObjectId& setId, AcDbBlockTableRecord* space, const AcDbObjectId& isoId)
{
    AcDbObjectId hoseRecord;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Flexrohre rawData V1", kHoseCatalog, hoseRecord);
        es != Acad::eOk)
        return es;
    // The same height as kStart and 60 drawing units to its left, shifted by the same area offset
    // as the run.
    const AcGePoint3d origin = AcGePoint3d(-60.0, -40.0, 0.0) + areaOffset(Area::kPiping);
    AcGePoint3dArray points;
    // Five points give four legs of 1000 mm; the three inner points are the corners where the hose
    // bends. Points are scaled to drawing units only when added to the origin.
    for (const AcGeVector3d& mm : {AcGeVector3d(0, 0, 0), AcGeVector3d(1000, 0, 0), AcGeVector3d(1000, -1000, 0),
                                   AcGeVector3d(2000, -1000, 0), AcGeVector3d(2000, -2000, 0)})
        points.append(origin + mm * kUnit);
    AcDbObjectPointer<qenDbFlexRohr> hose;
    hose.create();
    hose->setObjZeinh(kUnit);
    hose->setColorIndex(3);
    // The two directions point out of the hose: the first leg runs to +X, so its start looks to
    // -X, and the last leg runs to -Y, so its end looks to -Y. A change to the first or last leg
    // needs the matching direction changed too. A result other than 1 is treated as refused
    // geometry, and testing it before the append keeps such a hose out of the space.
    if (hose->setGeometry(points, -AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis) != 1)
        return Acad::eInvalidInput;
    AcDbObjectId id;
    if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, hose); es != Acad::eOk)
        return es;
    // The record gives the cross-section, the points above the course. The insulation thickness is
    // passed in millimetres, not scaled by kUnit.
    hose->setDimensions(hoseRecord);
    hose->setIsoRecordId(isoId);
    hose->changeIsostaerke(20.0);
    return Acad::eOk;
}

}  // namespace

// Stops at the first error and returns it. Parts appended up to then stay in the space, so a
// caller that wants all or nothing has to discard the drawing itself.
Acad::ErrorStatus addPipeEntities(AcDbDatabase* db, AcDbBlockTableRecord* space)
{
    // The records are loaded before the first part is placed, since each placing call below refers
    // to one of them.
    AcDbObjectId setId, pipeRecord, bendRecord, teeRecord, reducerRecord;
    if (const Acad::ErrorStatus es = addPartsSet(db, kPartsSetName, setId); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Rohre rawData V2", kPipeCatalog, pipeRecord); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Boegen rawData", kBendCatalog, bendRecord); es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"TStueck rawData V1", kTeeCatalog, teeRecord);
        es != Acad::eOk)
        return es;
    if (const Acad::ErrorStatus es = loadCatalog(setId, L"Reduzierung rawData V1", kReducerCatalog, reducerRecord);
        es != Acad::eOk)
        return es;

    // A pipe along +X, the bend turning down to -Y, a pipe, the tee running on to -Y with its branch
    // to +X, a last pipe and a reducer to DN 50; each part starts at the end of the one before.
    std::vector<AcDbObjectId> ids;
    // Takes the start in drawing units but the length in millimetres, so direction has to be a
    // unit vector. The first call, with 1500, ends 1500 * kUnit to the right of its start. The id
    // is added to ids only after the pipe is complete, which keeps the order of ids equal to the
    // order along the run.
    auto addPipe = [&](const AcGePoint3d& start, const AcGeVector3d& direction, double length) {
        AcDbObjectPointer<qenDbRohr> pipe;
        pipe.create();
        pipe->setObjZeinh(kUnit);
        pipe->setColorIndex(3);
        if (pipe->setGeometry(start, start + direction * length * kUnit, AcGeVector3d::kZAxis) != 1)
            return Acad::eInvalidInput;
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, pipe); es != Acad::eOk)
            return es;
        pipe->setDimensions(pipeRecord);
        ids.push_back(id);
        return Acad::eOk;
    };
    // Connection 1 is the end where the next part begins. The part must be closed by its maker
    // before this opens it; a part that cannot be opened yields the origin.
    auto endOf = [](const AcDbObjectId& id) {
        AcDbObjectPointer<qenDbPipeBaseObject> part(id, AcDb::kForRead);
        return part.openStatus() == Acad::eOk ? part->getAnschluss(1)->getPosition() : AcGePoint3d::kOrigin;
    };
    if (const Acad::ErrorStatus es = addPipe(kStart + areaOffset(Area::kPiping), AcGeVector3d::kXAxis, kLength); es != Acad::eOk)
        return es;
    {
        // The block ends the pointer's life and so closes the bend before endOf opens it for the
        // next pipe. The tee and the reducer below are enclosed for the same reason.
        AcDbObjectPointer<qenDbBogen> bend;
        bend.create();
        bend->setObjZeinh(kUnit);
        bend->setColorIndex(3);
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, bend); es != Acad::eOk)
            return es;
        // Enters along +X as the first pipe leaves and turns to -Y. The angle is in radians, and
        // pi / 2 matches the 90 degrees of the bend record.
        bend->setDataWithStartPoint(bendRecord, endOf(ids.back()), AcGeVector3d::kXAxis, -AcGeVector3d::kYAxis,
                                    std::numbers::pi / 2.0);
        ids.push_back(id);
    }
    if (const Acad::ErrorStatus es = addPipe(endOf(ids.back()), -AcGeVector3d::kYAxis, 1000.0); es != Acad::eOk)
        return es;
    {
        AcDbObjectPointer<qenDbTStueck> tee;
        tee.create();
        tee->setObjZeinh(kUnit);
        tee->setColorIndex(3);
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, tee); es != Acad::eOk)
            return es;
        // The run direction continues that of the pipe above, and the second vector sends the
        // branch to +X, away from the hose on the left.
        tee->setDataWithStartPoint(teeRecord, endOf(ids.back()), -AcGeVector3d::kYAxis, AcGeVector3d::kXAxis, 0.0);
        ids.push_back(id);
    }
    if (const Acad::ErrorStatus es = addPipe(endOf(ids.back()), -AcGeVector3d::kYAxis, 1000.0); es != Acad::eOk)
        return es;
    {
        AcDbObjectPointer<qenDbUebergang> reducer;
        reducer.create();
        reducer->setObjZeinh(kUnit);
        reducer->setColorIndex(3);
        AcDbObjectId id;
        if (const Acad::ErrorStatus es = space->appendAcDbEntity(id, reducer); es != Acad::eOk)
            return es;
        reducer->setDataWithStartPoint(reducerRecord, endOf(ids.back()), -AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                                       0.0);
        ids.push_back(id);
    }
    // Each part's end 1 joined to the next part's end 0, both sides.
    for (std::size_t i = 0; i + 1 < ids.size(); ++i) {
        // An inner part is right in one pass and left in the next; the pointers are local to the
        // pass so that it is closed in between and can be opened for write again.
        AcDbObjectPointer<qenDbPipeBaseObject> left(ids[i], AcDb::kForWrite);
        AcDbObjectPointer<qenDbPipeBaseObject> right(ids[i + 1], AcDb::kForWrite);
        if (left.openStatus() != Acad::eOk || right.openStatus() != Acad::eOk)
            return Acad::eWasOpenForWrite;
        left->getAnschluss(1)->setConnection(ids[i + 1], 0);
        right->getAnschluss(0)->setConnection(ids[i], 1);
    }
    // The first pipe insulated 30 mm thick with an insulation record of the drawing.
    AcDbDictionary* named = nullptr;
    if (const Acad::ErrorStatus es = db->getNamedObjectsDictionary(named, AcDb::kForWrite); es != Acad::eOk)
        return es;
    // Until setAt succeeds the record belongs to this function, which is why the failure path
    // deletes it. Afterwards the database owns it and it only has to be closed. The dictionary is
    // closed before the result is tested, so both paths release it.
    auto* iso = new qenIsoDictRec();
    AcCmColor isoColor;
    isoColor.setColorIndex(8);
    iso->setColor(isoColor);
    AcDbObjectId isoId;
    const Acad::ErrorStatus added = named->setAt(L"DEMO_PIPE_INSULATION", iso, isoId);
    named->close();
    if (added != Acad::eOk) {
        delete iso;
        return added;
    }
    iso->close();
    AcDbObjectPointer<qenDbRohr> first(ids.front(), AcDb::kForWrite);
    if (first.openStatus() != Acad::eOk)
        return first.openStatus();
    first->setIsoRecordId(isoId);
    first->changeIsostaerke(30.0);
    // Closed by hand, as the pointer would otherwise hold the pipe open for write until the whole
    // function returns.
    first.close();
    if (const Acad::ErrorStatus es = addHose(setId, space, isoId); es != Acad::eOk)
        return es;
    // Index 3 is the tee: pipe 0, bend 1, pipe 2, tee 3. Placing another part ahead of the tee
    // shifts this index.
    return addFlangedBranchEnd(setId, space, ids[3]);
}

int comparePipes(AcDbDatabase* saved, AcDbDatabase* read)
{
    // Each call adds what is particular to its class to the tests of compareParts. The values are
    // compared directly, with no tolerance added here, since reading back should reproduce them.
    const int pipes = compareParts<qenDbRohr>(saved, read, [](const qenDbRohr& a, const qenDbRohr& b) {
        return a.getIsoText() == b.getIsoText() && a.objZeinh() == b.objZeinh();
    });
    const int bends = compareParts<qenDbBogen>(saved, read, [](const qenDbBogen& a, const qenDbBogen& b) {
        return a.angle() == b.angle() && a.bogenRadius() == b.bogenRadius();
    });
    const int tees = compareParts<qenDbTStueck>(saved, read, [](const qenDbTStueck& a, const qenDbTStueck& b) {
        return a.rotationT() == b.rotationT() && a.angleT() == b.angleT();
    });
    const int flanges = compareParts<qenDbFlansch>(saved, read, [](const qenDbFlansch& a, const qenDbFlansch& b) {
        return a.laenge() == b.laenge() && a.maxRadius() == b.maxRadius() && a.objZeinh() == b.objZeinh();
    });
    const int ends = compareParts<qenDbEndbauteil>(saved, read, [](const qenDbEndbauteil& a, const qenDbEndbauteil& b) {
        return a.endbauteilTyp() == b.endbauteilTyp() && a.laenge() == b.laenge() && a.maxRadius() == b.maxRadius();
    });
    const int reducers = compareParts<qenDbUebergang>(saved, read, [](const qenDbUebergang& a, const qenDbUebergang& b) {
        return a.uebergangTyp() == b.uebergangTyp() && a.rotationExz() == b.rotationExz() &&
               a.radiusE() == b.radiusE() && a.laenge() == b.laenge() && a.endpoint() == b.endpoint();
    });
    const int hoses = compareParts<qenDbFlexRohr>(saved, read, [](const qenDbFlexRohr& a, const qenDbFlexRohr& b) {
        return a.getVertices() == b.getVertices() && a.length() == b.length() && a.isostaerke() == b.isostaerke() &&
               a.objZeinh() == b.objZeinh();
    });
    // Tested before adding up, because a -1 would vanish in the sum: 3 pipes and a failed bend
    // comparison would come out as 2.
    if (pipes < 0 || bends < 0 || tees < 0 || flanges < 0 || ends < 0 || reducers < 0 || hoses < 0)
        return -1;
    return pipes + bends + tees + flanges + ends + reducers + hoses;
}

}  // namespace demo
