// The attribute manager: building, caching and looking up the attribute map of an object.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/attributes/qenAttManQuestionerScope.h"
#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/attributes/qenCadAttManDetail.h"
#include "corvex/attributes/qenCadAttReactor.h"
#include "corvex/attributes/qenCadAttTables.h"
#include "corvex/attributes/qenGarvoldBinding.h"
#include "corvex/attributes/qenSlotOpeningAttDefs.h"
#include "corvex/annotation/qenDbLabel.h"
#include "corvex/framework/qenDbBaseObject.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/FrameworkHelpers.h"
#include "corvex/project/qenAnlageRecord.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "corvex/project/qenPlanartRecord.h"
#include "halvik/QENTARVARS.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbAttribute.h>
#include <acad/AcDbChangeStamp.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectIterator.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <garvold/Garvold.h>
#include <halcore/CHashing.h>
#include <halcore/CTimeTracker.h>
#include <halcore/TreeItems.h>

#include <cmath>
#include <memory>

using qenCadAttDetail::ObjectFacts;

namespace {

constexpr std::int32_t kText = qenCadAttDef::kUnitText;

qenCadAttDef builtIn(const wchar_t* key, const CString& value, bool readOnly, bool impact, bool options,
                     std::int32_t unit = kText)
{
    return qenCadAttDef(CString(key), value, unit, readOnly, impact, eQenCadAttBuiltIn, 0, false, CString(), options);
}

// The first part of a key with aliases ("a:b:c" -> "a").
CString mainKey(const CString& key)
{
    const int colon = key.Find(L':');
    return colon < 0 ? key : key.Left(colon);
}

// ---- step 1: node data ---------------------------------------------------------------------------

// The position in the list of each key read so far.
using KeyIndex = std::map<CString, std::size_t>;

// One stored attribute as readLeafData gives it.
struct StoredLeaf {
    CString key, aliases, value, savedValue;
    enUnit unit = eUnitText;
    bool typeWide = false, impact = false, fmAttribs = false;
};

// Walks the tree depth first, the leaves of a node before those of its children, and keeps that
// order in the list. Leaves readLeafData refuses are skipped; the property set and the ignored
// flag it also delivers are not kept.
void parseLeaves(CNode& node, bool fmAttribs, std::vector<StoredLeaf>& leaves)
{
    POSITION pos = node.GetFirstLeafPos();
    while (pos != nullptr) {
        const CLeaf* leaf = node.GetNextLeaf(pos);
        StoredLeaf stored;
        CString pset;
        bool ignored = false;
        if (!qenCadAttMan::readLeafData(leaf, stored.key, stored.aliases, stored.value, stored.savedValue, pset,
                                        stored.unit, stored.typeWide, ignored, stored.impact))
            continue;
        stored.fmAttribs = fmAttribs;
        leaves.push_back(std::move(stored));
    }
    POSITION child = node.GetFirstChildPos();
    while (child != nullptr)
        if (CNode* sub = node.GetNextChild(child))
            parseLeaves(*sub, fmAttribs, leaves);
}

// The stored attributes of the object's two trees, in tree order.
std::vector<StoredLeaf> storedLeaves(const AcDbObjectId& id)
{
    std::vector<StoredLeaf> leaves;
    // QEN_ATTR_DATA is read first, so for a key stored in both trees addLeaves keeps its
    // definition and not that of FmAttribs.
    for (const wchar_t* name : {L"QEN_ATTR_DATA", L"FmAttribs"}) {
        CString text;
        if (!GetQeNtarVarsPtr()->get(name, text, eVarSaveObject, id) || text.IsEmpty())
            continue;
        std::unique_ptr<CNode> root(TreeItems::ReadFromString(text));
        if (root)
            parseLeaves(*root, root->GetName() == L"FmAttribs", leaves);
    }
    return leaves;
}

// The stored attributes of a type object, read again only after its drawing changed: the
// objects of a type share them.
const std::vector<StoredLeaf>& typeLeaves(const AcDbObjectId& type)
{
    struct Kept {
        std::uint64_t stamp = 0;
        std::vector<StoredLeaf> leaves;
    };
    // Kept for the life of the process, one entry per type object. References into a std::map
    // survive later insertions, so a returned list stays valid while other types are read; reading
    // the same type again replaces its content.
    static std::map<AcDbObjectId, Kept> kept;
    const std::uint64_t stamp = acdbChangeStamp(type.database());
    Kept& entry = kept[type];
    // Stamp 0 marks an entry never read, so the first call reads even if the drawing's stamp is 0
    // as well.
    if (entry.stamp == 0 || entry.stamp != stamp) {
        entry.leaves = storedLeaves(type);
        entry.stamp = stamp;
    }
    return entry.leaves;
}

// Appends one definition per main key, while known remembers its position in list. The positions
// are indices, which stay right when the vector reallocates, but list may only grow at its end
// between two calls sharing the same known.
void addLeaves(const std::vector<StoredLeaf>& leaves, std::vector<qenCadAttDef>& list, KeyIndex& known)
{
    for (const StoredLeaf& leaf : leaves) {
        // The first definition of a key wins; a later type-wide one gives it its value.
        auto [at, added] = known.try_emplace(mainKey(leaf.key), list.size());
        // Example: the object stores A = 5 and its type stores A = 7 type-wide; the second leaf
        // adds no definition, but sets the value of the first to 7. Without the type-wide flag it
        // would be dropped and 5 would stay.
        if (!added) {
            if (leaf.typeWide)
                list[at->second].setStrValue(leaf.value, true);
            continue;
        }
        // The modified flag is not stored by itself: a non-empty saved value stands for it, and
        // mergeOne treats such a definition as an override of the drawing's value.
        const bool modified = !leaf.savedValue.IsEmpty();
        list.emplace_back(leaf.key, leaf.value, leaf.unit, false, leaf.impact,
                          leaf.fmAttribs ? eQenCadAttFmAttribs : eQenCadAttData, 0, modified, leaf.savedValue, false);
        list.back().m_typeWide = leaf.typeWide;
        list.back().m_aliases = leaf.aliases;
    }
}

// ---- steps 2 to 7: what the drawing gives -------------------------------------------------------

void blockAttributes(const AcDbBlockReference* reference, bool roomLabel, std::vector<qenCadAttDef>& list)
{
    // A room label's attributes are left out here because build adds its data under the room keys
    // with roomAttributes.
    if (!roomLabel) {
        for (const AcDbObjectId& attributeId : reference->attributeIds()) {
            AcDbAttribute* attribute = nullptr;
            if (acdbOpenObject(attribute, attributeId, AcDb::kForRead) != Acad::eOk)
                continue;
            // Tag NR becomes key ATT_NR; the prefix is what isLiveData recognises as a block
            // attribute. The texts are copied into CStrings before the attribute is closed.
            list.push_back(builtIn((L"ATT_" + CString(attribute->tagConst())).GetString(),
                                   CString(attribute->textStringConst()), false, true, false));
            attribute->close();
        }
    }
    AcDbBlockTableRecord* block = nullptr;
    CString name;
    if (acdbOpenObject(block, reference->blockTableRecord(), AcDb::kForRead) == Acad::eOk) {
        const ACHAR* text = nullptr;
        block->getName(text);
        name = text != nullptr ? CString(text) : CString();
        block->close();
    }
    list.push_back(builtIn(L"BLOCK_NAME", name, true, false, false));
}

// Opening the record is just a test that it exists: an id that is null or does not open gives "-",
// otherwise the record is closed again before the manager is asked for its name.
CString designation(qenBaseLayerPartManager* manager, const AcDbObjectId& record)
{
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, record, AcDb::kForRead) != Acad::eOk)
        return L"-";
    obj->close();
    return manager->getBezeichnung(record);
}

