/*
 * Works on the layer table and layer records of a drawing, closing each opened object on every
 * path out. The forms that take a wildcard pattern first turn it into layer ids with
 * getAllMatchingLayers, which looks in the working database, and then hand over to the forms that
 * take ids. Hiding depends on two lists held between calls: beforeEnsureVisibility fills or clears
 * them, and ensureLayerVisibility reads them to decide whether a layer is frozen as well as turned
 * off. A flag beside them is reset at each ensureLayerVisibility and read through needRegen.
 */
#include "halvik/qenLayerUtil.h"

#include "halvik/qenLineTypeUtil.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbViewport.h>
#include <acad/AcDbXrefGraph.h>
#include <acad/acutWcMatch.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Set by ensureLayerVisibility when it thawed a layer.
bool regenNeeded = false;
// The layers noted by beforeEnsureVisibility.
std::vector<AcDbObjectId> notedLayerIds;
// Lets a layer record with another id but the same name be recognised too. Names come only from
// the layers of external-reference insertions; layers passed in by the caller are noted by id
// alone.
std::vector<std::wstring> notedLayerNames;

bool isEmpty(const wchar_t* text)
{
    return text == nullptr || *text == L'\0';
}

AcDbDatabase* workingDatabase()
{
    return acdbHostApplicationServices()->workingDatabase();
}

// "CONTINUOUS" of the drawing; null when it has none.
AcDbObjectId continuousLinetype(AcDbDatabase* database)
{
    return qenLineTypeUtil::getTypeId(L"CONTINUOUS", database, false, nullptr);
}

// The named linetype when the drawing has it (loaded from the host's file when allowed),
// otherwise "CONTINUOUS".
AcDbObjectId layerLinetype(AcDbDatabase* database, const wchar_t* linetype, bool load)
{
    if (!isEmpty(linetype)) {
        const AcDbObjectId id
            = qenLineTypeUtil::getTypeId(linetype, database, load, qenLineTypeUtil::kDefaultLinetypeFile);
        if (!id.isNull())
            return id;
    }
    return continuousLinetype(database);
}

// Every live block reference to one of the blocks, block by block.
std::vector<AcDbObjectId> blockReferencesTo(const std::vector<AcDbObjectId>& blocks)
{
    std::vector<AcDbObjectId> references;
    for (const AcDbObjectId& blockId : blocks) {
        AcDbBlockTableRecord* block = nullptr;
        if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
            continue;
        AcDbObjectIdArray ids;
        if (block->getBlockReferenceIds(ids) == Acad::eOk)
            references.insert(references.end(), ids.begin(), ids.end());
        block->close();
    }
    return references;
}

// A layer counts as seen in the viewport (open for reading, or null) when it is not frozen
// there and, when its record opens, neither off nor frozen.
bool isLayerVisible(AcDbObjectId layerId, const AcDbViewport* viewport)
{
    if (viewport != nullptr && viewport->isLayerFrozenInViewport(layerId))
        return false;
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk)
        return true;
    const bool visible = !layer->isOff() && !layer->isFrozen();
    layer->close();
    return visible;
}

// Takes the name from the caller because ensureLayerVisibility asks while it holds the record open
// for writing, when another open for reading would fail. Either match is enough, and names are
// compared exactly, including upper and lower case.
bool isNoted(AcDbObjectId layerId, const std::wstring& name)
{
    return std::find(notedLayerIds.begin(), notedLayerIds.end(), layerId) != notedLayerIds.end()
        || std::find(notedLayerNames.begin(), notedLayerNames.end(), name) != notedLayerNames.end();
}

} // namespace

