// The connected and the medium entity: snap and stretch points, the connection picked along a
// line, joining and detaching, modification records, filing and the pressure per connection.
#include "ConnectedTestFixture.h"

#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"

#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/resbuf.h>

#include <cmath>

// The class members may be defined only once in a program; repeating this line in another source
// file linked with it would give duplicate definitions.
CONNECTED_TEST_PART_DEFINE_MEMBERS

namespace {

// Distance below which two points count as the same, in drawing units.
constexpr double kTol = 1e-9;

// Compares by distance, as computed coordinates need not match bit for bit, and ignores the order
// in which the points were added.
bool contains(const AcGePoint3dArray& points, const AcGePoint3d& p)
{
    for (const AcGePoint3d& q : points)
        if (q.distanceTo(p) < kTol)
            return true;
    return false;
}

// Turns a round end into a rectangular duct flange. Position and normal stay as they were, so the
// same straight part serves both shapes.
void makeRectangular(QenAnschluss& end, double width, double height)
{
    end.setVerbindungsTyp(KanalflanschRechteckig);
    end.setBreite(width);
    end.setHoehe(height);
}

}  // namespace

// The counts follow from two ends per part. End mode on rectangles gives 2 × (1 position + 4
// corners) = 10, midpoint mode gives 2 × 4 edge centres + 1 middle of the part = 9, and quadrant
// mode on circles gives 2 × 4 = 8.
TEST_F(ConnectedTest, SnapPointsOfRoundAndRectangularEnds)
{
    struct Case {
        const char* name;
        bool rectangular;
        AcDb::OsnapMode mode;
        int expected;
    };
    // Two aligned ends 1000 apart; a rectangle 200 x 100, a circle of diameter 100.
    const Case cases[] = {
        {"quadrant on rectangle adds nothing", true, AcDb::kOsModeQuad, 0},
        {"end on rectangle: positions and four corners each", true, AcDb::kOsModeEnd, 10},
        {"midpoint on rectangle: edge centres and the middle", true, AcDb::kOsModeMid, 9},
        {"end on round: only the positions", false, AcDb::kOsModeEnd, 2},
        {"quadrant on round: four each", false, AcDb::kOsModeQuad, 8},
        {"centre on round: the positions", false, AcDb::kOsModeCen, 2},
        {"near adds nothing", false, AcDb::kOsModeNear, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<ConnTestPart> part(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
        if (c.rectangular)
            for (int i = 0; i < 2; ++i)
                makeRectangular(*part->getAnschluss(i), 200.0, 100.0);
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        part->getOsnapPoints(c.mode, 0, AcGePoint3d(), AcGePoint3d(), AcGeMatrix3d(), points, geomIds);
        EXPECT_EQ(points.length(), c.expected);
        // The count alone would also accept wrong points, so the two end positions are looked up
        // by coordinates.
        if (c.mode == AcDb::kOsModeEnd || c.mode == AcDb::kOsModeCen) {
            EXPECT_TRUE(contains(points, AcGePoint3d(0, 0, 0)));
            EXPECT_TRUE(contains(points, AcGePoint3d(1000, 0, 0)));
        }
        if (c.rectangular && c.mode == AcDb::kOsModeMid) {
            EXPECT_TRUE(contains(points, AcGePoint3d(500, 0, 0)));
        }
        if (c.rectangular && c.mode == AcDb::kOsModeEnd) {
            // The corners lie half the diagonal from their end.
            for (const AcGePoint3d& p : points) {
                // Each point is measured from the nearer end. The end positions themselves give 0
                // and are left out; a corner of the 200 x 100 rectangle gives hypot(100, 50),
                // about 111.8.
                const double d = std::fmin(p.distanceTo(AcGePoint3d(0, 0, 0)), p.distanceTo(AcGePoint3d(1000, 0, 0)));
                if (d > kTol) {
                    EXPECT_NEAR(d, std::hypot(100.0, 50.0), 1e-6);
                }
            }
        }
    }
}

// End 0 is round with diameter 50, end 1 rectangular with width and height 0. The last argument
// switches the width rule: with 0 the nearest end is taken however far away it is, with 1 only an
// end within its own width qualifies.
TEST_F(ConnectedTest, AnschlussOnPicksTheNearestAndTheWidthRuleUsesHundredForZero)
{
    std::unique_ptr<ConnTestPart> part(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0), 50.0));
    makeRectangular(*part->getAnschluss(1), 0.0, 0.0);
    const AcGeVector3d down(0, 0, -1);
    // Starts at a value that no end has, so the checks show that the call really writes the index.
    int index = 7;

    // Nearest without the width rule.
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(900, 0, 10), down, false, 0), part->getAnschluss(1));
    EXPECT_EQ(index, 1);
    // At x = 10, y = 400 the line passes about 400 from end 0 and more than 1000 from end 1;
    // without the width rule 400 is no obstacle.
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(10, 400, 10), down, false, 0), part->getAnschluss(0));
    EXPECT_EQ(index, 0);

    // Width 0 counts as 100.
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(1000, 99, 5), down, false, 1), part->getAnschluss(1));
    EXPECT_EQ(index, 1);
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(1000, 101, 5), down, false, 1), nullptr);
    EXPECT_EQ(index, -1);
    // The round end of diameter 50 takes only distances below 50.
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(0, 49, 0), down, false, 1), part->getAnschluss(0));
    EXPECT_EQ(part->getAnschlussOn(index, AcGePoint3d(0, 60, 0), down, false, 1), nullptr);
}

