/*
 * Creates one of two connector types per call, reading the options stored at that moment, so a
 * later change of options affects connectors made afterwards; each connector belongs to its
 * caller.
 */
#include "pelmor/connect/DrainageConnectorFactory.h"

#include "pelmor/connect/DrainageConnector.h"

namespace DrainageConnect {

DrainageConnectorFactory::~DrainageConnectorFactory() = default;

CDrainageConnectorFactory::CDrainageConnectorFactory() = default;
CDrainageConnectorFactory::~CDrainageConnectorFactory() = default;

void CDrainageConnectorFactory::setDrainageConnectorOptions(const DrainageConnectorOptions& options)
{
    m_options = options;
}

std::unique_ptr<DrainageConnector> CDrainageConnectorFactory::CreateDrainageConnector()
{
    if (m_options.useEndArcs)
        return std::make_unique<CDrainageConnectorUsingEndArcs>();
    return std::make_unique<CDrainageConnector>();
}

}  // namespace DrainageConnect
