#pragma once
// The connection test metrics: each function walks once from a start object's connection along
// the joined parts (ConnectedLinksTraversal::traversePathGeneral) and measures what it names.
// The walk follows the path rule of topology: it starts at a pipe part or a net component, goes
// on through pipe parts only and ends at the first tee; it succeeds when that tee's branch (2)
// and at least one run end (0 or 1) are joined. The closing tee is counted in every record but
// only listed in the type sequence. Each single function's record equals its part of
// tConnectionTests for the same start. Only reads the drawing.
#include "pelmor/connect/TConnectionTestResult.h"

#include <acad/AcGeVector3d.h>

#include <cstdint>

class QenAnschluss;

namespace TConnectionTestFunctions {
namespace Test {

PELMOR_API Result::Topology topology(AcDbObjectId startId, std::int32_t startIndex);
PELMOR_API Result::PathLength pathLength(AcDbObjectId startId, std::int32_t startIndex);
PELMOR_API Result::MaximumDistanceBetweenLinks maximumDistanceBetweenLinks(AcDbObjectId startId,
                                                                           std::int32_t startIndex);
PELMOR_API Result::MaximumAngleDeviationBetweenLinks maximumAngleDeviationBetweenLinks(AcDbObjectId startId,
                                                                                       std::int32_t startIndex);
PELMOR_API Result::MaximumDescentAngle maximumDescentAngle(AcDbObjectId startId, std::int32_t startIndex);
PELMOR_API Result::MinimumDescentAngle minimumDescentAngle(AcDbObjectId startId, std::int32_t startIndex);
PELMOR_API Result::MaximumReductionDeviationAngle maximumReductionDeviationAngle(AcDbObjectId startId,
                                                                                 std::int32_t startIndex);
PELMOR_API Result::SequentialArrangementOfObjectTypes sequentialArrangementOfObjectTypes(AcDbObjectId startId,
                                                                                         std::int32_t startIndex);
// All of the above from one walk.
PELMOR_API Result::TConnectionTests tConnectionTests(AcDbObjectId startId, std::int32_t startIndex);

// The distance between two joined ends, each widened to the segment along its normal by its
// connection distance tolerance (a tolerance within 1e-10 of zero leaves the point); DBL_MAX
// when one is missing. Drawing units.
PELMOR_API double linkedDistance(const QenAnschluss* a, const QenAnschluss* b);
// The signed angle of a direction against the horizontal plane: negative when it points down,
// +-pi/2 when vertical, 0 within 1e-10 of horizontal.
PELMOR_API double descentAngle(const AcGeVector3d& v);

}  // namespace Test
}  // namespace TConnectionTestFunctions