int qenLayerUtil::addLayer(const wchar_t* name, const wchar_t* linetype, AcDb::LineWeight lineWeight,
    const AcCmColor& color, bool makeCurrent, int stateBits, AcDbDatabase* database)
{
    if (name == nullptr || database == nullptr)
        return 0;
    // Layer "0" exists in every drawing, so an empty name ends in the branch for existing layers.
    const wchar_t* layerName = *name == L'\0' ? L"0" : name;

    AcDbLayerTable* table = nullptr;
    if (database->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
        return 0;
    AcDbObjectId layerId;
    if (table->getAt(layerName, layerId) != Acad::eOk) {
        // The linetype is loaded into the layer's own drawing.
        const AcDbObjectId linetypeId = layerLinetype(database, linetype, true);
        // The smart pointer deletes the record when naming or adding fails. Once the table has
        // taken it the database owns it, hence the release and close below.
        auto layer = std::make_unique<AcDbLayerTableRecord>();
        if (layer->setName(layerName) != Acad::eOk) {
            table->close();
            return 0;
        }
        // Each bit sets one state: stateBits 5 is 1 + 4, so the new layer is off and locked but
        // neither frozen nor frozen in new viewports.
        layer->setIsFrozen((stateBits & kFrozen) != 0);
        layer->setIsOff((stateBits & kOff) != 0);
        layer->setVPDFLT((stateBits & kFrozenInNewViewports) != 0);
        layer->setIsLocked((stateBits & kLocked) != 0);
        layer->setColor(color);
        if (!linetypeId.isNull())
            layer->setLinetypeObjectId(linetypeId);
        // By layer and by block are no weights of a layer: it keeps the default then.
        layer->setLineWeight(lineWeight == AcDb::kLnWtByLwDefault ? AcDb::kLnWt025 : lineWeight);
        if (table->add(layerId, layer.get()) != Acad::eOk) {
            table->close();
            return 0;
        }
        layer.release()->close();
    } else {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, layerId, AcDb::kForWrite) == Acad::eOk) {
            // States are only taken away here, never added. With stateBits 2 a layer that is
            // frozen and locked stays frozen and is unlocked, while a thawed one is not frozen.
            if (layer->isFrozen() && (stateBits & kFrozen) == 0)
                layer->setIsFrozen(false);
            if (layer->isOff() && (stateBits & kOff) == 0)
                layer->setIsOff(false);
            if (layer->isVPDFLT() && (stateBits & kFrozenInNewViewports) == 0)
                layer->setVPDFLT(false);
            if (layer->isLocked() && (stateBits & kLocked) == 0)
                layer->setIsLocked(false);
            layer->close();
        }
    }
    table->close();
    if (makeCurrent && !layerId.isNull())
        database->setClayer(layerId);
    return 1;
}

int qenLayerUtil::modifyLayer(const wchar_t* name, const wchar_t* linetype, AcDb::LineWeight lineWeight,
    const AcCmColor& color, int stateBits, AcDbDatabase* database)
{
    if (isEmpty(name) || database == nullptr)
        return 0;
    // Weight 0 stands for no change only in this test, together with the other three. Once
    // linetype, colour or bits ask for something, a weight of 0 is written like the rest.
    if (isEmpty(linetype) && lineWeight == AcDb::kLnWt000 && color.isNone() && stateBits < 0)
        return 0;
    AcDbLayerTable* table = nullptr;
    if (database->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return 0;
    AcDbObjectId layerId;
    const Acad::ErrorStatus found = table->getAt(name, layerId);
    table->close();
    if (found != Acad::eOk)
        return 0;
    // Null only when the drawing has neither the named linetype nor "CONTINUOUS"; the layer then
    // keeps its linetype.
    const AcDbObjectId linetypeId = layerLinetype(database, linetype, false);
    AcDbLayerTableRecord* layer = nullptr;
    if (acdbOpenObject(layer, layerId, AcDb::kForWrite) != Acad::eOk)
        return 0;
    // Unlike addLayer this writes all four states both ways: bits 0 turn the layer on, thaw and
    // unlock it, and bits 1 turn it off and clear the other three.
    if (stateBits >= 0) {
        layer->setIsOff((stateBits & kOff) != 0);
        layer->setIsFrozen((stateBits & kFrozen) != 0);
        layer->setIsLocked((stateBits & kLocked) != 0);
        layer->setVPDFLT((stateBits & kFrozenInNewViewports) != 0);
    }
    if (!color.isNone())
        layer->setColor(color);
    if (!linetypeId.isNull())
        layer->setLinetypeObjectId(linetypeId);
    if (lineWeight != AcDb::kLnWtByLwDefault)
        layer->setLineWeight(lineWeight);
    layer->close();
    return 1;
}

AcDbObjectId qenLayerUtil::getLayerId(AcDbObjectId entityId)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    const AcDbObjectId layerId = entity->layerId();
    entity->close();
    return layerId;
}

