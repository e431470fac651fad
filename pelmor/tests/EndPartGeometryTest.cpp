// The end part and the flange as placed parts: their middle and axis centre, snaps, extents,
// mirroring, insulation thickness against the reference point, cut-outs under a transform, the
// mirrored reference kind at the flange's pipe side, insertion depths, and their DWG records
// (item by item, an old base record, a future version).
#include "EndPartTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <cmath>

using namespace pelmortest;

namespace {

// Compares with an absolute tolerance, which suits the coordinates in these tests, all below a few
// hundred units.
bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

// The medium object's record of a new part, then an old base version (no own version follows).
void writeOldBase(AcDbDwgMemoryFiler& filer, int version)
{
    // The qualified call stops at the medium object's fields, so the pipe base object's current
    // version is not written and the caller's number takes its place. The caller appends the
    // part's own items and rewinds.
    qenDbEndbauteil base;
    base.qenDbMediumObject::dwgOutFields(&filer);
    filer.writeInt32(version);
}

// Gives the items a part writes after its base record, ready to read. The expected base bytes are
// built by hand, compared with the start of the real stream and cut off, so a test can go through
// the part's own items one by one.
template <class Part>
std::unique_ptr<AcDbDwgMemoryFiler> itemsAfterBase(const Part& part)
{
    AcDbDwgMemoryFiler head(AcDb::kCopyFiler);
    part.qenDbMediumObject::dwgOutFields(&head);
    // From here the pipe base object's items are repeated in their stored order: version 11, a
    // zero, the record usage and the insulation text. A change to that layout has to be made here
    // too.
    head.writeInt32(11);
    head.writeInt32(0);
    head.writeInt32(part.getSwitchedRecordUsage());
    head.writeString(part.getIsoText().str());
    AcDbDwgMemoryFiler all(AcDb::kCopyFiler);
    EXPECT_EQ(part.dwgOutFields(&all), Acad::eOk);
    EXPECT_GE(all.data().size(), head.data().size());
    // Guards the cut below: if the base layout differs, the failure shows here and not as a
    // puzzling value in the part's own items.
    EXPECT_TRUE(std::equal(head.data().begin(), head.data().end(), all.data().begin()));
    auto rest = std::make_unique<AcDbDwgMemoryFiler>(AcDb::kCopyFiler);
    rest->setData(std::vector<std::uint8_t>(all.data().begin() + static_cast<std::ptrdiff_t>(head.data().size()),
                                            all.data().end()));
    rest->rewind();
    return rest;
}

}  // namespace

TEST_F(EndPartTest, AnEndPartsMiddleIsItsConnectionAndItsAxisCentreTheFarEnd)
{
    const AcDbObjectId id = cap();
    AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForRead);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    // The cap starts at the origin and is 50 long along X, so its far end is at x = 50.
    const AcGePoint3d far(50, 0, 0);
    EXPECT_TRUE(near(part->getPoint(), AcGePoint3d::kOrigin));
    EXPECT_TRUE(near(part->achsenZentrum(), far));
    EXPECT_TRUE(near(part->endpoint(), far));
    EXPECT_TRUE(part->achsVec().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(part->normal().isEqualTo(AcGeVector3d::kZAxis));
    const struct {
        AcDb::OsnapMode mode;
        AcGePoint3d own;
    } cases[] = {{AcDb::kOsModeMid, AcGePoint3d::kOrigin}, {AcDb::kOsModeEnd, far}, {AcDb::kOsModeCen, far}};
    // Only the last point is compared: the part's own snap point comes at the end, and the list
    // may hold others before it.
    for (const auto& c : cases) {
        AcGePoint3dArray points;
        AcDbIntArray geomIds;
        ASSERT_EQ(part->getOsnapPoints(c.mode, 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeMatrix3d(), points,
                                       geomIds),
                  Acad::eOk);
        ASSERT_GE(points.length(), 1) << c.mode;
        EXPECT_TRUE(near(points.last(), c.own)) << c.mode;
    }
    EXPECT_DOUBLE_EQ(part->getRecordLengthAt(1), 0.0);
    EXPECT_EQ(part->getAnschlussCount(true), 1);
    // With a single connection, -1 leads to the same object as 0, while 1 is already out of range
    // and gives null.
    EXPECT_EQ(part->getAnschluss(-1), part->getAnschluss(0));
    EXPECT_EQ(part->getAnschluss(1), nullptr);
}

