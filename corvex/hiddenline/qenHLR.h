#pragma once
// The hidden-line view generation: the 3D objects seen through a paper-space viewport become
// one anonymous block each of flat visible lines (in the sub-entity's own style) and hidden
// lines (in the style of the ABBILDGEN_ drawing variables), whose references the caller places.
// Texts, labels, dimensions and block references with visible attributes are copied flat into
// the output instead. The three arrays are parallel; the objects' database (that of the first
// id) draws solids with silhouettes and carries the hidden-line mark during the run. Progress
// runs 0, 1, 12, 30, 44, 45, 59, 72, 92, 98, 99, 100; cancel is asked after every object and
// between passes. True when everything ran to the end; false without ids, on cancel (what was
// already made stays) and when the blocks cannot be written. One run at a time, on the main
// thread.
#include "corvex/hiddenline/qenHLRJob.h"
#include "corvex/framework/CorvexExport.h"

class CORVEX_API qenHLR {
public:
    static bool getProjectionOfViewport(AcArray<AcDbEntity*>& outEntities, AcDbViewport* viewport,
                                        const AcArray<AcDbObjectId>& entityIds,
                                        const AcArray<AcDbObjectId>& layerIds,
                                        const AcArray<AcDbExtents>& extents, qenHLRJob::CancelCallback cancelCallback,
                                        qenHLRJob::ProgressCallback progressCallback);
};
