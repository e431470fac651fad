/*
 * Finds the pipe nearest to one connection end of a consumer, among the candidates carrying the
 * same medium. findTargetPipe clears the last query, checks and copies the connection, and then
 * lets findNearestTargetPipe walk the candidates and leave the winner in m_nearestId. Only the
 * medium keys by layer outlast a query.
 */
#include "pelmor/connect/TargetPipeFinder.h"

#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcGeLineSeg3d.h>

#include <algorithm>
#include <cfloat>

namespace DrainageConnect {

namespace {
constexpr double kTie = 1e-10;
}  // namespace

double squaredDistanceToPipe(const QenAnschluss* connection, const qenDbRohr* pipe)
{
    if (connection == nullptr || pipe == nullptr)
        return DBL_MAX;
    const AcGePoint3d start = pipe->startpoint();
    const AcGePoint3d end = pipe->endpoint();
    const AcGePoint3d& at = connection->getPosition();
    // A pipe without length has no direction to build a segment from, so the distance to its start
    // point is used.
    if (start.isEqualTo(end))
        return (at - start).lengthSqrd();
    const AcGeLineSeg3d segment(start, end);
    // Squares keep the order of distances and save the root. For a pipe from (0,0,0) to (10,0,0)
    // and a connection at (13,4,0) the closest point is the pipe's end, which gives 9 + 16 = 25.
    return (at - segment.closestPointTo(at)).lengthSqrd();
}

TargetPipeFinder::TargetPipeFinder() = default;
TargetPipeFinder::~TargetPipeFinder() = default;

AcDbObjectId TargetPipeFinder::findTargetPipe(const qenDbConnectedObject* consumer, int connectionNumber)
{
    m_consumer = nullptr;
    m_hasConnection = false;
    m_nearestId.setNull();
    m_nearestDistance = 0.0;
    m_medium.Empty();
    if (consumer == nullptr || m_pipes == nullptr || connectionNumber < 0 ||
        connectionNumber >= consumer->getAnschlussCount(false))
        return AcDbObjectId::kNull;
    m_consumer = consumer;
    const QenAnschluss* end = consumer->getAnschluss(connectionNumber);
    if (end == nullptr || !end->isFree())
        return AcDbObjectId::kNull;
    m_connection = *end;
    m_hasConnection = true;
    m_medium = end->getBerechnungsTyp();
    // A medium that no candidate type covers ends the query before any pipe is visited.
    const std::vector<CString>& types = m_pipes->berechnungsTypen;
    if (std::find(types.begin(), types.end(), m_medium) == types.end())
        return AcDbObjectId::kNull;
    findNearestTargetPipe();
    return m_nearestId;
}

CString TargetPipeFinder::mediumKeyOf(const qenDbRohr& pipe)
{
    const AcDbObjectId layerId = pipe.layerId();
    // The key is looked up once per layer. A change to a layer's medium during the finder's life
    // is therefore not noticed.
    const auto found = m_layerMediumKeys.find(layerId);
    if (found != m_layerMediumKeys.end())
        return found->second;
    const CString key = getLayerMediumKey(layerId);
    m_layerMediumKeys.emplace(layerId, key);
    return key;
}

void TargetPipeFinder::findNearestTargetPipe()
{
    if (m_pipes == nullptr || !m_hasConnection)
        return;
    m_pipes->forEach([&](const qenDbRohr& pipe) {
        if (mediumKeyOf(pipe) != m_medium)
            return false;
        const double distance = squaredDistanceToPipe(&m_connection, &pipe);
        // The null test lets the first matching pipe in; without it no distance could get below
        // the starting value of 0. kTie is applied to squared distances.
        if (m_nearestId.isNull() || distance < m_nearestDistance - kTie) {
            m_nearestId = pipe.objectId();
            m_nearestDistance = distance;
        }
        return false;
    });
}

}  // namespace DrainageConnect
