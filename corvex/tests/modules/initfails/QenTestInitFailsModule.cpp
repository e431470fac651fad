// A test trade module whose initialisation fails with 3, after it has registered its class
// (derived from the base module's) and a classification callback.
#include "corvex/tests/modules/base/QenTestBaseEntities.h"
#include "corvex/tests/modules/log/TestLog.h"
#include "corvex/tests/modules/log/TestModuleEntry.h"

#include "corvex/framework/QenAppDbx.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/acrxEntryPoint.h>

// Its parent lives in the base module, so that module has to be available first.
class qenTestFailedEntity : public qenTestMidEntity {
public:
    ACRX_DECLARE_MEMBERS(qenTestFailedEntity);
};

namespace {

HINSTANCE hFailsInstance = nullptr;
CTranslationModule* pFailsTranslation = nullptr;

// Accepts every entity, even null, so that a callback left behind after the failed start would
// show at once, in the log and as the trade "InitFails".
bool classifyAnything(const AcDbEntity*, CString* trade, CString*, CString*, CString*, CString*,
                      CString*, CString*)
{
    corvextest::note("initfails:classify");
    if (trade != nullptr)
        *trade = L"InitFails";
    return true;
}

class InitFailsApp : public QenAppDbx {
public:
    explicit InitFailsApp(HINSTANCE instance) : QenAppDbx(L"QenTestInitFails", instance, pFailsTranslation) {}

protected:
    // The answer of the base class is dropped. The error is returned only after class and callback
    // are registered, so there is something to take back when the start fails.
    AcRx::AppRetCode initApp() override
    {
        corvextest::note("initfails:initApp");
        QenAppDbx::initApp();
        qenBauteilKlassifizierung::addTypeFunctions(classifyAnything, nullptr);
        return AcRx::kRetError;
    }
    // Logs the message, so that a test can tell whether the module was still called after its
    // failed start.
    AcRx::AppRetCode initAppMsg() override
    {
        corvextest::note("initfails:initAppMsg");
        return AcRx::kRetOK;
    }
};

}  // namespace

QEN_RX_DXF_DEFINE_MEMBERS(qenTestFailedEntity, qenTestMidEntity, L"QENTESTFAILEDENTITY", L"QenTestInitFails")
QEN_RX_DECLARE_CLASS(qenTestFailedEntity, qenTestMidEntity, hFailsInstance);

ACRX_DEFINE_API_VERSION

QEN_TEST_MODULE_ENTRY(InitFailsApp, hFailsInstance)
