// The DWG blocks of areas and paths: field order, block versions, oversized lists.
#include "halvik/qenFlaecheMitPunkten.h"
#include "halvik/qenStreckeMitPunkten.h"

#include "AreaTestSupport.h"

#include <acad/AcDbDwgMemoryFiler.h>

#include <gtest/gtest.h>

#include <cfloat>

using areatest::points;
using areatest::rect;

namespace {

// DBL_MAX in the coordinates marks an origin that was never fixed. Version 2 blocks carry this
// marker as an ordinary point, so it must come back exactly.
const AcGePoint3d kUnset(DBL_MAX, DBL_MAX, DBL_MAX);

// The area gets a contour, a hole, a normal and a fixed system, so that its fields differ from
// their defaults. The hole gets points only and shows what the defaults look like in the stream.
qenFlaecheMitPunkten sampleWithHole()
{
    qenFlaecheMitPunkten area(rect(0, 0, 10, 5));
    area.addLoch(points({{1, 1, 0}, {2, 1, 0}, {2, 2, 0}}));
    area.setFixCoordSys({3, 4, 0}, AcGeVector3d::kYAxis);
    area.setNormalToBeOnThisSide(AcGeVector3d::kZAxis);
    return area;
}

}  // namespace

// Comparing the whole stream pins field order and field types. A writer and reader changed
// together would still agree with each other, but no longer with this block.
TEST(AreaBlock, GoldenStreamsOfBothVersions)
{
    const qenFlaecheMitPunkten area = sampleWithHole();
    for (int version : {1, 2}) {
        AcDbDwgMemoryFiler written;
        ASSERT_TRUE(area.writeDwgFields(&written, version));
        // The same block by hand: contour, holes (each a block of the same version), normal,
        // then origin and X axis for version 2; the hole keeps its own unset system.
        AcDbDwgMemoryFiler golden;
        golden.writeInt16(4);
        for (const AcGePoint3d& p : rect(0, 0, 10, 5))
            golden.writePoint3d(p);
        golden.writeInt16(1);
        golden.writeInt16(3);
        for (const AcGePoint3d& p : {AcGePoint3d(1, 1, 0), AcGePoint3d(2, 1, 0), AcGePoint3d(2, 2, 0)})
            golden.writePoint3d(p);
        // The hole has no holes of its own, and its normal is the zero vector: the normal set on
        // the area is not passed down to it.
        golden.writeInt16(0);
        golden.writeVector3d(AcGeVector3d());
        // The version 2 tail belongs to the nested block too. Leaving it out here would shift the
        // fields that follow the hole.
        if (version == 2) {
            golden.writePoint3d(kUnset);
            golden.writeVector3d(AcGeVector3d());
        }
        golden.writeVector3d(AcGeVector3d::kZAxis);
        if (version == 2) {
            golden.writePoint3d({3, 4, 0});
            golden.writeVector3d(AcGeVector3d::kYAxis);
        }
        EXPECT_EQ(written.data(), golden.data()) << "version " << version;
    }
}

TEST(AreaBlock, Version1DropsTheFixedSystemVersion2KeepsIt)
{
    const qenFlaecheMitPunkten area = sampleWithHole();
    for (int version : {1, 2}) {
        AcDbDwgMemoryFiler filer;
        ASSERT_TRUE(area.writeDwgFields(&filer, version));
        filer.rewind();
        // The target starts with another contour and a hole of its own, so that anything reading
        // fails to replace shows up as a wrong count.
        qenFlaecheMitPunkten back(rect(50, 50, 1, 1));
        back.addLoch(rect(50.2, 50.2, 0.1, 0.1));
        ASSERT_TRUE(back.readDwgFields(&filer, version));
        // Reading must consume exactly what the same version wrote; a field too many or too few
        // would misplace whatever follows the block in a drawing.
        EXPECT_TRUE(filer.atEnd());
        EXPECT_EQ(back.getKonturPoints().length(), 4);
        ASSERT_EQ(back.getLoecher().length(), 1) << "reading replaces the holes";
        EXPECT_EQ(back.getKonturPoints(0).length(), 3);
        EXPECT_TRUE(back.getStoredNormal().isEqualTo(AcGeVector3d::kZAxis));
        if (version == 1) {
            EXPECT_EQ(back.getFixOrigin().x, DBL_MAX);
            EXPECT_TRUE(back.getFixXAxis().isZeroLength());
        } else {
            EXPECT_TRUE(back.getFixOrigin().isEqualTo({3, 4, 0}));
            EXPECT_TRUE(back.getFixXAxis().isEqualTo(AcGeVector3d::kYAxis));
            EXPECT_EQ(back.getLoecher()[0]->getFixOrigin().x, DBL_MAX) << "the unset marker survives";
        }
    }
}

