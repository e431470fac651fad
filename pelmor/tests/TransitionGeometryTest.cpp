// The transition: placement from either end, the eccentric offset and its rotation, connection
// tolerances, insulation, snaps, the reference switch of an eccentric reducer, mirroring, DWG
// filing and the body solid.
#include "PelmorTestFixture.h"

#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/partsdata/qenDbUebergangDataDict.h"

#include "corvex/display/qenGeoCache.h"
#include "corvex/project/qenIsoDictRec.h"

#include "halvik/qenBezug.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <cmath>

using namespace pelmortest;

namespace {

// D1 100 (DN 100), D2 50 (DN 50), L 80, walls 5, the insertion depths given.
std::wstring reducerLeaf(double depth1 = 0.0, double depth2 = 0.0)
{
    // Each side takes DN, D, wall, two zeros, the depth and the socket diameter. The eccentricity
    // field stays 0, so an eccentric record made from this leaf derives (100 - 50) / 2 = 25, the
    // offset that the tests below count on.
    return L"  R=RED::2:80:100:100:5:0:0:" + std::to_wstring(depth1) + L":0:50:50:5:0:0:" + std::to_wstring(depth2) +
           L":0:0:A:E\n";
}

const wchar_t* const kGasketLeaf = L"  R=G::100:100:140:0.1:3:A:E\n";
// Here the socket diameter comes before the depth, 130 then 20, unlike the plain transition and
// the reducer, which give the depth first.
const wchar_t* const kScrewLeaf = L"  R=S::1:40:100:100:130:20:50:50:70:15:A:E\n";
const wchar_t* const kTransitionLeaf = L"  R=U::1:60:100:100:0:0:50:50:0:0:A:E\n";

// Positions come out of rotations and scalings, so they are compared by distance and not for
// equality.
bool near(const AcGePoint3d& a, const AcGePoint3d& b) { return a.distanceTo(b) < 1e-9; }

}  // namespace

class TransitionGeometryTest : public PelmorTest {
protected:
    AcDbObjectId record(const wchar_t* type, const std::wstring& leaf, const std::wstring& header = L"")
    {
        std::vector<AcDbObjectId> ids;
        enterSet(db, (L"T" + std::to_wstring(++m_sets)).c_str(), {{type, catalogue(header, leaf)}}, &ids);
        // Each catalogue holds a single leaf, so record 0 is the one wanted; the null id stands
        // for a catalogue that built nothing.
        return ids.empty() ? AcDbObjectId::kNull : recordAt(ids[0], 0);
    }

    // At the origin along +X with the reference direction +Z (left open for write).
    qenDbUebergang* place(const AcDbObjectId& recordId, double rotation = 0.0, double u = 1.0)
    {
        // Once appended the part belongs to the database. A test that gets this pointer must call
        // close() on it and must not delete it.
        auto* part = new qenDbUebergang();
        append(part);
        // The unit factor has to be set before the data, because the placement scales the record's
        // sizes with it: with 0.5 a length of 80 becomes 40.
        part->setObjZeinh(u);
        // This is an EXPECT because googletest's ASSERT macros return without a value and so can't
        // stand in a function that returns a pointer.
        EXPECT_EQ(part->setDataWithStartPoint(recordId, AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                              AcGeVector3d::kZAxis, rotation),
                  1);
        return part;
    }

    qenDbUebergang* reducer(bool eccentric = false, double rotation = 0.0)
    {
        // Both kinds use the same leaf, so a difference between them comes from the record type
        // alone.
        return place(record(eccentric ? L"ExzReduzierung rawData V1" : L"Reduzierung rawData V1", reducerLeaf()),
                     rotation);
    }

    AcDbObjectId insulation()
    {
        auto* iso = new qenIsoDictRec();
        AcDbObjectId id;
        EXPECT_EQ(db->addAcDbObject(id, iso), Acad::eOk);
        // The database owns the record after the add. Closing it lets the parts open it later by
        // its id.
        iso->close();
        return id;
    }

private:
    int m_sets = 0;
};

