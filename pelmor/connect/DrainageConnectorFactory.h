#pragma once
// Makes the drainage connector: the end-arc connector when the factory's useEndArcs is set,
// else the plain one. Nothing else of the factory's options reaches the connector.
#include "pelmor/app/PelmorExport.h"
#include "pelmor/connect/DrainageConnect.h"

#include <memory>

namespace DrainageConnect {

class DrainageConnector;

class PELMOR_API DrainageConnectorFactory {
public:
    virtual ~DrainageConnectorFactory();
    virtual std::unique_ptr<DrainageConnector> CreateDrainageConnector() = 0;
};

class PELMOR_API CDrainageConnectorFactory : public DrainageConnectorFactory {
public:
    CDrainageConnectorFactory();
    ~CDrainageConnectorFactory() override;
    void setDrainageConnectorOptions(const DrainageConnectorOptions& options);
    const DrainageConnectorOptions& drainageConnectorOptions() const { return m_options; }
    std::unique_ptr<DrainageConnector> CreateDrainageConnector() override;

private:
    DrainageConnectorOptions m_options;
};

}  // namespace DrainageConnect
