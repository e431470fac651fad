/*
 * Makes sure the drawing has a text style name for dimensions, lets a builder work out the
 * dimension settings, and copies them into a new dimension appended to the space.
 */
#include "DemoDimension.h"
#include "DemoLayout.h"

#include "corvex/annotation/LinearDim.h"
#include "corvex/annotation/qenDbBemassung.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>

namespace demo {

Acad::ErrorStatus addDimension(AcDbBlockTableRecord* space)
{
    if (QENTARVARS* vars = GetQeNtarVarsPtr()) {
        CString textStyle;
        // Fills a gap only: a name that is found and not empty is kept.
        if (!vars->get(L"BEMSTILNAME", textStyle, eVarSaveDwgOrCfg) || textStyle.IsEmpty())
            vars->make_set(L"BEMSTILNAME", CString(L"Standard"), eVarSaveDwg);
    }
    LinearDim builder;
    // The builder's values are used from here on, so any result but 1 ends the function.
    if (builder.initParameter(AcDbObjectId::kNull) != 1)
        return Acad::eNotApplicable;
    const AcGePoint3d first = AcGePoint3d(0.0, -40.0, 0.0) + areaOffset(Area::kBuilding);
    const AcGePoint3d second = AcGePoint3d(40.0, -40.0, 0.0) + areaOffset(Area::kBuilding);
    // Shifts the dimension line down by one spacing, while the measured points stay 40 apart on
    // the contour's lower edge.
    const AcGeVector3d below(0.0, -builder.lineSpacing(), 0.0);
    AcDbObjectPointer<qenDbBemassung> dimension;
    dimension.create();
    dimension->set(AcDbObjectId::kNull, builder.viewDirection(), builder.horizontalAxis(), builder.styleId(),
                   builder.scaleFactor(), builder.drawingUnit(), first + below, second + below, AcGeVector3d::kZAxis,
                   first, second, builder.leftArrowId(), builder.rightArrowId(), builder.textStyleId(),
                   CString(L"Raum"), 0, 1);
    return space->appendAcDbEntity(dimension);
}

}  // namespace demo