TEST_F(TransitionGeometryTest, AReducerPlacedAtItsStartRunsAlongTheAxis)
{
    qenDbUebergang* part = reducer();
    EXPECT_EQ(part->uebergangTyp(), eReducer);
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d::kOrigin));
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 0, 0)));
    EXPECT_TRUE(near(part->midpoint(), AcGePoint3d(40, 0, 0)));
    EXPECT_TRUE(near(part->achsenZentrum(), AcGePoint3d(40, 0, 0)));
    // The connection normals point out of the part, so A looks back along the axis and E looks
    // forward.
    EXPECT_TRUE(part->getAnschluss(0)->getNormal().isEqualTo(-AcGeVector3d::kXAxis));
    EXPECT_TRUE(part->getAnschluss(1)->getNormal().isEqualTo(AcGeVector3d::kXAxis));
    EXPECT_TRUE(part->getAnschluss(1)->getYVec().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_TRUE(part->normal().isEqualTo(AcGeVector3d::kZAxis));
    EXPECT_DOUBLE_EQ(part->getAnschluss(0)->getDn(), 100.0);
    EXPECT_DOUBLE_EQ(part->getAnschluss(1)->getDurchmesser(), 50.0);
    EXPECT_DOUBLE_EQ(part->radiusE(), 25.0);
    EXPECT_EQ(part->getAnschlussCount(false), 2);
    EXPECT_NE(part->isRigid(), 0);
    EXPECT_EQ(part->usesAxisPointAtAnschluss(), 0);
    part->close();
}

TEST_F(TransitionGeometryTest, TheEccentricEndIsOffsetByTheRadiusStepAlongTheTurnedReference)
{
    qenDbUebergang* flat = reducer(true);
    EXPECT_TRUE(near(flat->endpoint(), AcGePoint3d(80, 0, 25)));
    // The midpoint is half the length along the axis of A. It doesn't follow the offset, or it
    // would lie at z = 12.5.
    EXPECT_TRUE(near(flat->midpoint(), AcGePoint3d(40, 0, 0)));
    EXPECT_TRUE(flat->exzOffsetVec().isEqualTo(AcGeVector3d(0, 0, 25)));
    flat->close();
    // A quarter turn about +X carries +Z onto -Y, so the offset (0, 0, 25) becomes (0, -25, 0).
    qenDbUebergang* turned = reducer(true, pelmortest::kPi / 2.0);
    EXPECT_TRUE(near(turned->endpoint(), AcGePoint3d(80, -25, 0)));
    EXPECT_TRUE(near(turned->getAnschluss(1)->getPosition(), AcGePoint3d(80, -25, 0)));
    turned->close();
}

TEST_F(TransitionGeometryTest, PlacedAtItsEndTheStartLiesOneLengthBack)
{
    auto* part = new qenDbUebergang();
    append(part);
    // The given point is the end, and the direction still runs from start to end: 200 - 80 = 120
    // for the start.
    ASSERT_EQ(part->setDataWithEndPoint(record(L"Reduzierung rawData V1", reducerLeaf()), AcGePoint3d(200, 0, 0),
                                        AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, 0.0),
              1);
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(200, 0, 0)));
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(120, 0, 0)));
    part->close();
}

TEST_F(TransitionGeometryTest, ARotationWithinTheToleranceOnlyMovesThePart)
{
    qenDbUebergang* part = reducer(true, 0.5);
    const AcDbObjectId recordId = part->getPartRecId();
    // The new angle differs by 1e-11, which counts as no change. The part is moved and the old
    // angle is kept to the last bit, which is why the check below compares exactly.
    ASSERT_EQ(part->setDataWithStartPoint(recordId, AcGePoint3d(0, 100, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                                          0.5 + 1e-11),
              1);
    EXPECT_EQ(part->rotationExz(), 0.5);
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0, 100, 0)));
    // The expected end is built independently of the part: the unturned end is turned by 0.5 about
    // the axis and then moved by 100 along Y.
    AcGePoint3d end(80, 0, 25);
    end.rotateBy(0.5, AcGeVector3d::kXAxis, AcGePoint3d::kOrigin);
    EXPECT_TRUE(near(part->endpoint(), end + AcGeVector3d(0, 100, 0)));
    // A larger step recomputes the offset for the new rotation.
    ASSERT_EQ(part->setDataWithStartPoint(recordId, AcGePoint3d(0, 100, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis,
                                          pelmortest::kPi / 2.0),
              1);
    // The quarter turn puts the offset at -25 in Y, on top of the start's 100.
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 75, 0)));
    part->close();
}

