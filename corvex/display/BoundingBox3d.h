#pragma once
// An axis-aligned cube given by its centre and half edge length (radius) for coarse spatial
// tests. Distances are measured in the maximum norm; a distance equal to the radius within
// 1e-10 counts as inside. The radius is never negative: setters store its absolute value.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class CORVEX_API BoundingBox3d {
public:
    BoundingBox3d(const AcGePoint3d& center, double radius);
    BoundingBox3d();
    virtual ~BoundingBox3d();

    AcGePoint3d center() const { return m_center; }
    double radius() const { return m_radius; }
    void setCenter(const AcGePoint3d& center) { m_center = center; }
    void setRadius(double radius);

    // The largest of |x|, |y|, |z|.
    static double norm(const AcGeVector3d& v);
    // The boxes overlap or touch.
    bool intersectsWith(const BoundingBox3d& other) const;
    // p lies inside the box or on its surface.
    bool isElementOf(const AcGePoint3d& p) const;

private:
    AcGePoint3d m_center;
    double m_radius = 0.0;
};