// Splits the layer name into its part records and shows them as built-in attributes. Storey,
// trade, component and medium are present in every case, system and section only if the layer mask
// contains that part.
void layerKeyAttributes(const CString& layerName, AcDbDatabase* db, std::vector<qenCadAttDef>& list)
{
    AcDbObjectId storey, plant, trade, planType, component, medium;
    qenFrameworkManager::getObjectIds(layerName, storey, plant, trade, planType, component, medium, db);
    list.push_back(builtIn(L"QEN_STOREY", designation(qenGeschossManager::instance(), storey), false, true, true));
    if (FrameworkHelpers::IsLayerPartInLayerMask(FrameworkHelpers::eAnlage))
        list.push_back(builtIn(L"QEN_SYSTEM", designation(qenAnlagenManager::instance(), plant), false, true, true));
    if (FrameworkHelpers::IsLayerPartInLayerMask(FrameworkHelpers::ePlanart))
        list.push_back(
            builtIn(L"QEN_SECTION", designation(qenPlanartenManager::instance(), planType), false, true, true));
    list.push_back(builtIn(L"QEN_TRADE", designation(qenGewerkeManager::instance(), trade), false, true, true));
    list.push_back(
        builtIn(L"QEN_COMPONENT", designation(qenKomponentenManager::instance(), component), false, true, true));
    // The medium offers options only when the layer name yielded a trade.
    list.push_back(
        builtIn(L"QEN_MEDIUM", designation(qenMedienManager::instance(), medium), false, true, !trade.isNull()));
}

