#pragma once
// The switches with which a command asks a part to take over another part's parts set
// (qenDbConnectedObject::changePartsSetFrom). Thirteen signed 32-bit switches in this memory
// order; 0 is off, any other value on, except the placement mode, which is a mode number. The
// caller fills the record; every trade module reads the switches it knows.
#include <cstdint>

struct qenPartsSetChangeOptions {
    std::int32_t reserved0 = 0;
    std::int32_t reserved1 = 0;
    // The reference part's insulation record.
    std::int32_t copyInsulation = 0;
    // The pressure of the reference connection.
    std::int32_t copyPressure = 0;
    // Insulation thickness (and text) found at the reference connection.
    std::int32_t copyInsulationThickness = 0;
    // The connector of the reference connection (duct parts).
    std::int32_t copyConnectors = 0;
    // The reference position carried through the joint.
    std::int32_t copyReference = 0;
    // Look in the reference part's dictionary (material) first.
    std::int32_t searchReferenceSet = 0;
    // Take the reference connection's dimension (DN).
    std::int32_t matchDimensions = 0;
    // Re-select the catalogue record in the reference object's parts set.
    std::int32_t changePartsSet = 0;
    // Placement mode: how the part is moved onto the reference connection (0: not moved).
    std::int32_t joinToConnection = 0;
    // Realign a rectangular part to its new reference position.
    std::int32_t realignReference = 0;
    // Move straight parts as a whole instead of stretching them.
    std::int32_t keepLength = 0;
};

// The name under which the duct module knows the record.
using qenChangePartsSetOptions = qenPartsSetChangeOptions;