TEST_F(TransitionGeometryTest, ARotationAtTheEndKeepsTheEndWhereItIs)
{
    qenDbUebergang* part = reducer(true);
    // Index 1 holds E in place, so the start has to give way. The new offset is (0, -25, 0), and
    // (80, 0, 25) minus the length and that offset gives (0, 25, 25).
    ASSERT_EQ(part->changeRotationExzAt(1, pelmortest::kPi / 2.0), 1);
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 0, 25)));
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0, 25, 25)));
    // By a direction at A: the flat side turned onto -Y.
    ASSERT_EQ(part->changeRotationExzAt(0, -AcGeVector3d::kYAxis), 1);
    // The offset already pointed to -Y after the first turn, so asking for that direction leaves
    // the part where it is.
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0, 25, 25)));
    EXPECT_TRUE(part->exzOffsetVec().isEqualTo(AcGeVector3d(0, -25, 0)));
    part->close();
}

TEST_F(TransitionGeometryTest, ARoundSocketEndGetsItsToleranceInAMetreDrawing)
{
    const std::wstring header = L" VERBINDUNG_A=SteckverbindungRundAussen\n VERBINDUNG_E=Schweissverbindung\n DataCategory=1\n";
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        double toleranceA;
    };
    // The reducer has a depth of 30 at E as well, yet the tolerance there is expected to be 0,
    // since the header makes that end a weld. The type of connection decides, not the depth. At A,
    // 0.034 is in metres and stays below the socket's depth of 0.040.
    const Case cases[] = {
        {L"Reduzierung rawData V1", reducerLeaf(40.0, 30.0), 0.034},
        {L"Uebergang rawData V1", L"  R=U::1:60:100:100:40:130:50:50:0:0:A:E\n", 0.034},
        // Gaskets and screw transitions keep the tolerance they have.
        {L"Flanschdichtung rawData V1", kGasketLeaf, -1.0},
        {L"Schraubuebergang rawData V1", kScrewLeaf, -1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type, c.type + std::wcslen(c.type)));
        auto* part = new qenDbUebergang();
        append(part);
        // The record's sizes are in millimetres, so this factor makes it a metre drawing.
        part->setObjZeinh(0.001);
        // The marker -1 goes in before the data, so a value still at -1 afterwards shows that the
        // placement didn't touch the tolerance. That is why this test doesn't go through place(),
        // which sets the data at once.
        part->getAnschluss(0)->setConnectionDistanceTolerance(-1.0);
        part->getAnschluss(1)->setConnectionDistanceTolerance(-1.0);
        part->setDataWithStartPoint(record(c.type, c.leaf, header), AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                    AcGeVector3d::kZAxis, 0.0);
        EXPECT_NEAR(part->getAnschluss(0)->getConnectionDistanceTolerance(), c.toleranceA, 1e-12);
        EXPECT_NEAR(part->getAnschluss(1)->getConnectionDistanceTolerance(), c.toleranceA < 0 ? -1.0 : 0.0, 1e-12);
        part->close();
    }
}

TEST_F(TransitionGeometryTest, OnlyReducersAnswerTheirInsulation)
{
    const AcDbObjectId iso = insulation();
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        int answer;
    };
    const Case cases[] = {{L"Reduzierung rawData V1", reducerLeaf(), 1},
                          {L"ExzReduzierung rawData V1", reducerLeaf(), 1},
                          {L"Uebergang rawData V1", kTransitionLeaf, 0},
                          {L"Flanschdichtung rawData V1", kGasketLeaf, 0},
                          {L"Schraubuebergang rawData V1", kScrewLeaf, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type, c.type + std::wcslen(c.type)));
        qenDbUebergang* part = place(record(c.type, c.leaf));
        part->setIsoRecordId(iso);
        // The two ends get different thicknesses, so the answer for index 1 must be the 30 of E
        // and can't be mistaken for the 20 of A.
        part->setIsostaerken(20.0, 30.0);
        AcDbObjectId id;
        double thickness = -1.0;
        CString text;
        EXPECT_EQ(part->getIsoDataAt(1, id, thickness, text), c.answer);
        if (c.answer == 1) {
            EXPECT_DOUBLE_EQ(thickness, 30.0);
            EXPECT_EQ(id, iso);
        }
        // The thicknesses are stored for every kind in the list, even for those that don't answer
        // getIsoDataAt.
        EXPECT_DOUBLE_EQ(part->getMaxIsostaerke(), 30.0);
        part->close();
    }
}

