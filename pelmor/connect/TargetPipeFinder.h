#pragma once
// The target pipe of one consumer connection: the nearest pipe candidate whose layer's medium
// key is the connection's calculation type. The medium keys of the layers met are kept for the
// finder's life (one run).
#include "pelmor/app/PelmorExport.h"

#include "corvex/framework/QenAnschluss.h"

#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <unordered_map>

class qenDbConnectedObject;
class qenDbRohr;

namespace DrainageConnect {

class PipesCandidates;

// Squared distance (drawing units) from the connection's position to the segment from the
// pipe's start to its end point; the largest finite double when either is missing.
PELMOR_API double squaredDistanceToPipe(const QenAnschluss* connection, const qenDbRohr* pipe);

class PELMOR_API TargetPipeFinder {
public:
    TargetPipeFinder();
    virtual ~TargetPipeFinder();

    // Not owned.
    void setPipesCandidates(const PipesCandidates* candidates) { m_pipes = candidates; }
    const PipesCandidates* pipesCandidates() const { return m_pipes; }

    // Null unless connection n of the open consumer exists, is free and its calculation type is
    // one of the candidates' types, or when no candidate of that medium exists. On equal
    // distances (within 1e-10) the pipe visited first.
    AcDbObjectId findTargetPipe(const qenDbConnectedObject* consumer, int connectionNumber);

protected:
    void findNearestTargetPipe();

private:
    CString mediumKeyOf(const qenDbRohr& pipe);

    const PipesCandidates* m_pipes = nullptr;
    // The query's consumer (open while it runs) and a copy of its connection end.
    const qenDbConnectedObject* m_consumer = nullptr;
    QenAnschluss m_connection;
    bool m_hasConnection = false;
    CString m_medium;
    AcDbObjectId m_nearestId;
    double m_nearestDistance = 0.0;
    std::unordered_map<AcDbObjectId, CString> m_layerMediumKeys;
};

}  // namespace DrainageConnect
