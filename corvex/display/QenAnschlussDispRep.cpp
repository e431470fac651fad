/*
 * Shows the connection ends of an entity as arrows. draw first checks the object, then the drawing
 * state, then the configuration, and stops at the first that rules arrows out. After that it works
 * out one size for the whole entity and lets each end draw itself in the colour that colorFor
 * picks.
 */
#include "corvex/display/QenAnschlussDispRep.h"

#include "corvex/display/CorvexAppDescription.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDbConnectedObject.h"

#include <acad/AcGiCommonDraw.h>
#include <halcore/CTranslationManager.h>

QEN_RX_DXF_DEFINE_MEMBERS(QenAnschlussDispRep, QenDbDispRep, L"QENANSCHLUSSDISPREP", kCorvexAppDescription)
QEN_RX_DECLARE_CLASS(QenAnschlussDispRep, QenDbDispRep, hCorvexInstance);

namespace {

struct KindColor {
    const wchar_t* kind;
    int color;
};

// Kinds are compared as whole strings and with case, so SW does not cover SWL and each needs its
// own row.
constexpr KindColor kKindColors[] = {{L"VL", 10},  {L"RL", 172}, {L"KW", 90}, {L"WW", 10},
                                     {L"RW", 161}, {L"MW", 210}, {L"SW", 35}, {L"SWL", 35}};

}  // namespace

QenAnschlussDispRep::QenAnschlussDispRep() = default;
QenAnschlussDispRep::~QenAnschlussDispRep() = default;

CString QenAnschlussDispRep::GetDisplayName()
{
    return CTranslationManager::GetInstance()->GetDataText(CString(L"@Disp-Rep@Anschlusspfeile"), pCorvexTranslation);
}

// RL gives 172 whatever is configured; a kind missing from the table gives the configured colour.
int QenAnschlussDispRep::colorFor(const CString& berechnungsTyp, int configured)
{
    for (const KindColor& entry : kKindColors)
        if (berechnungsTyp == entry.kind)
            return entry.color;
    return configured;
}

bool QenAnschlussDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    qenDbConnectedObject* entity =
        stream.m_pObject != nullptr ? qenDbConnectedObject::cast(stream.m_pObject) : nullptr;
    // False is kept for the wrong kind of object; the skips below answer true although nothing is
    // drawn.
    if (entity == nullptr)
        return false;
    // A null id means the entity is not in a database yet.
    if (stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive || entity->objectId().isNull())
        return true;
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (cfg == nullptr)
        return true;
    // An entity unit of 10 and a configured size of 2.5 give arrows of size 25.
    const double size = entity->objZeinh() * cfg->arrowSize;
    const int configured = cfg->arrowColor.colorIndex();
    const int count = entity->getAnschlussCount(true);
    // An index may yield no end; it is passed over and the rest are still drawn.
    for (int i = 0; i < count; ++i)
        if (QenAnschluss* end = entity->getAnschluss(i); end != nullptr)
            end->draw(stream.commonDraw(), colorFor(end->getBerechnungsTyp(), configured), size);
    return true;
}
