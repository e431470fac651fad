#pragma once
// Drawings for the connection test metrics and drivers: a welded "Piping" set (pipes DN 100 and
// 80, bends, a tee with a 90° branch, concentric and eccentric reducers, an eccentric one of
// equal sizes), straight pipes between points, tees on a run axis, valves and reducers, and
// joining of two connection ends.
#include "TransitionChainFixture.h"

#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"

#include <string>
#include <vector>

namespace conntest {

inline std::wstring weldedTee()
{
    return L"  T=T::3:100:110:100:3.6:0:0:0:0:0:100:110:100:3.8:0:0:0:0:0:100:110:100:3.7:0:0:0:0:0:0:DA:DT:DE\n";
}

inline std::wstring weldedBend(double angle)
{
    return L"  B=B::100:110:3:2:" + std::to_wstring(angle) + L":0:180:150:0:0:0:0:0:0:0:0:0:0:0:A:E\n";
}

}  // namespace conntest

class ConnectionTestTest : public TransitionChainTest {
protected:
    void SetUp() override
    {
        TransitionChainTest::SetUp();
        if (HasFatalFailure())
            return;
        using namespace chaintest;
        QenAnschlussBauteilData::addGueltigeVerbindung(Schweissverbindung, Schweissverbindung);
        const std::wstring welded = types(L"Schweissverbindung", L"Schweissverbindung");
        std::vector<AcDbObjectId> ids;
        partsSetId = pipingSet(
            L"CT",
            {{L"Rohre rawData V2", pelmortest::catalogue(welded, pipe(80) + pipe(100), L"Pipes")},
             {L"Boegen rawData",
              pelmortest::catalogue(welded, conntest::weldedBend(90) + conntest::weldedBend(45), L"Bends")},
             {L"TStueck rawData V1",
              pelmortest::catalogue(welded + L" VERBINDUNG_T=Schweissverbindung\n ANGLE_T=90\n", conntest::weldedTee(),
                                    L"Tees")},
             {L"Reduzierung rawData V1", pelmortest::catalogue(welded, reducer(100, 80), L"Reducers")},
             {L"ExzReduzierung rawData V1", pelmortest::catalogue(welded, reducer(100, 80), L"Eccentric")},
             {L"ExzReduzierung rawData V1", pelmortest::catalogue(welded, reducer(100, 100), L"EccentricEqual")}},
            &ids);
        ASSERT_EQ(ids.size(), 6u);
        {
            AcDbObjectPointer<qenPartsDataDict> dict(ids[0], AcDb::kForRead);
            pipeRecord = dict->getAt(100.0);
        }
        teeRecord = recordAt(ids[2], 0);
        reducerRecord = recordAt(ids[3], 0);
        eccentricRecord = recordAt(ids[4], 0);
        equalEccentricRecord = recordAt(ids[5], 0);
        ASSERT_FALSE(pipeRecord.isNull());
        ASSERT_FALSE(teeRecord.isNull());
        ASSERT_FALSE(eccentricRecord.isNull());
    }

    // A straight pipe DN 100 from a (end 0) to b (end 1), closed.
    AcDbObjectId pipeFromTo(const AcGePoint3d& a, const AcGePoint3d& b) { return straightPipe(pipeRecord, a, b); }

    // A tee whose run lies on the axis through the point along run, its branch towards side.
    AcDbObjectId teeAt(const AcGePoint3d& axisPoint, const AcGeVector3d& run, const AcGeVector3d& side)
    {
        auto* tee = new qenDbTStueck();
        const AcDbObjectId id = append(tee);
        EXPECT_EQ(tee->setDataWithAxisPoint(teeRecord, axisPoint, run, side, 0.0), 1);
        tee->close();
        return id;
    }

    // A reducer from the point along axis, Y of its first end = side (where an eccentric one's
    // offset lies).
    AcDbObjectId reducerAt(const AcDbObjectId& record, const AcGePoint3d& start, const AcGeVector3d& axis,
                           const AcGeVector3d& side)
    {
        auto* part = new qenDbUebergang();
        const AcDbObjectId id = append(part);
        EXPECT_EQ(part->setDataWithStartPoint(record, start, axis, side, 0.0), 1);
        part->close();
        return id;
    }

    // A valve (net component) with one end per (position, normal), each of the calculation type.
    AcDbObjectId valveWith(const std::vector<std::pair<AcGePoint3d, AcGeVector3d>>& ends, const wchar_t* type = L"")
    {
        auto* component = new qenDbNetComponent();
        for (const auto& [at, normal] : ends) {
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(Schweissverbindung);
            end->setDn(100);
            end->setPosition(at);
            end->setNormal(normal);
            end->setBerechnungsTyp(type);
            component->appendNewAnschluss(end, true);
        }
        const AcDbObjectId id = append(component);
        component->close();
        return id;
    }

    static void join(const AcDbObjectId& a, int i, const AcDbObjectId& b, int j)
    {
        AcDbObjectPointer<qenDbConnectedObject> first(a, AcDb::kForWrite);
        AcDbObjectPointer<qenDbConnectedObject> second(b, AcDb::kForWrite);
        first->getAnschluss(i)->setConnection(b, j);
        second->getAnschluss(j)->setConnection(a, i);
    }

    // A copy of connection i of the object.
    static QenAnschluss endOf(const AcDbObjectId& id, int i)
    {
        AcDbObjectPointer<qenDbConnectedObject> object(id, AcDb::kForRead);
        EXPECT_EQ(object.openStatus(), Acad::eOk);
        return object.openStatus() == Acad::eOk && object->getAnschluss(i) ? *object->getAnschluss(i) : QenAnschluss();
    }

    AcDbObjectId partsSetId, pipeRecord, teeRecord, reducerRecord, eccentricRecord, equalEccentricRecord;
};
