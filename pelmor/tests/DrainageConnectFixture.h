/*
 * Prepares a drawing in which the drainage connector can find layers, media and parts, and gives
 * tests short calls to fill and question it. SetUp runs the base set-up, then makes the media and
 * their layers and last enters the parts set; this fills `layers` and `pipeDict`, which pipeOn
 * reads, so parts can be made only after it. The row builders write the catalogue text that
 * enterDrainageSet hands over. Objects are passed around as ids and left closed, because link
 * opens its two for write and a test opens what it needs itself.
 */
#pragma once
// Drawings of the drainage connector: the layer key "<<MM>>" with the media "SW", "RW", "MW"
// and "VL" (layers of the same names, and "OTHER" outside the key), the drainage parts set
// (welded pipes DN 50, 70 and 100, tees of 45 and 87.5 degrees onto DN 100, reducers, also to
// DN 60 which has no pipe, and the three drainage bend dictionaries), pipes on the media's
// layers, and net-component consumers with one or more connection ends.
#include "TransitionChainFixture.h"

#include "pelmor/connect/DrainageConnect.h"
#include "pelmor/connect/DrainageGeometry.h"
#include "pelmor/connect/TJunctionFactory.h"
#include "pelmor/pipes/qenDbFlexRohr.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcCmColor.h>
#include <acad/AcGeLineSeg3d.h>

#include <initializer_list>
#include <map>

namespace drainagetest {

// std::to_wstring writes six decimals, so 50 becomes "50.000000".
inline std::wstring n(double v) { return std::to_wstring(v); }

// "TStueck rawData V1": run DN a to e, branch t.
inline std::wstring tee(double a, double e, double t)
{
    // The name reads run, run, branch, with the sizes cut to whole numbers: tee(100, 100, 50) is
    // T100x100x50.
    const std::wstring name = L"T" + std::to_wstring(int(a)) + L"x" + std::to_wstring(int(e)) + L"x" + std::to_wstring(int(t));
    // The row's order differs from the name's: start of the run, branch, end of the run. Each
    // group begins with the DN and 1.1 times the DN, here 100 and 110, 50 and 55, 100 and 110.
    return L"  " + name + L"=" + name + L"::3:" + n(a) + L":" + n(a * 1.1) + L":100:3.6:0:0:0:0:0:" + n(t) + L":" +
           n(t * 1.1) + L":100:3.8:0:0:0:0:0:" + n(e) + L":" + n(e * 1.1) + L":100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

// "Boegen rawData": DN, fixed angle, radius 150.
inline std::wstring bend(double dn, double angle)
{
    // The angle enters the name times ten, so that 87.5 keeps its half degree: bend(100, 87.5) is
    // B100_875 and bend(100, 15) is B100_150.
    return L"  B" + std::to_wstring(int(dn)) + L"_" + std::to_wstring(int(angle * 10)) + L"=B::" + std::to_wstring(dn) +
           L":" + std::to_wstring(dn * 1.1) + L":3:2:" + std::to_wstring(angle) + L":0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

// "Reduzierung rawData V1": length 80.
inline std::wstring reducer(double dn1, double dn2)
{
    return L"  R" + std::to_wstring(int(dn1)) + L"_" + std::to_wstring(int(dn2)) + L"=ART::2:80:" + n(dn1) + L":" +
           n(dn1 * 1.1) + L":3:0:0:0:0:" + n(dn2) + L":" + n(dn2 * 1.1) + L":3:0:0:0:0:0:A:E\n";
}

// One connection end of a consumer.
struct End {
    // The defaults make End{} a DN 50 "SW" end at the origin facing -Y, which looks at a pipe
    // along y 0 once the end is placed at a positive y. Braced values follow the order of the
    // fields.
    double dn = 50.0;
    AcGePoint3d at;
    AcGeVector3d normal = -AcGeVector3d::kYAxis;
    const wchar_t* type = L"SW";
};

}  // namespace drainagetest

class DrainageConnectTest : public TransitionChainTest {
protected:
    void SetUp() override
    {
        TransitionChainTest::SetUp();
        // A failed ASSERT in the base set-up returns only from that function, so it has to be
        // asked for here before the drawing is used.
        if (HasFatalFailure())
            return;
        // The parts of the set and the consumers' ends are all welded, so this one pair of kinds
        // covers the joints between them.
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
        ASSERT_GT(GetQeNtarVarsPtr()->makeSetBool(L"LAYERVERWALTUNG", true, eVarSaveDwg), 0);
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"CRVX_LAYERMASKE", CString(L"<<MM>>"), eVarSaveDwg), 0);
        // The medium's short name is also its record key and its layer's name, which lets the mask
        // "<<MM>>" lead from a layer back to the medium. "VL" is there as a medium that is not
        // drainage.
        for (const wchar_t* medium : {L"SW", L"RW", L"MW", L"VL"}) {
            qenLayerPartsBaseRecord* record = qenMedienManager::instance()->newRecord();
            record->setLayerkuerzel(medium);
            ASSERT_FALSE(qenMedienManager::instance()->appendRec(medium, record, db, false).isNull());
            layers[medium] = makeLayer(medium);
        }
        // The key "0" is the tests' word for a layer without a medium; it stands for "OTHER", not
        // for the drawing's own layer 0.
        layers[L"0"] = makeLayer(L"OTHER");
        enterDrainageSet();
    }