// A block with zero points and zero holes is accepted. The stored normal (0, 0, 5) comes back as
// (0, 0, 1).
TEST(AreaBlock, ReadNormalIsNormalised)
{
    AcDbDwgMemoryFiler filer;
    filer.writeInt16(0);
    filer.writeInt16(0);
    filer.writeVector3d({0, 0, 5});
    filer.rewind();
    qenFlaecheMitPunkten area;
    EXPECT_TRUE(area.readDwgFields(&filer, 1));
    EXPECT_TRUE(area.getStoredNormal().isEqualTo(AcGeVector3d::kZAxis));
}

// Counts are written as 16-bit signed integers, so 32767 is the largest list that fits; 32768
// would wrap to a negative count. The refusal has to come before the first field is written, or
// the filer would hold half a block.
TEST(AreaBlock, OversizedListsAreRefusedWithoutWritingAnything)
{
    AcGePoint3dArray many;
    for (int i = 0; i < 32768; ++i)
        many.append(AcGePoint3d(i, i % 2, 0));
    qenFlaecheMitPunkten big(many);
    // Here the contour of four points fits and only the hole is too long, so the holes must be
    // checked before the contour goes out.
    qenFlaecheMitPunkten withBigHole(rect(0, 0, 1e6, 1e6));
    withBigHole.addLoch(many);
    for (const qenFlaecheMitPunkten* area : {&big, &withBigHole}) {
        AcDbDwgMemoryFiler filer;
        EXPECT_FALSE(area->writeDwgFields(&filer, 2));
        EXPECT_NE(filer.filerStatus(), Acad::eOk);
        EXPECT_TRUE(filer.data().empty());
    }
    many.removeLast();
    AcDbDwgMemoryFiler filer;
    EXPECT_TRUE(qenFlaecheMitPunkten(many).writeDwgFields(&filer, 2)) << "32767 points still fit";

    qenStreckeMitPunkten path;
    for (int i = 0; i < 32768; ++i)
        path.addPoint(AcGePoint3d(i, 0, 0));
    AcDbDwgMemoryFiler pathFiler;
    EXPECT_FALSE(path.writeDwgFields(&pathFiler));
    EXPECT_NE(pathFiler.filerStatus(), Acad::eOk);
    EXPECT_TRUE(pathFiler.data().empty());
}

TEST(PathBlock, GoldenStreamAndEmptyPath)
{
    const qenStreckeMitPunkten path(points({{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}));
    EXPECT_DOUBLE_EQ(path.getLength(), 7.0);
    AcDbDwgMemoryFiler written;
    ASSERT_TRUE(path.writeDwgFields(&written));
    AcDbDwgMemoryFiler golden;
    golden.writeInt16(3);
    for (const AcGePoint3d& p : path.getStreckenPoints())
        golden.writePoint3d(p);
    EXPECT_EQ(written.data(), golden.data());

    AcDbDwgMemoryFiler empty;
    ASSERT_TRUE(qenStreckeMitPunkten().writeDwgFields(&empty));
    empty.rewind();
    // The target starts with three points; reading the empty path must remove them.
    qenStreckeMitPunkten back(path);
    ASSERT_TRUE(back.readDwgFields(&empty));
    EXPECT_EQ(back.getStreckenPoints().length(), 0);
    EXPECT_TRUE(empty.atEnd());
}

// The index rules differ by method: modPoint refuses -1, while removePoint accepts it and removes
// nothing, which is why two points remain afterwards. The length 2 is the distance from z = 1 to z
// = 3.
TEST(Path, EditingAndLength)
{
    qenStreckeMitPunkten path(points({{1, 1, 1}}));
    EXPECT_DOUBLE_EQ(path.getLength(), 0.0);
    EXPECT_FALSE(path.modPoint(-1, {9, 9, 9}));
    EXPECT_FALSE(path.modPoint(1, {9, 9, 9}));
    EXPECT_TRUE(path.getStreckenPoints()[0].isEqualTo({1, 1, 1}));
    EXPECT_TRUE(path.addPoint({1, 1, 3}));
    EXPECT_DOUBLE_EQ(path.getLength(), 2.0);
    EXPECT_FALSE(path.removePoint(2));
    EXPECT_TRUE(path.removePoint(-1));
    EXPECT_EQ(path.getStreckenPoints().length(), 2);
    EXPECT_TRUE(path.removePoint(0));
    EXPECT_TRUE(path.getStreckenPoints()[0].isEqualTo({1, 1, 3}));
}
