#pragma once
// A welded parts set DN 100 (pipes, bends of a few catalogue angles, a 90° tee) for the
// T-connection builder, straight pipes placed in the drawing, a consumer taken from a pipe's end,
// and the walk apart from the builder that checks a rebuilt connection.
#include "ConnectionWalkSupport.h"
#include "TransitionChainFixture.h"

#include "pelmor/connect/TConnectionEntities.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/qen3dBaseConstructData.h"

#include <acad/AcGeLine3d.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace tconnecttest {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegree = kPi / 180.0;

inline std::wstring n(double v) { return std::to_wstring(v); }

inline std::wstring tee(double a, double e, double t)
{
    const std::wstring name = L"T" + std::to_wstring(int(a)) + L"x" + std::to_wstring(int(e)) + L"x" + std::to_wstring(int(t));
    return L"  " + name + L"=" + name + L"::3:" + n(a) + L":" + n(a * 1.1) + L":100:3.6:0:0:0:0:0:" + n(t) + L":" +
           n(t * 1.1) + L":100:3.8:0:0:0:0:0:" + n(e) + L":" + n(e * 1.1) + L":100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

// "Boegen rawData": DN, a catalogue angle (degrees) and the radius; angle 0: any from 0 to 180°.
inline std::wstring bend(double dn, double angle, double radius = 150.0)
{
    return L"  B=B::" + std::to_wstring(dn) + L":" + std::to_wstring(dn * 1.1) + L":3:2:" + std::to_wstring(angle) +
           L":0:180:" + std::to_wstring(radius) + L":0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

inline const std::wstring& welded()
{
    static const std::wstring text = chaintest::types(L"Schweissverbindung", L"Schweissverbindung");
    return text;
}

struct OwnedEntities {
    AcArray<qenDbConnectedObject*> list;
    ~OwnedEntities()
    {
        for (int i = 0; i < list.length(); ++i)
            delete list[i];
    }
};

}  // namespace tconnecttest

class TConnectionBuilderFixture : public TransitionChainTest {
protected:
    void SetUp() override
    {
        using namespace tconnecttest;
        TransitionChainTest::SetUp();
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
        std::wstring bends;
        for (double angle : bendAngles())
            bends += bend(100, angle, bendRadius());
        std::vector<DictText> dicts = {
            {L"Rohre rawData V2",
             pelmortest::catalogue(pipeTypes(), chaintest::pipe(100) + (reducers() ? chaintest::pipe(80) : L""), L"Pipes")},
            {L"Boegen rawData", pelmortest::catalogue(welded(), bends, L"Bends")},
            {L"TStueck rawData V1", pelmortest::catalogue(teeTypes() + L" ANGLE_T=90\n", tee(100, 100, 100), L"Tees")}};
        if (reducers())
            dicts.push_back({L"ExzReduzierung rawData V1", pelmortest::catalogue(welded(), chaintest::reducer(100, 80), L"Eccentric")});
        if (variableBends())
            dicts.push_back({L"Boegen rawData", pelmortest::catalogue(welded(), bend(100, 0, bendRadius()), L"Variable")});
        std::vector<AcDbObjectId> ids;
        pipingSet(L"TC", dicts, &ids);
        AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
        pipeRecord = dict->getAt(100.0);
        if (reducers())
            smallPipeRecord = dict->getAt(80.0);
    }

    // The catalogue angles of the bend dictionary (degrees), in its order.
    virtual std::vector<double> bendAngles() const { return {90.0, 45.0}; }
    // The connection types of the pipes and of the tee (A, E and T), welded unless told.
    virtual std::wstring pipeTypes() const { return tconnecttest::welded(); }
    virtual std::wstring teeTypes() const { return tconnecttest::welded() + L" VERBINDUNG_T=Schweissverbindung\n"; }
public:
    // A further bend dictionary of one level whose bend takes any angle from 0 to 180°.
    virtual bool variableBends() const { return false; }
    virtual double bendRadius() const { return 150.0; }
    // Pipes DN 80 and eccentric reducers 100-80 besides.
    virtual bool reducers() const { return false; }

    // A straight pipe DN 100 (or DN 80) from a to b in the drawing, closed.
    AcDbObjectId pipeFromTo(const AcGePoint3d& a, const AcGePoint3d& b, bool small = false)
    {
        return straightPipe(small ? smallPipeRecord : pipeRecord, a, b);
    }

    static void consumerAt(qen3dBaseConstructData& data, const AcDbObjectId& id, int index)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        data.setBasicData(eConstructItemStandard, *object->getAnschluss(index), id, index, true);
    }
    // The step closes the object itself.
    template <class T>
    static void letGo(AcDbObjectPointer<T>& pointer)
    {
        T* raw = nullptr;
        pointer.release(raw);
    }

    std::unique_ptr<qenDbTStueck> teeOn(const qenDbRohr* target, const qen3dBaseConstructData& consumer)
    {
        CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
        factory.pipe = target;
        factory.constructData = &consumer;
        factory.angle = 90.0;
        return std::unique_ptr<qenDbTStueck>(factory.createTJunction());
    }

    static TConnection::InputParameters input(int variant)
    {
        TConnection::InputParameters in;
        in.connectionIndex = 2;
        in.fittingDiameter = 110.0;
        in.fittingAngle = tconnecttest::kPi / 2.0;
        in.variant = variant;
        return in;
    }

    static TConnection::BuildParameters buildParameters(const TConnection::InputParameters& in)
    {
        TConnection::BuildParameters params;
        params.input = in;
        params.angleTolerance = TConnection::BuildParameters::defaultAngleTolerance();
        return params;
    }

    // The inserted fitting (the first id) joined into the run of target; both are closed after.
    static bool rebuildRun(const AcArray<AcDbObjectId>& ids, const qen3dBaseConstructData& consumer,
                           const AcDbObjectId& target)
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForWrite);
        AcDbObjectPointer<qenDbPipeBaseObject> fitting(ids[0], AcDb::kForWrite);
        const bool built = TConnectionEntities::internalBuildSolution(ids, &consumer, pipe.object(), fitting.object());
        letGo(pipe);
        letGo(fitting);
        return built;
    }

    static bool exists(const AcDbObjectId& id)
    {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        return object.openStatus() == Acad::eOk;
    }

    // Clears the drawing of a scene.
    void eraseAllFrom(const AcArray<AcDbObjectId>&) { eraseAll(); }
    void eraseAll()
    {
        AcDbBlockTableRecordPointer space(db->currentSpaceId(), AcDb::kForRead);
        AcDbBlockTableRecordIterator* it = nullptr;
        space->newIterator(it);
        std::vector<AcDbObjectId> all;
        for (; !it->done(); it->step()) {
            AcDbObjectId id;
            it->getEntityId(id);
            all.push_back(id);
        }
        delete it;
        space.close();
        for (const AcDbObjectId& id : all) {
            AcDbObjectPointer<AcDbObject> object(id, AcDb::kForWrite);
            if (object.openStatus() == Acad::eOk)
                object->erase();
        }
    }

    using WalkResult = pelmortest::JointWalk;
    // The walk apart from the builder from connection `leave` of `from` to the tee, then the
    // tee's three ends, every joint measured; the tee's run must lie on the old axis (through s
    // along d).
    static WalkResult walkFromConsumer(const AcDbObjectId& from, int leave, const AcDbObjectId& teeId,
                                       const AcGePoint3d& s, const AcGeVector3d& d)
    {
        WalkResult result = pelmortest::walkJoints(
            from, leave, [&teeId](const qenDbConnectedObject& o) { return o.objectId() == teeId; }, 30);
        if (!result.fault.empty())
            return result;
        AcDbObjectPointer<qenDbTStueck> tee(teeId, AcDb::kForRead);
        if (tee.openStatus() != Acad::eOk) {
            result.fault = "the tee does not open";
            return result;
        }
        const AcGeLine3d axis(s, d);
        for (int i = 0; i < 3; ++i) {
            const QenAnschluss* end = tee->getAnschluss(i);
            const std::string where = "tee end " + std::to_string(i);
            if (i < 2 && (axis.distanceTo(end->getPosition()) > 1e-6 || !end->getNormal().isParallelTo(d)))
                result.fault = where + " off the old axis";
            else
                result.measure(*end, 30 + i, where);  // a free or broken end leaves its fault
        }
        return result;
    }

    AcDbObjectId pipeRecord, smallPipeRecord;
};

