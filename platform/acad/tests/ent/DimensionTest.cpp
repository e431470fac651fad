// Aligned and two-line angular dimensions: measurement, plane, defaults, transform and filing.
#include <acad/AcDb2LineAngularDimension.h>
#include <acad/AcDbAlignedDimension.h>

#include "EntTestSupport.h"

#include <numbers>

using enttest::EntityTest;
using enttest::expectNear;

TEST_F(EntityTest, AlignedDimensionMeasuresTheDistanceOfItsPoints) {
  // The extension points form a 3-4-5 triangle, so the distance is 5; the third point only places
  // the dimension line and does not enter the measurement.
  AcDbAlignedDimension dim(AcGePoint3d(0, 0, 0), AcGePoint3d(3, 4, 0), AcGePoint3d(0, 2, 0), L"<> mm");
  double value = 0.0;
  EXPECT_EQ(dim.measurement(value), Acad::eOk);
  EXPECT_DOUBLE_EQ(value, 5.0);
  EXPECT_STREQ(dim.dimensionText(), L"<> mm");
  EXPECT_EQ(dim.normal(), AcGeVector3d::kZAxis);
  // A vector of length zero has no direction and is refused; the next one is accepted and stored
  // with length one.
  EXPECT_EQ(dim.setNormal(AcGeVector3d::kIdentity), Acad::eInvalidInput);
  EXPECT_EQ(dim.setNormal(AcGeVector3d(0, 0, -3)), Acad::eOk);
  EXPECT_EQ(dim.normal(), AcGeVector3d(0, 0, -1));
  EXPECT_TRUE(dim.isKindOf(AcDbDimension::desc()));
  EXPECT_TRUE(dim.isKindOf(AcDbEntity::desc()));
  // New dimensions draw by block.
  EXPECT_TRUE(dim.dimclrd().isByBlock());
  EXPECT_TRUE(dim.dimclre().isByBlock());
  EXPECT_TRUE(dim.dimclrt().isByBlock());
}

TEST_F(EntityTest, AngularDimensionMeasuresTheAngleBetweenItsLines) {
  const struct {
    AcGeVector3d second;
    double angle;
  } cases[] = {
      {AcGeVector3d(0, 1, 0), std::numbers::pi / 2},
      {AcGeVector3d(1, 1, 0), std::numbers::pi / 4},
      {AcGeVector3d(-1, 0, 0), std::numbers::pi},
      {AcGeVector3d(0, 0, 0), 0.0},  // a line without length
  };
  for (const auto& c : cases) {
    AcDb2LineAngularDimension dim(AcGePoint3d::kOrigin, AcGePoint3d(2, 0, 0), AcGePoint3d::kOrigin,
                                  AcGePoint3d::kOrigin + c.second, AcGePoint3d(1, 1, 0));
    // The start value of -1 shows that a line without length really writes 0 and does not just
    // leave the variable alone.
    double value = -1.0;
    dim.measurement(value);
    EXPECT_NEAR(value, c.angle, 1e-12);
  }
}

TEST_F(EntityTest, DimensionTakesTheDatabaseDimensionStyle) {
  AcDbAlignedDimension dim;
  // A dimension made on its own has no style; the style arrives only with the defaults of a
  // database.
  EXPECT_TRUE(dim.dimensionStyle().isNull());
  dim.setDatabaseDefaults(db.get());
  EXPECT_FALSE(dim.dimensionStyle().isNull());
  EXPECT_EQ(dim.dimensionStyle(), db->dimstyle());
}

TEST_F(EntityTest, DimensionPlaneFollowsTheTransform) {
  AcDbAlignedDimension dim(AcGePoint3d(0, 0, 2), AcGePoint3d(1, 0, 2), AcGePoint3d(0, 1, 2));
  // The elevation matches the z of the points, so points and plane agree before the turn.
  dim.setElevation(2.0);
  // A quarter turn about X: the plane z = 2 becomes the plane y = -2 with normal -Y.
  ASSERT_EQ(dim.transformBy(AcGeMatrix3d::rotation(std::numbers::pi / 2, AcGeVector3d::kXAxis)), Acad::eOk);
  // The turn sends (x,y,z) to (x,-z,y), so (0,0,2) becomes (0,-2,0).
  expectNear(dim.xLine1Point(), AcGePoint3d(0, -2, 0));
  expectNear(dim.dimLinePoint(), AcGePoint3d(0, -2, 1));
  const AcGeVector3d n = dim.normal();
  EXPECT_NEAR(n.y, -1.0, 1e-12);
  // Elevation is measured along the normal: (0,-2,0) along (0,-1,0) is still 2.
  EXPECT_NEAR(dim.elevation(), 2.0, 1e-12);
}

TEST_F(EntityTest, DimensionsSurviveSaveAndRead) {
  auto* aligned = new AcDbAlignedDimension(AcGePoint3d(1, 2, 3), AcGePoint3d(4, 5, 6), AcGePoint3d(7, 8, 9), L"A");
  aligned->setDatabaseDefaults(db.get());
  AcCmColor grey;
  grey.setColorIndex(8);
  aligned->setDimclrd(grey);
  aligned->setOblique(0.25);
  aligned->setElevation(3.0);
  const AcDbObjectId alignedId = append(aligned);
  auto* angular = new AcDb2LineAngularDimension(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0), AcGePoint3d(0, 0, 0),
                                                AcGePoint3d(0, 1, 0), AcGePoint3d(0.5, 0.5, 0), L"B");
  const AcDbObjectId angularId = append(angular);

  // The states are taken before saving. Ids are filed as handles, so the bytes can be compared
  // across two databases.
  const std::vector<std::uint8_t> alignedState = enttest::filedState(alignedId);
  const std::vector<std::uint8_t> angularState = enttest::filedState(angularId);
  const AcDbObjectId alignedBack = saveAndRead(alignedId);
  AcDbObjectId angularBack;
  // The first call saved and read the whole drawing, so the angular dimension is looked up there
  // by handle. A second saveAndRead would replace the reread database and leave alignedBack
  // without its object.
  ASSERT_EQ(reread->getAcDbObjectId(angularBack, false, angularId.handle()), Acad::eOk);
  EXPECT_EQ(enttest::filedState(alignedBack), alignedState);
  EXPECT_EQ(enttest::filedState(angularBack), angularState);

  AcDbAlignedDimension* back = nullptr;
  ASSERT_EQ(acdbOpenObject(back, alignedBack, AcDb::kForRead), Acad::eOk);
  // Equal bytes would not reveal a field that is left out of filing altogether, so some values are
  // checked by name as well.
  EXPECT_EQ(back->xLine2Point(), AcGePoint3d(4, 5, 6));
  EXPECT_EQ(back->dimclrd().colorIndex(), 8);
  EXPECT_DOUBLE_EQ(back->oblique(), 0.25);
  EXPECT_STREQ(back->dimensionText(), L"A");
  back->close();
  AcDb2LineAngularDimension* angularRead = nullptr;
  ASSERT_EQ(acdbOpenObject(angularRead, angularBack, AcDb::kForRead), Acad::eOk);
  EXPECT_EQ(angularRead->arcPoint(), AcGePoint3d(0.5, 0.5, 0));
  angularRead->close();
}
