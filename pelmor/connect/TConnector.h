#pragma once
// Hands one consumer connection and its nearest target pipe to the drainage T-connection
// fascade and records the result.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/DrainageConnect.h"

#include <acad/AcDbObjectId.h>

#include <memory>

class qen3dBaseConstructData;

namespace DrainageConnect {

class DrainageConnectorResults;
class PipesCandidates;
class TConnectionEntitiesFascade;
class TargetPipeFinder;

class PELMOR_API TConnector {
public:
    TConnector();
    virtual ~TConnector();
    TConnector(const TConnector&) = delete;
    TConnector& operator=(const TConnector&) = delete;

    // The consumer is opened for read by connect for its own steps and closed before the
    // fascade runs.
    void setConsumer(const AcDbObjectId& consumerId) { m_consumerId = consumerId; }
    void setConnectionNumber(int number) { m_connectionNumber = number; }
    void setOptions(const DrainageConnectorOptions& options) { m_options = options; }
    // Neither is owned.
    void setPipesCandidates(PipesCandidates* candidates) { m_pipes = candidates; }
    void setResults(DrainageConnectorResults* results) { m_results = results; }

    // Builds the connection of the current consumer and connection number; no result when the
    // connection finds no target pipe.
    void connect();

    const DrainageConnectorOptions& options() const { return m_options; }
    // The construct data of the last connection (null after a stop before it was made).
    const qen3dBaseConstructData* constructData() const { return m_constructData.get(); }
    TConnectionEntitiesFascade* fascade() const { return m_fascade.get(); }

private:
    void reset();

    std::unique_ptr<TargetPipeFinder> m_finder;
    std::unique_ptr<TConnectionEntitiesFascade> m_fascade;
    AcDbObjectId m_consumerId;
    DrainageConnectorOptions m_options;
    PipesCandidates* m_pipes = nullptr;
    DrainageConnectorResults* m_results = nullptr;
    int m_connectionNumber = -1;
    AcDbObjectId m_pipeId;
    std::unique_ptr<qen3dBaseConstructData> m_constructData;
};

}  // namespace DrainageConnect
