#pragma once
// Walks from one connected object to the next through the partner stored in a connection end.
// Each object is open for read only for the span of its step. The walk leaves every object by
// its lowest-numbered connection other than the one it arrived by, and ends at an object met a
// second time (a closed ring of parts).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbObjectId.h>

#include <functional>

class qenDbConnectedObject;

namespace ConnectedLinksTraversal {

// An undefined connection index or count.
inline constexpr int kUndefined = -2147483647;

// Called with the open object and the connection index by which the walk is about to leave it;
// true stops the walk.
using Visitor = std::function<bool(qenDbConnectedObject* object, int index)>;

// Where traversePath stopped: the last object it recorded.
struct CORVEX_API Result {
    AcDbObjectId objectId;
    // The connection index at which the walk was to leave that object.
    int exitIndex = kUndefined;
    // The connection index by which it was entered; undefined for the start object.
    int entryIndex = kUndefined;
    // Its connection count (openings not counted).
    int connectionCount = kUndefined;
};

CORVEX_API void traversePathGeneral(AcDbObjectId startId, int startIndex, const Visitor& visitor);

// The walk along a chain of two-connection parts: it also ends at a branch or an end part.
CORVEX_API Result traversePath(AcDbObjectId startId, int startIndex, const Visitor& visitor);

}  // namespace ConnectedLinksTraversal
