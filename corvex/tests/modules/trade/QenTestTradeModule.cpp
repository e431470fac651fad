// The test trade module: one entity class derived from the base module's, and a pair of
// classification callbacks for it.
#include "corvex/tests/modules/base/QenTestBaseEntities.h"
#include "corvex/tests/modules/log/TestLog.h"
#include "corvex/tests/modules/log/TestModuleEntry.h"

#include "corvex/framework/QenAppDbx.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenBauteilKlassifizierung.h"

#include <acad/acrxEntryPoint.h>

// Third level of the hierarchy: its parent and grandparent come from the base module, which must
// therefore be present.
class qenTestLeafEntity : public qenTestMidEntity {
public:
    ACRX_DECLARE_MEMBERS(qenTestLeafEntity);
};

namespace {

HINSTANCE hTradeInstance = nullptr;
CTranslationModule* pTradeTranslation = nullptr;

// Uses isKindOf(), so classes derived from the leaf are accepted too, unlike the exact comparison
// in the base module. The unnamed parameter after partType is left untouched, and each other
// result is written only if the caller passed a pointer. A refused entity changes no result.
bool classifyLeaf(const AcDbEntity* entity, CString* trade, CString* partGroup, CString* partType,
                  CString*, CString* ifcEntity, CString* ifcType, CString* ifcPredefinedType)
{
    corvextest::note("trade:classify");
    if (entity == nullptr || !entity->isKindOf(qenTestLeafEntity::desc()))
        return false;
    if (trade != nullptr)
        *trade = L"Trade";
    if (partGroup != nullptr)
        *partGroup = L"Leaf";
    if (partType != nullptr)
        *partType = L"Straight";
    if (ifcEntity != nullptr)
        *ifcEntity = L"ifcFlowSegment";
    if (ifcType != nullptr)
        *ifcType = L"ifcDuctSegmentType";
    if (ifcPredefinedType != nullptr)
        *ifcPredefinedType = L".RIGIDSEGMENT.";
    return true;
}

// Goes by the trade name alone, which must stay equal to the "Trade" that classifyLeaf() writes.
// The four numbers differ from each other, so a mix-up of the results would be noticed. For
// another trade they stay unchanged.
bool tradeTags(const CString& trade, const CString&, const CString&, const CString&, int& partGroupKind,
               int& group, int& kind, int& subType)
{
    corvextest::note("trade:tags");
    if (trade != L"Trade")
        return false;
    partGroupKind = 1;
    group = 2;
    kind = 3;
    subType = 4;
    return true;
}

class TradeApp : public QenAppDbx {
public:
    explicit TradeApp(HINSTANCE instance) : QenAppDbx(L"QenTestTrade", instance, pTradeTranslation) {}

protected:
    AcRx::AppRetCode initApp() override
    {
        corvextest::note("trade:initApp");
        AcRx::AppRetCode answer = QenAppDbx::initApp();
        // Both callbacks are registered as a pair, after the base class has run and regardless of
        // its answer.
        qenBauteilKlassifizierung::addTypeFunctions(classifyLeaf, tradeTags);
        return answer;
    }
};

}  // namespace

QEN_RX_DXF_DEFINE_MEMBERS(qenTestLeafEntity, qenTestMidEntity, L"QENTESTLEAFENTITY", L"QenTestTrade")
QEN_RX_DECLARE_CLASS(qenTestLeafEntity, qenTestMidEntity, hTradeInstance);

ACRX_DEFINE_API_VERSION

QEN_TEST_MODULE_ENTRY(TradeApp, hTradeInstance)
