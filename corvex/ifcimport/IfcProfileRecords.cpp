/*
 * Answers the validity and arc questions of curve-bounded and composite profiles by asking the
 * curves or part profiles they hold.
 */
#include "corvex/ifcimport/IfcProfileRecords.h"

#include "corvex/ifcimport/IfcCurveRecords.h"

bool IfcArbitraryClosedProfileDef::isValid() const
{
    return OuterCurve != nullptr && OuterCurve->curve != nullptr;
}

bool IfcArbitraryClosedProfileDef::hasArcs() const
{
    return OuterCurve != nullptr && OuterCurve->hasArcs();
}

bool IfcArbitraryProfileDefWithVoids::isValid() const
{
    return OuterCurve != nullptr && !InnerCurves.empty();
}

bool IfcCompositeProfileDef::hasArcs() const
{
    // Composites may nest; the first part with arcs settles it.
    for (const IfcProfileDefinition* profile : Profiles)
        if (profile->hasArcs())
            return true;
    return false;
}