void roomAttributes(const AcDbObjectId& id, std::vector<qenCadAttDef>& list)
{
    CRoomData room;
    if (!room.ReadFromBlockRef(id))
        return;
    list.push_back(builtIn(L"QEN_ROOM_NAME", room.m_roomName, false, true, false));
    list.push_back(builtIn(L"QEN_ROOM_NUMBER", room.m_roomNumber, false, true, false));
    list.push_back(builtIn(L"QEN_APARTMENT_NAME", room.m_apartmentName, false, true, false));
    list.push_back(builtIn(L"QEN_BUILDING_PART", room.m_buildingPart, false, true, false));
    CString text;
    text.Format(L"%i", room.m_roomType);
    list.push_back(builtIn(L"QEN_BA_ROOM_TYPE", text, false, true, false, qenCadAttDef::kUnitWholeNumber));
    text.Format(L"%.1f", room.m_heatingTemperature);
    list.push_back(builtIn(L"QEN_HT_ROOM_TEMPERATURE", text, false, true, false, eUnitDegC));
    text.Format(L"%.1f", room.m_coolingTemperature);
    list.push_back(builtIn(L"QEN_CO_ROOM_TEMPERATURE", text, false, true, false, eUnitDegC));
}

// ---- step 8: merging -----------------------------------------------------------------------------

CString displayed(qenCadAttDef& def) { return def.getStrValue(true, false, AcDbObjectId::kNull); }

// Unites a definition with the one already under its key. The outcome depends on whether the
// present entry is a modified override, then on whether the newcomer is built-in. Since earlier
// definitions count as present, the order of the list matters: build puts stored leaves first and
// drawing values after them.
void mergeOne(qenCadAttDefMap& map, qenCadAttDef def)
{
    auto found = map.find(def.m_key);
    if (found == map.end()) {
        map.emplace(def.m_key, std::move(def));
        return;
    }
    qenCadAttDef& existing = found->second;
    // An override with a value stays, and the newcomer's value becomes the saved one, so the saved
    // value follows the drawing. An override with an empty value gives way entirely.
    if (existing.m_modified) {
        if (!existing.m_value.IsEmpty()) {
            existing.m_savedValue = def.m_value;
            existing.m_type = eQenCadAttBuiltIn;
        } else {
            existing = std::move(def);
        }
        return;
    }
    if (def.m_type == eQenCadAttBuiltIn) {
        if (existing.m_type == eQenCadAttBuiltIn) {
            existing = std::move(def);
            return;
        }
        const CString shown = displayed(def);
        // Example: stored value "Bad", drawing value "Flur". The entry keeps "Bad", turns into a
        // modified built-in and saves "Flur". If both display alike, or the drawing shows nothing,
        // the entry stays unmodified and takes over just the impact flag.
        if (displayed(existing) != shown && !shown.IsEmpty()) {
            existing.m_type = eQenCadAttBuiltIn;
            existing.m_modified = true;
            existing.m_savedValue = def.m_value;
        }
        existing.m_editHasImpact = def.m_editHasImpact;
        return;
    }
    // A later definition that is not built-in replaces the entry if it has a value, with the
    // present aliases put in front of its own; an empty one contributes only its aliases.
    if (!def.m_value.IsEmpty()) {
        def.m_aliases = existing.m_aliases + def.m_aliases;
        existing = std::move(def);
    } else {
        existing.m_aliases += def.m_aliases;
    }
}

