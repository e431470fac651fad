// The stand-alone connection entity: its defaults, the arrows and section it draws only in the
// working database's model space while the class-wide switch is on, its records (special types
// through the extended data, PN kept as a double), the mirror that keeps X x Y the normal, and the
// assignment to and from a connection end.
#include "NetComponentTestFixture.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>

#include <cmath>

namespace {

// Files only the host entity's fields: the part of a record before a class's own.
class HostEntityFields : public AcDbEntity {
public:
    HostEntityFields() = default;
};

// The head colours of the recorded polylines, in order.
std::vector<int> polylineColors(const AcGiRecording& recording)
{
    // The colours keep the recording order, so comparing the whole vector checks the number of
    // polylines and their sequence in one step.
    std::vector<int> colors;
    for (const AcGiRecordedPrimitive* p : recording.primitives(AcGiRecordedPrimitive::kPolyline))
        colors.push_back(p->traits.colorIndex());
    return colors;
}

// Adds a record for the application name to the registered-application table. Extended data can be
// attached under a name only once that name stands in this table. The table and record pointers
// close what they hold when the function returns, so the table is free for the next opener.
AcDbObjectId registerApp(AcDbDatabase* db, const wchar_t* name)
{
    AcDbRegAppTablePointer table(db, AcDb::kForWrite);
    EXPECT_EQ(table.openStatus(), Acad::eOk);
    AcDbRegAppTableRecordPointer record;
    record.create();
    record->setName(name);
    // Starts as the null id and is filled by add. The checks here are EXPECTs, so a failed add is
    // reported and the caller still gets an id back.
    AcDbObjectId id;
    EXPECT_EQ(table->add(id, record), Acad::eOk);
    return id;
}

}  // namespace

class ConnectionEntityTest : public NetComponentTest {
protected:
    // A connection entity drawn the way the host draws it.
    void drawEntity(const AcDbObjectId& id)
    {
        // The entity stays open for read until the helper returns, so a caller must have closed
        // its own write access first. A failed ASSERT leaves only this helper; the calling test
        // runs on.
        AcDbObjectPointer<AcDbAnschluss> entity(id, AcDb::kForRead);
        ASSERT_EQ(entity.openStatus(), Acad::eOk);
        // Drawing adds to the recording, so it is emptied first. The switch test draws the same
        // entity twice and counts on seeing just the latest result.
        recording.clear();
        recording.draw(entity.object());
    }
};