TEST_F(EndPartTest, ABlindFlangesExtentsTakeItsPlateACapsItsDiameter)
{
    // The cap is given a socket so that its effect on the box can be seen: neither the depth of 25
    // nor the socket radius of 70 enlarges it, and it stays 50 long with a radius of 60.
    CapLeaf capLeaf;
    capLeaf.depth = 25.0;
    capLeaf.socket = 140.0;
    const struct {
        AcDbObjectId id;
        double radius, length, depth;
    } cases[] = {{cap(capLeaf), 60.0, 50.0, 25.0},
                 {blindFlange(), 110.0, 23.0, 0.0},
                 {endPart(L"Flachboden rawData V1", flatCapLeaf(114.3, 8.0)), 114.3 / 2.0, 8.0, 0.0}};
    for (const auto& c : cases) {
        AcDbObjectPointer<qenDbEndbauteil> part(c.id, AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        AcDbExtents box;
        ASSERT_EQ(part->getGeomExtents(box), Acad::eOk);
        EXPECT_NEAR(box.minPoint().x, 0.0, 1e-9);
        EXPECT_NEAR(box.maxPoint().x, c.length, 1e-9);
        EXPECT_NEAR(box.maxPoint().y, c.radius, 1e-9);
        EXPECT_NEAR(box.minPoint().z, -c.radius, 1e-9);
        // The insertion depth is reported here and nowhere in the extents; parts without a socket
        // report 0.
        EXPECT_DOUBLE_EQ(part->getRecordLengthAt(0), c.depth);
    }
}

TEST_F(EndPartTest, AMirrorRePlacesTheEndPartUnmirrored)
{
    const AcDbObjectId id = endPart(L"Boden rawData V1", CapLeaf().text(), AcGePoint3d(100, 0, 0));
    AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    AcGeMatrix3d mirror;
    // The mirror plane is x = 0, so the connection goes from 100 to -100 and the far end from 150
    // to -150.
    mirror.setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis));
    ASSERT_EQ(part->transformBy(mirror), Acad::eOk);
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(-100, 0, 0)));
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(-150, 0, 0)));
    const QenAnschluss* a = part->getAnschluss(0);
    // A right-handed frame: X x Y is the outward normal, so the shape is not mirrored.
    EXPECT_TRUE(a->getNormal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(a->getYVec().isEqualTo(AcGeVector3d::kZAxis));
    // The axis runs from the connection to the far end, now along -X, and so opposite to the
    // connection's outward normal.
    EXPECT_TRUE(part->achsVec().isEqualTo(-AcGeVector3d::kXAxis));
}

TEST_F(EndPartTest, TheInsulationThicknessKeepsTheReferencePoint)
{
    const AcDbObjectId id = cap();
    AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    part->setIsoRecordId(insulationRecord());
    // The reference is moved from the axis to the outer edge, 60 away. With the reference on the
    // axis the thickness would have no effect on the position.
    ASSERT_EQ(part->setBauteilBezugAt(0, static_cast<enBezugType>(1)), 1);
    const AcGePoint3d reference = part->getBezugPoint();
    EXPECT_NEAR(reference.distanceTo(part->startpoint()), 60.0, 1e-9);
    // The insulated edge lies 60 + 20 = 80 from the axis. As the reference point must stay where
    // it is, the part itself has to give way by 20.
    ASSERT_EQ(part->changeIsostaerke(20.0), 1);
    EXPECT_TRUE(near(part->getBezugPoint(), reference));
    // The connection moved by the thickness, away from the reference edge.
    EXPECT_NEAR(part->startpoint().distanceTo(AcGePoint3d::kOrigin), 20.0, 1e-9);
    EXPECT_NEAR(part->getBezugPoint().distanceTo(part->startpoint()), 80.0, 1e-9);
    EXPECT_TRUE(part->hasInsulation());
    // A negative thickness is refused and changes nothing.
    const AcGePoint3d start = part->startpoint();
    EXPECT_EQ(part->changeIsostaerke(-5.0), 0);
    EXPECT_DOUBLE_EQ(part->isostaerke(), 20.0);
    EXPECT_TRUE(near(part->startpoint(), start));
}

