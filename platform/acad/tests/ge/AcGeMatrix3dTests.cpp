/*
 * Checks 4x4 transforms against values worked out by hand: frame alignment, mirrors, rotation,
 * translation, scaling, projection, plane coordinates and perspective. Each test builds its own
 * matrices, so the tests can run in any order; they share only the Frame type and the constant
 * kPi. Matrices are applied to points, which take up translation, and to vectors, which do not.
 * Results are compared through near3 or isEqualTo, because the arithmetic rounds.
 */
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGeScale3d.h>

#include "GeTestSupport.h"

#include <cmath>
#include <numbers>

namespace {

constexpr double kPi = std::numbers::pi;

// A right-handed orthonormal frame away from the origin and the world axes.
struct Frame {
  AcGePoint3d origin{10, -4, 2.5};
  AcGeVector3d x = AcGeVector3d(1, 1, 0).normal();
  // Perpendicular to x even before scaling, since (1, 1, 0) . (-1, 1, 1) = -1 + 1 + 0 = 0. Any new
  // pair of axes must keep this, or the frame stops being orthonormal.
  AcGeVector3d y = AcGeVector3d(-1, 1, 1).normal();
  // Members are initialised in the order of declaration, so z has to stay below x and y. As the
  // cross product of perpendicular unit vectors it is itself a unit vector and makes the frame
  // right-handed.
  AcGeVector3d z = x.crossProduct(y);
};

TEST(AcGeMatrix3d, AlignCoordSysMapsFrameOntoFrameAndInverseRoundTrips) {
  const Frame f;
  const AcGeMatrix3d toWorld = AcGeMatrix3d::alignCoordSys(f.origin, f.x, f.y, f.z, AcGePoint3d::kOrigin,
                                                           AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                           AcGeVector3d::kZAxis);
  EXPECT_TRUE(near3(toWorld * f.origin, AcGePoint3d::kOrigin));
  EXPECT_TRUE(near3(toWorld * f.x, AcGeVector3d::kXAxis));
  EXPECT_TRUE(near3(toWorld * f.y, AcGeVector3d::kYAxis));
  EXPECT_TRUE(near3(toWorld * f.z, AcGeVector3d::kZAxis));
  // A point given in frame coordinates (2, 3, -1) comes out as those world coordinates.
  EXPECT_TRUE(near3(toWorld * (f.origin + f.x * 2 + f.y * 3 - f.z), AcGePoint3d(2, 3, -1)));

  AcGeMatrix3d back;
  // The two systems change places compared with toWorld, so this matrix has to be its inverse.
  // That is checked twice: through the product and against inverse().
  back.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                          f.origin, f.x, f.y, f.z);
  EXPECT_TRUE((back * toWorld).isEqualTo(AcGeMatrix3d::kIdentity));
  EXPECT_TRUE(back.isEqualTo(toWorld.inverse()));

  AcGePoint3d origin;
  AcGeVector3d x, y, z;
  // The matrix carries the world system onto the frame, so the origin and axes read back from it
  // are the frame's own.
  back.getCoordSystem(origin, x, y, z);
  EXPECT_TRUE(near3(origin, f.origin));
  EXPECT_TRUE(near3(x, f.x));
  EXPECT_TRUE(near3(y, f.y));
  EXPECT_TRUE(near3(z, f.z));
}

TEST(AcGeMatrix3d, AlignCoordSysWithSwappedAxesIsAMirror) {
  // The block placement form: the world's Y axis, X axis and -Z in the places of X, Y, Z.
  const Frame f;
  const AcGeMatrix3d m = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis,
                                                     AcGeVector3d::kXAxis, -AcGeVector3d::kZAxis, f.origin, f.x,
                                                     f.y, f.z);
  EXPECT_TRUE(near3(m * AcGeVector3d::kYAxis, f.x));
  EXPECT_TRUE(near3(m * AcGeVector3d::kXAxis, f.y));
  // The third source axis is -Z and goes to f.z, so by linearity +Z goes to -f.z.
  EXPECT_TRUE(near3(m * AcGeVector3d::kZAxis, -f.z));
  EXPECT_NEAR(m.det(), 1.0, 1e-12);  // two swaps of orientation: a proper motion
}

