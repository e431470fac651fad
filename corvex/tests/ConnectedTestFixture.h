#pragma once
// A document with the connected-entity classes and the test part registered, the connection
// types loaded, and helpers that build parts in model space.
#include "BaseObjectTestFixture.h"
#include "ConnectedTestPart.h"
#include "ConnectionTestSupport.h"

#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDbMediumObject.h"

#include <acad/AcDbObjectPointer.h>

#include <initializer_list>
#include <utility>

class ConnectedTest : public BaseObjectTest {
protected:
    void SetUp() override
    {
        BaseObjectTest::SetUp();
        if (HasFatalFailure())
            return;
        loadConnectionTypes();
        qenDbConnectedObject::rxInit();
        qenDbMediumObject::rxInit();
        ConnTestPart::rxInit();
        acrxBuildClassHierarchy();
    }

    // A straight part from a to b: end 0 at a facing away from b, end 1 at b facing away from a.
    static ConnTestPart* straight(const AcGePoint3d& a, const AcGePoint3d& b, double diameter = 100.0)
    {
        auto* part = new ConnTestPart();
        const AcGeVector3d dir = (b - a).normal();
        part->addEnd(a, -dir, diameter);
        part->addEnd(b, dir, diameter);
        return part;
    }

    // A part with one end per (position, normal).
    static ConnTestPart* withEnds(std::initializer_list<std::pair<AcGePoint3d, AcGeVector3d>> ends)
    {
        auto* part = new ConnTestPart();
        for (const auto& [position, normal] : ends)
            part->addEnd(position, normal);
        return part;
    }

    // Joins end a of the first part and end b of the second on both sides.
    static void join(const AcDbObjectId& first, int a, const AcDbObjectId& second, int b)
    {
        AcDbObjectPointer<ConnTestPart> p(first, AcDb::kForWrite);
        AcDbObjectPointer<ConnTestPart> q(second, AcDb::kForWrite);
        ASSERT_EQ(p.openStatus(), Acad::eOk);
        ASSERT_EQ(q.openStatus(), Acad::eOk);
        p->getAnschluss(a)->setConnection(second, b);
        q->getAnschluss(b)->setConnection(first, a);
    }

    // The partner (id, number) of end i of the part.
    static std::pair<AcDbObjectId, int> partnerOf(const AcDbObjectId& id, int i)
    {
        AcDbObjectPointer<ConnTestPart> p(id, AcDb::kForRead);
        if (p.openStatus() != Acad::eOk || p->getAnschluss(i) == nullptr)
            return {AcDbObjectId::kNull, -99};
        return {p->getAnschluss(i)->getConBauteilId(), p->getAnschluss(i)->getConAnsNr()};
    }

    static AcGePoint3d positionOf(const AcDbObjectId& id, int i)
    {
        AcDbObjectPointer<ConnTestPart> p(id, AcDb::kForRead);
        return p.openStatus() == Acad::eOk && p->getAnschluss(i) != nullptr ? p->getAnschluss(i)->getPosition()
                                                                            : qenDbConnectedObject::undefinedPoint();
    }

    static void expectFree(const AcDbObjectId& id, int i)
    {
        const auto [partner, number] = partnerOf(id, i);
        EXPECT_TRUE(partner.isNull()) << "end " << i;
        EXPECT_EQ(number, -1) << "end " << i;
    }

    static void expectJoined(const AcDbObjectId& a, int i, const AcDbObjectId& b, int k)
    {
        EXPECT_EQ(partnerOf(a, i), std::make_pair(b, k));
        EXPECT_EQ(partnerOf(b, k), std::make_pair(a, i));
    }
};