TEST_F(EndPartTest, SettingTheThicknessRedrawsTheInsulation)
{
    const AcDbObjectId id = cap();
    {
        AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForWrite);
        part->setIsoRecordId(insulationRecord());
        part->setIsostaerke(10.0);
    }
    // One representation serves all three draws. A new one for each would have no cache, and the
    // test could not notice a stale drawing.
    qenDbEndbauteilInsulationDispRep rep;
    // The cap lies along the X axis, so the distance from it is the hypotenuse of y and z. The
    // largest one over all recorded points is the outer radius of what was drawn.
    auto outer = [&] {
        double r = 0.0;
        for (const AcGiRecordedPrimitive& p : recording.primitives())
            for (std::size_t i = 0; i < p.points.size(); ++i)
                r = std::max(r, std::hypot(p.worldPoint(i).y, p.worldPoint(i).z));
        return r;
    };
    ASSERT_TRUE(drawWith(rep, id));
    // Cap radius 60 plus thickness 10.
    EXPECT_NEAR(outer(), 70.0, 1e-6);
    ASSERT_TRUE(drawWith(rep, id));  // replayed from the cache
    EXPECT_NEAR(outer(), 70.0, 1e-6);
    {
        AcDbObjectPointer<qenDbEndbauteil> part(id, AcDb::kForWrite);
        part->setIsostaerke(25.0);
    }
    ASSERT_TRUE(drawWith(rep, id));
    // 60 + 25 = 85. If the cached drawing were replayed after the change, this would still be 70.
    EXPECT_NEAR(outer(), 85.0, 1e-6);
}

TEST_F(EndPartTest, TheEndPartRecordReadsItsOldLayoutAndRefusesAFutureOne)
{
    // A base record older than version 10: kind, connection and thickness without own version.
    {
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        writeOldBase(filer, 9);
        // The order is fixed by the old layout: kind, connection, thickness, directly after the
        // base record.
        filer.writeInt32(eBlindFlange);
        QenAnschluss end;
        end.setPosition(AcGePoint3d(5, 6, 7));
        end.writeDwgFields(&filer);
        filer.writeDouble(30.0);
        filer.rewind();
        qenDbEndbauteil part;
        ASSERT_EQ(part.dwgInFields(&filer), Acad::eOk);
        EXPECT_EQ(part.endbauteilTyp(), eBlindFlange);
        EXPECT_TRUE(near(part.startpoint(), AcGePoint3d(5, 6, 7)));
        EXPECT_DOUBLE_EQ(part.isostaerke(), 30.0);
        // The part remembers the version it was read from, not the current one.
        EXPECT_EQ(part.readVersion(), 9);
    }
    // Version 2 of the end part's own record.
    {
        // The base part is written in its current form and only the end part's own version is
        // raised. The current one is 1, so 2 stands for a later layout, which has to be refused
        // with status 301 before any item is interpreted.
        qenDbEndbauteil source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        source.qenDbPipeBaseObject::dwgOutFields(&filer);
        filer.writeInt32(2);
        filer.rewind();
        qenDbEndbauteil part;
        EXPECT_EQ(static_cast<int>(part.dwgInFields(&filer)), 301);
    }
    // The same for the flange.
    {
        qenDbFlansch source;
        AcDbDwgMemoryFiler filer(AcDb::kCopyFiler);
        source.qenDbPipeBaseObject::dwgOutFields(&filer);
        filer.writeInt32(2);
        filer.rewind();
        qenDbFlansch part;
        EXPECT_EQ(static_cast<int>(part.dwgInFields(&filer)), 301);
    }
}

