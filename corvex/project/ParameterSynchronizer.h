#pragma once
// Synchronises the room labels of the working drawing with an outside building model. The model
// comes as a tree of nodes (building, building parts, levels, apartments, rooms) that carry the
// leaves "CADID" and "ElementType" and then one leaf per parameter:
//   type ("int", "bool", "double", "cstring") : value to write : passed-through text : direction
// with direction 1 report, 2 write, 3 write and report. Values are written into the attributes
// of the room-label block named by a room's CADID (its handle) and read back; the answer is a
// tree of the same shape whose nodes are all named "BUILDING_PARAMETERSYNC" and carry the
// reported values. Main thread only.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

class CLeaf;
class CNode;

class CORVEX_API ParameterSynchronizer {
public:
    enum enElementType : int {
        eBuilding = 0,
        eBuildingPart = 1,
        eLevel = 2,
        eAppartment = 3,
        eRoom = 4,
        eRoomPart = 5,
        eNone = 6,
    };

    ParameterSynchronizer() = delete;

    // The answer tree (the caller owns it); the incoming tree is only read.
    static CNode* start(const CNode* root);

    // The element type of a node; eNone for a missing node or leaf and any other text.
    static enElementType elementType(const CNode* node);
    static CString elementTypeName(enElementType type);
};
