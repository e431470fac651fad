// qenFrameworkManager: the active layer parts and the drawing's current settings.
#include "corvex/project/qenFrameworkManager.h"

#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenLayerKey.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/qenLayerUtil.h"
#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>

namespace {

using namespace FrameworkHelpers;

constexpr const wchar_t* kLastMediumSuffix = L"_LASTSELECTED_MEDIUM_KZL";

bool g_layerCreation = false;

}  // namespace

void qenFrameworkManager::activateLayerCreation(bool on) { g_layerCreation = on; }

// Works on the working database and changes nothing until the whole name has been split by the
// layer key, so a name that does not fit leaves the active records as they were.
bool qenFrameworkManager::setActSettingsFromLayername(const CString& layerName)
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    qenLayerPartIds ids;
    if (db == nullptr || !qenLayerKey::getObjectIdsByMask(GetLayerMask(db), layerName, ids, db))
        return false;
    for (int part = 0; part < kLayerPartCount; ++part) {
        // A part without record has a null id here and keeps the record that was active before.
        if (const AcDbObjectId& id = ids[static_cast<std::size_t>(part)]; !id.isNull())
            GetLayerPartMgr(part)->setActSelection(id, db);
    }
    const CString trade = qenGewerkeManager::instance()->getDictkuerzel(ids[eGewerk]);
    const CString medium = qenMedienManager::instance()->getDictkuerzel(ids[eMedium]);
    // Both keys are needed: without the trade the variable would be named by the bare suffix, the
    // same for different trades. Trade "L" gives "L_LASTSELECTED_MEDIUM_KZL".
    if (QENTARVARS* vars = GetQeNtarVarsPtr(); vars != nullptr && !trade.IsEmpty() && !medium.IsEmpty()) {
        const CString name = trade + kLastMediumSuffix;
        vars->make(name, medium, eVarSaveDwg);
        vars->set(name, medium, eVarSaveDwgOrCfg);
    }
    return true;
}

bool qenFrameworkManager::setLayerFromActSettings()
{
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    if (!g_layerCreation || db == nullptr)
        return false;
    const AcDbObjectId componentId = qenKomponentenManager::instance()->getActSelection(db);
    const AcDbObjectId mediumId = qenMedienManager::instance()->getActSelection(db);
    AcCmColor color;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId linetypeId;
    // Computed before the branch because both ways need it: as current properties without layer
    // management, as properties of the layer with it.
    determineProps(componentId, mediumId, color, lineWeight, linetypeId);

    // The answer false does not mean that nothing happened here; the three current properties have
    // been set, only no layer was made current.
    if (!IsLayerMgrActive()) {
        db->setCeltype(linetypeId);
        db->setCecolor(color);
        db->setCelweight(lineWeight);
        return false;
    }
    AcCmColor byLayer;
    byLayer.setByLayer();
    // A null linetype is refused by the host, which then keeps its current one.
    db->setCeltype(AcDbObjectId::kNull);
    db->setCecolor(byLayer);
    db->setCelweight(AcDb::kLnWtByLayer);
    // Six null pointers stand for the active record of each part; create is on and wildcard off,
    // so the result is a real layer name and not a pattern.
    const CString name = getLayername(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, true, false, db);
    // No name (a layer key that cannot be read) leaves the current layer as it is.
    return !name.IsEmpty() &&
           qenLayerUtil::addLayer(name, qenLineTypeUtil::getTypeName(linetypeId), lineWeight, color, true, 0, db) != 0;
}
