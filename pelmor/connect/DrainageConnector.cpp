/*
 * Runs one drainage job in fixed stages: the input is sorted into consumers and pipes, the free
 * matching connections are recorded in a table with their options, the table is worked off in two
 * passes, and the collected results are condensed into counts per consumer. The end-arc connector
 * overrides connectConsumerCandidates to slip a marking stage between recording and processing.
 * The stages share their state through members, so each relies on the one before it having
 * finished.
 */
#include "pelmor/connect/DrainageConnector.h"

#include "pelmor/connect/ConsumerCandidates.h"
#include "pelmor/connect/DrainageConnectorResults.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TConnector.h"
#include "pelmor/connect/TargetPipeFinder.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace DrainageConnect {

namespace {
// Largest height difference between the two ends at which a pipe still counts as level.
constexpr double kLevel = 1e-10;
}  // namespace

DrainageConnector::~DrainageConnector() = default;

CDrainageConnector::CDrainageConnector()
    : m_consumers(std::make_unique<ConsumerCandidates>()),
      m_pipes(std::make_unique<PipesCandidates>()),
      m_connector(std::make_unique<TConnector>()),
      m_results(std::make_unique<CDrainageConnectorResults>()),
      m_summary(std::make_unique<DrainageConnectorResultsSummary>())
{
}

CDrainageConnector::~CDrainageConnector() = default;

std::unique_ptr<DrainageConnectorResultsSummary> CDrainageConnector::makeConnections(DrainageConnectorInput&& input)
{
    if (!m_consumers || !m_pipes || !m_connector || !m_results || !m_summary)
        return nullptr;
    m_input = std::move(input);
    // Must precede the loop below, because ConsumerCandidates tests the types while an object is
    // being added.
    m_consumers->berechnungsTypen = m_input.berechnungsTypen;
    m_pipes->berechnungsTypen = m_input.berechnungsTypen;
    for (int i = 0; i < m_input.objectIds.length(); ++i) {
        // Every id is offered to both lists, which do their own sorting; the caller need not
        // separate consumers from pipes.
        m_consumers->add(m_input.objectIds[i]);
        m_pipes->addPipe(m_input.objectIds[i]);
    }
    m_summary->numberOfPipeCandidates = m_pipes->count();
    m_connector->setPipesCandidates(m_pipes.get());
    m_connector->setResults(m_results.get());
    connectConsumerCandidates();
    computeConnectorResultsSummary();
    return std::move(m_summary);
}

void CDrainageConnector::recordConnections(const qenDbConnectedObject& consumer)
{
    DrainageConnectorOptions options;
    options.splitRightAngleTurns = m_input.splitRightAngleTurns;
    // Starts as false whatever the input holds. Only markEndArcConsumers sets it, so in the plain
    // connector the second pass finds nothing to do.
    options.useEndArcs = false;
    options.tJunctionAngle = m_input.tJunctionAngle;
    options.arcAngle = m_input.arcAngle;
    options.tConnectionVariants = m_input.tConnectionVariants;
    options.berechnungsTypen = m_input.berechnungsTypen;

    const AcDbObjectId id = consumer.objectId();
    // The index holds positions in the vector, which stay right when the vector grows. A consumer
    // offered twice finds its first entry again and gets no second table.
    auto found = m_consumerIndex.find(id);
    if (found == m_consumerIndex.end()) {
        found = m_consumerIndex.emplace(id, m_consumerConnections.size()).first;
        m_consumerConnections.emplace_back(id, ConnectionTable{});
    }
    ConnectionTable& table = m_consumerConnections[found->second].second;
    const std::vector<CString>& types = m_input.berechnungsTypen;
    const int count = consumer.getAnschlussCount(false);
    for (int n = 0; n < count; ++n) {
        const QenAnschluss* end = consumer.getAnschluss(n);
        if (end == nullptr || !end->isFree())
            continue;
        // emplace leaves an existing entry alone, so recording the same connection again does not
        // reset its options.
        if (std::find(types.begin(), types.end(), end->getBerechnungsTyp()) != types.end())
            table.emplace(n, options);
    }
}