// End 1 of a and end 0 of b share the point (1000,0,0) and face each other. The third part lies
// 500 to the side, so it touches neither and must stay free.
TEST_F(ConnectedTest, JoiningSetsBothSidesAndDetachingFreesBoth)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
    const AcDbObjectId far = addEntity(straight(AcGePoint3d(0, 500, 0), AcGePoint3d(1000, 500, 0)));
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(b);
    ids.append(far);
    qenDbConnectedObject::establishConnectionsFor(ids);
    expectJoined(a, 1, b, 0);
    expectFree(a, 0);
    expectFree(b, 1);
    expectFree(far, 0);
    expectFree(far, 1);

    {
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForRead);
        AcDbObjectIdArray partners;
        AcDbIntArray numbers;
        // The return value counts the joined ends, while the arrays have one entry per end: here 1
        // joined, 2 entries. A free end has the number -1, so the array index remains the end
        // number.
        EXPECT_EQ(part->getConnectedEntities(partners, numbers, false), 1);
        ASSERT_EQ(partners.length(), 2);
        EXPECT_EQ(partners[1], b);
        EXPECT_EQ(numbers[1], 0);
        EXPECT_EQ(numbers[0], -1);
    }

    // Only a is passed in, yet b must be freed too, because a link is stored on both sides. The
    // inner scope above has closed a by now, so it can be opened for the change.
    AcDbObjectIdArray detach;
    detach.append(a);
    qenDbConnectedObject::removeConnectionsFor(detach);
    expectFree(a, 1);
    expectFree(b, 0);
}

// The end of a faces +x and both b and c face -x at the same point, so either would fit. A link is
// exclusive, and c must not keep a reference to a that a does not return.
TEST_F(ConnectedTest, ThreeFittingEndsAtOnePointLeaveNoOneSidedLink)
{
    const AcGePoint3d p(1000, 0, 0);
    const AcDbObjectId a = addEntity(withEnds({{p, AcGeVector3d(1, 0, 0)}}));
    const AcDbObjectId b = addEntity(withEnds({{p, AcGeVector3d(-1, 0, 0)}}));
    const AcDbObjectId c = addEntity(withEnds({{p, AcGeVector3d(-1, 0, 0)}}));
    AcDbObjectIdArray ids;
    ids.append(a);
    ids.append(b);
    ids.append(c);
    qenDbConnectedObject::establishConnectionsFor(ids);
    // The first fitting free partner takes the end; the third stays free.
    expectJoined(a, 0, b, 0);
    expectFree(c, 0);
}

// An object enters the list when it is closed after a change, which is why each step has its own
// scope: the smart pointer closes the part at the brace, and only then is the list checked.
TEST_F(ConnectedTest, ChangedObjectsAreRecordedAsModifiedOnClose)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    AcDbObjectIdArray* modified = nullptr;
    // The pointer leads to the list itself, so later checks through it see new entries without
    // fetching it again.
    CorvexDbData::instance(db)->modifiedIds(modified);
    // Creating the part may already have put it on the list; clearing gives the next check a known
    // start. The same is done before the erase step.
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();

    {
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForWrite);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
    }
    EXPECT_FALSE(modified->contains(a)) << "opening alone changes nothing";

    {
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForWrite);
        part->setBauteilBezug(eObenLinks);
    }
    EXPECT_TRUE(modified->contains(a));
    CorvexDbData::instance(db)->removeAllModifiedObjectIds();

    {
        AcDbObjectPointer<ConnTestPart> part(a, AcDb::kForWrite);
        EXPECT_EQ(part->erase(), Acad::eOk);
    }
    EXPECT_TRUE(modified->contains(a));
}

