/*
 * Runs one hidden-line job from settings to written blocks. The job holds the data of the run,
 * while the shared capture state gets pointers to its view, the output array and the viewport,
 * which the drawing code reads. RunSettings changes the drawing's settings before the passes and
 * puts them back on the way out. Capture, passes and output follow in that order, and a failure or
 * cancel in one skips the rest.
 */
#include "corvex/hiddenline/qenHLR.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/hiddenline/qenHLRCapture.h"
#include "corvex/framework/CorvexDbData.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbViewport.h>
#include <acad/acedSysVar.h>

namespace {

short dispSilh()
{
    resbuf value{};
    // A failed read or another value type counts as 0, and 0 is then what the destructor puts
    // back.
    return acedGetVar(L"DISPSILH", &value) == RTNORM && value.restype == RTSHORT ? value.resval.rint : 0;
}

void setDispSilh(short silhouettes)
{
    resbuf value{};
    value.restype = RTSHORT;
    value.resval.rint = silhouettes;
    acedSetVar(L"DISPSILH", &value);
}

// The settings of the objects' database for the run, restored on every way out.
class RunSettings {
public:
    explicit RunSettings(AcDbDatabase* db) : m_db(db)
    {
        if (m_db == nullptr)
            return;
        m_dispSilh = dispSilh();
        setDispSilh(1);
        if (CorvexDbData* data = CorvexDbData::instance(m_db))
            data->setHlrCommandStarted();
        m_dispCfg = qenDispCfgManager::getDbDispCfg(m_db, AcDb::kForRead);
    }
    ~RunSettings()
    {
        // Cleared before the null test because the pointers lead to objects of the ending run,
        // with or without a database.
        qenHLRCaptureState& state = qenHLRCapture::state();
        state.collector = nullptr;
        state.view = nullptr;
        state.viewport = nullptr;
        state.outEntities = nullptr;
        if (m_db == nullptr)
            return;
        setDispSilh(m_dispSilh);
        if (CorvexDbData* data = CorvexDbData::instance(m_db))
            data->setHlrCommandEnded();
        // The record was opened for read in the constructor and stays open until here.
        if (m_dispCfg != nullptr)
            m_dispCfg->close();
    }
    RunSettings(const RunSettings&) = delete;
    RunSettings& operator=(const RunSettings&) = delete;

private:
    AcDbDatabase* m_db;
    short m_dispSilh = 0;
    qenDbDispCfg* m_dispCfg = nullptr;
};

}  // namespace

bool qenHLR::getProjectionOfViewport(AcArray<AcDbEntity*>& outEntities, AcDbViewport* viewport,
                                     const AcArray<AcDbObjectId>& entityIds, const AcArray<AcDbObjectId>& layerIds,
                                     const AcArray<AcDbExtents>& extents, qenHLRJob::CancelCallback cancelCallback,
                                     qenHLRJob::ProgressCallback progressCallback)
{
    qenHLRJob job(outEntities, entityIds, layerIds, extents, cancelCallback, progressCallback);
    job.progress(0);
    // Emptied before the checks, so an early false leaves no entries of an earlier call.
    outEntities.setLogicalLength(0);
    if (entityIds.isEmpty() || viewport == nullptr) {
        job.progress(100);
        return false;
    }
    AcDbDatabase* db = entityIds[0].database();
    // Declared after job, so destroyed before it: the capture state drops its view pointer while
    // job.view still exists.
    const RunSettings settings(db);
    job.readSettings(db);
    job.view = std::make_unique<qenHLRView>(viewport, job.scaled);
    qenHLRCaptureState& state = qenHLRCapture::state();
    state.view = job.view.get();
    state.outEntities = &outEntities;
    state.viewport = viewport;
    job.progress(1);
    if (job.cancelled() || !job.captureObjects(viewport) || !job.runPasses())
        return false;
    // A drawing whose blocks cannot be written gets nothing: no success either.
    if (!job.writeOutput())
        return false;
    job.progress(98);
    if (job.cancelled())
        return false;
    job.result.reset();
    job.progress(99);
    job.progress(100);
    return true;
}
