// The duct part in the host's entity protocol: scaling, stretch points, copied properties,
// extents and deep cloning into another drawing.
#include "DuctCatalogTestSupport.h"

#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbIdMapping.h>
#include <acad/AcGiDrawable.h>

// Puts duct parts through the calls the drawing host makes on an entity and checks the geometry,
// properties or record ids that result. The first tests keep their ducts in memory under a
// unique_ptr. The last two place them in a database, where release() hands ownership over and the
// part is afterwards reached through its id. The fixture's helper serves the insert test, since
// insertion creates new ducts whose ids can only be learned by searching the new block.
class DuctProtocol : public DuctCatalogTest {
protected:
    // The parts of model space of db that are duct parts.
    static std::vector<AcDbObjectId> ductsIn(AcDbDatabase* in, const AcDbObjectId& blockId)
    {
        // An unreadable block yields an empty list, which the caller's size check then reports.
        std::vector<AcDbObjectId> ids;
        AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
        if (block.openStatus() != Acad::eOk)
            return ids;
        // The typed open is the filter: it fails for an entity of another class, so only ids of
        // ducts are collected.
        for (const AcDbObjectId& id : block->entityIds())
            if (AcDbObjectPointer<qenDbDuct> duct(id, AcDb::kForRead); duct.openStatus() == Acad::eOk)
                ids.push_back(id);
        return ids;
    }
};

TEST_F(DuctProtocol, ScalingDoublesTheUnitAndTheCutoutCoordinates)
{
    auto duct = straightDuct(1, 2000.0);
    duct->addAusschnitt(KanalflanschRechteckig, 200.0, 100.0, 1000.0, 100.0, 0.0, 0.0, false);
    // Both directions are taken before the transform, because scaling must leave them at unit
    // length and unturned while positions grow.
    const AcGeVector3d x0 = duct->getKanalAnschluss(0)->getXVec();
    const AcGeVector3d n1 = duct->getKanalAnschluss(1)->getNormal();
    ASSERT_EQ(duct->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    EXPECT_DOUBLE_EQ(duct->objZeinh(), 2.0);
    double x = 0.0, y = 0.0;
    // The cutout was entered at 1000 and 100, so a factor of 2 has to store 2000 and 200.
    duct->getKanalAusschnitt(0)->getLocalCoordinatesIntern(x, y);
    EXPECT_DOUBLE_EQ(x, 2000.0);
    EXPECT_DOUBLE_EQ(y, 200.0);
    EXPECT_TRUE(duct->getKanalAnschluss(0)->getXVec().isEqualTo(x0));
    EXPECT_TRUE(duct->getKanalAnschluss(1)->getNormal().isEqualTo(n1));
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(4000.0, 0.0, 0.0)));
}

TEST_F(DuctProtocol, StretchingAShortDuctMovesTheEndWithoutChecks)
{
    auto duct = straightDuct(3, 900.0);
    AcGePoint3dArray points;
    ASSERT_EQ(duct->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    AcDbIntArray one;
    one.append(1);
    // The end lands at 900 - 850 = 50, a length that the type 1 duct of the next test refuses.
    ASSERT_EQ(duct->moveStretchPointsAt(one, AcGeVector3d(-850.0, 0.0, 0.0)), Acad::eOk);
    EXPECT_TRUE(duct->startPoint().isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(50.0, 0.0, 0.0)));
}

