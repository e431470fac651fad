// The planar area base: its record (v1 read, v2 written), the editing forwarders, stretching,
// transforming and extents. A small concrete area stands in for the derived classes.
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDwgMemoryFiler.h>
#include <acad/AcDbDxfMemoryFiler.h>
#include <acad/AcGeMatrix3d.h>

#include "corvex/annotation/qenDbBaseArea.h"

#include <gtest/gtest.h>

namespace {

// Drives the planar area through a bare subclass whose using declarations make four sub... methods
// public, so the tests can call them directly. Contours built by square and fill go through memory
// filers, stretching, transforming and extents, and the outcome is read back through getFlMp. The
// record tests compose a stream by hand, field after field, so the order of their writes is the
// order of the record itself.
class TestArea : public qenDbBaseArea {
public:
    using qenDbBaseArea::subGetGeomExtents;
    using qenDbBaseArea::subGetStretchPoints;
    using qenDbBaseArea::subMoveStretchPointsAt;
    using qenDbBaseArea::subTransformBy;
};

AcGePoint3dArray square(double x0, double y0, double size)
{
    AcGePoint3dArray p;
    p.append(AcGePoint3d(x0, y0, 0));
    p.append(AcGePoint3d(x0 + size, y0, 0));
    p.append(AcGePoint3d(x0 + size, y0 + size, 0));
    p.append(AcGePoint3d(x0, y0 + size, 0));
    return p;
}

// A 1000 square with a 200 hole.
void fill(TestArea& a)
{
    // The contour supplies stretch points 0 to 3 and the hole 4 to 7, in the order square appends
    // them; the hole spans 300 to 500 on both axes. Tests that name a point by index depend on
    // this layout.
    a.setKontur(square(0, 0, 1000));
    a.addLoch(square(300, 300, 200));
}

}  // namespace

TEST(BaseArea, AVersionOneRecordReadsInFormatOneAndWritesBackAsVersionTwoInFormatTwo)
{
    TestArea source;
    fill(source);
    // The fixed system is set on a separate contour object, with an origin that can be recognised
    // later, so that its loss in format 1 becomes visible after reading.
    qenFlaecheMitPunkten contour(source.getFlMp());
    contour.setFixCoordSys(AcGePoint3d(5, 6, 0), AcGeVector3d(0, 1, 0));

    // A version 1 record: the medium object's, Int32 1, the contour in format 1, HtPin.
    AcDbDwgMemoryFiler v1;
    // The qualified call writes just the medium object's part. The area's own dwgOutFields would
    // add a version 2 tail, and the version 1 fields have to follow by hand.
    ASSERT_EQ(source.qenDbMediumObject::dwgOutFields(&v1), Acad::eOk);
    v1.writeInt32(1);
    contour.writeDwgFields(&v1, 1);
    v1.writeString(std::wstring(L"HT-7"));
    // Without the rewind, reading would start behind the last field written.
    v1.rewind();

    TestArea read;
    ASSERT_EQ(read.dwgInFields(&v1), Acad::eOk);
    // The version is the one found in the record, not the one that will be written: it stays 1
    // here although the next write produces 2.
    EXPECT_EQ(read.version(), 1);
    EXPECT_EQ(read.getHtPin(), CString(L"HT-7"));
    EXPECT_EQ(read.getFlMp().getKonturPoints(), contour.getKonturPoints());
    ASSERT_EQ(read.getFlMp().getLoecher().length(), 1);
    EXPECT_FALSE(read.getFlMp().getFixOrigin() == AcGePoint3d(5, 6, 0));  // format 1 has no system

    AcDbDwgMemoryFiler out;
    ASSERT_EQ(read.dwgOutFields(&out), Acad::eOk);
    AcDbDwgMemoryFiler expected;
    // The expected stream is built from the area that was read, so comparing the whole data
    // catches a wrong order, a missing field or a surplus one.
    read.qenDbMediumObject::dwgOutFields(&expected);
    expected.writeInt32(2);
    read.getFlMp().writeDwgFields(&expected, 2);
    expected.writeString(std::wstring(L"HT-7"));
    EXPECT_EQ(out.data(), expected.data());

    out.rewind();
    TestArea again;
    ASSERT_EQ(again.dwgInFields(&out), Acad::eOk);
    EXPECT_EQ(again.version(), 2);
    EXPECT_EQ(again.getHtPin(), CString(L"HT-7"));
}

