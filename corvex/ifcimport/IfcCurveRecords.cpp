/*
 * Finds arcs by following references recursively down to the basic curves.
 */
#include "corvex/ifcimport/IfcCurveRecords.h"

bool IfcTrimmedCurve::hasArcs() const
{
    // A trim without a basis counts as circular.
    return BasisCurve == nullptr || BasisCurve->hasArcs();
}

bool IfcCompositeCurve::hasArcs() const
{
    for (const IfcCompositeCurveSegment* segment : Segments)
        if (segment->ParentCurve != nullptr && segment->ParentCurve->hasArcs())
            return true;
    return false;
}