TEST(AcGeMatrix3d, DegenerateFromSystemGivesIdentity) {
  // The X axis is given twice, so the source axes span only a plane and have no inverse to build
  // the mapping from. The expected answer is the identity, without even the shift from (1, 2, 3)
  // to the origin.
  const AcGeMatrix3d m = AcGeMatrix3d::alignCoordSys(AcGePoint3d(1, 2, 3), AcGeVector3d::kXAxis,
                                                     AcGeVector3d::kXAxis, AcGeVector3d::kZAxis, AcGePoint3d::kOrigin,
                                                     AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
  EXPECT_TRUE(m.isEqualTo(AcGeMatrix3d::kIdentity));
}

TEST(AcGeMatrix3d, DeterminantOfMirrors) {
  const AcGePlane tilted(AcGePoint3d(1, 2, 3), AcGeVector3d(1, -2, 0.5));
  const AcGeLine3d line(AcGePoint3d(1, 0, 0), AcGeVector3d(0, 1, 1));
  // A plane mirror flips one direction, the normal, which gives the determinant a single factor of
  // -1.
  EXPECT_NEAR(AcGeMatrix3d::mirroring(tilted).det(), -1.0, 1e-12);
  // A point mirror flips three directions: (-1)^3 = -1.
  EXPECT_NEAR(AcGeMatrix3d::mirroring(AcGePoint3d(4, 5, 6)).det(), -1.0, 1e-12);
  EXPECT_NEAR(AcGeMatrix3d::mirroring(line).det(), 1.0, 1e-12);  // a half turn
  EXPECT_NEAR(AcGeMatrix3d::rotation(0.7, AcGeVector3d(1, 2, 3)).det(), 1.0, 1e-12);
  // The determinant measures volume, so a uniform factor of 2 counts once for each axis: 2^3 = 8.
  EXPECT_NEAR(AcGeMatrix3d::scaling(2.0).det(), 8.0, 1e-12);

  // The plane mirror keeps points of the plane and reflects the rest.
  const AcGeMatrix3d m = AcGeMatrix3d::mirroring(tilted);
  EXPECT_TRUE(near3(m * tilted.pointOnPlane(), tilted.pointOnPlane()));
  const AcGePoint3d above = tilted.pointOnPlane() + tilted.normal() * 2;
  EXPECT_TRUE(near3(m * above, tilted.pointOnPlane() - tilted.normal() * 2));
  // The line mirror keeps the line's points.
  EXPECT_TRUE(near3(AcGeMatrix3d::mirroring(line) * AcGePoint3d(1, 3, 3), AcGePoint3d(1, 3, 3)));
  // The line runs through (1, 0, 0) at right angles to X, so that point is the foot of (2, 0, 0).
  // The half turn carries the point one unit beyond the foot, to x = 0.
  EXPECT_TRUE(near3(AcGeMatrix3d::mirroring(line) * AcGePoint3d(2, 0, 0), AcGePoint3d(0, 0, 0)));
}

TEST(AcGeMatrix3d, OrthogonalityClassification) {
  // A new matrix starts as the identity, so setting one entry is enough to make a pure shear.
  AcGeMatrix3d shear;
  shear(0, 1) = 0.5;
  AcGeMatrix3d nonUniform;
  AcGeScale3d(1, 2, 3).getMatrix(nonUniform);
  AcGeMatrix3d perspective;
  // An entry in the bottom row makes w depend on z, which no scaled rotation does.
  perspective(3, 2) = -0.1;
  struct Case {
    const char* name;
    AcGeMatrix3d m;
    // Expected when the axes stay perpendicular and are scaled by one common factor. The second
    // flag drops the demand for a common factor, so the first implies it. Zero scaling fails both.
    bool uniScaledOrtho;
    bool scaledOrtho;
  } cases[] = {
      {"rotation", AcGeMatrix3d::rotation(1.1, AcGeVector3d(1, 1, 1), AcGePoint3d(3, 0, 0)), true, true},
      {"uniform scaling", AcGeMatrix3d::scaling(2.5, AcGePoint3d(1, 1, 1)), true, true},
      {"mirror", AcGeMatrix3d::mirroring(AcGePlane::kYZPlane), true, true},
      {"rotated uniform scaling", AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis) * AcGeMatrix3d::scaling(4), true,
       true},
      {"non-uniform scaling", nonUniform, false, true},
      {"rotated non-uniform scaling", AcGeMatrix3d::rotation(0.3, AcGeVector3d::kZAxis) * nonUniform, false, true},
      {"shear", shear, false, false},
      {"zero scaling", AcGeMatrix3d::scaling(0.0), false, false},
      {"perspective", perspective, false, false},
  };
  // The case name goes into the failure message, since the line number is the same for each case.
  for (const Case& c : cases) {
    EXPECT_EQ(c.m.isUniScaledOrtho(), c.uniScaledOrtho) << c.name;
    EXPECT_EQ(c.m.isScaledOrtho(), c.scaledOrtho) << c.name;
  }
  // With factors 1, 2 and 3 the single scale reported is the largest.
  EXPECT_NEAR(nonUniform.scale(), 3.0, 1e-15);
}