// The pointer leads into the table itself, so writing through it changes what processConsumer
// reads later. Use it before anything more is recorded or the table is cleared.
DrainageConnectorOptions* CDrainageConnector::recordedConnection(const AcDbObjectId& consumerId, int connectionNumber)
{
    const auto found = m_consumerIndex.find(consumerId);
    if (found == m_consumerIndex.end())
        return nullptr;
    ConnectionTable& table = m_consumerConnections[found->second].second;
    const auto entry = table.find(connectionNumber);
    return entry == table.end() ? nullptr : &entry->second;
}

bool CDrainageConnector::usesEndArc(const AcDbObjectId& consumerId, int connectionNumber) const
{
    // The lookup changes nothing; the cast only lets this const method share it.
    const DrainageConnectorOptions* options =
        const_cast<CDrainageConnector*>(this)->recordedConnection(consumerId, connectionNumber);
    return options != nullptr && options->useEndArcs;
}

void CDrainageConnector::recordConsumerConnections()
{
    // Both containers are emptied together, since an index entry left behind would point at a
    // wrong or absent position.
    m_consumerConnections.clear();
    m_consumerIndex.clear();
    m_consumers->forEach([&](const qenDbConnectedObject& consumer) {
        recordConnections(consumer);
        return false;
    });
}

void CDrainageConnector::connectConsumerCandidates()
{
    recordConsumerConnections();
    processConsumerCandidates();
}

void CDrainageConnector::processConsumerCandidates()
{
    // Each pass walks all consumers and takes only connections whose useEndArcs equals m_pass. A
    // consumer with connection 0 unmarked and 1 marked is therefore visited twice: 0 is joined in
    // the first pass, 1 in the second.
    for (const bool pass : {false, true}) {
        m_pass = pass;
        // The builder opens the consumer for write: none is held open while it runs.
        std::vector<AcDbObjectId> visited;
        m_consumers->forEach([&](const qenDbConnectedObject& consumer) {
            visited.push_back(consumer.objectId());
            return false;
        });
        for (const AcDbObjectId& id : visited)
            processConsumer(id);
    }
}

void CDrainageConnector::processConsumer(const AcDbObjectId& consumerId)
{
    const auto found = m_consumerIndex.find(consumerId);
    if (found == m_consumerIndex.end())
        return;
    // The connector is set up step by step: the consumer once, then number and options afresh
    // before each connect.
    m_connector->setConsumer(consumerId);
    // A copy: connecting does not change the table.
    const ConnectionTable table = m_consumerConnections[found->second].second;
    for (const auto& [number, options] : table) {
        if (options.useEndArcs != m_pass)
            continue;
        m_connector->setConnectionNumber(number);
        m_connector->setOptions(options);
        // The outcome is not looked at here; computeConnectorResultsSummary reads it from
        // m_results, and the loop goes on to the next connection.
        m_connector->connect();
    }
}

void CDrainageConnector::computeConnectorResultsSummary()
{
    m_summary->numberOfConsumerCandidates = m_consumers->size();
    // Sets of ids, so a consumer with several results counts once. A failure outweighs successes
    // in either order: for success, failure, success the id enters connected, moves to failed, and
    // the third result is ignored, giving 0 connected and 1 failed.
    std::unordered_set<AcDbObjectId> connected, failed;
    m_results->forEachResult([&](const std::pair<const qenDbConnectedObject*, DrainageConnectionResult>& entry) {
        // Results without a consumer or connection number count on neither side, so the two totals
        // may add up to less than the number of candidates.
        if (entry.first == nullptr || entry.second.connectionNumber < 0)
            return false;
        const AcDbObjectId id = entry.first->objectId();
        if (entry.second.succeeded) {
            if (failed.count(id) == 0)
                connected.insert(id);
        } else {
            failed.insert(id);
            connected.erase(id);
        }
        return false;
    });
    m_summary->numberOfConnectedConsumers = connected.size();
    m_summary->numberOfFailedConsumers = failed.size();
}

CDrainageConnectorUsingEndArcs::CDrainageConnectorUsingEndArcs() : m_finder(std::make_unique<TargetPipeFinder>()) {}

CDrainageConnectorUsingEndArcs::~CDrainageConnectorUsingEndArcs() = default;

