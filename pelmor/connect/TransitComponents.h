#pragma once
// The transition parts between two connections for the connection engine and the command
// modules: the chain search with fixed modes (length fit none; end fit 1, or 0 with
// "3DP_GEFAELLE_AKTIV" 1), its parts handed back owned together with the chain's free end.
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbObjectId.h>

#include <cstdint>
#include <memory>
#include <vector>

class qenDbConnectedObject;
class qenDbPipeBaseObject;

class PELMOR_API TransitComponents {
public:
    class PELMOR_API Results {
    public:
        Results() = default;
        Results(Results&& other) noexcept = default;
        Results& operator=(Results&& other) noexcept = default;
        Results(const Results&) = delete;
        Results& operator=(const Results&) = delete;
        ~Results();

        bool succeeded = false;
        std::int32_t connectionNumber = 0;
        QenAnschluss freeConnection;
        // In chain order; a caller that inserts a part releases it (the entry stays null).
        std::vector<std::unique_ptr<qenDbPipeBaseObject>> components;
    };

    // From start to target (the target turned to face the start); succeeded only with parts.
    static Results computeTransitComponents(const QenAnschluss& start, const QenAnschluss& target,
                                            const AcDbObjectId& startPartsSet, const AcDbObjectId& targetPartsSet);
    // From connection first of one object to connection second of another, the objects' parts
    // sets; succeeded also with no parts (the ends fit); the parts take the first's properties.
    static Results computeTransitComponents(const qenDbConnectedObject& first, const qenDbConnectedObject& second,
                                            std::int32_t firstNumber, std::int32_t secondNumber);
    // The end-fit mode the two use now.
    static int currentEndFitMode();
};
