#pragma once
// One hidden-line view generation (qenHLR::getProjectionOfViewport), on the caller's stack: the
// caller's arrays, the settings read from the drawing variables, the view, the capture and
// result collectors, and the output of one anonymous block per projected object. Everything
// it creates is freed when it goes; what went into the output array belongs to the caller,
// the block records to the database.
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRView.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectId.h>

#include <map>
#include <memory>

class AcDbDatabase;
class AcDbEntity;
class AcDbViewport;

class CORVEX_API qenHLRJob {
public:
    using CancelCallback = void (*)(bool*);
    using ProgressCallback = void (*)(int);

    qenHLRJob(AcArray<AcDbEntity*>& outEntities, const AcArray<AcDbObjectId>& entityIds,
              const AcArray<AcDbObjectId>& layerIds, const AcArray<AcDbExtents>& extents,
              CancelCallback cancelCallback, ProgressCallback progressCallback);
    ~qenHLRJob();

    // True when the caller cancels.
    bool cancelled() const;
    void progress(int percent) const;

    // The settings of the drawing variables; the output is scaled unless it is meant for a
    // DWG export that keeps model units.
    void readSettings(AcDbDatabase* db);
    // Linetype factor / LTSCALE x plot factor; an LTSCALE that is not above 0 counts as 1.
    static double hiddenLinetypeScaleOf(double factor, double ltscale, double plotFactor);
    // Denominator / numerator of the current layout's print scale (1 when it cannot be read),
    // per 25.4 for a layout in inches.
    static double plotFactorOf(AcDbDatabase* db);

    // Draws the objects that may be seen into a new capture collector; false when cancelled.
    bool captureObjects(const AcDbViewport* viewport);
    // The passes up to the occlusion test and the flattening; false when cancelled.
    bool runPasses();
    // One anonymous block per result record in the working database; false (nothing written)
    // when its block table cannot be opened for write.
    bool writeOutput();

    CancelCallback cancelCallback = nullptr;
    ProgressCallback progressCallback = nullptr;
    AcArray<AcDbEntity*>& outEntities;
    std::unique_ptr<qenHLRView> view;
    const AcArray<AcDbObjectId>& entityIds;
    const AcArray<AcDbObjectId>& layerIds;
    const AcArray<AcDbExtents>& extents;
    int mode = 0;
    int hiddenColor = 0;
    AcDbObjectId hiddenLinetype;
    double hiddenLinetypeScale = 1.0;
    AcDb::LineWeight hiddenLineWeight = AcDb::kLnWtByBlock;
    bool scaled = true;
    std::unique_ptr<qenHLRCollectorImplementation> capture;
    std::unique_ptr<qenHLRCollectorImplementation> result;

private:
    // Records of another drawing (a "|" in the name) map to this drawing's record of the name
    // behind the first "|", cloned in when missing; linetypes are always looked up by name.
    AcDbObjectId mapLayer(const AcDbObjectId& layerId);
    AcDbObjectId mapLinetype(const AcDbObjectId& linetypeId);

    std::map<AcDbObjectId, AcDbObjectId> m_mapped;
};
