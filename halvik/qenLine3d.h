#pragma once
// A line segment that keeps its two end points beside the host's infinite line through them,
// with the segment tests the modules need. The direction is always end minus start. Where an
// operation takes a plain number x as tolerance, points compare within x and vectors within x
// (beruehrt, gemeinsamerPunkt) or x / 100 (beinhaltet, ueberlappt).
// The free functions give the turn angle at p2 of the path p1 -> p2 -> p3 on a plane, in
// [-pi, pi]: positive for a right turn.
#include "halvik/HalvikExport.h"

#include <acad/AcGeLine3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>

class AcGePlanarEnt;

class HALVIK_API qenLine3d {
public:
    qenLine3d();
    qenLine3d(const AcGePoint3d& start, const AcGePoint3d& end);
    qenLine3d(const AcGePoint3d& start, const AcGeVector3d& vector);
    qenLine3d(const qenLine3d& other);
    qenLine3d& operator=(const qenLine3d& other);

    qenLine3d& set(const AcGePoint3d& start, const AcGePoint3d& end);
    qenLine3d& set(const AcGePoint3d& start, const AcGeVector3d& vector);
    void setAP(const AcGePoint3d& point);
    void setEP(const AcGePoint3d& point);
    bool operator==(const qenLine3d& other) const;
    // The same two end points in either order.
    bool isEqualTo(const qenLine3d& other, const AcGeTol& tol) const;

    const AcGePoint3d& startPoint() const { return m_start; }
    const AcGePoint3d& endPoint() const { return m_end; }
    const AcGeLine3d& line() const { return m_line; }
    double length() const;
    AcGePoint3d midPoint() const;
    AcGeVector3d uVec() const;
    double angle(const AcGePlane& plane) const;
    double rangle(const AcGePlane& plane) const;
    // Swaps the points; the infinite line stays.
    qenLine3d& umkehren();

    bool isOn(const AcGePlane& plane, const AcGeTol& tol) const;
    int isOn(const AcGePoint3d& point, const AcGeTol& tol) const;
    int isOn(const AcGePoint3d& point, double lengthTol, double pointTol) const;
    int beinhaltet(const qenLine3d& other, double tol) const;
    int beruehrt(const qenLine3d& other, double tol) const;
    int ueberlappt(const qenLine3d& other, double tol) const;
    // -1 when this start equals an end of the other, 1 when this end does, else 0.
    int gemeinsamerPunkt(const qenLine3d& other, double tol) const;
    int intersectWith(const qenLine3d& other, AcGePoint3d& point, double lengthTol, double pointTol) const;
    int intersectWith(const AcGePlanarEnt& plane, AcGePoint3d& point, const AcGeTol& tol) const;
    // This becomes (start, point), rest (point, end); 0 at the end point or, with mustLieOn,
    // off the segment.
    int teilen(const AcGePoint3d& point, qenLine3d& rest, bool mustLieOn);
    qenLine3d& versetz(double distance, const AcGePlane& plane);
    qenLine3d& versetz(double distance, const AcGePoint3d& point, bool toward);
    qenLine3d& versetz(double distance, const AcGeVector3d& vector);

    double getAnschlussWinkel(const AcGePoint3d& point, const AcGePlane& plane) const;
    int istRechts(const AcGePoint3d& point, const AcGePlane& plane, double* angle = nullptr) const;

private:
    // Tests 2 and 3 of beruehrt: an end of other between this line's ends (with slack x).
    bool endBetween(const AcGePoint3d& point, double x) const;
    void resetLine();

    AcGeLine3d m_line;
    AcGePoint3d m_start;
    AcGePoint3d m_end;
};

HALVIK_API double getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3,
                                     const AcGePlane& plane);
HALVIK_API double getAnschlussWinkel(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3);
HALVIK_API int istRechts(const AcGePoint3d& p1, const AcGePoint3d& p2, const AcGePoint3d& p3, const AcGePlane& plane,
                         double* angle = nullptr);