TEST(AcGeMatrix3d, RotationTranslationAndScalingActOnPoints) {
  const AcGeMatrix3d r = AcGeMatrix3d::rotation(kPi / 2, AcGeVector3d::kZAxis, AcGePoint3d(1, 1, 0));
  // Relative to the centre the point is (1, 0, 5). A quarter turn makes that (0, 1, 5), and adding
  // the centre back gives (1, 2, 5).
  EXPECT_TRUE(near3(r * AcGePoint3d(2, 1, 5), AcGePoint3d(1, 2, 5)));
  EXPECT_TRUE(near3(r * AcGeVector3d::kXAxis, AcGeVector3d::kYAxis));  // vectors ignore the centre

  const AcGeMatrix3d t = AcGeMatrix3d::translation(AcGeVector3d(1, 2, 3));
  EXPECT_TRUE(near3(t * AcGePoint3d(1, 1, 1), AcGePoint3d(2, 3, 4)));
  EXPECT_TRUE(near3(t * AcGeVector3d(1, 1, 1), AcGeVector3d(1, 1, 1)));

  // Products apply right to left: first t, then r.
  AcGeMatrix3d m = t;
  // The argument goes to the left of the current matrix, giving r * t. Starting from r,
  // postMultBy(t) puts t on the right and must reach the same product.
  m.preMultBy(r);
  EXPECT_TRUE(near3(m * AcGePoint3d::kOrigin, r * (t * AcGePoint3d::kOrigin)));
  AcGeMatrix3d n = r;
  n.postMultBy(t);
  EXPECT_TRUE(m.isEqualTo(n));

  // The offset from the fixed point is (1, 1, 0); tripled it is (3, 3, 0), which lands at (4, 3,
  // 0).
  EXPECT_TRUE(near3(AcGeMatrix3d::scaling(3, AcGePoint3d(1, 0, 0)) * AcGePoint3d(2, 1, 0), AcGePoint3d(4, 3, 0)));
}