TEST_F(DuctProtocol, StretchingALongDuctGoesThroughTheEndPointRules)
{
    auto duct = straightDuct(1, 1200.0);
    AcDbIntArray one;
    one.append(1);
    // The requested length would be 1200 - 1150 = 50. The move is refused, yet the status is still
    // eOk, so only the unchanged end point shows the refusal.
    ASSERT_EQ(duct->moveStretchPointsAt(one, AcGeVector3d(-1150.0, 0.0, 0.0)), Acad::eOk);
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(1200.0, 0.0, 0.0)));
    // A lengthening by 300 is accepted and starts from the untouched 1200, giving 1500.
    ASSERT_EQ(duct->moveStretchPointsAt(one, AcGeVector3d(300.0, 0.0, 0.0)), Acad::eOk);
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(1500.0, 0.0, 0.0)));
    // With both indices the whole part shifts, so a move across the axis keeps the length of 1500.
    AcDbIntArray both;
    both.append(0);
    both.append(1);
    ASSERT_EQ(duct->moveStretchPointsAt(both, AcGeVector3d(0.0, 0.0, 10.0)), Acad::eOk);
    EXPECT_TRUE(duct->startPoint().isEqualTo(AcGePoint3d(0.0, 0.0, 10.0)));
    EXPECT_TRUE(duct->endPoint().isEqualTo(AcGePoint3d(1500.0, 0.0, 10.0)));
}

TEST_F(DuctProtocol, ARoundBendOffersOneStretchPointAndMovesWhole)
{
    auto bend = straightDuct(103, 600.0, KanalflanschRund, 200.0, 200.0);
    AcGePoint3dArray points;
    ASSERT_EQ(bend->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 1);
    // The single point is the part's own reference point, so index 0 carries both ends along by
    // the same offset.
    EXPECT_TRUE(points[0].isEqualTo(bend->getPoint()));
    AcDbIntArray one;
    one.append(0);
    ASSERT_EQ(bend->moveStretchPointsAt(one, AcGeVector3d(0.0, 50.0, 0.0)), Acad::eOk);
    EXPECT_TRUE(bend->startPoint().isEqualTo(AcGePoint3d(0.0, 50.0, 0.0)));
    EXPECT_TRUE(bend->endPoint().isEqualTo(AcGePoint3d(600.0, 50.0, 0.0)));
}

TEST_F(DuctProtocol, PropertiesFromAnotherDuctOrEquipment)
{
    auto source = straightDuct(1, 1000.0);
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(db, L"ISO-30");
    source->setInnenIsoRecordId(iso);
    source->setParameterDouble(20, 30.0);
    source->setParameterDouble(21, 15.0);
    auto target = straightDuct(1, 1000.0);
    // The cast picks the overload that takes the base class, so the duct has to find out the real
    // type of the source itself.
    EXPECT_EQ(target->setPropertiesFrom(static_cast<const qenDbBaseObject*>(source.get())), Acad::eOk);
    EXPECT_EQ(target->getInnenIsoRecordId(), iso);
    EXPECT_DOUBLE_EQ(target->getParameterDouble(21), 15.0);

    qenDbVariant equipment;
    equipment.setColorIndex(3);
    auto other = straightDuct(1, 1000.0);
    // The call reports an error but is not without effect: the colour is already copied, while the
    // inner insulation stays null.
    EXPECT_EQ(other->setPropertiesFrom(static_cast<const qenDbBaseObject*>(&equipment)), Acad::eIllegalEntityType);
    EXPECT_EQ(other->colorIndex(), 3) << "the base properties first";
    EXPECT_TRUE(other->getInnenIsoRecordId().isNull());
}

TEST_F(DuctProtocol, ExtentsIncludeTheFrameOutline)
{
    auto duct = straightDuct(1, 1000.0);
    AcDbExtents extents;
    ASSERT_EQ(duct->getGeomExtents(extents), Acad::eOk);
    // The section is centred on the axis, so half the width shows in Y and half the height in Z,
    // and X ends at the length.
    EXPECT_NEAR(extents.minPoint().y, -200.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().z, 100.0, 1e-9);
    EXPECT_NEAR(extents.maxPoint().x, 1000.0, 1e-9);
    // setAttributes returns a set of flags, so the one of interest is masked out instead of
    // comparing the whole value.
    EXPECT_TRUE(duct->setAttributes(nullptr) & AcGiDrawable::kDrawableViewIndependentViewportDraw);
}