// The catalogue angles named by each test, entered before the set is built.
class TConnectionCatalogueFixture : public TConnectionBuilderFixture {
protected:
    void SetUp() override {}
    void enter(const std::vector<double>& angles)
    {
        catalogueAngles = angles;
        TConnectionBuilderFixture::SetUp();
    }
    std::vector<double> bendAngles() const override { return catalogueAngles; }

    std::vector<double> catalogueAngles;
};

// One scene: a straight pipe (made from s along d, or given), a consumer pipe ending at p with its
// end facing `normal`, and a tee from the factory on the pipe.
class TConnectionScene {
public:
    TConnectionScene(TConnectionBuilderFixture& fixture, const AcGePoint3d& s, const AcGeVector3d& d, const AcGePoint3d& p,
                     const AcGeVector3d& normal, bool small = false, double length = 2000.0)
        : TConnectionScene(fixture, fixture.pipeFromTo(s, s + length * d.normal()), p, normal, small)
    {
    }
    TConnectionScene(TConnectionBuilderFixture& fixture, const AcDbObjectId& pipeId, const AcGePoint3d& p,
                     const AcGeVector3d& normal, bool small = false)
        : target(pipeId)
    {
        branch = fixture.pipeFromTo(p - 500.0 * normal.normal(), p, small);
        fixture.consumerAt(consumer, branch, 1);
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        fitting = fixture.teeOn(pipe.object(), consumer);
        placedAt = fitting ? fitting->midpoint() : AcGePoint3d::kOrigin;
    }
    bool build(const TConnection::InputParameters& in)
    {
        AcDbObjectPointer<qenDbRohr> pipe(target, AcDb::kForRead);
        return fitting &&
               TConnectionEntities::getTConnectionEntities(parts.list, &consumer, pipe.object(), fitting.get(), in);
    }
    bool fittingMoved() const { return !fitting->midpoint().isEqualTo(placedAt); }
    // The tee and the parts into the drawing, the tee's id first.
    AcArray<AcDbObjectId> insert() { return TConnectionEntities::insertResultingEntities(fitting.release(), parts.list); }
    // Inserted, the run rebuilt around the tee and walked from the consumer: the old pipe gone,
    // every joint within 1 mm and `facingLimit` degrees, the tee on the old axis (s, d).
    ::testing::AssertionResult rebuiltRunWalksSound(const AcGePoint3d& s, const AcGeVector3d& d, double facingLimit = 2.0)
    {
        const AcArray<AcDbObjectId> ids = insert();
        if (!TConnectionBuilderFixture::rebuildRun(ids, consumer, target))
            return ::testing::AssertionFailure() << "the run was not rebuilt";
        if (TConnectionBuilderFixture::exists(target))
            return ::testing::AssertionFailure() << "the old pipe stays";
        const TConnectionBuilderFixture::WalkResult walk =
            TConnectionBuilderFixture::walkFromConsumer(branch, 1, ids[0], s, d);
        if (!walk.fault.empty())
            return ::testing::AssertionFailure() << walk.fault;
        if (!(walk.largestGap < 1.0))
            return ::testing::AssertionFailure() << "step " << walk.gapStep << ": gap " << walk.largestGap;
        if (!(walk.largestFacing / tconnecttest::kDegree < facingLimit))
            return ::testing::AssertionFailure() << "step " << walk.facingStep << ": facing "
                                                 << walk.largestFacing / tconnecttest::kDegree << " degrees";
        return ::testing::AssertionSuccess();
    }

    AcDbObjectId target, branch;
    qen3dBaseConstructData consumer;
    std::unique_ptr<qenDbTStueck> fitting;
    AcGePoint3d placedAt;
    tconnecttest::OwnedEntities parts;
};