TEST_F(ConnectionEntityTest, ANewEntityHasZeroAxesAndTheUnitBoxExtents)
{
    AcDbAnschluss entity;
    // The start values differ from the expected zeros, so the checks prove that getCoords
    // overwrote all three arguments.
    AcGePoint3d position(1, 2, 3);
    AcGeVector3d x(1, 0, 0);
    AcGeVector3d y(0, 1, 0);
    EXPECT_TRUE(entity.getCoords(position, x, y));
    EXPECT_TRUE(position.isEqualTo(AcGePoint3d::kOrigin));
    EXPECT_TRUE(x.isZeroLength());
    EXPECT_TRUE(y.isZeroLength());

    // The start box is the single point at the origin, which lies inside the expected box. The
    // result is therefore the same whether the call replaces the box or widens it.
    AcDbExtents extents(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    ASSERT_EQ(entity.getGeomExtents(extents), Acad::eOk);
    EXPECT_TRUE(extents.minPoint().isEqualTo(AcGePoint3d(-1, -1, -1)));
    EXPECT_TRUE(extents.maxPoint().isEqualTo(AcGePoint3d(1, 1, 1)));

    // With axes the arrow tips widen the box.
    entity.setCoords(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // The position is (10, 0, 0) and the arrows are 100 long, so the tips lie at (110, 0, 0), (10,
    // 100, 0) and (10, 0, 100), which gives the maximum. The minimum of -1 in x shows that the
    // unit box stays around the origin; around the position it would begin at 9.
    AcDbExtents placed(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    entity.getGeomExtents(placed);
    EXPECT_TRUE(placed.minPoint().isEqualTo(AcGePoint3d(-1, -1, -1)));
    EXPECT_TRUE(placed.maxPoint().isEqualTo(AcGePoint3d(110, 100, 100)));
}

TEST_F(ConnectionEntityTest, ARoundEntityDrawsItsArrowsAndACircleOfHalfTheDn)
{
    AcDbAnschluss* entity = marker(AcGePoint3d(5, 0, 0), AcGeVector3d::kZAxis);
    entity->setDn(100.0);
    // The width is deliberately unlike the DN: the radius must come out as 100 / 2 = 50, while a
    // circle taken from the width would have 150.
    entity->setBreite(300.0);
    entity->setColorIndex(4);
    // The raw pointer is used for the setters while the entity is still outside the database.
    // After this call the test reaches it through its id, which lets drawEntity open and close it
    // properly.
    const AcDbObjectId id = addToModelSpace(entity);
    drawEntity(id);

    // The X, Y and normal arrows carry fixed colours in this order, so the entity's own colour 4
    // must not show up here. It appears on the circle instead.
    EXPECT_EQ(polylineColors(recording), (std::vector<int>{1, 3, 150}));
    const auto circles = recording.primitives(AcGiRecordedPrimitive::kCircle);
    ASSERT_EQ(circles.size(), 1u);
    EXPECT_DOUBLE_EQ(circles[0]->radius, 50.0);
    EXPECT_EQ(circles[0]->traits.colorIndex(), 4);
    EXPECT_TRUE(circles[0]->center.isEqualTo(AcGePoint3d(5, 0, 0)));
    // The blue arrow's tip lies 100 along the normal.
    const auto polylines = recording.primitives(AcGiRecordedPrimitive::kPolyline);
    EXPECT_TRUE(polylines[2]->points[3].isEqualTo(AcGePoint3d(5, 0, 100)));
}

TEST_F(ConnectionEntityTest, ARectangularEntityDrawsItsSection)
{
    AcDbAnschluss* entity = marker(AcGePoint3d(0, 0, 0), AcGeVector3d::kZAxis);
    entity->setVerbindungsTyp(KanalflanschRechteckig);
    // The expected corners depend on the directions of both axes, not just on the normal given to
    // marker, so the axes are set explicitly.
    entity->setCoords(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    entity->setBreite(40.0);
    entity->setHoehe(20.0);
    drawEntity(addToModelSpace(entity));
    const auto polygons = recording.primitives(AcGiRecordedPrimitive::kPolygon);
    ASSERT_EQ(polygons.size(), 1u);
    // Half of 40 x 20 is 20 and 10. The outline starts at minus X, plus Y, and its third point is
    // the opposite corner, so the two checks fix the size, the centre and the starting corner.
    EXPECT_TRUE(polygons[0]->points[0].isEqualTo(AcGePoint3d(-20, 10, 0)));
    EXPECT_TRUE(polygons[0]->points[2].isEqualTo(AcGePoint3d(20, -10, 0)));
    EXPECT_TRUE(recording.primitives(AcGiRecordedPrimitive::kCircle).empty());
}

TEST_F(ConnectionEntityTest, InsideABlockDefinitionNothingIsDrawn)
{
    const AcDbObjectId block = addBlock(L"BODY", {marker(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis)});
    AcDbBlockTableRecordPointer record(block, AcDb::kForRead);
    ASSERT_EQ(record->entityIds().size(), 1u);
    // The id is copied out before the block record is closed, because the record cannot be read
    // through this pointer afterwards.
    const AcDbObjectId id = record->entityIds().front();
    record.close();
    drawEntity(id);
    // Asking without a kind covers arrows and section alike, so an entity in a block definition
    // leaves no trace at all.
    EXPECT_TRUE(recording.primitives().empty());
}

TEST_F(ConnectionEntityTest, TheToggledSwitchHidesEveryEntityUntilOneMoreIsMade)
{
    const AcDbObjectId id = addToModelSpace(marker(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
    // The switch is shared by the whole class and toggling merely flips it. Without this check a
    // switch that was already off would be turned on by the next line, and the test would prove
    // the wrong thing.
    ASSERT_TRUE(AcDbAnschluss::isVisibleFlag());
    AcDbAnschluss::toggleVisibleFlag();
    drawEntity(id);
    EXPECT_TRUE(recording.primitives().empty());

    // This entity is neither added to a database nor drawn; constructing it is enough to turn the
    // switch on again. The entity drawn next is the first one, which shows that the switch belongs
    // to the class and not to an object.
    const AcDbAnschluss another;
    EXPECT_TRUE(AcDbAnschluss::isVisibleFlag());
    drawEntity(id);
    EXPECT_EQ(recording.primitives(AcGiRecordedPrimitive::kPolyline).size(), 3u);

    // Reading a drawing that holds one switches it on too.
    AcDbAnschluss::toggleVisibleFlag();
    // The switch is off when the drawing is written, so finding it on afterwards is the work of
    // saving and reading. It also leaves the switch on for the tests that follow.
    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    EXPECT_TRUE(AcDbAnschluss::isVisibleFlag());
}

TEST_F(ConnectionEntityTest, EveryFieldSurvivesSaveAndRead)
{
    // The numbers all differ, so two fields swapped between writing and reading would be noticed.
    // The fractional pressures matter as well: 2.5 filed as an integer would lose its half.
    AcDbAnschluss* entity = marker(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, 7, 80.0, L"VL");
    entity->setVerbindungsTyp(Aussengewinde);
    entity->setBreite(88.5);
    entity->setHoehe(12.25);
    entity->setPn(2.5);
    entity->setMinPn(1.5);
    entity->setScrewCount(8);
    entity->setVerwendung(L"HZ_VL");
    // The marker was given just a normal, so its X and Y axes are taken from the entity itself,
    // before it goes into the database, and serve as the expected values later.
    const AcGeVector3d x = entity->xAxis();
    const AcGeVector3d y = entity->yAxis();
    const AcDbObjectId id = addToModelSpace(entity);

    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // The object is looked up in the database that was read, not in the fixture's own. Being
    // declared after that database, this pointer is destroyed first and closes the entity before
    // its database goes away.
    AcDbObjectPointer<AcDbAnschluss> back(sameObjectIn(read.get(), id), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->getVerbindungsTyp(), Aussengewinde);
    EXPECT_DOUBLE_EQ(back->getDn(), 80.0);
    EXPECT_DOUBLE_EQ(back->getBreite(), 88.5);
    EXPECT_DOUBLE_EQ(back->getHoehe(), 12.25);
    EXPECT_DOUBLE_EQ(back->getPn(), 2.5);
    EXPECT_DOUBLE_EQ(back->getMinPn(), 1.5);
    EXPECT_EQ(back->getScrewCount(), 8);
    EXPECT_EQ(back->getVerwendung(), CString(L"HZ_VL"));
    EXPECT_EQ(back->getBerechnungsTyp(), CString(L"VL"));
    EXPECT_EQ(back->getSwpNr(), 7);
    EXPECT_TRUE(back->position().isEqualTo(AcGePoint3d(1, 2, 3)));
    EXPECT_TRUE(back->xAxis().isEqualTo(x));
    EXPECT_TRUE(back->yAxis().isEqualTo(y));
}

TEST_F(ConnectionEntityTest, AnUnsetMinPnStaysUnsetAfterSaveAndRead)
{
    // MinPn 0 means "not set": the query falls back to PN, the record keeps the 0.
    AcDbAnschluss* entity = marker(AcGePoint3d(0, 0, 0), AcGeVector3d::kXAxis, 1, 100.0, L"VL");
    entity->setPn(16.0);
    entity->setMinPn(0.0);
    const AcDbObjectId id = addToModelSpace(entity);

    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    // Opened for write because the test changes the PN after reading.
    AcDbObjectPointer<AcDbAnschluss> back(sameObjectIn(read.get(), id), AcDb::kForWrite);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_DOUBLE_EQ(back->storedMinPn(), 0.0);
    // Changing the PN from 16 to 6 tells the fallback from a stored copy. Had the record been
    // filled with the old PN, the query would still answer 16; it must give 6, because it looks at
    // the current PN.
    back->setPn(6.0);
    EXPECT_DOUBLE_EQ(back->getMinPn(), 6.0);
}

TEST_F(ConnectionEntityTest, OlderRecordsReadTheirPressuresAsIntegers)
{
    // Holds what the entity must report after reading. A version 1 record has no width and a
    // single pressure, so its DN of 50 also serves as width and its PN of 16 also as MinPn.
    struct Case {
        int version;
        double dn, breite, pn, minPn;
        const wchar_t* usage;
    };
    for (const Case& c : {Case{1, 50.0, 50.0, 16.0, 16.0, L"SAN"}, Case{2, 50.0, 60.0, 10.0, 6.0, L"HZ"}}) {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        HostEntityFields host;
        // The entity reads the host's part before its own, so the hand-made record has to begin
        // with it or each later value would be read from the wrong place.
        ASSERT_EQ(host.dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(c.version);
        filer.writeDouble(c.dn);
        // The calls below fix the field order of each old version and must not be rearranged.
        // Version 1 goes from the DN to one integer pressure, the type and two texts, the second
        // being the usage.
        if (c.version == 1) {
            filer.writeDouble(5.0);
            filer.writeInt32(16);
            filer.writeInt32(Innengewinde);
            filer.writeString(L"ignored");
            filer.writeString(c.usage);
        } else {
            // Version 2 adds the width after the DN and a second integer pressure. The 10 and 6
            // are written literally and must match pn and minPn in the case above.
            filer.writeDouble(c.breite);
            filer.writeDouble(5.0);
            filer.writeInt32(10);
            filer.writeInt32(6);
            filer.writeInt32(Innengewinde);
            // In this version the screw count travels inside a text: "SCREWCOUNT:4" must come back
            // as the number 4.
            filer.writeString(L"SCREWCOUNT:4");
            filer.writeString(c.usage);
            filer.writeString(L"RL");
            filer.writeInt32(2);
        }
        filer.writePoint3d(AcGePoint3d(1, 1, 1));
        filer.writeVector3d(AcGeVector3d::kXAxis);
        filer.writeVector3d(AcGeVector3d::kYAxis);
        // Writing and reading share one position in the buffer, so it goes back to the start
        // before the entity reads.
        filer.rewind();
        AcDbAnschluss entity;
        ASSERT_EQ(entity.dwgInFields(&filer), Acad::eOk) << c.version;
        EXPECT_DOUBLE_EQ(entity.getDn(), c.dn) << c.version;
        EXPECT_DOUBLE_EQ(entity.getBreite(), c.breite) << c.version;
        EXPECT_DOUBLE_EQ(entity.getPn(), c.pn) << c.version;
        EXPECT_DOUBLE_EQ(entity.getMinPn(), c.minPn) << c.version;
        EXPECT_EQ(entity.getVerbindungsTyp(), Innengewinde) << c.version;
        EXPECT_EQ(entity.getVerwendung(), CString(c.usage)) << c.version;
        EXPECT_TRUE(entity.position().isEqualTo(AcGePoint3d(1, 1, 1))) << c.version;
        // The version 1 record built above carries no screw count, calculation type or number, so
        // these are checked for version 2 alone.
        if (c.version == 2) {
            EXPECT_EQ(entity.getScrewCount(), 4);
            EXPECT_EQ(entity.getBerechnungsTyp(), CString(L"RL"));
            EXPECT_EQ(entity.getSwpNr(), 2);
        }
    }
}

TEST_F(ConnectionEntityTest, TypeOneThousandTakesItsSpecialTypeFromTheExtendedData)
{
    // The name has to be registered before setXData is called below, which rejects data under an
    // unknown application.
    registerApp(db, AcDbAnschluss::kSpezialAnschlussApp);
    AcDbAnschluss* keyed = marker(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis);
    keyed->setVerbindungsTyp(SpezialVerbindung);
    const AcDbObjectId keyedId = addToModelSpace(keyed);
    {
        AcDbObjectPointer<AcDbAnschluss> entity(keyedId, AcDb::kForWrite);
        // The list holds the application name, the key and the name of a connection type, and the
        // 0 ends it. After reading, the key decides the special type and the second text shows in
        // the fit with Flanschverbindung.
        resbuf* chain = acutBuildList(AcDb::kDxfRegAppName, AcDbAnschluss::kSpezialAnschlussApp,
                                      AcDb::kDxfXdAsciiString, L"RUXDATA1", AcDb::kDxfXdAsciiString,
                                      L"Flanschverbindung", 0);
        ASSERT_EQ(entity->setXData(chain), Acad::eOk);
        // The caller still owns the list after setXData, so it is released here; the entity keeps
        // its own copy, which is what gets saved.
        acutRelRb(chain);
    }
    // The counterpart has the same type but no extended data, so there is no key to look up and it
    // must stay SpezialVerbindung.
    const AcDbObjectId plainId = addToModelSpace(marker(AcGePoint3d::kOrigin, AcGeVector3d::kZAxis));
    {
        AcDbObjectPointer<AcDbAnschluss> entity(plainId, AcDb::kForWrite);
        entity->setVerbindungsTyp(SpezialVerbindung);
    }

    const std::unique_ptr<AcDbDatabase> read = saveAndRead();
    const eVerbindungsTyp special = QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUXDATA1");
    AcDbObjectPointer<AcDbAnschluss> back(sameObjectIn(read.get(), keyedId), AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->getVerbindungsTyp(), special);
    EXPECT_EQ(back->getSpezialKennung(), CString(L"RUXDATA1"));
    EXPECT_TRUE(QenAnschlussBauteilData::fitsVerbindungstyp(special, Flanschverbindung));
    AcDbObjectPointer<AcDbAnschluss> plain(sameObjectIn(read.get(), plainId), AcDb::kForRead);
    EXPECT_EQ(plain->getVerbindungsTyp(), SpezialVerbindung);
}

TEST_F(ConnectionEntityTest, AKeyedSpecialTypeIsWrittenAsOneThousand)
{
    AcDbAnschluss entity;
    entity.setVerbindungsTyp(QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(L"RUWRITTEN"));
    ASSERT_FALSE(entity.getSpezialKennung().IsEmpty());
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(entity.dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    // Reading the host's fields with the plain class moves the filer to the first value of the
    // entity's own record, the version.
    HostEntityFields host;
    ASSERT_EQ(host.dwgInFields(&filer), Acad::eOk);
    std::int32_t version = 0;
    double value = 0.0;
    std::int32_t typ = 0;
    filer.readInt32(&version);
    // Five doubles lie between version and type. Version 2 had three doubles and two integer
    // pressures there; with the pressures filed as doubles too, five reads lead to the type.
    for (int i = 0; i < 5; ++i)
        filer.readDouble(&value);
    filer.readInt32(&typ);
    EXPECT_EQ(filer.filerStatus(), Acad::eOk);
    EXPECT_EQ(version, AcDbAnschluss::kCurrentVersion);
    EXPECT_EQ(typ, SpezialVerbindung);

    // Read back outside a drawing: no extended data, the type stays 1000.
    filer.rewind();
    AcDbAnschluss back;
    ASSERT_EQ(back.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(back.getVerbindungsTyp(), SpezialVerbindung);
}

TEST_F(ConnectionEntityTest, DxfRecordRoundTripsAndNeedsItsSubclassMarker)
{
    AcDbAnschluss* entity = marker(AcGePoint3d(4, 5, 6), AcGeVector3d::kXAxis, 3, 65.0, L"RL");
    const AcDbObjectId id = addToModelSpace(entity);
    // Stays open for read to the end of the test, because the copy's Y axis is compared with it
    // after the round trip.
    AcDbObjectPointer<AcDbAnschluss> source(id, AcDb::kForRead);
    AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(source->dxfOutFields(&filer), Acad::eOk);
    filer.rewind();
    AcDbAnschluss copy;
    ASSERT_EQ(copy.dxfInFields(&filer), Acad::eOk);
    EXPECT_DOUBLE_EQ(copy.getDn(), 65.0);
    EXPECT_EQ(copy.getBerechnungsTyp(), CString(L"RL"));
    EXPECT_EQ(copy.getSwpNr(), 3);
    EXPECT_TRUE(copy.position().isEqualTo(AcGePoint3d(4, 5, 6)));
    EXPECT_TRUE(copy.yAxis().isEqualTo(source->yAxis()));

    AcDbDxfMemoryFiler bare(AcDb::kCopyFiler);
    // A record with the host's fields alone lacks the marker that opens the entity's part, so
    // reading must fail with an error instead of leaving default values unnoticed.
    HostEntityFields host;
    ASSERT_EQ(host.dxfOutFields(&bare), Acad::eOk);
    bare.rewind();
    AcDbAnschluss refused;
    EXPECT_EQ(refused.dxfInFields(&bare), Acad::eBadDxfSequence);
}

TEST_F(ConnectionEntityTest, AMirrorKeepsXCrossYTheTransformedNormal)
{
    AcDbAnschluss entity;
    entity.setCoords(AcGePoint3d(10, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    // Mirroring at the plane x = 0 turns X into -X and leaves Y and Z alone. Then X x Y would be
    // -Z although the normal is still Z, so Y is reversed as well: (-X) x (-Y) = Z.
    const AcGeMatrix3d mirror = AcGeMatrix3d::mirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    ASSERT_EQ(entity.transformBy(mirror), Acad::eOk);
    EXPECT_TRUE(entity.position().isEqualTo(AcGePoint3d(-10, 0, 0)));
    EXPECT_TRUE(entity.xAxis().isEqualTo(-AcGeVector3d::kXAxis));
    EXPECT_TRUE(entity.yAxis().isEqualTo(-AcGeVector3d::kYAxis));
    EXPECT_TRUE(entity.xAxis().crossProduct(entity.yAxis()).isEqualTo(AcGeVector3d::kZAxis));

    // A scaling leaves unit axes.
    entity.transformBy(AcGeMatrix3d::scaling(3.0));
    // The position does scale, from -10 to -30, while the axes are brought back to length 1.
    EXPECT_TRUE(entity.position().isEqualTo(AcGePoint3d(-30, 0, 0)));
    EXPECT_NEAR(entity.xAxis().length(), 1.0, 1e-12);
}

TEST_F(ConnectionEntityTest, OnlyTheCentreSnapAnswersThePosition)
{
    AcDbAnschluss entity;
    entity.setCoords(AcGePoint3d(7, 8, 9), AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    AcGePoint3dArray points;
    AcDbIntArray ids;
    EXPECT_EQ(entity.getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
              Acad::eOk);
    ASSERT_EQ(points.length(), 1);
    EXPECT_TRUE(points[0].isEqualTo(AcGePoint3d(7, 8, 9)));
    // The list is emptied so that a length of 0 after the second query means that no point was
    // added. Both queries return eOk, so the list and not the status tells whether a snap mode has
    // an answer.
    points.setLogicalLength(0);
    EXPECT_EQ(entity.getOsnapPoints(AcDb::kOsModeEnd, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, ids),
              Acad::eOk);
    EXPECT_EQ(points.length(), 0);
}

TEST_F(ConnectionEntityTest, ConnectionEndsAreAssignedFromAndToTheEntity)
{
    AcDbAnschluss entity;
    entity.setVerbindungsTyp(KanalflanschRechteckig);
    entity.setBreite(400.0);
    entity.setHoehe(200.0);
    entity.setBerechnungsTyp(L"KW");
    entity.setCoords(AcGePoint3d(1, 2, 3), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);

    QenAnschluss end;
    // The partner number is set before the assignment, so the check at the end can show that it
    // survives.
    end.setConnection(AcDbObjectId::kNull, 5);
    end = entity;
    EXPECT_EQ(end.getVerbindungsTyp(), KanalflanschRechteckig);
    EXPECT_DOUBLE_EQ(end.getBreite(), 400.0);
    EXPECT_EQ(end.getBerechnungsTyp(), CString(L"KW"));
    EXPECT_TRUE(end.getPosition().isEqualTo(AcGePoint3d(1, 2, 3)));
    // The normal is not assigned by itself but follows from the axes: Y x Z = X.
    EXPECT_TRUE(end.getNormal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(end.isChanged());
    EXPECT_EQ(end.getConAnsNr(), 5);  // the partner is not copied

    AcDbAnschluss other;
    // The way back must restore the axes as well as the position, so the X axis is compared with
    // the entity's original Y direction.
    other = end;
    EXPECT_TRUE(other.position().isEqualTo(AcGePoint3d(1, 2, 3)));
    EXPECT_TRUE(other.xAxis().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_DOUBLE_EQ(other.getHoehe(), 200.0);
}