TEST_F(TransitionGeometryTest, ANegativeInsulationIsRefusedAndAThicknessKeepsTheReferencePoint)
{
    qenDbUebergang* part = reducer();
    part->setBauteilBezugAt(0, static_cast<enBezugType>(3));
    // The top reference of A lies at radius 50 above the axis. With 20 of insulation it would lie
    // at 70, so the part has to go down by 20 for the point to stay.
    const AcGePoint3d before = part->getBezugPoint();
    // One negative value refuses the whole call: the valid 10 for E isn't taken over either.
    EXPECT_EQ(part->changeIsostaerke(-1.0, 10.0), 0);
    EXPECT_DOUBLE_EQ(part->isostaerkeE(), 0.0);
    ASSERT_EQ(part->changeIsostaerke(20.0, 10.0), 1);
    EXPECT_DOUBLE_EQ(part->isostaerkeA(), 20.0);
    EXPECT_TRUE(near(part->getBezugPoint(), before));
    // The part moved down by the thickness; the reference at E lies at R2 + 10 above the axis.
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d(0, 0, -20)));
    EXPECT_TRUE(near(part->getBezugPointAt(1), AcGePoint3d(80, 0, -20 + 35)));
    part->close();
}

TEST_F(TransitionGeometryTest, SettingBothThicknessesDiscardsTheDrawings)
{
    qenDbUebergang* part = reducer();
    qenGeoCache* cache = part->getGeoCacheFor(qenDbUebergang::desc(), 1, 16, AcGeVector3d::kZAxis, 0);
    ASSERT_NE(cache, nullptr);
    // The flag is set by hand in place of real drawing, so that a discarded cache can be told from
    // a kept one. The second lookup uses the same arguments, or it could return another entry.
    cache->m_bFilled = true;
    part->setIsostaerken(10.0, 10.0);
    qenGeoCache* after = part->getGeoCacheFor(qenDbUebergang::desc(), 1, 16, AcGeVector3d::kZAxis, 0);
    ASSERT_NE(after, nullptr);
    EXPECT_FALSE(after->m_bFilled);
    part->close();
}

TEST_F(TransitionGeometryTest, TheCentreSnapOffersTheSocketEnds)
{
    struct Case {
        const wchar_t* type;
        std::wstring leaf;
        std::vector<AcGePoint3d> points;
    };
    std::wstring profile = L"  R=ROT::1:100:100:50:-20:50:120:-25";
    // Two pairs are given, -20 and then a step of 120 to 100 along the axis; ten zero pairs fill
    // the leaf up to twelve.
    for (int i = 0; i < 10; ++i)
        profile += L":0:0";
    profile += L":A:E\n";
    const Case cases[] = {
        // The larger depth counted from the start along nE.
        {L"Reduzierung rawData V1", reducerLeaf(40.0, 30.0), {AcGePoint3d(30, 0, 0)}},
        {L"Flanschdichtung rawData V1", kGasketLeaf, {}},
        // The profile's ends: 20 before the start, 100 after it.
        {L"Reduzierung rotbody V1", profile, {AcGePoint3d(-20, 0, 0), AcGePoint3d(100, 0, 0)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type, c.type + std::wcslen(c.type)));
        qenDbUebergang* part = place(record(c.type, c.leaf));
        AcGePoint3dArray points;
        AcDbIntArray ids;
        const Acad::ErrorStatus es = part->getOsnapPoints(AcDb::kOsModeCen, 0, AcGePoint3d::kOrigin,
                                                          AcGePoint3d::kOrigin, AcGeMatrix3d(), points, ids);
        // The connected object's snaps come first: the positions of A and E.
        ASSERT_EQ(points.length(), 2 + static_cast<int>(c.points.size()));
        EXPECT_TRUE(near(points[0], part->startpoint()));
        EXPECT_TRUE(near(points[1], part->endpoint()));
        // The part's own points start at index 2, behind the two connection positions.
        for (std::size_t i = 0; i < c.points.size(); ++i)
            EXPECT_TRUE(near(points[2 + static_cast<int>(i)], c.points[i])) << points[2 + static_cast<int>(i)].x;
        EXPECT_EQ(es, Acad::eOk);
        part->close();
    }
    qenDbUebergang* part = place(record(L"Reduzierung rawData V1", reducerLeaf()));
    AcGePoint3dArray points;
    AcDbIntArray ids;
    part->getOsnapPoints(AcDb::kOsModeMid, 0, AcGePoint3d::kOrigin, AcGePoint3d::kOrigin, AcGeMatrix3d(), points, ids);
    ASSERT_GE(points.length(), 1);
    // The part's midpoint is looked for in last place, since the connected object's snaps come
    // before it and their number isn't fixed here.
    EXPECT_TRUE(near(points.last(), AcGePoint3d(40, 0, 0)));
    part->close();
}