void CDrainageConnectorUsingEndArcs::connectConsumerCandidates()
{
    m_endArcs.clear();
    m_endArcIndex.clear();
    recordConsumerConnections();
    findEndArcTargets();
    markEndArcConsumers();
    processConsumerCandidates();
}

// Asks the finder for the target pipe of each recorded connection and keeps, per pipe, the
// connections with the smallest and largest position along its axis. It only gathers; no options
// change until markEndArcConsumers.
void CDrainageConnectorUsingEndArcs::findEndArcTargets()
{
    m_finder->setPipesCandidates(m_pipes.get());
    for (const auto& [consumerId, table] : m_consumerConnections) {
        AcDbObjectPointer<qenDbConnectedObject> consumer(consumerId, AcDb::kForRead);
        // A consumer that does not open is passed over; those after it still count.
        if (consumer.openStatus() != Acad::eOk)
            continue;
        const int count = consumer->getAnschlussCount(false);
        for (const auto& entry : table) {
            const int n = entry.first;
            if (n < 0 || n >= count)
                continue;
            const QenAnschluss* end = consumer->getAnschluss(n);
            if (end == nullptr || !end->isFree())
                continue;
            const AcDbObjectId pipeId = m_finder->findTargetPipe(consumer.object(), n);
            if (pipeId.isNull())
                continue;
            AcDbObjectPointer<qenDbRohr> pipe(pipeId, AcDb::kForRead);
            if (pipe.openStatus() != Acad::eOk)
                continue;
            // Projects the connection onto the pipe's direction, so sideways distance drops out:
            // with start (0,0,0), direction (1,0,0) and connection (3,2,0), s is 3. The value is
            // negative for a connection lying before the start.
            const double s = (end->getPosition() - pipe->startpoint()).dotProduct(pipe->richtVec());
            const Extreme here{consumerId, n, s};
            const auto found = m_endArcIndex.find(pipeId);
            if (found == m_endArcIndex.end()) {
                m_endArcIndex.emplace(pipeId, m_endArcs.size());
                // The first connection found is both extremes, so a pipe with a single connection
                // offers it whichever end is free.
                m_endArcs.emplace_back(pipeId, PipeExtremes{here, here});
                continue;
            }
            PipeExtremes& extremes = m_endArcs[found->second].second;
            // Strict comparisons keep the earlier connection on a tie. Positions 3, 1, 5 leave 1
            // as lowest and 5 as highest.
            if (s < extremes.lowest.position)
                extremes.lowest = here;
            if (s > extremes.highest.position)
                extremes.highest = here;
        }
    }
}

// Marks at most one connection per target pipe: the lowest position belongs to the pipe's start,
// the highest to its end, and only a free end qualifies. Must run after findEndArcTargets and
// before the passes, which read the flag.
void CDrainageConnectorUsingEndArcs::markEndArcConsumers()
{
    for (const auto& [pipeId, extremes] : m_endArcs) {
        AcDbObjectPointer<qenDbRohr> pipe(pipeId, AcDb::kForRead);
        if (pipe.openStatus() != Acad::eOk)
            continue;
        const QenAnschluss* start = pipe->getAnschluss(0);
        const QenAnschluss* end = pipe->getAnschluss(1);
        const bool startFree = start != nullptr && start->isFree();
        const bool endFree = end != nullptr && end->isFree();
        const Extreme* chosen = nullptr;
        if (startFree && endFree) {
            const double zs = pipe->startpoint().z, ze = pipe->endpoint().z;
            // With both ends free the higher one wins, and the start wins on a level pipe. Start z
            // 2.0 and end z 1.5 choose the lowest position; 1.5 and 2.0 choose the highest.
            chosen = zs > ze || std::fabs(zs - ze) <= kLevel ? &extremes.lowest : &extremes.highest;
        } else if (startFree) {
            chosen = &extremes.lowest;
        } else if (endFree) {
            chosen = &extremes.highest;
        }
        // Neither end is free, so all connections to this pipe keep useEndArcs false and are
        // handled in the first pass.
        if (chosen == nullptr)
            continue;
        if (DrainageConnectorOptions* options = recordedConnection(chosen->consumerId, chosen->connectionNumber))
            options->useEndArcs = true;
    }
}

}  // namespace DrainageConnect
