/*
 * Holds a plane transformation as nine public doubles that start as the identity. Matrices are
 * combined by product, and because points are column vectors the right-hand factor acts first. The
 * setTo forms work on an existing matrix, while the static forms answer a new one by value.
 */
#pragma once
// A 3x3 transformation of the plane acting on column vectors: p' = M * p. The translation
// sits in the last column, entry[i][2].
#include <acad/AcGePoint2d.h>

class ACAD_API AcGeMatrix2d {
public:
  double entry[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};

  static const AcGeMatrix2d kIdentity;

  constexpr AcGeMatrix2d() = default;

  // Indices are not checked; row and column must each be 0 to 2.
  constexpr double operator()(unsigned row, unsigned column) const { return entry[row][column]; }
  constexpr double& operator()(unsigned row, unsigned column) { return entry[row][column]; }
  // Answers a pointer into this matrix, so m[0][2] is the x translation; it must not outlive the
  // matrix.
  constexpr const double* operator[](unsigned row) const { return entry[row]; }
  constexpr double* operator[](unsigned row) { return entry[row]; }

  AcGeMatrix2d& setToIdentity() { return *this = AcGeMatrix2d(); }

  AcGeMatrix2d operator*(const AcGeMatrix2d& m) const;
  AcGeMatrix2d& operator*=(const AcGeMatrix2d& m) { return *this = *this * m; }
  // Here m acts after the present transformation, in postMultBy before it. With a translation by
  // (1,0) held and m a scaling by 2, the origin goes to (2,0) here but to (1,0) with postMultBy.
  AcGeMatrix2d& preMultBy(const AcGeMatrix2d& m) { return *this = m * *this; }
  AcGeMatrix2d& postMultBy(const AcGeMatrix2d& m) { return *this = *this * m; }

  // A singular matrix stays as it is; test with isSingular first.
  AcGeMatrix2d& invert();
  AcGeMatrix2d inverse() const;
  bool isSingular(const AcGeTol& tol = AcGeContext::gTol) const;
  AcGeMatrix2d& transposeIt();
  double det() const;

  bool isEqualTo(const AcGeMatrix2d& m, const AcGeTol& tol = AcGeContext::gTol) const;
  // Equality is within the global tolerance, not bit for bit, so equal matrices may still differ
  // slightly in their entries.
  bool operator==(const AcGeMatrix2d& m) const { return isEqualTo(m); }
  bool operator!=(const AcGeMatrix2d& m) const { return !isEqualTo(m); }

  AcGeVector2d translation() const { return {entry[0][2], entry[1][2]}; }
  AcGeMatrix2d& setTranslation(const AcGeVector2d& v);

  // Columns: xAxis, yAxis, origin.
  AcGeMatrix2d& setCoordSystem(const AcGePoint2d& origin, const AcGeVector2d& xAxis, const AcGeVector2d& yAxis);
  void getCoordSystem(AcGePoint2d& origin, AcGeVector2d& xAxis, AcGeVector2d& yAxis) const;

  AcGeMatrix2d& setToTranslation(const AcGeVector2d& v);
  AcGeMatrix2d& setToRotation(double angle, const AcGePoint2d& center = AcGePoint2d::kOrigin);
  AcGeMatrix2d& setToScaling(double scale, const AcGePoint2d& center = AcGePoint2d::kOrigin);
  AcGeMatrix2d& setToAlignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromXAxis,
                                   const AcGeVector2d& fromYAxis, const AcGePoint2d& toOrigin,
                                   const AcGeVector2d& toXAxis, const AcGeVector2d& toYAxis);

  // Being values, these can be chained in one expression: translation(v) * rotation(a) turns first
  // and then moves.
  static AcGeMatrix2d translation(const AcGeVector2d& v);
  static AcGeMatrix2d rotation(double angle, const AcGePoint2d& center = AcGePoint2d::kOrigin);
  static AcGeMatrix2d scaling(double scale, const AcGePoint2d& center = AcGePoint2d::kOrigin);
  static AcGeMatrix2d alignCoordSys(const AcGePoint2d& fromOrigin, const AcGeVector2d& fromXAxis,
                                    const AcGeVector2d& fromYAxis, const AcGePoint2d& toOrigin,
                                    const AcGeVector2d& toXAxis, const AcGeVector2d& toYAxis);
};

ACAD_API AcGePoint2d operator*(const AcGeMatrix2d& m, const AcGePoint2d& p);
ACAD_API AcGeVector2d operator*(const AcGeMatrix2d& m, const AcGeVector2d& v);
