// Dynamic dimensions: texts, side tests, creating, updating and hiding dimension data.
#include "halvik/CDynDimUtil.h"

#include <acad/AcDb2LineAngularDimension.h>
#include <acad/AcDbAlignedDimension.h>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// Compares each coordinate within 1e-9, for points that come out of a calculation and may differ
// in the last digits.
void expectPoint(const AcGePoint3d& actual, const AcGePoint3d& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-9);
  EXPECT_NEAR(actual.y, expected.y, 1e-9);
  EXPECT_NEAR(actual.z, expected.z, 1e-9);
}

// Serves as a value function whose address can be recognised in the records. Its result, a zero
// vector, is not what the tests look at.
AcGeVector3d noOffset(AcDbDimData*, AcDbEntity*, double, const AcGeVector3d&) { return AcGeVector3d::kIdentity; }

// Deletes the records (and their dimensions) a test made.
struct Records {
  // The array holds plain pointers and frees nothing itself. Deleting null does nothing, so the
  // null entry of the hiding test needs no check.
  ~Records() {
    for (AcDbDimData* record : array) delete record;
  }
  AcDbDimDataPtrArray array;
};

}  // namespace

TEST(DynDimUtil, MillimeterTextRoundsTheScaledDistance) {
  const AcGePoint3d p1(1, 2, 3);
  // (0.6, 0.8, 0) has length 1, so the points are 1234.6 apart. That rounds to 1235 at scale 1;
  // scale 1000 divides it to 1.2346, which rounds to 1.
  const AcGePoint3d p2 = p1 + AcGeVector3d(0.6, 0.8, 0) * 1234.6;
  const AcGeVector3d along(1, 0, 0);
  // The direction gives the sign and nothing else. Along X the points are only 0.6 * 1234.6 =
  // 740.76 apart, yet the text stays 1235. It turns negative when the direction runs against the
  // way from the first point to the second.
  const struct {
    CString text;
    const wchar_t* expected;
  } cases[] = {
      {CDynDimUtil::createMillimeterDimText(p1, p2, 1.0), L"1235"},
      {CDynDimUtil::createMillimeterDimText(p1, p2, 1000.0), L"1"},
      {CDynDimUtil::createMillimeterDimText(p1, p2, along, 1.0), L"1235"},
      {CDynDimUtil::createMillimeterDimText(p1, p2, -along, 1.0), L"-1235"},
      {CDynDimUtil::createMillimeterDimText(p2, p1, along, 1.0), L"-1235"},
      // A direction perpendicular to p2 - p1 is not against it.
      {CDynDimUtil::createMillimeterDimText(p1, p2, AcGeVector3d(0, 0, 1), 1.0), L"1235"},
      // No scale, no text.
      {CDynDimUtil::createMillimeterDimText(p1, p2, 0.0), L""},
      {CDynDimUtil::createMillimeterDimText(p1, p2, -along, 0.0), L""},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, CString(c.expected));
}