AcDbObjectId qenLayerUtil::getLayerId(const wchar_t* name, int colorIndex)
{
    return getLayerId(name, workingDatabase(), colorIndex);
}

AcDbObjectId qenLayerUtil::getLayerId(const wchar_t* name, AcDbDatabase* database, int colorIndex)
{
    if (isEmpty(name) || database == nullptr)
        return AcDbObjectId();
    AcDbLayerTable* table = nullptr;
    if (database->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId layerId;
    const Acad::ErrorStatus found = table->getAt(name, layerId);
    // Closed before a layer may be created below, because getOrCreateLayerId opens the same table
    // for writing, which fails while a reader holds it.
    table->close();
    if (found == Acad::eOk)
        return layerId;
    // Only a plain miss leads to creation; other lookup errors give null. For a missing layer,
    // index 7 creates it, 256 gives null, and -1 passes here but is refused by getOrCreateLayerId.
    if (found == Acad::eKeyNotFound && colorIndex < 256)
        return getOrCreateLayerId(name, colorIndex, database);
    return AcDbObjectId();
}

AcDbObjectId qenLayerUtil::getOrCreateLayerId(const wchar_t* name, int colorIndex, AcDbDatabase* database)
{
    if (isEmpty(name) || database == nullptr)
        return AcDbObjectId();
    AcCmColor color;
    // The colour is settled before any table is opened, so a refused index changes nothing in the
    // drawing. It also ends the call for a layer that exists: a negative index gives null without
    // a lookup.
    if (colorIndex < 0 || color.setColorIndex(static_cast<std::int16_t>(colorIndex)) != Acad::eOk)
        return AcDbObjectId();
    const AcDbObjectId linetypeId = continuousLinetype(database);
    AcDbLayerTable* table = nullptr;
    if (database->getLayerTable(table, AcDb::kForWrite) != Acad::eOk)
        return AcDbObjectId();
    AcDbObjectId layerId;
    if (table->getAt(name, layerId) != Acad::eOk) {
        auto layer = std::make_unique<AcDbLayerTableRecord>();
        Acad::ErrorStatus es = layer->setName(name);
        if (es == Acad::eOk) {
            layer->setColor(color);
            if (!linetypeId.isNull())
                layer->setLinetypeObjectId(linetypeId);
            es = table->add(layerId, layer.get());
        }
        // Naming and adding share one status, so ownership is settled in one place: an added
        // record is released and closed, any other is deleted with the pointer. Nulling layerId
        // keeps a failure from returning an id.
        if (es == Acad::eOk)
            layer.release()->close();
        else
            layerId.setNull();
    }
    table->close();
    return layerId;
}

CString qenLayerUtil::getLayername(AcDbObjectId objectId)
{
    // Opened as a plain object because both layers and entities are accepted; any other kind falls
    // through both casts and leaves the name empty.
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, objectId, AcDb::kForRead) != Acad::eOk)
        return CString();
    CString name;
    if (const AcDbLayerTableRecord* layer = AcDbLayerTableRecord::cast(object))
        name = layer->name().c_str();
    else if (const AcDbEntity* entity = AcDbEntity::cast(object))
        name = entity->layer();
    object->close();
    return name;
}

CString qenLayerUtil::getCurLayer(AcDbDatabase* database)
{
    if (database == nullptr)
        return CString();
    return getLayername(database->clayer());
}

int qenLayerUtil::setLayerId(AcDbObjectId entityId, AcDbObjectId layerId)
{
    AcDbEntity* entity = nullptr;
    if (acdbOpenObject(entity, entityId, AcDb::kForWrite) != Acad::eOk)
        return 0;
    const Acad::ErrorStatus es = entity->setLayer(layerId, true, false);
    entity->close();
    return es == Acad::eOk ? 1 : 0;
}

int qenLayerUtil::setLayername(AcDbObjectId objectId, const wchar_t* name)
{
    if (isEmpty(name))
        return 0;
    AcDbObject* object = nullptr;
    if (acdbOpenObject(object, objectId, AcDb::kForWrite) != Acad::eOk)
        return 0;
    // Stands for objects that are neither entity nor layer: no branch replaces it, and the result
    // is 0.
    Acad::ErrorStatus es = Acad::eWrongObjectType;
    if (AcDbEntity* entity = AcDbEntity::cast(object))
        es = entity->setLayer(name);
    else if (AcDbLayerTableRecord* layer = AcDbLayerTableRecord::cast(object))
        es = layer->setName(name);
    object->close();
    return es == Acad::eOk ? 1 : 0;
}

