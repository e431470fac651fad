#pragma once
// The test cases of the working drawing: every reference to a dynamic block in model space is a
// selection frame. Listed by position: higher first, then left to right.
#include "corvex/framework/TestToolsAuswahlrahmen.h"

#include <memory>
#include <vector>

class CORVEX_API TestToolsInfo {
public:
    TestToolsInfo() = default;
    virtual ~TestToolsInfo();
    // Reads the cases afresh; 1 when at least one is listed. The flag has no effect.
    int getAuswahlrahmen(bool flag);
    const std::vector<std::unique_ptr<TestToolsAuswahlrahmen>>& getTestfaelle() const { return m_testfaelle; }

private:
    std::vector<std::unique_ptr<TestToolsAuswahlrahmen>> m_testfaelle;
};
