// The registration forms of the manager and viewport configuration classes.
#include "DisplayConfigFixture.h"

#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"

namespace {

using DisplayConfigRegistrationTest = DisplayConfigTest;

// Changes nothing; the test needs just its address, to find it again in the class descriptors.
void renameNothing(const AcRxClass*, std::wstring&, int) {}

TEST_F(DisplayConfigRegistrationTest, CallbackFormRegistersOneClassAndHandsTheCallbackOn)
{
    // The fixture has already registered both classes without a callback. Registering again must
    // keep these same descriptors, as other code may hold pointers to them, and only add the
    // callback.
    AcRxClass* viewportClass = qenVpDispCfg::desc();
    AcRxClass* managerClass = qenDispCfgManager::desc();
    ASSERT_NE(viewportClass, nullptr);
    ASSERT_NE(managerClass, nullptr);

    qenVpDispCfg::rxInit(&renameNothing);
    qenDispCfgManager::rxInit(&renameNothing);

    EXPECT_EQ(qenVpDispCfg::desc(), viewportClass);
    EXPECT_EQ(qenDispCfgManager::desc(), managerClass);
    EXPECT_EQ(viewportClass->appNameCallbackPtr(), &renameNothing);
    EXPECT_EQ(managerClass->appNameCallbackPtr(), &renameNothing);
    EXPECT_STREQ(viewportClass->dxfName(), L"QENVPDISPCFG");
}

}  // namespace