// Merges the definitions in order; a key "a:b" goes under a, with an alias copy under b.
void mergeAll(qenCadAttDefMap& map, std::vector<qenCadAttDef>& list, const CString& typeKey, const ObjectFacts& facts)
{
    // Definitions are moved out of list, so its elements must not be used afterwards. With "a:b:c"
    // the inner loop merges copies under b and c first; the definition itself goes under a last,
    // because the move empties it.
    for (qenCadAttDef& def : list) {
        const int colon = def.m_key.Find(L':');
        const CString key = colon < 0 ? CString() : def.m_key;
        if (colon >= 0)
            def.m_key = key.Left(colon);
        def.m_typeKey = typeKey;
        // Decided before the copies are made, so aliases share the answer for the main key. A flag
        // already set is kept.
        if (def.m_editHasImpact == 0)
            def.setEditHasImpact(qenCadAttDetail::isLiveData(facts, def.m_key));
        if (colon >= 0) {
            int pos = colon + 1;
            // pos may equal the length: for "a:" it starts at 2, Mid gives an empty part, which is
            // skipped, and the loop ends.
            while (pos <= key.GetLength()) {
                const int next = key.Find(L':', pos);
                const CString part = next < 0 ? key.Mid(pos) : key.Mid(pos, next - pos);
                if (!part.IsEmpty()) {
                    qenCadAttDef copy = def;
                    copy.m_key = part;
                    copy.m_aliasCopy = true;
                    mergeOne(map, std::move(copy));
                }
                if (next < 0)
                    break;
                pos = next + 1;
            }
        }
        mergeOne(map, std::move(def));
    }
}

// ---- step 9: completing --------------------------------------------------------------------------

bool absentOrEmpty(const qenCadAttDefMap& map, const wchar_t* key)
{
    auto found = map.find(key);
    return found == map.end() || found->second.m_value.IsEmpty();
}

// Carries the FmAttribs type, so these completed entries also pass the fmOnly filter of
// getVectorOfCadAttDefs.
qenCadAttDef ifcDefinition(const wchar_t* key, const CString& value, bool readOnly, bool impact, bool typeWide)
{
    qenCadAttDef def(CString(key), value, kText, readOnly, impact, eQenCadAttFmAttribs, 0, false, CString(), false);
    def.m_typeWide = typeWide;
    return def;
}

CString fingerprintOf(AcDbDatabase* db)
{
    const ACHAR* guid = db != nullptr ? db->fingerprintGuid() : nullptr;
    return guid != nullptr ? CString(guid) : CString();
}