// Stops at the first character outside the set. "Wand-1.2" passes, "A|B" and "A*" fail, and "A\B"
// passes only with allowBackslash. A null name counts as valid, like an empty one.
int qenLayerUtil::checkValidName(const wchar_t* name, bool allowBackslash)
{
    if (name == nullptr)
        return 1;
    for (const wchar_t* c = name; *c != L'\0'; ++c) {
        const wchar_t ch = *c;
        const bool valid = (ch >= L'a' && ch <= L'z') || (ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')
            || std::wstring_view(L"\u00e4\u00f6\u00fc\u00df\u00c4\u00d6\u00dc-_. ").find(ch) != std::wstring_view::npos
            || (allowBackslash && ch == L'\\');
        if (!valid)
            return 0;
    }
    return 1;
}

void qenLayerUtil::getAllMatchingLayers(AcDbObjectIdArray& layerIds, const wchar_t* pattern)
{
    layerIds.setLogicalLength(0);
    AcDbDatabase* database = workingDatabase();
    AcDbLayerTable* table = nullptr;
    if (pattern == nullptr || database == nullptr || database->getLayerTable(table, AcDb::kForRead) != Acad::eOk)
        return;
    // The ids are copied out so that the table is closed before the records are opened.
    const std::vector<AcDbObjectId> ids = table->recordIds();
    table->close();
    for (const AcDbObjectId& id : ids) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, id, AcDb::kForRead) != Acad::eOk)
            continue; // erased
        if (acutWcMatch(layer->name().c_str(), pattern) == RTNORM)
            layerIds.append(id);
        layer->close();
    }
}

void qenLayerUtil::getAllMatchingLayers(CStringArray& layerNames, const wchar_t* pattern)
{
    layerNames.RemoveAll();
    AcDbObjectIdArray ids;
    getAllMatchingLayers(ids, pattern);
    for (const AcDbObjectId& id : ids)
        layerNames.Add(getLayername(id));
}

int qenLayerUtil::determineLayerVisibility(const AcDbObjectIdArray& layerIds, AcDbObjectId viewportId)
{
    if (layerIds.isEmpty())
        return kNoLayers;
    AcDbViewport* viewport = nullptr;
    // A viewport that does not open is treated as none, and the layers are judged by their own off
    // and frozen states.
    if (!viewportId.isNull() && acdbOpenObject(viewport, viewportId, AcDb::kForRead) != Acad::eOk)
        viewport = nullptr;
    // The first layer sets the measure and one that differs settles the answer: visible, visible,
    // hidden stops at index 2 with kMixed. The loop breaks instead of returning so that the
    // viewport is still closed.
    const bool first = isLayerVisible(layerIds[0], viewport);
    int result = first ? kAllVisible : kAllHidden;
    for (int i = 1; i < layerIds.length(); ++i) {
        if (isLayerVisible(layerIds[i], viewport) != first) {
            result = kMixed;
            break;
        }
    }
    if (viewport != nullptr)
        viewport->close();
    return result;
}

int qenLayerUtil::determineLayerVisibility(const wchar_t* pattern, AcDbObjectId viewportId)
{
    AcDbObjectIdArray ids;
    getAllMatchingLayers(ids, pattern);
    return determineLayerVisibility(ids, viewportId);
}