TEST_F(EndPartTest, TheEndPartAndFlangeStreamsFollowTheirLayouts)
{
    AcDbObjectPointer<qenDbEndbauteil> part(blindFlange(), AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    // A thickness other than zero, so that the value read back cannot be mistaken for a default.
    part->setIsostaerke(12.0);
    // The end part writes its version, its kind, one connection and the thickness, and nothing
    // after that.
    std::unique_ptr<AcDbDwgMemoryFiler> items = itemsAfterBase(*part);
    std::int32_t value = 0;
    items->readInt32(&value);
    EXPECT_EQ(value, 1);
    items->readInt32(&value);
    EXPECT_EQ(value, eBlindFlange);
    QenAnschluss end;
    EXPECT_EQ(end.readDwgFields(items.get()), Acad::eOk);
    EXPECT_TRUE(near(end.getPosition(), AcGePoint3d::kOrigin));
    double thickness = 0.0;
    items->readDouble(&thickness);
    EXPECT_DOUBLE_EQ(thickness, 12.0);
    EXPECT_TRUE(items->atEnd());

    AcDbObjectPointer<qenDbFlansch> flanged(flange(), AcDb::kForRead);
    ASSERT_EQ(flanged.openStatus(), Acad::eOk);
    // The flange has no kind; it writes its version, both connections and the thickness. The same
    // variables are reused, so each read overwrites the previous result.
    items = itemsAfterBase(*flanged);
    items->readInt32(&value);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(end.readDwgFields(items.get()), Acad::eOk);
    EXPECT_TRUE(near(end.getPosition(), AcGePoint3d::kOrigin));
    EXPECT_EQ(end.readDwgFields(items.get()), Acad::eOk);
    // The second connection is the pipe side, one flange length of 70 from the first.
    EXPECT_TRUE(near(end.getPosition(), AcGePoint3d(70, 0, 0)));
    items->readDouble(&thickness);
    EXPECT_DOUBLE_EQ(thickness, 0.0);
    EXPECT_TRUE(items->atEnd());
}

TEST_F(EndPartTest, AFlangesPipeSideLiesOneLengthOnWithItsXAxisReversed)
{
    const AcDbObjectId id = flange(FlangeLeaf(), AcGePoint3d(10, 20, 30), AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    AcDbObjectPointer<qenDbFlansch> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    const QenAnschluss* a = part->getAnschluss(0);
    const QenAnschluss* e = part->getAnschluss(1);
    // The flange starts at y = 20 and is 70 long along Y, so the pipe side is at y = 90.
    EXPECT_TRUE(near(e->getPosition(), AcGePoint3d(10, 90, 30)));
    EXPECT_TRUE(e->getNormal().isEqualTo(part->achsVec()));
    EXPECT_TRUE(e->getXVec().isEqualTo(-a->getXVec()));
    // The axis centre of a flange is its first connection and its middle lies half a length on, at
    // 20 + 35 = 55. For an end part the two are the far end and the connection, so code for one
    // must not assume the other.
    EXPECT_TRUE(near(part->achsenZentrum(), AcGePoint3d(10, 20, 30)));
    EXPECT_TRUE(near(part->getPoint(), AcGePoint3d(10, 55, 30)));
    EXPECT_EQ(a->getVerbindungsTyp(), Flanschverbindung);
    EXPECT_DOUBLE_EQ(part->maxRadius(), 110.0);
    // Half the length on at twice the unit factor.
    ASSERT_EQ(part->transformBy(AcGeMatrix3d::scaling(2.0, AcGePoint3d(10, 20, 30))), Acad::eOk);
    // Placing the part again from its record must keep the factor of 2: 20 + 2 * 70 = 160. If the
    // factor were lost, the pipe side would fall back to y = 90.
    part->updateFromRecord();
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(10, 160, 30)));
}