TEST_F(TransitionGeometryTest, AnEccentricReducerTurnsItsFlatSideToTheNewReference)
{
    qenDbUebergang* part = reducer(true);
    // Top: the flat side stays on +Z.
    ASSERT_EQ(part->changeBauteilBezugAt(0, static_cast<enBezugType>(3)), 1);
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 0, 25)));
    // Left (seen along the part): the flat side turns to +Y.
    ASSERT_EQ(part->changeBauteilBezugAt(0, static_cast<enBezugType>(1)), 1);
    EXPECT_TRUE(part->getBezugVecAt(0).normal().isEqualTo(AcGeVector3d::kYAxis));
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 25, 0)));
    // The reference vector at E has the length of that end's radius, 25, so it is compared whole,
    // while the one at A above is reduced to its direction.
    EXPECT_TRUE(part->getBezugVecAt(1).isEqualTo(AcGeVector3d(0, 25, 0)));
    // A concentric reducer only takes the reference.
    part->close();
    qenDbUebergang* plain = reducer(false);
    plain->changeBauteilBezugAt(0, static_cast<enBezugType>(1));
    EXPECT_EQ(plain->rotationExz(), 0.0);
    EXPECT_TRUE(near(plain->endpoint(), AcGePoint3d(80, 0, 0)));
    // The reference was set at A. E takes the mirrored type, because the two ends look in opposite
    // directions.
    EXPECT_EQ(plain->getBauteilBezugAt(1), qenBezug::spiegelbild(static_cast<enBezugType>(1), true));
    plain->close();
}

TEST_F(TransitionGeometryTest, AMirrorRebuildsTheEccentricReducerUnmirrored)
{
    qenDbUebergang* part = reducer(true, pelmortest::kPi / 2.0);
    ASSERT_TRUE(near(part->endpoint(), AcGePoint3d(80, -25, 0)));
    AcGeMatrix3d mirror;
    // The plane runs through the origin with its normal along Y, so it turns the end's Y from -25
    // to +25 and leaves the start alone.
    mirror.setToMirroring(AcGePlane(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis));
    ASSERT_EQ(part->transformBy(mirror), Acad::eOk);
    EXPECT_TRUE(near(part->startpoint(), AcGePoint3d::kOrigin));
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(80, 25, 0)));
    const QenAnschluss* a = part->getAnschluss(0);
    // X cross Y must still give the outward normal of A, which is -X. A frame that had simply been
    // mirrored would be left-handed and give +X.
    EXPECT_TRUE(a->getXVec().crossProduct(a->getYVec()).isEqualTo(-AcGeVector3d::kXAxis));
    EXPECT_TRUE(a->getYVec().isEqualTo(AcGeVector3d::kZAxis));
    // A plain move and a scale carry the points and the unit factor.
    ASSERT_EQ(part->transformBy(AcGeMatrix3d::scaling(2.0)), Acad::eOk);
    // The factor goes from 1 to 2 with the scale, so the record's sizes still match the points:
    // the length 80 is now drawn as 160.
    EXPECT_DOUBLE_EQ(part->objZeinh(), 2.0);
    EXPECT_TRUE(near(part->endpoint(), AcGePoint3d(160, 50, 0)));
    EXPECT_TRUE(near(part->midpoint(), AcGePoint3d(80, 0, 0)));
    part->close();
}

