#pragma once
// qeNtarVarsContainer: a record that a module keeps as one drawing or object variable.
//
// The store writes the container's current version as one group-90 element and then the
// elements its write appends to an empty chain; reading places the record's version (as a
// 16-bit value) in the stored version and hands read the chain from the second element on.
#include "halvik/HalvikExport.h"

class RESBUFCLASS;
namespace qenvars {
struct ContainerAccess;
}

class HALVIK_API qeNtarVarsContainer {
public:
    int currentVersion() const noexcept { return m_currentVersion; }
    int storedVersion() const noexcept { return m_storedVersion; }

protected:
    qeNtarVarsContainer() = default;
    explicit qeNtarVarsContainer(int currentVersion) : m_currentVersion(currentVersion) {}
    qeNtarVarsContainer(const qeNtarVarsContainer&) = default;
    qeNtarVarsContainer& operator=(const qeNtarVarsContainer&) = default;
    // Not deleted through this base.
    ~qeNtarVarsContainer() = default;

    // Reads the container's data from the chain (standing on its first element); false when
    // the data cannot be read.
    virtual bool read(RESBUFCLASS& chain) = 0;
    // Appends the container's data to the chain; false when it cannot be written.
    virtual bool write(RESBUFCLASS& chain) const = 0;

    // Written ahead of the data.
    int m_currentVersion = 0;
    // The version of the record last read.
    int m_storedVersion = 0;

private:
    friend struct qenvars::ContainerAccess;
};