TEST(DynDimUtil, SideOfTheDimensionLineInItsFrame) {
  const AcGeVector3d b(0, 0, 1);
  const AcGeVector3d c(0, 1, 0);
  // The part of v along c decides first: against c is true, along c is false. With no such part
  // the X axis c x b decides, which is X here. In the last case -1e-9 along c still counts; were
  // it taken as zero, the -5 along X would make the answer false.
  const struct {
    AcGeVector3d v;
    bool expected;
  } cases[] = {
      {{0, -1, 0}, true},
      {{0, 1, 0}, false},
      {{1, 0, 0}, true},
      {{-1, 0, 0}, false},
      {{0, 0, 1}, false},  // on neither side
      {{5, -1e-11, 0}, true},
      {{-5, -1e-9, 0}, true},
  };
  for (const auto& t : cases)
    EXPECT_EQ(CDynDimUtil::isVectorOnCorrectDimSide(t.v, b, c), t.expected) << t.v.x << " " << t.v.y;

  // A turned frame: b = X, c = Z gives X axis c x b = Y.
  EXPECT_TRUE(CDynDimUtil::isVectorOnCorrectDimSide(AcGeVector3d(0, 0, -1), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis));
  // This vector has no part along c = Z, so its positive part along the frame's X axis, Y,
  // decides.
  EXPECT_TRUE(CDynDimUtil::isVectorOnCorrectDimSide(AcGeVector3d(0, 1, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis));
  // A vector along b has no part on either of the other two axes and is on neither side.
  EXPECT_FALSE(CDynDimUtil::isVectorOnCorrectDimSide(AcGeVector3d(1, 0, 0), AcGeVector3d::kXAxis, AcGeVector3d::kZAxis));

  // The two-vector form takes c = b x perpVector(b).
  const AcGeVector3d cz = b.crossProduct(b.perpVector());
  for (const AcGeVector3d& v : {AcGeVector3d(1, 2, 0), AcGeVector3d(-3, 1, 0), AcGeVector3d(0.5, -4, 1)})
    EXPECT_EQ(CDynDimUtil::isVectorOnCorrectDimSide(v, b), CDynDimUtil::isVectorOnCorrectDimSide(v, b, cz));
}

TEST(DynDimUtil, HideSetsEveryRecordToInvisibleOnly) {
  Records records;
  records.array.append(new AcDbDimData(new AcDbAlignedDimension(), AcDbObjectId::kNull, 13 | 0x800));
  records.array.append(new AcDbDimData(new AcDbAlignedDimension(), AcDbObjectId::kNull, 0));
  records.array.append(nullptr);
  CDynDimUtil::hideAcDbDimData(records.array);
  // The old flags are replaced, not added to. Adding 2 to 13 | 0x800 would leave 15 | 0x800.
  EXPECT_EQ(records.array[0]->bitFlags(), 2u);
  EXPECT_EQ(records.array[1]->bitFlags(), 2u);
}

TEST(DynDimUtil, CreateAppendsAlignedThenAngularRecordsAfterEarlierOnes) {
  Records records;
  records.array.append(new AcDbDimData(new AcDbAlignedDimension(), AcDbObjectId::kNull, 1));

  CQenAlignedDim editable{AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGeVector3d(0, 1, 0), false, L"a", false};
  CQenAlignedDim fixed{AcGePoint3d(0, 0, 0), AcGePoint3d(0, 1, 0), AcGeVector3d(1, 0, 0), true, L"b", true};
  CQenAngleDim angle{AcGePoint3d::kOrigin, AcGeVector3d(1, 0, 0), AcGeVector3d(0, 1, 0), AcGeVector3d::kZAxis};
  angle.constrain = true;
  CQenAlignedDimArray aligned;
  // The arrays hold addresses of local objects, which works only because creating records leaves
  // the descriptions alone. setAcDbDimData deletes them, so the tests that call it make theirs
  // with new.
  aligned.append(&editable);
  aligned.append(&fixed);
  CQenAngleDimArray angles;
  angles.append(&angle);
  int appData = 0;

  CDynDimUtil::createAcDbDimData(records.array, aligned, angles, &appData, noOffset, AcDbObjectId::kNull);
  // One earlier record, two aligned and one angular make 4. The new ones go behind the earlier
  // record, whose flags must stay as they were.
  ASSERT_EQ(records.array.length(), 4);
  EXPECT_EQ(records.array[0]->bitFlags(), 1u);
  // The order is that of the aligned array, then the angles. 0x800 follows the constrain value of
  // the description. The true in front of the text of the second one takes 13 down to 8, leaving
  // out 1 and 4.
  const struct {
    unsigned flags;
    bool angular;
  } expected[] = {{13u, false}, {8u | 0x800u, false}, {13u | 0x800u, true}};
  for (int i = 0; i < 3; ++i) {
    // Index 0 is the earlier record, so the new ones start at 1.
    const AcDbDimData* record = records.array[i + 1];
    EXPECT_EQ(record->bitFlags(), expected[i].flags) << i;
    EXPECT_EQ(record->appData(), &appData);
    EXPECT_EQ(record->dimValueFunc(), &noOffset);
    ASSERT_NE(record->dimension(), nullptr);
    EXPECT_EQ(AcDb2LineAngularDimension::cast(record->dimension()) != nullptr, expected[i].angular) << i;
    EXPECT_EQ(AcDbAlignedDimension::cast(record->dimension()) != nullptr, !expected[i].angular) << i;
    for (const AcCmColor& color :
         {record->dimension()->dimclrd(), record->dimension()->dimclre(), record->dimension()->dimclrt()})
      EXPECT_EQ(color.colorIndex(), 8);
  }
  // The descriptions stay the caller's.
  EXPECT_EQ(aligned.length(), 2);
  EXPECT_EQ(angles.length(), 1);
}

TEST(DynDimUtil, SetUpdatesTheLastRecordsAndDeletesTheDescriptions) {
  Records records;
  // The points are unlike any used below, so an update that started at the front of the array
  // would show in them.
  auto* earlier = new AcDbAlignedDimension(AcGePoint3d(7, 7, 7), AcGePoint3d(8, 8, 8), AcGePoint3d(9, 9, 9));
  records.array.append(new AcDbDimData(earlier, AcDbObjectId::kNull, 1));

  CQenAlignedDimArray aligned;
  aligned.append(new CQenAlignedDim{AcGePoint3d(0, 0, 5), AcGePoint3d(10, 0, 5), AcGeVector3d(0, 2, 0), false, L"10",
                                    true});
  CQenAngleDimArray angles;
  angles.append(new CQenAngleDim{AcGePoint3d::kOrigin, AcGeVector3d(10, 0, 0), AcGeVector3d(0, 10, 0),
                                 AcGeVector3d::kZAxis, true});
  CDynDimUtil::createAcDbDimData(records.array, aligned, angles, nullptr, nullptr, AcDbObjectId::kNull);
  ASSERT_EQ(records.array.length(), 3);

  // Seen from below: the aligned dimension's normal turns toward the viewer.
  const AcGeVector3d below(0, 0, -1);
  // The array has 3 records and there are 2 descriptions, so records 1 and 2 are updated and
  // record 0 is passed over. Both description arrays come back empty, their contents deleted.
  CDynDimUtil::setAcDbDimData(aligned, angles, records.array, below, 4.0);
  EXPECT_TRUE(aligned.isEmpty());
  EXPECT_TRUE(angles.isEmpty());

  EXPECT_EQ(earlier->xLine1Point(), AcGePoint3d(7, 7, 7));
  EXPECT_EQ(records.array[0]->bitFlags(), 1u);

  auto* dim = AcDbAlignedDimension::cast(records.array[1]->dimension());
  ASSERT_NE(dim, nullptr);
  EXPECT_EQ(dim->normal(), AcGeVector3d(0, 0, -1));
  // The elevation is measured along the normal. With the normal turned to -Z, a height of 5
  // becomes -5 although the points themselves stay where they are.
  EXPECT_NEAR(dim->elevation(), -5.0, 1e-12);
  expectPoint(dim->xLine1Point(), AcGePoint3d(0, 0, 5));
  expectPoint(dim->xLine2Point(), AcGePoint3d(10, 0, 5));
  // The offset vector (0, 2, 0) gives only the direction; its length 2 is dropped and the distance
  // 4 passed in is used. From (0, 0, 5) that leads to (0, 4, 5).
  expectPoint(dim->dimLinePoint(), AcGePoint3d(0, 4, 5));
  EXPECT_STREQ(dim->dimensionText(), L"10");
  EXPECT_TRUE(records.array[1]->isConstrain());

  // The legs swap and the normal turns; the arc lies 2 beyond the legs' ends, half-way between them.
  auto* angular = AcDb2LineAngularDimension::cast(records.array[2]->dimension());
  ASSERT_NE(angular, nullptr);
  EXPECT_EQ(angular->normal(), AcGeVector3d(0, 0, -1));
  // Seen from below, the leg along Y comes first. Each extension line starts at the leg's end, 10
  // from the corner, and runs to 12.
  expectPoint(angular->xLine1Start(), AcGePoint3d(0, 10, 0));
  expectPoint(angular->xLine1End(), AcGePoint3d(0, 12, 0));
  expectPoint(angular->xLine2Start(), AcGePoint3d(10, 0, 0));
  expectPoint(angular->xLine2End(), AcGePoint3d(12, 0, 0));
  // The arc point lies at radius 12 on the 45 degree line, so both coordinates are 12 * cos(45°),
  // about 8.49.
  const double half = 12.0 * std::cos(std::numbers::pi / 4);
  expectPoint(angular->arcPoint(), AcGePoint3d(half, half, 0));
  // The true that ends the angular description is not its constrain value, so the flag stays
  // clear.
  EXPECT_FALSE(records.array[2]->isConstrain());

  // Seen from above, an arc inside the legs; a description without constrain clears the flag.
  aligned.append(new CQenAlignedDim{AcGePoint3d(0, 0, 5), AcGePoint3d(10, 0, 5), AcGeVector3d(0, 2, 0), false, L"",
                                    false});
  angles.append(new CQenAngleDim{AcGePoint3d::kOrigin, AcGeVector3d(10, 0, 0), AcGeVector3d(0, 10, 0),
                                 AcGeVector3d::kZAxis, false});
  // The same records are updated a second time. Their dimensions are changed in place and not
  // replaced, so dim and angular can still be used below.
  CDynDimUtil::setAcDbDimData(aligned, angles, records.array, AcGeVector3d::kZAxis, 4.0);
  EXPECT_FALSE(records.array[1]->isConstrain());
  EXPECT_EQ(dim->normal(), AcGeVector3d::kZAxis);
  EXPECT_NEAR(dim->elevation(), 5.0, 1e-12);
  // From above the legs keep their order, X first, and the extension lines run inward from 10 to
  // 8.
  expectPoint(angular->xLine1Start(), AcGePoint3d(10, 0, 0));
  expectPoint(angular->xLine1End(), AcGePoint3d(8, 0, 0));
  const double inner = 8.0 * std::cos(std::numbers::pi / 4);
  expectPoint(angular->arcPoint(), AcGePoint3d(inner, inner, 0));
}

TEST(DynDimUtil, SetWithTooFewRecordsOnlyDeletesTheDescriptions) {
  AcDbDimDataPtrArray none;
  CQenAlignedDimArray aligned;
  aligned.append(new CQenAlignedDim{});
  CQenAngleDimArray angles;
  angles.append(new CQenAngleDim{});
  // Two descriptions need two records and there are none, so counting back from the end would give
  // a negative index. The descriptions are deleted all the same: the call takes them over whether
  // or not it can use them.
  CDynDimUtil::setAcDbDimData(aligned, angles, none, AcGeVector3d::kZAxis, 1.0);
  EXPECT_TRUE(aligned.isEmpty());
  EXPECT_TRUE(angles.isEmpty());
}
