#pragma once
// The records of a drainage run: the options, the input of one run, the result of one consumer
// connection and the summary of a run.
#include "pelmor/app/PelmorExport.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <vector>

namespace DrainageConnect {

// The construction variants tried by default, in order: 2 then 4.
PELMOR_API const std::vector<int>& defaultTConnectionVariants();
// The calculation types taking part by default: "MW", "RW", "SW".
PELMOR_API const std::vector<CString>& defaultBerechnungsTypen();

struct PELMOR_API DrainageConnectorOptions {
    // A turn within 8 degrees of a right angle is made of two bends of half the angle.
    bool splitRightAngleTurns = true;
    // The factory's: create the end-arc connector; a connection's: join it with an end bend.
    bool useEndArcs = false;
    double tJunctionAngle = 45.0;  // degrees
    double arcAngle = 45.0;        // degrees
    // TConnectionVariants::enTConnectionVariant values, tried in order until one succeeds.
    std::vector<int> tConnectionVariants = defaultTConnectionVariants();
    // Calculation types of the consumer connections and medium keys of the pipes; exact match.
    std::vector<CString> berechnungsTypen = defaultBerechnungsTypen();
};

struct PELMOR_API DrainageConnectorInput {
    bool splitRightAngleTurns = true;
    bool useEndArcs = false;
    double tJunctionAngle = 45.0;
    double arcAngle = 45.0;
    std::vector<int> tConnectionVariants = defaultTConnectionVariants();
    std::vector<CString> berechnungsTypen = defaultBerechnungsTypen();
    // Consumers and pipes mixed, in the caller's order.
    AcDbObjectIdArray objectIds;
};

struct DrainageConnectionResult {
    std::int32_t connectionNumber = -1;  // -1: the builder did not reach a connection
    bool succeeded = false;
};

struct DrainageConnectorResultsSummary {
    std::uint64_t numberOfConsumerCandidates = 0;
    std::uint64_t numberOfPipeCandidates = 0;
    // At least one succeeded result and no failed one.
    std::uint64_t numberOfConnectedConsumers = 0;
    // At least one failed result.
    std::uint64_t numberOfFailedConsumers = 0;
};

}  // namespace DrainageConnect