TEST_F(TransitionGeometryTest, ExtentsCoverBothEndsAtTheirRadii)
{
    qenDbUebergang* part = reducer(true);
    AcDbExtents box;
    ASSERT_EQ(part->getGeomExtents(box), Acad::eOk);
    // The radius of A, 50, sets the box in Y and Z. The end E has radius 25 around z = 25 and so
    // reaches from 0 to 50, level with A at the top and inside it elsewhere.
    EXPECT_TRUE(near(box.minPoint(), AcGePoint3d(0, -50, -50)));
    EXPECT_TRUE(near(box.maxPoint(), AcGePoint3d(80, 50, 50)));
    part->close();
}

TEST_F(TransitionGeometryTest, TheRecordReadsBackAndRebuildsTheGeometry)
{
    qenDbUebergang* part = reducer(true, pelmortest::kPi / 2.0);
    part->setIsostaerken(10.0, 20.0);
    // The part was still open for write; it is closed so that the save finds it finished.
    part->close();
    std::unique_ptr<AcDbDatabase> read = saveAndRead("transition.dwg");
    // The part is looked up by class, since the id it had in the first database doesn't hold in
    // the one read back.
    const std::vector<AcDbObjectId> ids = partsOf<qenDbUebergang>(read.get());
    ASSERT_EQ(ids.size(), 1u);
    // This pointer is declared after the database, so it is destroyed first and closes the part
    // while its database still exists.
    AcDbObjectPointer<qenDbUebergang> back(ids[0], AcDb::kForRead);
    ASSERT_EQ(back.openStatus(), Acad::eOk);
    EXPECT_EQ(back->uebergangTyp(), eEccentricReducer);
    EXPECT_DOUBLE_EQ(back->rotationExz(), pelmortest::kPi / 2.0);
    EXPECT_DOUBLE_EQ(back->isostaerkeE(), 20.0);
    EXPECT_DOUBLE_EQ(back->radiusA(), 50.0);
    EXPECT_TRUE(near(back->endpoint(), AcGePoint3d(80, -25, 0)));
    EXPECT_TRUE(near(back->midpoint(), AcGePoint3d(40, 0, 0)));
}

TEST_F(TransitionGeometryTest, ARecordOfVersionTwoIsRefused)
{
    qenDbUebergang* part = reducer();
    AcDbDwgMemoryFiler filer(AcDb::kCopyFiler, db);
    // The stream holds a valid base part and then just the version number, so the refusal has to
    // come before any further field is read.
    part->qenDbPipeBaseObject::dwgOutFields(&filer);
    filer.writeInt32(2);
    filer.rewind();
    qenDbUebergang copy;
    EXPECT_EQ(copy.dwgInFields(&filer), Acad::eMakeMeProxy);
    part->close();
}

TEST_F(TransitionGeometryTest, TheBodySolidIsTheFrustumWhereThePartIs)
{
    qenDbUebergang* part = place(record(L"Reduzierung rawData V1", reducerLeaf()), 0.0, 0.5);
    // The solid isn't added to a database, so the caller owns it and the unique_ptr deletes it.
    std::unique_ptr<AcDbEntity> solid(part->createBodySolid());
    ASSERT_TRUE(solid);
    // Drawing units: L 40, radii 25 and 12.5.
    EXPECT_NEAR(volumeOf(solid.get()), kPi * 40.0 / 3.0 * (625.0 + 312.5 + 156.25), 1e-6);
    AcDbExtents box;
    ASSERT_EQ(solid->getGeomExtents(box), Acad::eOk);
    EXPECT_NEAR(box.minPoint().x, 0.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().x, 40.0, 1e-6);
    EXPECT_NEAR(box.maxPoint().z, 25.0, 1e-6);
    // The wide end at the start.
    AcGePoint3d centroid;
    double volume = 0, a[3], b[3], c[3], g[3];
    AcGeVector3d axes[3];
    AcDb3dSolid::cast(solid.get())->getMassProp(volume, centroid, a, b, c, axes, g, box);
    // The volume and the box would be the same with the solid turned end for end, apart from its
    // place. The centroid tells: with the wide end at the start it lies at about 15.7, otherwise
    // it would be beyond the middle at 20.
    EXPECT_LT(centroid.x, 20.0);
    part->close();
}
