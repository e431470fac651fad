#pragma once
// A planar area: an outer contour of points (closed implicitly; the last point may repeat the
// first) with any number of holes, each hole an area of its own. It may carry a stored normal
// and a fixed coordinate system (origin and X axis); a zero vector and the undefined point mark
// them as unset. Host regions, plane, contour edges and extents are caches built on demand and
// dropped by every change of the points; copies never take them along. Booleans and point tests
// run on the point lists with a polygon engine (qenPlanarShape); the host regions serve validity,
// measures and solids, and the inputs the engine cannot take as they are.
//
// The area block (inside other records' DWG streams, block version 1 or 2): Int16 contour
// count, the points, Int16 hole count, each hole as a block of the same version, the normal
// (Vector3d), and with version 2 the fixed origin (Point3d) and X axis (Vector3d).
#include "halvik/HalvikExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbExtents.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGePoint3dArray.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>
#include <mfc/CArray.h>

#include <memory>

class AcDbDwgFiler;
class AcDbRegion;
class AcGeMatrix3d;
class qenFlaecheMitPunkten;
class qenPlanarShape;
class qenStreckeMitPunkten;

using qenFlaecheMitPunktenArray = CArray<qenFlaecheMitPunkten, const qenFlaecheMitPunkten&>;
using qenStreckeMitPunktenArray = CArray<qenStreckeMitPunkten, const qenStreckeMitPunkten&>;

class HALVIK_API qenFlaecheMitPunkten {
public:
    qenFlaecheMitPunkten();
    explicit qenFlaecheMitPunkten(const AcGePoint3dArray& points);
    qenFlaecheMitPunkten(const qenFlaecheMitPunkten& other);
    qenFlaecheMitPunkten& operator=(const qenFlaecheMitPunkten& other);
    ~qenFlaecheMitPunkten();

    // Copies points, holes (deeply), normal, X axis and origin; never the caches.
    bool set(const qenFlaecheMitPunkten& other);
    // Empty contour, no holes, normal and X axis zero, origin unset.
    void cleanAll();
    void cleanTmpData();

    // Reading always answers true (filer errors are the embedding record's). Writing answers
    // false, with the filer's status set and nothing written, when a contour or hole list
    // anywhere in the area has more than 32767 entries.
    bool readDwgFields(AcDbDwgFiler* filer, int version);
    bool writeDwgFields(AcDbDwgFiler* filer, int version) const;

    // A negative hole index, or one beyond the holes, reads the outer contour.
    const AcGePoint3dArray& getKonturPoints(int hole = -1) const;
    // -1 the last point, the count the first; other indexes outside give a shared origin point.
    const AcGePoint3d& getKonturPoint(int index) const;
    const AcGePoint3d& getKonturPoint(int hole, int index) const;
    const AcArray<qenFlaecheMitPunkten*>& getLoecher() const { return m_loecher; }
    bool hasLoecher() const { return m_loecher.length() > 0; }
    // Edge i from point i to i + 1 (the last closes to point 0); a negative i is the last edge.
    bool getKonturKante(AcGePoint3d& start, AcGePoint3d& end, int index) const;
    const AcArray<AcGeLineSeg3d>& getKonturKanten() const;
    // The contour's extents (holes do not add); false for an empty contour.
    bool getGeomExtents(AcDbExtents& extents) const;

    // The stored normal, else Z for an invalid area, else the contour region's normal.
    AcGeVector3d getNormal() const;
    // The stored X axis, else the first contour edge of some length, else a perpendicular of
    // the stored normal.
    AcGeVector3d getXAxis() const;
    AcGeVector3d getYAxis() const;
    // The fixed origin, else the first contour point, else the world origin.
    AcGePoint3d getOrigin() const;
    const AcGePlane& getPlane(const AcGeTol& tol = AcGeContext::gTol) const;
    // Stores both unchanged; the caches stay.
    void setFixCoordSys(const AcGePoint3d& origin, const AcGeVector3d& xAxis);
    const AcGeVector3d& getStoredNormal() const { return m_normal; }
    const AcGeVector3d& getFixXAxis() const { return m_xAxis; }
    const AcGePoint3d& getFixOrigin() const { return m_origin; }
    // The region of the outer contour can be built.
    bool isValid() const;
    // The area on the polygon engine in its own plane frame, cached like the regions; null when
    // the engine cannot take the area as it is (a contour off its plane, touching or crossing
    // itself, holes that are not simple).
    const qenPlanarShape* getPlanarShape(bool withHoles) const;