// Writes a part into a memory filer and reads it into a fresh one, covering the connected fields,
// the named id array and the part's own ends.
TEST_F(ConnectedTest, RecordsRoundTripAndRefuseUnknownVersions)
{
    const AcDbObjectId other = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    ConnTestPart source;
    source.addEnd(AcGePoint3d(0, 0, 0), AcGeVector3d(-1, 0, 0));
    source.setBauteilBezug(eUntenRechts);
    source.setAuxInt(17);
    AcDbObjectIdArray ids;
    ids.append(other);
    source.setExtIdArrayData(L"Key", 3, ids);

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(source.dwgOutFields(&filer), Acad::eOk);
    // Reading starts at the filer's current position, which is the end after writing, so it has to
    // go back first.
    filer.rewind();
    ConnTestPart copy;
    ASSERT_EQ(copy.dwgInFields(&filer), Acad::eOk);
    EXPECT_EQ(copy.getBauteilBezug(), eUntenRechts);
    EXPECT_EQ(copy.getAuxInt(), 17);
    AcDbObjectIdArray read;
    EXPECT_EQ(copy.getExtIdArrayData(L"Key", 3, read), 1);
    ASSERT_EQ(read.length(), 1);
    EXPECT_EQ(read[0], other);
    // An entry is found by key and number together: the key exists under 3, not under 4.
    EXPECT_EQ(copy.hasExtIdArrayData(L"Key", 4), 0);
    // The array still holds one id from the lookup before, so the empty check that follows proves
    // that a miss clears the output.
    EXPECT_EQ(copy.getExtIdArrayData(L"key", 3, read), 0) << "keys compare exactly";
    EXPECT_TRUE(read.isEmpty());
    EXPECT_TRUE(copy.isChanged()) << "reading marks the object changed";
    EXPECT_EQ(copy.getAnschlussCount(true), 1);
}

// Ids differ between the saved and the read database, so the parts are first looked up in the new
// one. The joined check then shows that the stored partner references lead to the new objects and
// not back to the old drawing.
TEST_F(ConnectedTest, DrawingFileKeepsPartsAndTheirPartners)
{
    const AcDbObjectId a = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    const AcDbObjectId b = addEntity(straight(AcGePoint3d(1000, 0, 0), AcGePoint3d(2000, 0, 0)));
    join(a, 1, b, 0);
    std::unique_ptr<AcDbDatabase> read = saveAndRead();
    const AcDbObjectId ra = sameObjectIn(read.get(), a);
    const AcDbObjectId rb = sameObjectIn(read.get(), b);
    ASSERT_FALSE(ra.isNull());
    ASSERT_FALSE(rb.isNull());
    expectJoined(ra, 1, rb, 0);
}