TEST(BaseArea, OtherRecordVersionsAreRefused)
{
    // The values lie just below, just above and far below the accepted 1 and 2. The record ends
    // after the version, so the refusal has to come from that number and not from the contour.
    for (int version : {0, 3, -1}) {
        TestArea source;
        AcDbDwgMemoryFiler f;
        source.qenDbMediumObject::dwgOutFields(&f);
        f.writeInt32(version);
        f.rewind();
        TestArea read;
        EXPECT_EQ(read.dwgInFields(&f), Acad::eMakeMeProxy) << version;
        EXPECT_EQ(static_cast<int>(Acad::eMakeMeProxy), 301);
    }
}

TEST(BaseArea, DxfFileFilersAreRefusedOtherFilersGetTheHead)
{
    TestArea a;
    AcDbDxfMemoryFiler file(AcDb::kFileFiler);
    // The two directions refuse differently: reading answers 52 and leaves a message in the filer,
    // while writing answers 1 and leaves no items.
    EXPECT_EQ(static_cast<int>(a.dxfInFields(&file)), 52);
    EXPECT_EQ(file.errorMessage(), std::wstring(L"dxfNotSupported"));
    AcDbDxfMemoryFiler fileOut(AcDb::kFileFiler);
    EXPECT_EQ(static_cast<int>(a.dxfOutFields(&fileOut)), 1);
    resbuf* none = fileOut.items();
    EXPECT_EQ(none, nullptr);
    acutRelRb(none);

    AcDbDatabase db(true, true);
    AcDbDxfMemoryFiler copy(AcDb::kCopyFiler, &db);
    ASSERT_EQ(a.dxfOutFields(&copy), Acad::eOk);
    bool marker = false;
    int version = 0;
    resbuf* items = copy.items();
    for (resbuf* rb = items; rb; rb = rb->rbnext) {
        // An Int32 counts only once the subclass marker has been seen, since a base class may
        // write its own before it. The test for 0 keeps the first hit and ignores later ones.
        if (rb->restype == AcDb::kDxfSubclass && std::wstring(rb->resval.rstring) == L"qenDbBaseArea")
            marker = true;
        else if (marker && rb->restype == AcDb::kDxfInt32 && version == 0)
            version = rb->resval.rlong;
    }
    // The list must still exist while the filer takes it, so it is released only afterwards.
    copy.setItems(items);
    acutRelRb(items);
    EXPECT_TRUE(marker);
    EXPECT_EQ(version, 2);
    TestArea read;
    EXPECT_EQ(read.dxfInFields(&copy), Acad::eOk);
    EXPECT_EQ(read.version(), 2);
}

TEST(BaseArea, StretchIndicesRunOverTheContourThenTheHoles)
{
    TestArea a;
    fill(a);
    AcGePoint3dArray points;
    ASSERT_EQ(a.subGetStretchPoints(points), Acad::eOk);
    ASSERT_EQ(points.length(), 8);
    // Index 5 is past the four contour points, so it is point 1 of the hole: x 300 + 200, y 300.
    EXPECT_EQ(points[5], AcGePoint3d(500, 300, 0));

    AcDbIntArray indices;
    indices.append(5);
    indices.append(99);  // beyond every point: nothing
    ASSERT_EQ(a.subMoveStretchPointsAt(indices, AcGeVector3d(10, 20, 30)), Acad::eOk);
    // The hole point (500, 300, 0) moved by (10, 20, 30) would land at z 30; the area stays in its
    // plane, which leaves (510, 320, 0).
    EXPECT_EQ(a.getFlMp().getKonturPoints(0)[1], AcGePoint3d(510, 320, 0));  // z projected away
    EXPECT_EQ(a.getFlMp().getKonturPoints(), square(0, 0, 1000));
    EXPECT_EQ(a.getFlMp().getKonturPoints(0)[0], AcGePoint3d(300, 300, 0));
    EXPECT_TRUE(a.isChanged());
}

