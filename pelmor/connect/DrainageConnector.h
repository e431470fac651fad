#pragma once
// The drainage connection engine: sorts the objects of a run into consumers and target pipes
// and joins every free drainage connection of every consumer to its nearest pipe of that medium,
// with a tee or, in the end-arc connector, with a bend at the pipe's free end for the connection
// nearest it. All tees are built before the end bends.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/DrainageConnect.h"

#include <acad/AcDbObjectId.h>

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

class qenDbConnectedObject;

namespace DrainageConnect {

class CDrainageConnectorResults;
class ConsumerCandidates;
class PipesCandidates;
class TConnector;
class TargetPipeFinder;

class PELMOR_API DrainageConnector {
public:
    virtual ~DrainageConnector();
    // Null when the connector lacks one of its components.
    virtual std::unique_ptr<DrainageConnectorResultsSummary> makeConnections(DrainageConnectorInput&& input) = 0;
};

class PELMOR_API CDrainageConnector : public DrainageConnector {
public:
    CDrainageConnector();
    ~CDrainageConnector() override;
    CDrainageConnector(const CDrainageConnector&) = delete;
    CDrainageConnector& operator=(const CDrainageConnector&) = delete;

    // A second run on the same connector answers null: its summary has been handed out.
    std::unique_ptr<DrainageConnectorResultsSummary> makeConnections(DrainageConnectorInput&& input) override;

    // Open to their tests.
    const ConsumerCandidates* consumerCandidates() const { return m_consumers.get(); }
    const PipesCandidates* pipesCandidates() const { return m_pipes.get(); }
    const CDrainageConnectorResults* results() const { return m_results.get(); }
    // Whether the recorded connection n of the consumer is joined with an end bend; false when
    // not recorded.
    bool usesEndArc(const AcDbObjectId& consumerId, int connectionNumber) const;

protected:
    virtual void connectConsumerCandidates();
    void processConsumerCandidates();
    void computeConnectorResultsSummary();
    // Empties the consumer connection table and records the connections of every candidate.
    void recordConsumerConnections();
    // Enters the consumer and stores the run's options (useEndArcs false) under each free
    // connection of a listed calculation type.
    void recordConnections(const qenDbConnectedObject& consumer);
    // The stored options of (consumer, n); null when not recorded.
    DrainageConnectorOptions* recordedConnection(const AcDbObjectId& consumerId, int connectionNumber);

    using ConnectionTable = std::map<int, DrainageConnectorOptions>;

    DrainageConnectorInput m_input;
    // Consumers in the order they were entered.
    std::vector<std::pair<AcDbObjectId, ConnectionTable>> m_consumerConnections;
    std::unordered_map<AcDbObjectId, std::size_t> m_consumerIndex;
    bool m_pass = false;
    std::unique_ptr<ConsumerCandidates> m_consumers;
    std::unique_ptr<PipesCandidates> m_pipes;
    std::unique_ptr<TConnector> m_connector;
    std::unique_ptr<CDrainageConnectorResults> m_results;
    std::unique_ptr<DrainageConnectorResultsSummary> m_summary;

private:
    void processConsumer(const AcDbObjectId& consumerId);
};

class PELMOR_API CDrainageConnectorUsingEndArcs : public CDrainageConnector {
public:
    CDrainageConnectorUsingEndArcs();
    ~CDrainageConnectorUsingEndArcs() override;

protected:
    void connectConsumerCandidates() override;
    // The two extreme consumer connections of every target pipe, then the one nearest a free
    // pipe end marked for an end bend.
    void findEndArcTargets();
    void markEndArcConsumers();

private:
    struct Extreme {
        AcDbObjectId consumerId;
        int connectionNumber = -1;
        double position = 0.0;  // along the pipe's axis from its start point
    };
    struct PipeExtremes {
        Extreme lowest;
        Extreme highest;
    };

    std::unique_ptr<TargetPipeFinder> m_finder;
    // Target pipes in the order they were first chosen.
    std::vector<std::pair<AcDbObjectId, PipeExtremes>> m_endArcs;
    std::unordered_map<AcDbObjectId, std::size_t> m_endArcIndex;
};

}  // namespace DrainageConnect