TEST_F(EndPartTest, TheFlangesReferenceKindAtThePipeSideIsStoredMirrored)
{
    const AcDbObjectId id = flange();
    {
        AcDbObjectPointer<qenDbFlansch> part(id, AcDb::kForWrite);
        // Kind 0 set at the pipe side is stored as 6. Asking at connection 0 gives the stored 6,
        // and asking at connection 1 mirrors it back to 0.
        ASSERT_EQ(part->setBauteilBezugAt(1, static_cast<enBezugType>(0)), 1);
        EXPECT_EQ(part->getBauteilBezug(), static_cast<enBezugType>(6));
        EXPECT_EQ(part->getBauteilBezugAt(0), 6);
        EXPECT_EQ(part->getBauteilBezugAt(1), 0);
        EXPECT_TRUE(near(part->getBezugPointAt(1), part->endpoint() + part->getBezugVecAt(1)));
    }
    // The part is closed by the block above before the drawing is saved. After reading, both sides
    // must again give 6 and 0, which shows that the mirroring is not applied a second time.
    std::unique_ptr<AcDbDatabase> read = saveAndRead("flange.dwg");
    const std::vector<AcDbObjectId> ids = partsOf<qenDbFlansch>(read.get());
    ASSERT_EQ(ids.size(), 1u);
    AcDbObjectPointer<qenDbFlansch> back(ids[0], AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->getBauteilBezugAt(0), 6);
    EXPECT_EQ(back->getBauteilBezugAt(1), 0);
    EXPECT_DOUBLE_EQ(back->laenge(), 70.0);
}

TEST_F(EndPartTest, AFlangesDepthAndExtentsComeFromItsRecord)
{
    FlangeLeaf withSocket;
    withSocket.socket = 140.0;
    withSocket.depth = 25.0;
    FlangeLeaf slim;
    slim.d3 = 80.0;  // a plate narrower than the pipe
    // The extents take the larger of plate and pipe. Normally that is the plate with 110; the slim
    // one has 80 / 2 = 40, less than the pipe's 57.15, so the pipe decides.
    const struct {
        FlangeLeaf leaf;
        double radius, depth;
    } cases[] = {{withSocket, 110.0, 25.0}, {slim, 114.3 / 2.0, 0.0}};
    for (const auto& c : cases) {
        AcDbObjectPointer<qenDbFlansch> part(flange(c.leaf), AcDb::kForRead);
        ASSERT_EQ(part.openStatus(), Acad::eOk);
        // The socket is at the pipe side, so the face always reports depth 0 and only connection 1
        // gives the 25.
        EXPECT_DOUBLE_EQ(part->getRecordLengthAt(0), 0.0);
        EXPECT_DOUBLE_EQ(part->getRecordLengthAt(1), c.depth);
        AcDbExtents box;
        ASSERT_EQ(part->getGeomExtents(box), Acad::eOk);
        EXPECT_NEAR(box.maxPoint().y, c.radius, 1e-9);
        EXPECT_NEAR(box.minPoint().z, -c.radius, 1e-9);
        // The box ends at the flange length of 70 in both cases; the insertion depth is not added.
        EXPECT_NEAR(box.maxPoint().x, 70.0, 1e-9);
    }
}

TEST_F(EndPartTest, AFlangesCutOutsFollowItsTransform)
{
    const AcDbObjectId id = flange();
    AcDbObjectPointer<qenDbFlansch> part(id, AcDb::kForWrite);
    ASSERT_EQ(part.openStatus(), Acad::eOk);
    auto* cut = new QenAnschluss();
    // Halfway along the 70 long flange and close to the pipe's outer radius of 57.15.
    cut->setPosition(AcGePoint3d(35, 0, 57));
    int index = -1;
    ASSERT_EQ(part->appendAusschnitt(cut, index), 1);
    // Numbers 0 and 1 are the face and the pipe side, so the first cut-out gets 2 and is reached
    // through getAnschluss like the others.
    EXPECT_EQ(index, 2);
    ASSERT_EQ(part->transformBy(AcGeMatrix3d::translation(AcGeVector3d(0, 100, 0))), Acad::eOk);
    // The cut-out has to move by the same 100 in Y as the flange, or it would stay behind at the
    // old place.
    EXPECT_TRUE(near(part->getAnschluss(2)->getPosition(), AcGePoint3d(35, 100, 57)));
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0, 100, 0)));
}
