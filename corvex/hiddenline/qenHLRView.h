#pragma once
// The view of a hidden-line run, built once from a paper-space viewport. View coordinates: x to
// the right, y up, z toward the viewer, origin at the lower-left corner of the viewport's view
// rectangle on the target plane, model units. placement maps view coordinates to paper space:
// scaled to paper units, or kept in model units (only moved) when not scaled. The view volume
// reaches from the back to the front clipping plane, +-999999999999.0 where clipping is off;
// worldBox holds its corners in world coordinates, viewBox in view coordinates.
#include "corvex/hiddenline/qenHLRBox3f.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbExtents.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGeVector3d.h>

class AcDbViewport;

class CORVEX_API qenHLRView {
public:
    static constexpr double kNoClipDistance = 999999999999.0;

    qenHLRView(const AcDbViewport* viewport, bool scaled);

    const AcDbViewport* viewport = nullptr;
    AcGeMatrix3d worldToView;
    AcGeMatrix3d placement;
    AcGeMatrix3d worldToPaper;
    AcGeVector3d right, up, viewDirection;
    double viewHeight = 0.0;
    double viewWidth = 0.0;
    bool skewed = false;
    AcDbExtents worldBox;
    qenHLRBox3f viewBox;
};
