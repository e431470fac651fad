#pragma once
// The records of the connection test metrics: what a walk from a start connection towards the
// pipe network found (topology) and how well the parts fit on the way. A value record counts as
// recorded once its object id is set; until then it keeps its initial value (the extremes start
// at -DBL_MAX or +DBL_MAX) and is never compared.
//
// Printouts for a wide stream: a header line with the record's name, then one line per value:
// the label padded to 50, ":", the value right-aligned in 20 (six significant digits, ids as
// their handle in hex, "true"/"false"). PathLength, SequentialArrangementOfObjectTypes and
// TConnectionTests have none.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePosition3d.h>

#include <cfloat>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace TConnectionTestFunctions {
namespace Result {

// Where a value between two joined connection ends occurred.
struct ConnectedLinks {
    AcDbObjectId objectIdA;        // the visited object
    AcDbObjectId objectIdB;        // its partner across the connection left
    std::int32_t linkNrA = -1;     // the connection of objectIdA left
    std::int32_t linkNrB = -1;     // the partner's connection joined to it
    std::uint64_t objectOrderNrA = 0;  // visit number of objectIdA (from 1)
};

// Where a value of one object occurred.
struct OptimumLink {
    AcDbObjectId objectId;
    std::int32_t linkNr = -1;
    std::uint64_t objectOrderNr = 0;
};

struct Topology {
    bool bSuccess = false;
    std::uint64_t numberOfObjects = 0;
    AcDbObjectId startId;
    AcDbObjectId endId;
};

struct MaximumDistanceBetweenLinks {
    double maximumDistanceBetweenLinks = -DBL_MAX;  // millimetres
    std::uint64_t numberOfObjects = 0;
    ConnectedLinks connectedLinks;
};

struct MaximumAngleDeviationBetweenLinks {
    double maximumAngleDeviationBetweenLinks = -DBL_MAX;  // radians
    std::uint64_t numberOfObjects = 0;
    ConnectedLinks connectedLinks;
};

struct MaximumDescentAngle {
    double maximumDescentAngle = -DBL_MAX;  // radians
    std::uint64_t numberOfObjects = 0;
    OptimumLink optimumLink;
};

struct MinimumDescentAngle {
    double minimumDescentAngle = DBL_MAX;  // radians
    std::uint64_t numberOfObjects = 0;
    OptimumLink optimumLink;
};

struct MaximumReductionDeviationAngle {
    double maximumReductionDeviationAngle = -DBL_MAX;  // radians
    std::uint64_t numberOfObjects = 0;
    OptimumLink optimumLink;
};

struct PathLength {
    double pathLength = 0.0;  // drawing units
    std::uint64_t numberOfObjects = 0;
    AcGePosition3d lastPosition;
};

struct SequentialArrangementOfObjectTypes {
    std::vector<std::wstring> objectTypes;  // registered class names in visit order
    std::uint64_t numberOfObjects = 0;
};

struct TConnectionTests {
    Topology topology;
    MaximumDistanceBetweenLinks maximumDistanceBetweenLinks;
    MaximumAngleDeviationBetweenLinks maximumAngleDeviationBetweenLinks;
    MaximumDescentAngle maximumDescentAngle;
    MinimumDescentAngle minimumDescentAngle;
    MaximumReductionDeviationAngle maximumReductionDeviationAngle;
    PathLength pathLength;
    SequentialArrangementOfObjectTypes sequentialArrangementOfObjectTypes;
};

PELMOR_API std::wostream& operator<<(std::wostream& os, const ConnectedLinks& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const OptimumLink& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const Topology& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const MaximumDistanceBetweenLinks& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const MaximumAngleDeviationBetweenLinks& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const MaximumDescentAngle& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const MinimumDescentAngle& record);
PELMOR_API std::wostream& operator<<(std::wostream& os, const MaximumReductionDeviationAngle& record);

// A double in the stream's default notation (six significant digits), whatever the state of
// the stream it goes to.
PELMOR_API std::wstring defaultNotation(double value);

}  // namespace Result
}  // namespace TConnectionTestFunctions
