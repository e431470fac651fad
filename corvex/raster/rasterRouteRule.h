#pragma once
// The layout library's rule of a laid heating circuit (`CRohrwegRegel`) checked on a route laid
// in a planar area: the route, the contour, the holes and the connection points are taken into
// the area's plane; a point off that plane breaks the rule too. Header only: its users link the
// layout library.
#include "halvik/qenFlaecheMitPunkten.h"

#include <acad/AcGePlane.h>
#include <cmath>
#include <lorvane/CRohrwegRegel.h>

#include <string>
#include <vector>

struct rasterRouteRule {
    double spacing = 0.0;
    double wallOffset = 0.0;
    double slack = 1e-6;          // absolute slack of point and offset comparisons
    double spacingShare = 0.05;   // share of the spacing neighbouring runs may come closer

    // Empty when the route from supply to ret holds the rule in the area, else what it breaks.
    std::string check(const qenFlaecheMitPunkten& area, const AcGePoint3dArray& route, const AcGePoint3d& supply,
                      const AcGePoint3d& ret) const
    {
        AcGePoint3d origin;
        AcGeVector3d u, v;
        area.getPlane().getCoordSystem(origin, u, v);
        u.normalize();
        const AcGeVector3d n = u.crossProduct(v).normal();
        v = n.crossProduct(u);
        const auto local = [&](const AcGePoint3d& p) {
            const AcGeVector3d d = p - origin;
            return qenBasePoint2d{d.dotProduct(u), d.dotProduct(v)};
        };
        const auto ring = [&](const AcGePoint3dArray& pts) {
            std::vector<qenBasePoint2d> r;
            for (int i = 0; i < pts.length(); ++i)
                r.push_back(local(pts[i]));
            return r;
        };
        CRohrwegRegel rule;
        rule.umriss = ring(area.getKonturPoints());
        for (const qenFlaecheMitPunkten* hole : area.getLoecher())
            if (hole != nullptr)
                rule.loecher.push_back(ring(hole->getKonturPoints()));
        rule.vorlauf = local(supply);
        rule.ruecklauf = local(ret);
        rule.abstand = spacing;
        rule.wandAbstand = wallOffset;
        rule.genauigkeit = slack;
        rule.abstandToleranz = spacingShare;
        for (int i = 0; i < route.length(); ++i)
            if (std::fabs((route[i] - origin).dotProduct(n)) > slack)
                return "point " + std::to_string(i) + " lies off the area's plane";
        return rule.pruefe(ring(route));
    }
};