TEST_F(DuctProtocol, InsertingCarriesTheInnerInsulationAndTheConnectorAlong)
{
    AcDbDatabase source(true, true);
    const AcDbObjectId sourceIso = qenIsoManager::instance()->createNewIsoDictRec(&source, L"ISO-40");
    auto* record = new qenDbVerbinderDictRecord();
    record->setLayerkuerzel(L"SB30");
    record->setBezeichnung(L"Rahmenverbinder SB30");
    record->groesseMax = 800.0;
    record->rahmenbreite = 30;
    const AcDbObjectId definition = qenDbVerbinderDict::instance()->appendRec(L"SB30", record, &source, false);
    ASSERT_FALSE(definition.isNull());
    {
        // The block closes the duct and the model space before the source drawing is inserted
        // below.
        auto duct = straightDuct(1, 1500.0);
        duct->setInnenIsoRecordId(sourceIso);
        duct->getKanalAnschluss(0)->setRecIdVerbinder(definition);
        // The id alone is not all that is set: the connection type marks the connector as one
        // given by a definition record.
        duct->getKanalAnschluss(0)->setAnschlussTyp(eVerbinderDefinition);
        AcDbBlockTableRecordPointer space(modelSpaceOf(&source), AcDb::kForWrite);
        ASSERT_EQ(space->appendAcDbEntity(duct.get()), Acad::eOk);
        // The database owns the duct once it is appended, so the pointer lets go of it and the
        // object is closed, not deleted.
        duct.release()->close();
    }

    // First insert: the record is copied along; second: the copy there is reused.
    const AcDbObjectId existing = qenIsoManager::instance()->findIsoDictRec(L"ISO-40", db);
    // The target must start without ISO-40, otherwise the first pass could not show that the
    // record was brought along.
    EXPECT_TRUE(existing.isNull());
    for (int pass = 0; pass < 2; ++pass) {
        AcDbObjectId blockId;
        ASSERT_EQ(db->insert(blockId, pass == 0 ? L"FIRST" : L"SECOND", &source), Acad::eOk);
        const std::vector<AcDbObjectId> ducts = ductsIn(db, blockId);
        ASSERT_EQ(ducts.size(), 1u);
        AcDbObjectPointer<qenDbDuct> inserted(ducts[0], AcDb::kForRead);
        const AcDbObjectId there = qenIsoManager::instance()->findIsoDictRec(L"ISO-40", db);
        ASSERT_FALSE(there.isNull());
        EXPECT_EQ(inserted->getInnenIsoRecordId(), there);
        EXPECT_EQ(inserted->getKanalAnschluss(0)->getRecIdVerbinder(),
                  qenDbVerbinderDict::instance()->getAtLayerkuerzel(L"SB30", db));
        // The count is still 1 after the second pass, which proves reuse: a second copy of SB30
        // would make it 2.
        EXPECT_EQ(qenDbVerbinderDict::instance()->getCount(db), 1);
    }
}

TEST_F(DuctProtocol, CopyWithinOneDrawingKeepsTheRecords)
{
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(db, L"ISO-50");
    auto duct = straightDuct(1, 1500.0);
    duct->setInnenIsoRecordId(iso);
    const AcDbObjectId id = addToModelSpace(duct.release());
    AcDbObjectIdArray ids;
    ids.append(id);
    AcDbIdMapping map;
    ASSERT_EQ(db->deepCloneObjects(ids, db->currentSpaceId(), map), Acad::eOk);
    // The pair goes in with the source id as its key, and compute fills in the id of the clone.
    AcDbIdPair pair(id, AcDbObjectId::kNull, false);
    ASSERT_TRUE(map.compute(pair));
    AcDbObjectPointer<qenDbDuct> copy(pair.value(), AcDb::kForRead);
    ASSERT_EQ(copy.openStatus(), Acad::eOk);
    // Source and copy share one drawing, so the id must stay the same and not point to a duplicate
    // record.
    EXPECT_EQ(copy->getInnenIsoRecordId(), iso);
}