// Runs after merging, since it fills only what neither the stored data nor the drawing supplied.
// Exchange id, GUID and classification can also be replaced when present but empty; element name
// and type are added only when the key is absent, so an empty stored value stays.
void complete(qenCadAttDefMap& map, const AcDbObjectId& id, bool entity, AcDbDatabase* db, const CString& tradeCode,
              const CString& classKey1, const CString& classKey2)
{
    if (absentOrEmpty(map, L"QEN_DATA_EXCHANGE_ID"))
        map.insert_or_assign(L"QEN_DATA_EXCHANGE_ID",
                             ifcDefinition(L"QEN_DATA_EXCHANGE_ID", L"<IFC_GUID>", false, true, true));
    if (entity && absentOrEmpty(map, L"IFC_GUID")) {
        const CString handle = handleStringFromObjId(id, false);
        CString guid;
        // A GUID from the table has priority. Otherwise it is made from handle and fingerprint, as
        // a handle is unique only within one drawing.
        if (!qenCadAttTables::ifcGuidFor(db, handle, guid))
            guid = CreateIFCGuidStringFromString(
                handle + fingerprintOf(acdbHostApplicationServices()->workingDatabase()));
        map.insert_or_assign(L"IFC_GUID", ifcDefinition(L"IFC_GUID", guid, true, false, false));
    }
    const CString lookupKey = tradeCode + classKey1 + classKey2;
    auto classification = map.find(L"QEN_CLASSIFICATION_IFC");
    // A key combination noted as having no class is not classified again for an entry that is
    // present but empty; an absent entry is classified regardless, because the map needs one.
    if (classification == map.end() ||
        (classification->second.m_value.IsEmpty() && !qenCadAttTables::isWithoutClass(lookupKey))) {
        const CString ifcClass = qenCadAttTables::classify(tradeCode, classKey1, classKey2);
        if (ifcClass.IsEmpty())
            qenCadAttTables::noteWithoutClass(lookupKey);
        map.insert_or_assign(L"QEN_CLASSIFICATION_IFC", ifcDefinition(L"QEN_CLASSIFICATION_IFC", ifcClass, false,
                                                                      false, ifcClass.IsEmpty()));
    }
    if (map.find(L"QEN_IFC_ELEMENT_NAME") == map.end()) {
        // The first description that has a value is named here, with the element type as fallback.
        // The text in angle brackets names a key and is not yet its value.
        const wchar_t* name = !absentOrEmpty(map, L"QEN_SHORT_DESCRIPTION")      ? L"<QEN_SHORT_DESCRIPTION>"
                              : !absentOrEmpty(map, L"QEN_AN_SHORT_DESCRIPTION") ? L"<QEN_AN_SHORT_DESCRIPTION>"
                                                                                  : L"<QEN_ELEMENT_TYPE>";
        map.insert_or_assign(L"QEN_IFC_ELEMENT_NAME", ifcDefinition(L"QEN_IFC_ELEMENT_NAME", name, false, false, true));
    }
    if (map.find(L"QEN_IFC_ELEMENT_TYPE") == map.end())
        map.insert_or_assign(L"QEN_IFC_ELEMENT_TYPE",
                             ifcDefinition(L"QEN_IFC_ELEMENT_TYPE", L"<QEN_ELEMENT_TYPE>", false, false, true));
}

// ---- step 11: analysis parameters ----------------------------------------------------------------

bool g_analysing = false;

// Asks the outside module for the object's parameters and merges them into the map already cached.
// They are read as built-in, so a differing stored value is kept as a modified override.
void analyse(const AcDbObjectId& id, qenCadAttDefMap& cached, const CString& typeKey, const ObjectFacts& facts)
{
    static qenGarvoldBinding binding;
    // The export can lead back into the attribute manager; the flag keeps such a nested build from
    // starting another export.
    if (g_analysing || binding.module() == nullptr || !binding.hasExportFunction())
        return;
    const CTimeTracker timing(L"analyse");
    g_analysing = true;
    std::map<int, CArray<qenAttribute>*> groups;
    binding.exportParameter(handleStringFromObjId(id, false), groups);
    std::vector<qenCadAttDef> list;
    for (const auto& [number, records] : groups)
        if (records != nullptr)
            qenCadAttMan::readRohrnetzAttribute(list, *records, true);
    g_analysing = false;
    // The outside module may have rebuilt the entry meanwhile: merge into the one cached now.
    qenCadAttDefMap* current = qenCadAttCache::find(id);
    mergeAll(current != nullptr ? *current : cached, list, typeKey, facts);
}

bool isViewObject(const AcDbObject* obj)
{
    return AcDbViewport::cast(obj) != nullptr || AcDbViewportTableRecord::cast(obj) != nullptr;
}

}  // namespace