TEST(AcGeMatrix3d, InversionAndSingularity) {
  const AcGeMatrix3d m = AcGeMatrix3d::translation(AcGeVector3d(5, -1, 2)) *
                         AcGeMatrix3d::rotation(0.4, AcGeVector3d(1, 2, 2)) * AcGeMatrix3d::scaling(0.001);
  // The determinant is only 0.001^3 = 1e-9, yet the matrix is invertible: smallness alone must not
  // count as singular.
  EXPECT_FALSE(m.isSingular());
  // The inverse has entries of a thousand times the translation: allow for its rounding.
  const AcGeTol loose(1e-9, 1e-9);
  EXPECT_TRUE((m * m.inverse()).isEqualTo(AcGeMatrix3d::kIdentity, loose));
  AcGeMatrix3d inv = m;
  inv.invert();
  EXPECT_TRUE((inv * m).isEqualTo(AcGeMatrix3d::kIdentity, loose));

  const AcGeMatrix3d flat = AcGeMatrix3d::projection(AcGePlane::kXYPlane, AcGeVector3d(0, 1, 1));
  EXPECT_TRUE(flat.isSingular());
  // The point slides along (0, 1, 1) until z is 0. That takes -2 steps, so y becomes -2.
  EXPECT_TRUE(near3(flat * AcGePoint3d(0, 0, 2), AcGePoint3d(0, -2, 0)));
  AcGeMatrix3d unchanged = flat;
  // A projection loses a dimension and has no inverse. The in-place form returns nothing used
  // here; what shows the failure is that the matrix keeps its values.
  unchanged.invert();
  EXPECT_TRUE(unchanged.isEqualTo(flat));
  AcGeMatrix3d result;
  // This form reports the failure through its return value. The contents of result are not
  // checked, so nothing may be concluded about them.
  EXPECT_FALSE(flat.inverse(result, 1e-12));

  AcGeMatrix3d tr = m;
  tr.transposeIt();
  // Transposing moves the translation from the last column to the bottom row: m(0, 3) is 5 here.
  EXPECT_DOUBLE_EQ(tr(3, 0), m(0, 3));
  // Both determinants are about 1e-9, so the tolerance has to be far smaller than that to mean
  // anything.
  EXPECT_NEAR(tr.det(), m.det(), 1e-18);
}

TEST(AcGeMatrix3d, PlaneToWorldAndBack) {
  const AcGeVector3d normal(0.3, -0.2, 0.9);
  // The normal is deliberately not of unit length; the matrix must still be a pure rotation with
  // unit axes.
  const AcGeMatrix3d toWorld = AcGeMatrix3d::planeToWorld(normal);
  EXPECT_TRUE(near3(toWorld * AcGeVector3d::kZAxis, normal.normal()));
  EXPECT_TRUE(near3(toWorld * AcGeVector3d::kXAxis, normal.perpVector().normal()));
  EXPECT_TRUE((AcGeMatrix3d::worldToPlane(normal) * toWorld).isEqualTo(AcGeMatrix3d::kIdentity));

  const AcGePlane plane(AcGePoint3d(1, 2, 3), AcGeVector3d(1, 0, 0), AcGeVector3d(0, 0, 1));
  const AcGeMatrix3d planeToWorld = AcGeMatrix3d::planeToWorld(plane);
  // U is world X and V is world Z, so (2, 3, 0) means 2 along X and 3 along Z from (1, 2, 3): (3,
  // 2, 6).
  EXPECT_TRUE(near3(planeToWorld * AcGePoint3d(2, 3, 0), AcGePoint3d(3, 2, 6)));
  EXPECT_TRUE(near3(AcGeMatrix3d::worldToPlane(plane) * AcGePoint3d(3, 2, 6), AcGePoint3d(2, 3, 0)));
}

TEST(AcGeMatrix3d, PerspectiveDividesByW) {
  AcGeMatrix3d m;
  m(3, 2) = -0.5;  // w = 1 - z / 2
  // At z = 1 the divisor w is 1 - 0.5 = 0.5, so dividing by it doubles each coordinate.
  EXPECT_TRUE(near3(m * AcGePoint3d(2, 4, 1), AcGePoint3d(4, 8, 2)));
  EXPECT_TRUE(m.isPerspective());
  EXPECT_FALSE(AcGeMatrix3d::kIdentity.isPerspective());
}

}  // namespace
