#pragma once
// A service: a named object others depend on; modules derive their application objects from it.
#include <acad/AcRxClass.h>

class ACAD_API AcRxService : public AcRxObject {
    ACRX_DECLARE_MEMBERS(AcRxService);

    AcRxService() = default;
    ~AcRxService() override;

    // Dependents of the service; it may go while none is left.
    void addDependency() { ++m_dependencies; }
    void removeDependency()
    {
        if (m_dependencies > 0)
            --m_dependencies;
    }
    int dependencyCount() const { return m_dependencies; }
    bool unloadable() const { return m_dependencies == 0; }

private:
    int m_dependencies = 0;
};

// The service dictionary. acrxRegisterService makes the named service when it is missing and
// answers it (the dictionary owns it); a name compares exactly.
ACAD_API AcRxService* acrxRegisterService(const ACHAR* serviceName);
ACAD_API AcRxService* acrxFindService(const ACHAR* serviceName);
ACAD_API bool acrxServiceIsRegistered(const ACHAR* serviceName);
// eKeyNotFound for an unknown name, eNotApplicable while the service has dependents.
ACAD_API Acad::ErrorStatus acrxUnregisterService(const ACHAR* serviceName);