    AcDbObjectId makeLayer(const wchar_t* name)
    {
        AcCmColor color;
        color.setColorIndex(7);
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. If the
        // layer table does not open, the id stays null.
        EXPECT_NE(qenLayerUtil::addLayer(name, L"CONTINUOUS", AcDb::kLnWtByLwDefault, color, false, 0, db), 0);
        AcDbLayerTable* table = nullptr;
        AcDbObjectId id;
        if (db->getLayerTable(table, AcDb::kForRead) == Acad::eOk) {
            table->getAt(name, id);
            table->close();
        }
        return id;
    }

    // "Piping_{7E446-91FC-14B}": the drainage parts set and the set of every pipe here.
    void enterDrainageSet()
    {
        using namespace chaintest;
        using drainagetest::bend;
        using drainagetest::reducer;
        using drainagetest::tee;
        const std::wstring welded = types(L"Schweissverbindung", L"Schweissverbindung");
        const std::wstring teeTypes = welded + L" VERBINDUNG_T=Schweissverbindung\n";
        std::vector<AcDbObjectId> ids;
        // Tests lean on the gaps in this set: there is no bend of DN 70, no tee of 87.5 degrees
        // with a DN 70 branch, and the last bend dictionary has 45 and 87.5 degrees only.
        setId = pipingSet(
            L"{7E446-91FC-14B}",
            {{L"Rohre rawData V2", pelmortest::catalogue(welded, pipe(50) + pipe(70) + pipe(100), L"Pipes")},
             {L"TStueck rawData V1", pelmortest::catalogue(teeTypes + L" ANGLE_T=45\n",
                                                           tee(100, 100, 50) + tee(100, 100, 70) + tee(100, 100, 100),
                                                           L"Tees45")},
             {L"TStueck rawData V1",
              pelmortest::catalogue(teeTypes + L" ANGLE_T=87.5\n", tee(100, 100, 50) + tee(100, 100, 100), L"Tees87")},
             {L"Reduzierung rawData V1",
              pelmortest::catalogue(welded, reducer(100, 50) + reducer(100, 60) + reducer(100, 70) + reducer(70, 50), L"Reducers")},
             {L"Boegen rawData",
              pelmortest::catalogue(welded, bend(100, 15) + bend(100, 30) + bend(100, 45) + bend(100, 87.5),
                                    L"{7E446-91635-43}")},
             {L"Boegen rawData",
              pelmortest::catalogue(welded, bend(50, 15) + bend(50, 30) + bend(50, 45) + bend(50, 87.5),
                                    L"{7E446-917C-204}")},
             {L"Boegen rawData", pelmortest::catalogue(welded, bend(50, 45) + bend(50, 87.5), L"{7E446-91711-9F}")}},
            &ids);
        ASSERT_EQ(ids.size(), 7u);
        // The pipes are taken by position, so their catalogue must stay first in the list above.
        pipeDict = ids[0];
    }

    AcDbObjectId pipeRecord(double dn) const
    {
        // A pipe dictionary that does not open gives a null id.
        AcDbObjectPointer<qenPartsDataDict> dict(pipeDict, AcDb::kForRead);
        return dict.openStatus() == Acad::eOk ? dict->getAt(dn) : AcDbObjectId::kNull;
    }

    // A straight pipe from a to b on the layer, closed.
    AcDbObjectId pipeOn(const wchar_t* layer, const AcGePoint3d& a, const AcGePoint3d& b, double dn = 100.0)
    {
        auto* p = new qenDbRohr();
        // The up direction must not be parallel to the pipe's axis. A stack from z 3000 to 0 runs
        // along Z, so it takes X instead; other pipes keep Z.
        AcGeVector3d up = AcGeVector3d::kZAxis;
        if ((b - a).isParallelTo(up))
            up = AcGeVector3d::kXAxis;
        EXPECT_EQ(p->setGeometry(a, b, up), 1);
        // From here the object belongs to the drawing, so it is closed at the end and not deleted.
        // It stays open for the dimensions and the layer.
        const AcDbObjectId id = append(p);
        p->setDimensions(pipeRecord(dn));
        // at() throws on a name that SetUp did not enter, where operator[] would quietly add a
        // null layer id.
        EXPECT_EQ(p->setLayer(layers.at(layer)), Acad::eOk);
        p->close();
        return id;
    }

