#pragma once
// The pipe layout of a heating-circuit area (view "A_Koerper"). Blind areas, and areas outside
// the database that are no pass-through areas, draw nothing (false). The pipes are lifted by the
// pipe height and get leads to their connections; in display mode 1 (or always for a
// pass-through area) they are drawn with rounded corners, as lines or, in hide/shade and render
// regenerations outside a hidden-line view, as tubes; a by-layer or by-block area colours them
// between the supply and return colours (media "VL" and "RL", else colour indices 1 and 5), by
// temperature or, with the bi-colour flag, in halves. In display mode 0, or without pipe points,
// an area with pair 1 shows the schematic run along the contour inset by half the spacing.
//
// Snaps: end the connections of the present pairs and the pipe segment under the pick ray;
// perpendicular and nearest on that segment; no mid points.
//
// Process-wide: the bi-colour flag (mirrored into the drawing variable "BICOLOR" when that
// exists) and the show-pipe-grips flag, both false at load, and the colour cache of the last draw.
#include "zandor/display/qenZandorDispRep.h"

#include <acad/AcCmEntityColor.h>

class qenDbPipeArea;

class ZANDOR_API qenRohrVerlegungDispRep : public qenZandorDispRep {
public:
    ACRX_DECLARE_MEMBERS(qenRohrVerlegungDispRep);

    qenRohrVerlegungDispRep();
    ~qenRohrVerlegungDispRep() override;

    AcRxClass* getEntityClass() const override;
    Acad::ErrorStatus getLogicalOsnapPoints(const qenVpDispCfg* vpDispCfg, const AcDbEntity* entity,
                                            AcDb::OsnapMode osnapMode, AcGsMarker gsSelectionMark,
                                            const AcGePoint3d& pickPoint, const AcGePoint3d& lastPoint,
                                            const AcGeMatrix3d& viewXform, AcGePoint3dArray& snapPoints,
                                            AcDbIntArray& geomIds) const override;
    bool draw(QenStreamAcad& stream, QenDispRepTData& data) override;

    static bool isBiColor();
    static void setBiColor(bool flag);
    static bool isShowPipeGripsTrue();
    static void setShowPipeGrips(bool flag);

    // The colours of the last draw.
    static AcCmEntityColor supplyColor();
    static AcCmEntityColor returnColor();

    // The corner radius at v between its neighbours a (before) and b (after), at most limit.
    static double cornerRadius(const AcGePoint3d& a, const AcGePoint3d& v, const AcGePoint3d& b, double limit);

private:
    // Two point lists, kept empty.
    AcGePoint3dArray m_points1;
    AcGePoint3dArray m_points2;
};
