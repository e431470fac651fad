/*
 * Runs one consumer connection through to a built tee connection. connect first asks the finder
 * for the target pipe, then adapts the options to that pipe, fills the construct data from the
 * consumer's connection end and gives both to the fascade. Consumer, connection number and pipe
 * candidates must be set beforehand; the results collector is optional. Each early return leaves
 * the collector without an entry.
 */
#include "pelmor/connect/TConnector.h"

#include "pelmor/connect/DrainageConnectorResults.h"
#include "pelmor/connect/PipesCandidates.h"
#include "pelmor/connect/TConnectionEntitiesFascade.h"
#include "pelmor/connect/TargetPipeFinder.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qen3dBaseConstructData.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeVector2d.h>

namespace DrainageConnect {

namespace {
constexpr double kVerticalPipeTeeAngle = 87.5;
}  // namespace

TConnector::TConnector()
    : m_finder(std::make_unique<TargetPipeFinder>()), m_fascade(std::make_unique<TConnectionEntitiesFascade>())
{
}

TConnector::~TConnector() = default;

void TConnector::reset()
{
    m_pipeId.setNull();
    m_constructData.reset();
}

void TConnector::connect()
{
    // Dropping the previous construct data first makes constructData() return null if this run
    // stops early, instead of the last connection's data.
    reset();
    if (!m_finder || !m_fascade || m_consumerId.isNull() || m_pipes == nullptr)
        return;
    m_finder->setPipesCandidates(m_pipes);
    m_fascade->setPipesCandidates(m_pipes);

    AcDbObjectPointer<qenDbConnectedObject> consumer(m_consumerId, AcDb::kForRead);
    if (consumer.openStatus() != Acad::eOk)
        return;
    const int n = m_connectionNumber;
    if (n < 0 || n >= consumer->getAnschlussCount(false))
        return;
    const QenAnschluss* end = consumer->getAnschluss(n);
    if (end == nullptr)
        return;

    m_pipeId = m_finder->findTargetPipe(consumer.object(), n);
    if (m_pipeId.isNull())
        return;
    AcDbObjectPointer<qenDbRohr> pipe(m_pipeId, AcDb::kForRead);
    if (pipe.openStatus() != Acad::eOk)
        return;

    // Only the plan components count here: a pipe along (0, 0, -1) gives the 2D vector (0, 0) and
    // is treated as vertical, while (1, 0, -0.02) is not. This must come before the options are
    // copied to the fascade.
    const AcGeVector3d direction = pipe->richtVec();
    if (AcGeVector2d(direction.x, direction.y).isZeroLength()) {
        m_options.useEndArcs = false;
        m_options.tJunctionAngle = kVerticalPipeTeeAngle;
    }
    m_fascade->options = m_options;

    m_constructData = std::make_unique<qen3dBaseConstructData>();
    // The end was obtained from the open consumer, so its data is taken over before the consumer
    // is closed. An open for read still held later would make opening the consumer for write fail.
    m_constructData->setBasicData(eConstructItemStandard, *end, m_consumerId, n, true);
    consumer.close();

    // The fascade takes the open pipe over and closes it.
    qenDbRohr* target = nullptr;
    pipe.release(target);
    const DrainageConnectionResult result = m_fascade->buildConnection(target, m_constructData.get());
    if (m_results != nullptr)
        m_results->addResult(m_constructData->getConnectedObjectId(), result);
}

}  // namespace DrainageConnect