    // A net component with the ends in order, closed.
    AcDbObjectId consumer(std::initializer_list<drainagetest::End> ends, const wchar_t* layer = L"SW")
    {
        auto* component = new qenDbNetComponent();
        // The order of the list gives the connection numbers that tests pass to link and
        // findTargetPipe. The type is set on each end apart from the component's layer, so an "RW"
        // end can sit on a consumer on "SW".
        for (const drainagetest::End& e : ends) {
            auto* end = new QenAnschluss(chaintest::connection(e.dn, Schweissverbindung, e.at, e.normal));
            end->setBerechnungsTyp(e.type);
            component->appendNewAnschluss(end, true);
        }
        const AcDbObjectId id = append(component);
        component->setLayer(layers.at(layer));
        component->close();
        return id;
    }

    // The normal at which a consumer connection at the point meets the pipe along the branch of
    // a tee of the angle set into it (the tee's inlet turned away from the pipe).
    AcGeVector3d aimAlongBranch(const AcDbObjectId& pipeId, const AcGePoint3d& at, double dn, double degrees = 45.0)
    {
        AcDbObjectPointer<qenDbRohr> pipe(pipeId, AcDb::kForRead);
        qen3dBaseConstructData data;
        // The normal given here only fills the connection; the direction wanted is worked out
        // below from the tee.
        data.setBasicData(eConstructItemStandard, chaintest::connection(dn, Schweissverbindung, at, -AcGeVector3d::kYAxis),
                          AcDbObjectId::kNull, 0, true);
        CTJunctionFactoryUsingAngleTPipeAndConstructData factory;
        factory.pipe = pipe.object();
        factory.constructData = &data;
        factory.angle = degrees;
        // The tee is built just to read its angle and inlet direction; the unique_ptr deletes it
        // on return, so it is not left behind as a part.
        std::unique_ptr<qenDbTStueck> tee(factory.createTJunction());
        EXPECT_TRUE(tee);
        if (!tee)
            return AcGeVector3d::kXAxis;
        const AcGeLineSeg3d axis(pipe->startpoint(), pipe->endpoint());
        // For a pipe along y 0 and a point at (1000, 800, 0) the closest axis point is (1000, 0,
        // 0), so the direction to the pipe is (0, -1, 0). The sign at the front turns the inlet's
        // direction into that of the end facing it. The point must lie off the axis, or there is
        // no direction to take.
        return -rotateAwayFrom(tee->angleT(), tee->eingangVec(), (axis.closestPointTo(at) - at).normal());
    }

    // Each side is told of the other, as a link known to one end only would be half a joint. Both
    // objects must be closed and different. Whether the ends meet in space is not checked, and a
    // failed ASSERT leaves just this function.
    static void link(const AcDbObjectId& a, int i, const AcDbObjectId& b, int j)
    {
        AcDbObjectPointer<qenDbConnectedObject> pa(a, AcDb::kForWrite), pb(b, AcDb::kForWrite);
        ASSERT_EQ(pa.openStatus(), Acad::eOk);
        ASSERT_EQ(pb.openStatus(), Acad::eOk);
        pa->getAnschluss(i)->setConnection(b, j);
        pb->getAnschluss(j)->setConnection(a, i);
    }

    // An erased object does not open by default, so it counts as not existing.
    static bool exists(const AcDbObjectId& id)
    {
        AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
        return object.openStatus() == Acad::eOk;
    }

    static bool isFree(const AcDbObjectId& id, int index)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        // False also comes back for an object that does not open or lacks the connection, so false
        // alone does not prove that the end is occupied.
        return object.openStatus() == Acad::eOk && object->getAnschluss(index) != nullptr &&
               object->getAnschluss(index)->isFree();
    }

    static AcDbObjectId partnerOf(const AcDbObjectId& id, int index)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        // Null covers an object that does not open and a connection number it does not have.
        if (object.openStatus() != Acad::eOk || object->getAnschluss(index) == nullptr)
            return AcDbObjectId::kNull;
        return object->getAnschluss(index)->getConBauteilId();
    }

    // The angle is in radians: one degree is about 0.01745. A test with several scenes in one
    // drawing sets both values anew for each, so that a slope does not carry over.
    static void setSlope(bool on, double radians)
    {
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_GEFAELLE_AKTIV", on ? 1 : 0, eVarSaveDwg), 0);
        ASSERT_GT(GetQeNtarVarsPtr()->make_set(L"3DP_GEFAELLE_WINKEL", radians, eVarSaveDwg), 0);
    }

    // Ids are handed over in the given order with repeats kept, since tests check both; everything
    // except the end arcs stays at its default.
    static DrainageConnect::DrainageConnectorInput inputOf(std::initializer_list<AcDbObjectId> ids, bool endArcs = false)
    {
        DrainageConnect::DrainageConnectorInput input;
        input.useEndArcs = endArcs;
        for (const AcDbObjectId& id : ids)
            input.objectIds.append(id);
        return input;
    }

    // Layer ids by the names tests use: the four media and "0".
    std::map<std::wstring, AcDbObjectId> layers;
    AcDbObjectId setId, pipeDict;
};