// The build of an attribute map; a friend of the manager.
struct qenCadAttBuilder {
    // Builds the object's map, stores it in the cache and answers the cached map.
    static qenCadAttDefMap& build(const AcDbObjectId& id);
    // Builds the map anew, caches it and watches the object.
    static qenCadAttDefMap& rebuild(const AcDbObjectId& id);
    // What rebuild answers: the cached map while nothing it was built from has changed.
    static qenCadAttDefMap& fresh(const AcDbObjectId& id);
};

namespace {

bool analysisAsked() { return qenAttManQuestionerScope::curQuestioner() != eQuestionerNoAnalysis; }

// A cached map with the view scale and drawing unit of the moment.
qenCadAttDefMap& withCurrentView(const AcDbObjectId& object, qenCadAttDefMap& cached)
{
    // Assigning into existing entries leaves the map's nodes in place, so pointers to these
    // definitions stay valid while their content becomes current. Objects that are not views pass
    // unchanged.
    std::vector<qenCadAttDef> view;
    if (qenCadAttDetail::viewDefinitions(object, view))
        for (qenCadAttDef& def : view)
            cached.insert_or_assign(def.m_key, std::move(def));
    return cached;
}

}  // namespace

// Gathers the sources into one list and merges them in a single pass. Stored leaves come first,
// then drawing values, own definitions, type name and room data, so mergeOne can compare a drawing
// value with what was stored.
qenCadAttDefMap& qenCadAttBuilder::build(const AcDbObjectId& id)
{
    std::vector<qenCadAttDef> list;
    list.reserve(64);
    AcDbObjectId typeId;
    {
        const CTimeTracker timing(L"nodeData");
        KeyIndex known;
        // The object's leaves precede those of its type: on a shared key the object's definition
        // stays, and the type adds the keys the object lacks.
        addLeaves(storedLeaves(id), list, known);
        typeId = qenCadAttMan::getTypeObjectIdFromEnt(id);
        if (!typeId.isNull())
            addLeaves(typeLeaves(typeId), list, known);
    }

    const ObjectFacts facts = qenCadAttDetail::factsOf(id);
    bool entity = false, viewObject = false;
    AcDbDatabase* db = nullptr;
    AcDbObject* obj = nullptr;
    // If the object does not open, db stays null and entity false: the map then has no handle or
    // layer entry from here, no GUID is made, and the analysis is skipped.
    if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) == Acad::eOk) {
        const CTimeTracker timing(L"AutoCAD");
        db = obj->database();
        viewObject = isViewObject(obj);
        list.push_back(builtIn(L"ObjectHandle", handleStringFromObjId(id, false), false, false, false));
        if (const AcDbEntity* ent = AcDbEntity::cast(obj)) {
            entity = true;
            const CString layer(ent->layer());
            list.push_back(builtIn(L"LAYER", layer, false, true, true));
            if (const auto* reference = AcDbBlockReference::cast(obj))
                blockAttributes(reference, facts.roomLabel, list);
            layerKeyAttributes(layer, db, list);
        }
        // Closed before viewDefinitions and appendOwnDefinitions, which open the object
        // themselves.
        obj->close();
        qenCadAttDetail::viewDefinitions(id, list);
    }

    getSlotOrOpeningDimAttDefs(id, list);

    qenCadAttMan::appendOwnDefinitions(id, list);

    CString typeKey, typeName, tradeCode, classKey1, classKey2;
    qenCadAttDetail::typeInfoOf(id, facts.roomLabel, &typeId,
                                {&typeKey, nullptr, nullptr, &typeName, &tradeCode, &classKey1, &classKey2});
    list.push_back(builtIn(L"QEN_ELEMENT_TYPE", typeName, true, true, false));
    if (facts.roomLabel)
        roomAttributes(id, list);

    qenCadAttDefMap map;
    mergeAll(map, list, typeKey, facts);
    if (!viewObject)
        complete(map, id, entity, db, tradeCode, classKey1, classKey2);
    // Stored before the analysis, so a lookup coming back from the outside module finds this map
    // and does not build it again.
    qenCadAttDefMap& cached = qenCadAttCache::store(id, std::move(map));

    // The object's drawing must be the working database, as the export is asked by handle alone.
    if (qenAttManQuestionerScope::curQuestioner() != eQuestionerNoAnalysis && !viewObject && db != nullptr &&
        db == acdbHostApplicationServices()->workingDatabase())
        analyse(id, cached, typeKey, facts);
    // Looked up again because the outside module may have had the entry replaced, and the earlier
    // reference would then lead to a dropped map.
    qenCadAttDefMap* stored = qenCadAttCache::find(id);
    return stored != nullptr ? *stored : cached;
}

