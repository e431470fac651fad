// The test base module: declares its classes to the class manager, registers one of them also
// directly, and answers classification questions for its creatable entity.
#include "corvex/tests/modules/base/QenTestBaseEntities.h"
#include "corvex/tests/modules/log/TestLog.h"
#include "corvex/tests/modules/log/TestModuleEntry.h"

#include "corvex/framework/QenAppDbx.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/acrxEntryPoint.h>

namespace {

// Filled by the generated DllMain at process attach, before BaseApp is constructed.
HINSTANCE hBaseInstance = nullptr;
CTranslationModule* pBaseTranslation = nullptr;

// Compares the exact class with isA(), so an entity of a derived class is refused and left to the
// callback of its own module. The call is logged before the check, so refused entities show up
// too. Callers may pass null for results they do not need.
bool classifyMid(const AcDbEntity* entity, CString* trade, CString* partGroup, CString*, CString*,
                 CString*, CString*, CString*)
{
    corvextest::note("base:classify");
    if (entity == nullptr || entity->isA() != qenTestMidEntity::desc())
        return false;
    if (trade != nullptr)
        *trade = L"Base";
    if (partGroup != nullptr)
        *partGroup = L"Mid";
    return true;
}

class BaseApp : public QenAppDbx {
public:
    explicit BaseApp(HINSTANCE instance) : QenAppDbx(L"QenTestBase", instance, pBaseTranslation) {}

protected:
    AcRx::AppRetCode initApp() override
    {
        corvextest::note("base:initApp");
        // The base class runs first and its answer is what the host gets; the callback is added
        // whatever that answer is.
        AcRx::AppRetCode answer = QenAppDbx::initApp();
        qenBauteilKlassifizierung::addTypeFunctions(classifyMid, nullptr);
        return answer;
    }
    // Only this class is registered by hand. It is also declared below like the others, so both
    // routes meet for the same class.
    void registerClasses() override { qenTestSharedObject::rxInit(); }
    AcRx::AppRetCode exitApp() override
    {
        corvextest::note("base:exitApp");
        return QenAppDbx::exitApp();
    }
};

}  // namespace

// The abstract class gets no constructor and no DXF name, unlike the classes below that can be
// created.
QEN_RX_NO_CONS_DEFINE_MEMBERS(qenTestBaseEntity, AcDbEntity)
QEN_RX_DXF_DEFINE_MEMBERS(qenTestMidEntity, qenTestBaseEntity, L"QENTESTMIDENTITY", L"QenTestBase")
QEN_RX_DXF_DEFINE_MEMBERS(qenTestSideObject, AcDbObject, L"QENTESTSIDEOBJECT", L"QenTestBase")
QEN_RX_APP_DEFINE_MEMBERS(qenTestSharedObject, AcDbObject, L"QENTESTSHAREDOBJECT", L"QenTestBase")

QEN_RX_DECLARE_CLASS(qenTestBaseEntity, AcDbEntity, hBaseInstance);
QEN_RX_DECLARE_CLASS(qenTestMidEntity, qenTestBaseEntity, hBaseInstance);
QEN_RX_DECLARE_CLASS(qenTestSideObject, AcDbObject, hBaseInstance);
QEN_RX_DECLARE_CLASS(qenTestSharedObject, AcDbObject, hBaseInstance);

ACRX_DEFINE_API_VERSION

QEN_TEST_MODULE_ENTRY(BaseApp, hBaseInstance)