    // A cached region owned by the area (do not delete); null when it cannot be built.
    AcDbRegion* getRegion(bool withHoles) const;
    double getArea(bool withHoles) const;
    // The region's centroid; the world origin when there is none.
    AcGePoint3d getCenterPoint(bool withHoles) const;
    // Width and height of the contour in the plane's system; false and 0 x 0 when invalid.
    bool getSizeLocalXY(double& width, double& height) const;
    AcGePoint3d getLowerLeftCorner() const;
    // Where the line through point along dir meets the plane; with mustBeInside also inside.
    bool getPointInFlaeche(AcGePoint3d& result, const AcGePoint3d& point, const AcGeVector3d& dir,
                           bool mustBeInside) const;
    bool isRegionNormalReversed() const;
    bool isNormalOnThisSide(const AcGeVector3d& v) const;
    // a, b, c: see the holes' rule (b lets the outer boundary count as inside; with c false a
    // hole's edge counts as outside; with a and c true holes are not consulted).
    bool isPointInside(const AcGePoint3d& point, bool a, bool b, bool c) const;
    // The polygon (in this area's plane) lies inside the area, holes included, and at least gap
    // away from every edge; false also when the polygon engine cannot take the area.
    bool isInsideWithGap(const AcGePoint3dArray& polygon, double gap) const;

    // Point and hole editing; each drops the caches unless said otherwise.
    bool appendKonturPoint(const AcGePoint3d& point);
    bool insertKonturPointAt(int index, const AcGePoint3d& point);
    bool insertKonturPointAt(int hole, int index, const AcGePoint3d& point);
    // Into the first edge (outer, then holes; closing edges included) the point lies on.
    bool insertPointOnKontur(const AcGePoint3d& point);
    bool removeKonturPointAt(int index);
    bool removeKonturPointAt(int hole, int index);
    // With keepValid a change that makes a valid area invalid is undone (false).
    bool modifyKonturPoint(int index, const AcGePoint3d& point, bool keepValid, const AcGeTol& tol);
    bool modifyKonturPoint(int hole, int index, const AcGePoint3d& point, bool keepValid, const AcGeTol& tol);
    bool setKontur(const AcGePoint3dArray& points);
    bool addLoch(const AcGePoint3dArray& points);
    bool removeLoch(int hole);
    // Stores the region's normal turned to v's side; the caches stay.
    bool setNormalToBeOnThisSide(const AcGeVector3d& v);
    bool setPunkteInLaufrichtung(bool clockwise);
    bool sindPunkteImUhrzeigersinn() const;
    void cleanObsoleteKonturPoints(const AcGeTol& tol);
    void cleanObsoleteKonturKanten(const AcGeTol& tol);
    qenFlaecheMitPunkten& transformBy(const AcGeMatrix3d& xform);

    // Queries.
    int getClosestPoint(const AcGePoint3d& point) const;
    // hole -1 for an outer edge; holes only with withHoles (their closing edges not tried).
    bool getClosestKonturSegTo(int& hole, int& start, int& end, const AcGePoint3d& point, bool withHoles) const;
    bool getClosestKonturSegTo(AcGeLineSeg3d& segment, const AcGePoint3d& point, bool withHoles) const;
    int getOppositePointIndexFromKonturKante(int edge) const;
    bool getCommonKonturKante(const AcGePoint3dArray& other, int& i, int& j, double ratio, const AcGeTol& tol) const;
    bool getCommonKonturKante(const AcGePoint3dArray& other, int& i, int& j, const AcGeTol& tol) const;
    bool isAdjacentTo(const qenFlaecheMitPunkten& other, const AcGeTol& tol) const;

    // Combining and cutting; a false answer leaves the area as it was.
    bool unite(const qenFlaecheMitPunkten& other, bool outerOnly, const AcGeTol& tol);
    bool intersect(const qenFlaecheMitPunkten& other, const AcGePoint3d& point, bool outerOnly);
    bool substract(const qenFlaecheMitPunkten& other, const AcGePoint3d& point, bool outerOnly);
    bool cutThrough(const qenStreckeMitPunktenArray& paths, const AcGePoint3d& point);
    bool cutThrough(const qenStreckeMitPunkten& path, const AcGePoint3d& point);

private:
    // this becomes the single result, or the first that contains point.
    bool takePiece(const qenFlaecheMitPunktenArray& pieces, const AcGePoint3d& point);
    void deleteHoles();

    AcGePoint3dArray m_kontur;
    AcArray<qenFlaecheMitPunkten*> m_loecher{0, 2};
    AcGeVector3d m_normal;
    AcGeVector3d m_xAxis;
    AcGePoint3d m_origin;
    mutable std::unique_ptr<AcDbRegion> m_regionWithHoles;
    mutable std::unique_ptr<AcDbRegion> m_regionContour;
    mutable std::unique_ptr<AcGePlane> m_plane;
    mutable AcArray<AcGeLineSeg3d> m_kanten;
    mutable std::unique_ptr<AcDbExtents> m_extents;
    mutable std::unique_ptr<qenPlanarShape> m_shapeWithHoles;
    mutable std::unique_ptr<qenPlanarShape> m_shapeContour;
    // Whether building a region or shape was tried since the last change (a failed build is not retried).
    mutable bool m_triedWithHoles = false;
    mutable bool m_triedContour = false;
    mutable bool m_triedShapeWithHoles = false;
    mutable bool m_triedShapeContour = false;
};
