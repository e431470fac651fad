#pragma once
// An open polyline of points (no segment joins the last point to the first): areas are cut
// along such paths. Its DWG block, embedded in other records: Int16 count, then the points.
#include "halvik/HalvikExport.h"

#include <acad/AcGePoint3dArray.h>

class AcDbDwgFiler;
class AcGeMatrix3d;

class HALVIK_API qenStreckeMitPunkten {
public:
    qenStreckeMitPunkten() = default;
    explicit qenStreckeMitPunkten(const AcGePoint3dArray& points);
    qenStreckeMitPunkten(const qenStreckeMitPunkten& other) = default;
    qenStreckeMitPunkten& operator=(const qenStreckeMitPunkten& other);
    ~qenStreckeMitPunkten() = default;

    bool set(const AcGePoint3dArray& points);
    bool addPoint(const AcGePoint3d& point);
    // False for an index outside 0 to count - 1.
    bool modPoint(int index, const AcGePoint3d& point);
    // False for an index at or beyond the count; a negative index removes nothing.
    bool removePoint(int index);
    const AcGePoint3dArray& getStreckenPoints() const { return m_points; }
    double getLength() const;
    qenStreckeMitPunkten& transformBy(const AcGeMatrix3d& xform);

    // Reading replaces the points and always answers true. Writing answers false, with the
    // filer's status set and nothing written, for more than 32767 points.
    bool readDwgFields(AcDbDwgFiler* filer);
    bool writeDwgFields(AcDbDwgFiler* filer) const;

private:
    AcGePoint3dArray m_points;
};
