#pragma once
// What the caller of the laying raster fills before `rasterAreaVerlegung::initialize`: the area,
// the raster axes, the connection pairs and situation, the pattern and the laying measures.
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <cstdint>

class qenFlaecheMitPunkten;

struct rasterInitData {
    const qenFlaecheMitPunkten* area = nullptr;
    double refPoint[3] = {0.0, 0.0, 0.0};
    AcGeVector3d layDirection;      // stored, not used by the raster
    AcGeVector3d xAxis;             // column direction
    AcGeVector3d yAxis;             // row direction
    bool hasPair1 = false;
    AcGePoint3d supplyPoint;
    AcGePoint3d returnPoint;
    AcGeVector3d supplyVector;
    AcGeVector3d returnVector;
    bool hasPair2 = false;          // the second pair is stored only
    AcGePoint3d supplyPoint2;
    AcGePoint3d returnPoint2;
    AcGeVector3d supplyVector2;
    AcGeVector3d returnVector2;
    // -1 none; 0, 1, 2 one edge near its start, elsewhere, near its end; 3, 4 different edges;
    // 5 one edge, far apart.
    std::int32_t situation = -1;
    // 1 feed line, 2 spiral, 3 meander, 4 double meander.
    std::int32_t pattern = 1;
    double factor = 1.0;
    double nodeSpacing = 0.0;       // before the factor
    double distance = 0.0;          // laying distance before the factor
    double angle = 0.0;             // 0, pi/4, pi/2, 3pi/4 or pi
    bool sense = false;             // clockwise
    bool loop = false;
    bool flag3 = false;             // stored only
    bool flag4 = false;             // stored only
};