TEST(BaseArea, TransformScalesTheDrawingUnitsOnlyForARealScale)
{
    const struct {
        // A deviation of 1e-11 has to leave the units at 1. The comparison below allows only a few
        // units in the last place, so a factor of 1 + 1e-11 would fail it.
        double scale;
        double factor;
    } cases[] = {{1.0 + 1e-11, 1.0}, {1.0 - 1e-11, 1.0}, {2.0, 2.0}, {0.5, 0.5}};
    for (const auto& c : cases) {
        TestArea a;
        fill(a);
        a.setObjZeinh(1.0);
        ASSERT_EQ(a.subTransformBy(AcGeMatrix3d::scaling(c.scale)), Acad::eOk);
        EXPECT_DOUBLE_EQ(a.objZeinh(), c.factor) << c.scale;
        // The geometry follows the matrix in each case; point 2 starts at x 1000 and reaches 2000
        // for scale 2 and 500 for scale 0.5.
        EXPECT_NEAR(a.getFlMp().getKonturPoints()[2].x, 1000 * c.scale, 1e-6);
    }
}

TEST(BaseArea, ExtentsTakeTheOuterContourOnly)
{
    TestArea a;
    a.setKontur(square(100, 100, 50));
    a.addLoch(square(-500, -500, 2000));  // holes do not add
    // A box with both corners at the origin counts as not set yet. If it were merged as a real
    // point, the minimum would be (0, 0, 0) instead of (100, 100, 0).
    AcDbExtents unset(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    ASSERT_EQ(a.subGetGeomExtents(unset), Acad::eOk);
    EXPECT_EQ(unset.minPoint(), AcGePoint3d(100, 100, 0));
    EXPECT_EQ(unset.maxPoint(), AcGePoint3d(150, 150, 0));

    TestArea empty;
    // Without a contour the unset box comes back inverted, minimum above maximum, which marks it
    // as holding nothing.
    AcDbExtents box(AcGePoint3d::kOrigin, AcGePoint3d::kOrigin);
    empty.subGetGeomExtents(box);
    EXPECT_EQ(box.minPoint(), AcGePoint3d(1, 1, 1));
    EXPECT_EQ(box.maxPoint(), AcGePoint3d(-1, -1, -1));

    // A box that already has a size is extended, not replaced: the maximum grows from 10 to 150,
    // while the minimum and the z range from -5 to 5 stay.
    AcDbExtents given(AcGePoint3d(0, 0, -5), AcGePoint3d(10, 10, 5));
    a.subGetGeomExtents(given);
    EXPECT_EQ(given.minPoint(), AcGePoint3d(0, 0, -5));
    EXPECT_EQ(given.maxPoint(), AcGePoint3d(150, 150, 5));
}

TEST(BaseArea, EditingForwardsAndTheRasterIsOneForTheModule)
{
    TestArea a;
    fill(a);
    // The new point goes between (0, 0) and (1000, 0). Removing index 1 again restores the old
    // numbering, so index 2 below is the corner (1000, 1000).
    EXPECT_TRUE(a.insertKonturPointAt(1, AcGePoint3d(500, 0, 0)));
    EXPECT_EQ(a.getFlMp().getKonturPoints().length(), 5);
    EXPECT_TRUE(a.removeKonturPointAt(1));
    // The contour index -1 means the outer contour; holes count from 0.
    EXPECT_TRUE(a.modifyKonturPoint(-1, 2, AcGePoint3d(1000, 1100, 0), false));
    EXPECT_EQ(a.getFlMp().getKonturPoints()[2], AcGePoint3d(1000, 1100, 0));
    EXPECT_TRUE(a.setFixCoordSys(AcGePoint3d(1, 2, 0), AcGeVector3d(0, 1, 0)));
    EXPECT_EQ(a.getFlMp().getFixOrigin(), AcGePoint3d(1, 2, 0));
    EXPECT_TRUE(a.removeLoch(0));
    EXPECT_FALSE(a.getFlMp().hasLoecher());
    // Comparing addresses shows that both calls return the same object, not two equal ones.
    EXPECT_EQ(&qenDbBaseArea::GetArea(), &qenDbBaseArea::GetArea());
}
