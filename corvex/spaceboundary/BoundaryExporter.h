#pragma once
// The space-boundary analysis of the working drawing, as the command modules call it: the
// drawing is fed into the engine objects on the main thread (BoundaryExporterImpl), the
// library's room and component analysis runs on a worker thread behind the waiting dialog, and
// the analysis lands in the result object.
//
// The process keeps the latest analysis (geometry and room partition) for its whole life; each
// run that was not cancelled replaces it, and the result object receives its own copy. A run
// cancelled in the dialog stores nothing: the result object, the process-wide analysis and the
// drawing stay as they were (the GUIDs of room contours are written only after a run that was
// not cancelled). Messages (none with the no-messages flag): no IfcSpaces, no components, no
// space analysed.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>

#include <memory>
#include <vector>

class BoundaryExporterImpl;
class RombexAnalyseResult;

namespace RBX {
class RoomsPartitionWrapper;
}

class CORVEX_API BoundaryExporter {
public:
    // The unit divisor: engine coordinates are drawing coordinates divided by it.
    explicit BoundaryExporter(double unitDivisor);
    ~BoundaryExporter();
    BoundaryExporter(const BoundaryExporter&) = delete;
    BoundaryExporter& operator=(const BoundaryExporter&) = delete;

    // One analysis; true when it gave at least one space (the result object then holds it).
    bool analyseRombex(RombexAnalyseResult& result, bool noMessages);
    // The names of "GM_SKIP_ROOMS".
    std::vector<CString> getRoomNamesToSkip();

    BoundaryExporterImpl& impl() { return *m_impl; }
    // The latest analysis of the process (null before the first run).
    static const RBX::RoomsPartitionWrapper* processGeometry();
    static const RBX::RoomsPartitionWrapper* processPartition();

private:
    std::unique_ptr<BoundaryExporterImpl> m_impl;
};
