/*
 * Prepares a drawing in which net components can be built, placed in blocks and displayed. SetUp
 * runs the base fixture, loads the connection types, initialises the runtime classes and only then
 * registers the views, because a view is registered through class descriptors that must exist by
 * then. TearDown takes the net component's views out of the manager instance again before the base
 * fixture is torn down. The static builders hand out raw pointers that belong to the caller until
 * they are passed on, for instance to addBlock, which moves entities into a new block and closes
 * them.
 */
#pragma once
// A document with the display configurations, the connected-entity classes, the connection
// entity, the net component and its representations registered (the views as the application
// registers them), the connection types loaded, and helpers that build body blocks and components.
#include "ConnectionTestSupport.h"
#include "DispRepTestFixture.h"

#include "corvex/display/QenAnschlussDispRep.h"
#include "corvex/display/QenDispRepMgr.h"
#include "corvex/display/QenDispRepTData.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/display/qenDbNetComponentDispReps.h"
#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/framework/qenDbMediumObject.h"
#include "corvex/project/QenReportDict.h"
#include "corvex/project/QenReportRecord.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTable.h>

#include <initializer_list>
#include <memory>
#include <utility>

// Registers the net component's classes and views as the application does.
inline void registerNetComponentClasses()
{
    qenDbBaseObject::rxInit();
    qenDbConnectedObject::rxInit();
    qenDbMediumObject::rxInit();
    AcDbAnschluss::rxInit();
    qenDbNetComponent::rxInit();
    qenDbNetComponent1StrichDispRep::rxInit();
    qenDbNetComponentAxisDispRep::rxInit();
    qenDbNetComponentBezugDispRep::rxInit();
    qenDbNetComponentBodyDispRep::rxInit();
    qenDbNetComponentInsulationDispRep::rxInit();
    qenDbNetComponentManuDetailDispRep::rxInit();
    QenAnschlussDispRep::rxInit();
    // Links every class initialised so far into the runtime class tree, including the three that
    // SetUp initialises just before this function. A further rxInit therefore belongs above this
    // call.
    acrxBuildClassHierarchy();
}

// Needs registerNetComponentClasses to have run, since the descriptors are passed on at once. Only
// four of the seven representations initialised there get a view here; the 1Strich, Axis and Bezug
// ones do not.
inline void registerNetComponentViews()
{
    QenDispRepMgr* mgr = QenDispRepMgr::instance();
    AcRxClass* entity = qenDbNetComponent::desc();
    mgr->registerView(qenDbNetComponentBodyDispRep::desc(), entity, L"A_Koerper", L"Bauteil");
    mgr->registerView(qenDbNetComponentManuDetailDispRep::desc(), entity, L"S_ManuDetail", L"Herstellerdetails");
    mgr->registerView(qenDbNetComponentInsulationDispRep::desc(), entity, L"B_Daemmung", L"Dämmung");
    mgr->registerView(QenAnschlussDispRep::desc(), entity, L"I_Anschlusspfeile", QenAnschlussDispRep::GetDisplayName());
}

class NetComponentTest : public DispRepTest {
protected:
    void SetUp() override
    {
        DispRepTest::SetUp();
        // A fatal failure in the base SetUp only returns from that function, so without this check
        // the registrations would go on with a half-built fixture.
        if (HasFatalFailure())
            return;
        loadConnectionTypes();
        QenReportDict::rxInit();
        QenReportRecord::rxInit();
        qenIsoDictRec::rxInit();
        registerNetComponentClasses();
        registerNetComponentViews();
    }

    void TearDown() override
    {
        // The views hang on the manager instance and not on the fixture object, so they would
        // otherwise outlast the test and meet the next registration.
        QenDispRepMgr::instance()->unregisterAllViews(qenDbNetComponent::desc());
        DispRepTest::TearDown();
    }

    // A connection entity at position facing normal (X a perpendicular), round of the DN.
    static AcDbAnschluss* marker(const AcGePoint3d& position, const AcGeVector3d& normal, int swp = 1,
                                 double dn = 100.0, const wchar_t* berechnungsTyp = L"UDF")
    {
        auto* entity = new AcDbAnschluss();
        // The second axis is normal × x, which makes x, y and the normal a right-handed frame:
        // normal (0,0,1) with x (1,0,0) gives y (0,1,0), and x × y is the normal again. The normal
        // may have any length except zero.
        const AcGeVector3d x = normal.perpVector().normal();
        entity->setCoords(position, x, normal.normal().crossProduct(x));
        entity->setVerbindungsTyp(Schweissverbindung);
        entity->setDn(dn);
        entity->setDurchmesser(dn);
        entity->setSwpNr(swp);
        entity->setBerechnungsTyp(berechnungsTyp);
        return entity;
    }

    // A new block of the entities (taken over).
    AcDbObjectId addBlock(const wchar_t* name, std::initializer_list<AcDbEntity*> entities)
    {
        AcDbBlockTableRecordPointer block;
        block.create();
        block->setName(name);
        AcDbObjectId id;
        AcDbBlockTablePointer table(db, AcDb::kForWrite);
        // The block enters the table before its entities are appended, so that each entity becomes
        // part of the database on appending and can be closed like any resident object.
        EXPECT_EQ(table->add(id, block), Acad::eOk);
        for (AcDbEntity* entity : entities) {
            // From here on the block owns the entity. The caller must not delete it and has to
            // reopen it by id to change it.
            EXPECT_EQ(block->appendAcDbEntity(entity), Acad::eOk);
            entity->close();
        }
        return id;
    }

    static AcDbCircle* circle(double radius)
    {
        auto* c = new AcDbCircle();
        c->setRadius(radius);
        return c;
    }

    // A component with one round end per (position, normal), each of calculation kind "UDF".
    static qenDbNetComponent* componentWithEnds(std::initializer_list<std::pair<AcGePoint3d, AcGeVector3d>> ends,
                                                double diameter = 100.0)
    {
        auto* component = new qenDbNetComponent();
        for (const auto& [position, normal] : ends) {
            auto* end = new QenAnschluss();
            end->setVerbindungsTyp(Schweissverbindung);
            end->setDn(diameter);
            end->setDurchmesser(diameter);
            end->setPosition(position);
            end->setNormal(normal);
            component->appendNewAnschluss(end, true);
        }
        return component;
    }

    // A straight two-ended component along X from 0 to length.
    static qenDbNetComponent* straight(double length = 100.0, double diameter = 100.0)
    {
        // Both normals point out of the body: with length 100 the ends are (0,0,0) facing -X and
        // (100,0,0) facing +X.
        return componentWithEnds({{AcGePoint3d(0, 0, 0), -AcGeVector3d::kXAxis},
                                  {AcGePoint3d(length, 0, 0), AcGeVector3d::kXAxis}},
                                 diameter);
    }
};