void qenLayerUtil::beforeEnsureVisibility(int mode, AcDbDatabase* database, const AcDbObjectIdArray& layerIds)
{
    // Clearing comes before the mode test, so mode 0 never adds to the notes of an earlier call,
    // and any other mode has nothing further to do.
    notedLayerIds.clear();
    notedLayerNames.clear();
    if (mode != 0)
        return;
    AcDbXrefGraph graph;
    if (database != nullptr && acdbGetHostDwgXrefGraph(database, graph) == Acad::eOk) {
        std::vector<AcDbObjectId> xrefBlocks;
        for (int i = 0; i < graph.numNodes(); ++i)
            if (!graph.xrefNode(i)->btrId().isNull())
                xrefBlocks.push_back(graph.xrefNode(i)->btrId());
        // The layers wanted are those the insertions lie on, not the layers inside the referenced
        // drawings. Several insertions on one layer note it more than once, which does not affect
        // the searches.
        for (const AcDbObjectId& referenceId : blockReferencesTo(xrefBlocks)) {
            AcDbEntity* reference = nullptr;
            if (acdbOpenObject(reference, referenceId, AcDb::kForRead) != Acad::eOk)
                continue;
            notedLayerIds.push_back(reference->layerId());
            notedLayerNames.emplace_back(reference->layer());
            reference->close();
        }
    }
    for (const AcDbObjectId& id : layerIds)
        notedLayerIds.push_back(id);
}

bool qenLayerUtil::isNotedLayer(AcDbObjectId layerId)
{
    // The id test needs no open record and comes first; the record is read only when there are
    // names to compare.
    if (std::find(notedLayerIds.begin(), notedLayerIds.end(), layerId) != notedLayerIds.end())
        return true;
    AcDbLayerTableRecord* layer = nullptr;
    if (notedLayerNames.empty() || acdbOpenObject(layer, layerId, AcDb::kForRead) != Acad::eOk)
        return false;
    const bool noted = isNoted(layerId, layer->name());
    layer->close();
    return noted;
}

void qenLayerUtil::ensureLayerVisibility(
    int mode, const AcDbObjectIdArray& layerIds, AcDbObjectId viewportId, bool freezeAll)
{
    // Reset before the test for an empty list, so needRegen does not report the thaw of an earlier
    // call.
    regenNeeded = false;
    if (layerIds.isEmpty())
        return;
    AcDbViewport* viewport = nullptr;
    if (!viewportId.isNull() && acdbOpenObject(viewport, viewportId, AcDb::kForWrite) == Acad::eOk) {
        // Hiding in a viewport ends here and leaves the layer records alone. Showing goes on to
        // the loop, since a layer thawed in the viewport stays unseen while its record is off or
        // frozen.
        if (mode == 0) {
            viewport->freezeLayersInViewport(layerIds);
            viewport->close();
            return;
        }
        viewport->thawLayersInViewport(layerIds);
        viewport->close();
    }
    for (const AcDbObjectId& layerId : layerIds) {
        AcDbLayerTableRecord* layer = nullptr;
        if (acdbOpenObject(layer, layerId, AcDb::kForWrite) != Acad::eOk)
            continue;
        if (mode != 0) {
            if (layer->isOff())
                layer->setIsOff(false);
            // Only a successful thaw of the record sets the flag; turning a layer on or thawing it
            // in the viewport does not.
            if (layer->isFrozen() && layer->setIsFrozen(false) == Acad::eOk)
                regenNeeded = true;
        } else {
            // A frozen layer is left as it is, being hidden already. A visible one is turned off
            // and, when noted or with freezeAll, frozen too, so it ends with both states; a layer
            // that was already off can still be frozen by the second test.
            if (!layer->isOff() && !layer->isFrozen())
                layer->setIsOff(true);
            if (!layer->isFrozen() && (freezeAll || isNoted(layerId, layer->name())))
                layer->setIsFrozen(true);
        }
        layer->close();
    }
}

void qenLayerUtil::ensureLayerVisibility(int mode, AcDbObjectId layerId, AcDbObjectId viewportId, bool freezeAll)
{
    AcDbObjectIdArray layerIds;
    layerIds.append(layerId);
    ensureLayerVisibility(mode, layerIds, viewportId, freezeAll);
}

void qenLayerUtil::ensureLayerVisibility(int mode, const wchar_t* pattern, AcDbObjectId viewportId, bool freezeAll)
{
    AcDbObjectIdArray layerIds;
    // The pattern is matched in the working database, whichever drawing the viewport belongs to.
    getAllMatchingLayers(layerIds, pattern);
    ensureLayerVisibility(mode, layerIds, viewportId, freezeAll);
}

// Covers only the latest ensureLayerVisibility call, so a caller making several in a row has to
// ask after each one.
bool qenLayerUtil::needRegen()
{
    return regenNeeded;
}