TEST_F(ConnectedTest, RecordsFileTheirFieldsInOrder)
{
    // The record only needs a valid id to file, so an ordinary part stands in for an insulation
    // record.
    const AcDbObjectId iso = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
    const AcDbObjectId other = addEntity(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0)));
    ConnTestPart source;
    source.setBauteilBezug(eUntenRechts);
    source.setIsoRecordId(iso);
    source.setAuxInt(17);
    AcDbObjectIdArray ids;
    ids.append(other);
    source.setExtIdArrayData(L"Key", 3, ids);

    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    // The qualified call stops at the medium level and keeps the test part's own ends out of the
    // filer.
    ASSERT_EQ(source.qenDbMediumObject::dwgOutFields(&filer), Acad::eOk);
    filer.rewind();
    ConnTestPart copy;
    // Reads away the base object's part of the record, so the filer then stands at the version
    // number of the connected record.
    ASSERT_EQ(copy.qenDbBaseObject::dwgInFields(&filer), Acad::eOk);
    // The typed filer refuses an item read as another type, so each read checks the order.
    std::int32_t value = 0;
    AcDbHardPointerId hard;
    AcDbSoftPointerId soft;
    std::wstring key;
    // Starts at a non-zero value, so the final comparison with 0.0 shows that the item was really
    // read.
    double reserved = 1.0;
    // Expected sequence: version 2, reference corner, insulation id, the integer 17, number of
    // named arrays, then for each array its key, number, id count and ids. The medium level
    // follows with its version 1 and one double. Changing this order makes existing drawings
    // unreadable unless the version is raised and the reader handles both.
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 2) << "connected record version";
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, eUntenRechts);
    ASSERT_EQ(filer.readHardPointerId(&hard), Acad::eOk);
    EXPECT_EQ(AcDbObjectId(hard), iso);
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 17);
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 1) << "named id arrays";
    ASSERT_EQ(filer.readString(key), Acad::eOk);
    EXPECT_EQ(key, L"Key");
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 3);
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 1) << "ids in the entry";
    ASSERT_EQ(filer.readSoftPointerId(&soft), Acad::eOk);
    EXPECT_EQ(AcDbObjectId(soft), other);
    ASSERT_EQ(filer.readInt32(&value), Acad::eOk);
    EXPECT_EQ(value, 1) << "medium record version";
    ASSERT_EQ(filer.readDouble(&reserved), Acad::eOk);
    EXPECT_EQ(reserved, 0.0);
}

