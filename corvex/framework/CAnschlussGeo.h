#pragma once
// A short-lived calculator over up to four connection ends of a part (not owned; a place
// without one is null): section outlines (round, oval, rectangular) with a given number of
// points, optionally projected onto the round duct the connection sits on, their outward
// offsets, the nine alignment and four grip points of a section, offsets between two sections,
// axis intersections, angles and orientation frames. Section sizes and radii are multiplied by
// the unit factor. Indexes are not checked: callers pass only those of connections they gave.
// The flip flag swaps the sides: without it Xa = -X and Xb = +X, with it the other way round.
#include "corvex/framework/CorvexExport.h"

#include "halvik/qenBezug.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>

class Face3d;
class QenAnschluss;

class CORVEX_API CAnschlussGeo {
public:
    CAnschlussGeo(QenAnschluss* a0, QenAnschluss* a1 = nullptr, QenAnschluss* a2 = nullptr,
                  QenAnschluss* a3 = nullptr);

    // Stores the connections, refreshes their positions, clears on-radius values, quarter radii
    // and their flags (the on-radius references stay) and the cache.
    void setAnschluesse(QenAnschluss* a0, QenAnschluss* a1, QenAnschluss* a2, QenAnschluss* a3);
    // Caches type, position and section size of connections 0 to 3 up to the first null one.
    void setupAnschlussData();
    double getUnitFactor() const { return m_unit; }
    void setUnitFactor(double unit) { m_unit = unit; }
    // A negative value projects along the normal instead of against it.
    void setOnRadius(double r0, double r1, double r2, double r3);
    void setOnRadius(double r, QenAnschluss* reference1, QenAnschluss* reference2);
    void setViertelRadius(double r0, double r1, double r2, double r3);
    double getViertelRadius(int i) const { return m_viertelRadius[i]; }
    double getOnRadius(int i) const { return m_onRadius[i]; }

    // The rise of a chord of half length b on a circle of radius a; a when |b| >= a.
    static double getOnRadiusDiff(double a, double b);
    // pi minus the angle between the normals (0 for opposite normals).
    double getWinkel(int i, int j) const;
    // From connection k's position to where its axis meets the line through i and j; -1 when
    // they do not meet.
    double distance(int i, int j, int k) const;
    bool intersect(int i, int j, AcGePoint3d& point) const;
    bool intersect(int i, int j, int k, AcGePoint3d& point) const;

    // The point sets empty the array first and answer true.
    bool getRectPoints(int i, AcGePoint3dArray& points) const;
    bool getOvalPoints(int i, AcGePoint3dArray& points) const;
    bool getGripPoints(int i, AcGePoint3dArray& points, bool flip) const;
    // In the order of the reference kinds (enBezugType).
    bool getAlignmentPoints(int i, AcGePoint3dArray& points, double offset, bool flip) const;
    bool getAnschlussPoints(int i, AcGePoint3dArray& points, double offset, int count, bool flip) const;
    // Moves count points from first on outward by distance (the array is not emptied).
    bool expandAnschlussPoints(int i, double distance, AcGePoint3dArray& points, int first, int count,
                               bool flip) const;

    AcGeVector3d getOffsetVec(int i, int j, double dx, double dy) const;
    AcGeVector3d xyOffset(int i, int j, enBezugType bezug);
    // True when connection j lies behind connection i on its axis.
    bool getVersatz(int i, int j, double& o1, double& o2, double& o3, double& o4);
    // The same offsets with their sign: each positive where the outline of j lies inside that of
    // i on that side (o1 and o2 along X, o3 and o4 along Y of connection i).
    bool getVersatzSigned(int i, int j, double& o1, double& o2, double& o3, double& o4);
    // All four rectangle points of connection i lie in the face.
    bool fits(int i, const Face3d& face) const;

    static void getAlignmentCoords(const AcGeVector3d& a, const AcGeVector3d& b, AcGeVector3d& n, AcGeVector3d& x);
    static void getAlignmentCoords(const AcGeVector3d& v, const AcGePoint3d& a, const AcGePoint3d& b,
                                   AcGeVector3d& o1, AcGeVector3d& o2, AcGeVector3d& o3, AcGeVector3d& o4);
    static void getAlignmentCoords(const AcGeVector3d& v, const AcGePoint3d& a, const AcGePoint3d& b,
                                   const AcGePoint3d& c, AcGeVector3d& o1, AcGeVector3d& o2, AcGeVector3d& o3,
                                   AcGeVector3d& o4);

private:
    // Unscaled section size: the diameter twice for round sections.
    void sectionSize(int i, double& width, double& height) const;
    // The shifts of the on-radius projection for count sample points (all 0 without it).
    bool projectionShifts(int i, double c, double step, int count, const AcGeVector3d& d, double* shifts) const;

    QenAnschluss* m_ans[4] = {};
    bool m_cacheValid = false;
    double m_unit = 1.0;
    AcGeTol m_tol;
    int m_typ[4] = {};
    AcGePoint3d m_pos[4];
    double m_breite[4] = {};
    double m_hoehe[4] = {};
    double m_onRadius[4] = {};
    bool m_onRadiusNegativ[4] = {};
    double m_viertelRadius[4] = {};
    QenAnschluss* m_onRadiusRef[2] = {};
};
