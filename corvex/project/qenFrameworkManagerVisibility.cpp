// qenFrameworkManager: showing and hiding the layers of layer parts in a viewport.
#include "corvex/project/qenFrameworkManager.h"

#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbXrefGraph.h>

namespace {

// A dictionary key, not the text found in layer names; beforeEnsureVisibility looks the record up
// by it and takes the layer key from there.
constexpr const wchar_t* kUnderlay = L"UNTERLAG";

// The layers of the underlay component, noted by beforeEnsureVisibility.
AcDbObjectIdArray& underlayLayers()
{
    // One array for the whole process; its content lasts until the next beforeEnsureVisibility
    // empties it.
    static AcDbObjectIdArray layers;
    return layers;
}

// Whether one node of the database's external-reference graph has a block that opens.
bool hasExternalReference(AcDbDatabase* db)
{
    // A null database or a graph that cannot be built counts as having no external reference.
    AcDbXrefGraph graph;
    if (db == nullptr || acdbGetHostDwgXrefGraph(db, graph) != Acad::eOk)
        return false;
    for (int i = 0; i < graph.numNodes(); ++i) {
        AcDbBlockTableRecord* block = nullptr;
        const AcDbXrefGraphNode* node = graph.xrefNode(i);
        // Opening is only the test; nodes without a block id or with a block that does not open
        // are passed over and the search goes on.
        if (node == nullptr || node->btrId().isNull() ||
            acdbOpenObject(block, node->btrId(), AcDb::kForRead) != Acad::eOk)
            continue;
        block->close();
        return true;
    }
    return false;
}

// The viewport's display configuration open for reading, or null; the caller closes it.
qenVpDispCfg* viewportConfiguration(AcDbDatabase* db, AcDbObjectId viewportId)
{
    return qenDispCfgManager::getVpDispCfg(db, viewportId, AcDb::kForRead);
}

}  // namespace

void qenFrameworkManager::beforeEnsureVisibility(bool flag, AcDbDatabase* db)
{
    AcDbObjectIdArray& underlay = underlayLayers();
    // Emptied before the condition, so that a call with the flag set, or with external references,
    // does not keep the layers noted by an earlier call.
    underlay.setLogicalLength(0);
    if (!flag && !hasExternalReference(db)) {
        AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
        qenKomponentenManager* components = qenKomponentenManager::instance();
        if (const AcDbObjectId id = components->getAtDictkuerzel(kUnderlay, working); !id.isNull()) {
            // The component's layer key is put at its place in a wildcard pattern, so the underlay
            // layers are found whatever their storey, plant or trade.
            const CString pattern =
                FrameworkHelpers::ComposeWildcardString(components->getLayerkuerzel(id), FrameworkHelpers::eKomponente,
                                                        working);
            getAllMatchingLayers(underlay, pattern, working);
        }
    }
    // Called in each case, also with an empty array, so the layer utilities learn of the flag and
    // of the fresh list together.
    qenLayerUtil::beforeEnsureVisibility(flag ? 1 : 0, db, underlay);
}

int qenFrameworkManager::determineLayerVisibility(const CString& storey, const CString& plant, const CString& trade,
                                                  const CString& planType, const CString& component,
                                                  const CString& medium, AcDbDatabase* db, AcDbObjectId viewportId)
{
    if (!FrameworkHelpers::IsLayerMgrActive())
        return qenLayerUtil::kNoLayers;
    // Composed with wildcard on, which makes the name a pattern for the form below.
    return determineLayerVisibility(composeLayername(storey, plant, trade, planType, component, medium, true, db), db,
                                    viewportId);
}

int qenFrameworkManager::determineLayerVisibility(const CString& pattern, AcDbDatabase* db, AcDbObjectId viewportId)
{
    AcDbObjectIdArray ids;
    getAllMatchingLayers(ids, pattern, db);
    if (ids.isEmpty())
        return qenLayerUtil::kNoLayers;
    if (qenVpDispCfg* cfg = viewportConfiguration(db, viewportId); cfg != nullptr) {
        // The lock is asked for the pattern as a whole, before single layers are filtered; when it
        // holds, the answer is 5 and filtering would be wasted. The configuration is closed ahead
        // of both returns.
        const bool locked = cfg->isComponentVisLocked(pattern);
        if (!locked)
            cfg->filterVisLockedLayersOut(ids);
        cfg->close();
        // The configuration locks this component's visibility.
        if (locked)
            return 5;
        // Layers did match, but the configuration locks each of them. Three matching layers, all
        // filtered out, give kAllHidden, while a pattern without a match has already given
        // kNoLayers above.
        if (ids.isEmpty())
            return qenLayerUtil::kAllHidden;
    }
    return qenLayerUtil::determineLayerVisibility(ids, viewportId);
}

void qenFrameworkManager::ensureLayerVisibility(bool show, const CString& storey, const CString& plant,
                                                const CString& trade, const CString& planType,
                                                const CString& component, const CString& medium, AcDbDatabase* db,
                                                AcDbObjectId viewportId, bool freezeAll)
{
    // With layer management off the composed "pattern" would be the current layer's name.
    if (!FrameworkHelpers::IsLayerMgrActive())
        return;
    ensureLayerVisibility(show, composeLayername(storey, plant, trade, planType, component, medium, true, db), db,
                          viewportId, freezeAll);
}

// The two directions are filtered differently: showing respects the locks of the viewport's
// configuration, hiding does not ask the configuration and spares the noted layers. Hiding
// therefore relies on beforeEnsureVisibility having been called first.
void qenFrameworkManager::ensureLayerVisibility(bool show, const CString& pattern, AcDbDatabase* db,
                                                AcDbObjectId viewportId, bool freezeAll)
{
    AcDbObjectIdArray ids;
    getAllMatchingLayers(ids, pattern, db);
    if (ids.isEmpty())
        return;
    if (show) {
        if (qenVpDispCfg* cfg = viewportConfiguration(db, viewportId); cfg != nullptr) {
            cfg->filterVisLockedLayersOut(ids);
            cfg->close();
        }
    } else {
        // The underlay and external-reference layers noted before hiding stay as they are.
        AcDbObjectIdArray hidden;
        // The layers to hide are collected in a second array, so ids is not changed while it is
        // being walked.
        for (const AcDbObjectId& id : ids) {
            if (!qenLayerUtil::isNotedLayer(id))
                hidden.append(id);
        }
        ids = hidden;
    }
    // The list may have become empty by the filtering above; the call is made all the same.
    qenLayerUtil::ensureLayerVisibility(show ? 1 : 0, ids, viewportId, freezeAll);
}

bool qenFrameworkManager::needRegen() { return qenLayerUtil::needRegen(); }