// Three ends, of which only the first two count as ordinary connections, so index 2 is an opening
// and must get the pressure as well. Indexes outside 0 to 2 answer -1.0.
TEST_F(ConnectedTest, PressurePerConnectionCoversEveryEndAndOpening)
{
    std::unique_ptr<ConnTestPart> part(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    part->addEnd(AcGePoint3d(500, 50, 0), AcGeVector3d(0, 1, 0));
    part->setConnections(2);
    EXPECT_EQ(part->setSystemDruckAt(6.0, 3), 1);
    for (int i = 0; i < 3; ++i)
        EXPECT_DOUBLE_EQ(part->getSystemDruckAt(i), 6.0);
    EXPECT_DOUBLE_EQ(part->getSystemDruckAt(3), -1.0);
    EXPECT_DOUBLE_EQ(part->getSystemDruckAt(-1), -1.0);
}

// The numbers lie on both sides of the accepted versions 1 and 2.
TEST_F(ConnectedTest, ConnectedRecordOfAnotherVersionIsRefused)
{
    for (const int version : {0, 3}) {
        ConnTestPart source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        // Writes only the base record and then a version by hand. Nothing needs to follow, as the
        // reader has to stop at the version with eMakeMeProxy.
        ASSERT_EQ(source.qenDbBaseObject::dwgOutFields(&filer), Acad::eOk);
        filer.writeInt32(version);
        filer.rewind();
        ConnTestPart copy;
        EXPECT_EQ(copy.qenDbConnectedObject::dwgInFields(&filer), Acad::eMakeMeProxy) << version;
    }
}

// The connected record in front is complete and valid, so the refusal must come from the medium
// level.
TEST_F(ConnectedTest, MediumRecordOfAnotherVersionIsRefused)
{
    ConnTestPart source;
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
    ASSERT_EQ(source.qenDbConnectedObject::dwgOutFields(&filer), Acad::eOk);
    filer.writeInt32(2);
    // Completes the layout of the medium record, so that the version is the reason for the refusal
    // and not a missing item.
    filer.writeDouble(0.0);
    filer.rewind();
    ConnTestPart copy;
    EXPECT_EQ(copy.qenDbMediumObject::dwgInFields(&filer), Acad::eMakeMeProxy);
}

// On a straight part the axis point seen from one end is the position of the other, and the entry
// direction runs from start to end.
TEST_F(ConnectedTest, AxisPointsAndStretchPointsOfAStraightPart)
{
    std::unique_ptr<ConnTestPart> part(straight(AcGePoint3d(0, 0, 0), AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(part->axisPointFromAnschluss(0).isEqualTo(AcGePoint3d(1000, 0, 0)));
    EXPECT_TRUE(part->axisPointFromAnschluss(1).isEqualTo(AcGePoint3d(0, 0, 0)));
    EXPECT_TRUE(part->eingangVec().isEqualTo(AcGeVector3d(1, 0, 0)));
    EXPECT_DOUBLE_EQ(part->length(), 1000.0);
    EXPECT_EQ(part->isEinbauteil(), 1);

    AcGePoint3dArray points;
    ASSERT_EQ(part->getStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 2);
    // The indexes refer to the order of the stretch points, start first. Moving index 1 by 500
    // takes the end from 1000 to 1500 and must leave the start in place.
    AcDbIntArray end;
    end.append(1);
    ASSERT_EQ(part->moveStretchPointsAt(end, AcGeVector3d(500, 0, 0)), Acad::eOk);
    EXPECT_TRUE(part->endpoint().isEqualTo(AcGePoint3d(1500, 0, 0)));
    EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(0, 0, 0)));
    // With both indexes the whole part moves. This step builds on the one before, so the end is
    // expected at x = 1500 and not at 1000.
    AcDbIntArray both;
    both.append(0);
    both.append(1);
    ASSERT_EQ(part->moveStretchPointsAt(both, AcGeVector3d(0, 10, 0)), Acad::eOk);
    EXPECT_TRUE(part->startpoint().isEqualTo(AcGePoint3d(0, 10, 0)));
    EXPECT_TRUE(part->endpoint().isEqualTo(AcGePoint3d(1500, 10, 0)));
}

// In DXF each class level begins with a marker (code 100) followed by its version (code 90). The
// test writes a current record, replaces one version in the item chain and reads it back. The
// connected level accepts 1 and 2, the medium level only 1.
TEST_F(ConnectedTest, DxfHeadsOfBothLevelsAndTheirVersions)
{
    struct Case {
        const wchar_t* marker;
        int version;
        Acad::ErrorStatus expected;
    };
    const Case cases[] = {
        {L"qenDbConnectedObject", 2, Acad::eOk},
        {L"qenDbConnectedObject", 1, Acad::eOk},
        {L"qenDbConnectedObject", 3, Acad::eMakeMeProxy},
        {L"qenDbMediumObject", 1, Acad::eOk},
        {L"qenDbMediumObject", 2, Acad::eMakeMeProxy},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CString(c.marker).GetString() << " " << c.version);
        ConnTestPart part;
        AcDbDxfMemoryFiler filer(AcDb::kCopyFiler);
        ASSERT_EQ(part.dxfOutFields(&filer), Acad::eOk);
        resbuf* items = filer.items();
        bool found = false;
        // The loop stops before the last item because the version is looked for in the item after
        // the marker. Only a marker directly followed by code 90 counts.
        for (resbuf* rb = items; rb != nullptr && rb->rbnext != nullptr; rb = rb->rbnext)
            if (rb->restype == 100 && CString(rb->resval.rstring) == c.marker && rb->rbnext->restype == 90) {
                rb->rbnext->resval.rlong = c.version;
                found = true;
            }
        // Without this check a case that expects eOk would also pass on an unpatched record.
        EXPECT_TRUE(found);
        filer.setItems(items);
        acutRelRb(items);
        ConnTestPart read;
        EXPECT_EQ(read.dxfInFields(&filer), c.expected);
    }

    ConnTestPart part;
    // A file filer, unlike the copy filer above, must be turned down on writing.
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    EXPECT_NE(part.dxfOutFields(&file), Acad::eOk) << "DXF files carry no record";
}

// A connected source passes on its reference corner and its insulation record. An entity of
// another class is rejected.
TEST_F(ConnectedTest, PropertiesFromAConnectedObjectOrAnotherEntity)
{
    ConnTestPart source;
    source.setBauteilBezug(eObenRechts);
    // The record class has to be registered before the manager can create a record of it.
    qenIsoDictRec::rxInit();
    const AcDbObjectId iso = qenIsoManager::instance()->createNewIsoDictRec(db, L"ISO-30");
    ASSERT_FALSE(iso.isNull());
    source.setIsoRecordId(iso);
    ConnTestPart target;
    EXPECT_EQ(target.setPropertiesFrom(&source), Acad::eOk);
    EXPECT_EQ(target.getBauteilBezug(), eObenRechts);
    EXPECT_EQ(target.getIsoRecordId(), iso);

    BaseObjTestEntity plain;
    ConnTestPart other;
    EXPECT_EQ(other.setPropertiesFrom(&plain), Acad::eIllegalEntityType);
    // The target keeps the value of a new part, so the rejected call has changed nothing.
    EXPECT_EQ(other.getBauteilBezug(), eMitteMitte);
}