// The old entry goes first; the reactor is attached and the entry marked only once the new map is
// built. markBuilt is told whether analysis was wanted, the same answer fresh hands to
// findUnchanged.
qenCadAttDefMap& qenCadAttBuilder::rebuild(const AcDbObjectId& id)
{
    qenCadAttCache::erase(id);
    qenCadAttDefMap& map = build(id);
    qenCadAttReactor::attachTo(id);
    qenCadAttCache::markBuilt(id, analysisAsked());
    qenCadAttDefMap* stored = qenCadAttCache::find(id);
    return stored != nullptr ? *stored : map;
}

qenCadAttDefMap& qenCadAttBuilder::fresh(const AcDbObjectId& id)
{
    // An unchanged map still gets its view scale and drawing unit recomputed, since these also
    // depend on drawing variables.
    if (qenCadAttDefMap* same = qenCadAttCache::findUnchanged(id, analysisAsked()))
        return withCurrentView(id, *same);
    return rebuild(id);
}

qenCadAttDefMap& qenCadAttDetail::freshMap(const AcDbObjectId& object) { return qenCadAttBuilder::fresh(object); }


void qenCadAttMan::appendOwnDefinitions(const AcDbObjectId& object, std::vector<qenCadAttDef>& definitions)
{
    const CTimeTracker timing(L"dbObjects");
    AcDbObject* obj = nullptr;
    if (acdbOpenObject(obj, object, AcDb::kForRead) != Acad::eOk)
        return;
    // A label is asked only if the first cast fails; other objects add nothing.
    if (auto* own = qenDbBaseObject::cast(obj))
        own->getCadAttDefs(definitions);
    else if (const auto* label = qenDbLabel::cast(obj))
        label->getCadAttDefs(definitions);
    obj->close();
}

qenCadAttDefMap& qenCadAttMan::getCadAttributeDefMap(AcDbObjectId object)
{
    // Accepts any cached entry without the change test that fresh makes, which suits repeated
    // lookups.
    if (qenCadAttDefMap* cached = qenCadAttCache::find(object))
        return withCurrentView(object, *cached);
    return qenCadAttBuilder::rebuild(object);
}

std::vector<qenCadAttDef> qenCadAttMan::getVectorOfCadAttDefs(AcDbObjectId object, bool /*ignored*/, bool fmOnly)
{
    const qenCadAttDefMap& map = qenCadAttBuilder::fresh(object);
    std::vector<qenCadAttDef> result;
    result.reserve(map.size());
    for (const auto& [key, def] : map) {
        if (key.IsEmpty() || (fmOnly && def.m_type != eQenCadAttFmAttribs))
            continue;
        // Put in front whatever its place in key order; the rest keep the map's order.
        if (key == L"QEN_DATA_EXCHANGE_ID")
            result.insert(result.begin(), def);
        else
            result.push_back(def);
    }
    return result;
}

// The pointer leads into the cached map, so an edit through it changes the cache and not the
// drawing.
qenCadAttDef* qenCadAttMan::getPointer2AttDef(AcDbObjectId object, CString key, bool /*ignored*/, bool useCache)
{
    qenCadAttDefMap& map = useCache ? getCadAttributeDefMap(object) : qenCadAttBuilder::fresh(object);
    auto found = map.find(key);
    return found != map.end() ? &found->second : nullptr;
}

CString qenCadAttMan::getDxIdKeyFromEnt(AcDbObjectId /*object*/) { return L"QEN_DATA_EXCHANGE_ID"; }

CString qenCadAttMan::getDxIdValueFromEnt(AcDbObjectId object)
{
    return getStrValue(object, getDxIdKeyFromEnt(object), true, true);
}
