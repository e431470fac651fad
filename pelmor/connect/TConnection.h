#pragma once
// What the T-connection builder is given and what its steps share.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/TConnectionVariants.h"

#include "corvex/project/qenEntPropsContainer.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGeTol.h>
#include <mfc/CString.h>

#include <cstdint>

namespace TConnection {

struct InputParameters {
    std::int32_t connectionIndex = 2;  // the fitting's connection facing the consumer: 2 tee, 1 bend
    double fittingDiameter = 0.0;      // millimetres
    double fittingAngle = 0.0;         // radians
    std::int32_t variant = TConnectionVariants::inclinedPlane;
    bool splitRightAngleTurns = false;
    bool useDrainagePartsSet = false;
    bool slopeActive = false;
    double slopeAngle = 0.0;  // radians
};

// Built once per connection and handed to every step.
struct PELMOR_API BuildParameters {
    InputParameters input;
    CString isoText;
    AcDbObjectId isoId;
    double isoThickness = 0.0;
    qenEntPropsContainer props;
    // Direction comparisons: vector tolerance 2 sin 2°.
    AcGeTol angleTolerance;

    static AcGeTol defaultAngleTolerance();
};

}  // namespace TConnection
