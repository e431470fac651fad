// The attribute manager: single values, writing definitions back, live data and modifiers.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/attributes/qenCadAttCache.h"
#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttManDetail.h"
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
#include "halvik/qenLayerUtil.h"

#include <acad/AcAxDocLock.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbSymbolTableRecord.h>
#include <acad/AcDbViewport.h>
#include <halcore/CHashing.h>
#include <halcore/qenStrUtil.h>
#include <mfc/AfxMessageBox.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cwchar>
#include <unordered_map>

namespace {

// The registry key of a class and an attribute key, hashed with Halcore's 31-bit hash.
CString registryKey(const CString& className, const CString& key)
{
    // For example, class "AcDbLine" and key "LAYER" give "AcDbLine_LAYER". Registering, looking up
    // and removing a modifier build their keys here, so a change of the format reaches all three
    // alike.
    CString text;
    text.Format(L"%s_%s", className.GetString(), key.GetString());
    return text;
}

// Two keys with the same hash still stay apart, because the map compares the full strings as well.
struct RegistryHash {
    std::size_t operator()(const CString& key) const { return static_cast<std::size_t>(CHashing::MurmurHash31Bit(key)); }
};

// The registry is a static inside the function, so it exists as soon as the first caller needs it,
// even one that registers during static initialisation.
std::unordered_map<CString, qenCadAttModifyFn, RegistryHash>& modifiers()
{
    static std::unordered_map<CString, qenCadAttModifyFn, RegistryHash> registry;
    return registry;
}

// An object id without a class gives an empty name instead of a null access.
CString classNameOf(const AcDbObjectId& object)
{
    const AcRxClass* cls = object.objectClass();
    return cls != nullptr ? CString(cls->name()) : CString();
}

// Writes the room value into the room label's data; the label is written only after its data
// were read, so that a label that cannot be read keeps what it holds.
bool setRoomValue(const AcDbObjectId& object, const CString& key, const CString& value)
{
    // A contour area's values are those of its room label.
    AcDbObjectId label = object;
    // The area is open only within this block; the smart pointer closes it before the label is
    // read and written below.
    if (const AcRxClass* cls = object.objectClass(); cls != nullptr && cls->isDerivedFrom(qenDbContourArea::desc())) {
        AcDbObjectPointer<qenDbContourArea> area(object, AcDb::kForRead);
        if (area.openStatus() != Acad::eOk)
            return false;
        label = area->getLabelId();
    }
    CRoomData room;
    if (!room.ReadFromBlockRef(label) || !CRoomData::BlockIsRoomLabel(label))
        return false;
    // One field is replaced in the complete set just read, and the set is then written back whole,
    // so the other room values survive. The last branch takes any key not named before it, so
    // callers must let only room keys through, as modifyLiveData does with isRoomKey.
    if (key == L"QEN_ROOM_NAME")
        room.m_roomName = value;
    else if (key == L"QEN_ROOM_NUMBER")
        room.m_roomNumber = value;
    else if (key == L"QEN_APARTMENT_NAME")
        room.m_apartmentName = value;
    else if (key == L"QEN_BUILDING_PART")
        room.m_buildingPart = value;
    else if (key == L"QEN_HT_ROOM_TEMPERATURE")
        room.m_heatingTemperature = std::wcstod(value.GetString(), nullptr);
    else
        room.m_coolingTemperature = std::wcstod(value.GetString(), nullptr);
    return room.WriteToBlockRef(label);
}

// Writes the value to each attribute whose tag, prefixed with "ATT_", equals the key: "ATT_NUMBER"
// reaches the tag "NUMBER". There is no early exit, so several attributes with the same tag all
// get the value, and one failure does not stop the rest.
bool setBlockAttributes(const AcDbObjectId& object, const CString& key, const CString& value)
{
    AcDbBlockReference* reference = nullptr;
    if (acdbOpenObject(reference, object, AcDb::kForRead) != Acad::eOk)
        return true;
    // The ids are copied out first, so that the block reference is closed again before its
    // attributes are opened for writing.
    const std::vector<AcDbObjectId> attributes = reference->attributeIds();
    reference->close();
    bool ok = true;
    for (const AcDbObjectId& id : attributes) {
        AcDbAttribute* attribute = nullptr;
        if (acdbOpenObject(attribute, id, AcDb::kForWrite) != Acad::eOk) {
            ok = false;
            // The loop goes on after a failed open, but the result stays false even if the later
            // attributes are written.
            continue;
        }
        if (L"ATT_" + CString(attribute->tagConst()) == key && attribute->setTextString(value.GetString()) != Acad::eOk)
            ok = false;
        attribute->close();
    }
    return ok;
}

AcDbDatabase* databaseOf(const AcDbObjectId& object) { return object.database(); }

// Fails when no layer id can be obtained for the name; the object then stays on its present layer.
bool moveToLayer(const AcDbObjectId& object, const CString& layerName)
{
    const AcDbObjectId layer = qenLayerUtil::getLayerId(layerName.GetString(), databaseOf(object), 7);
    return !layer.isNull() && qenLayerUtil::setLayerId(object, layer) != 0;
}

// Changes one of the six parts of the object's layer name and moves the object to the layer with
// the resulting name. With the key "QEN_TRADE", only parts[eGewerk] is replaced and the other five
// come from the present name. The key must be one that layerPartManagerOf knows, because the
// manager is used without a null check; modifyLiveData tests this before it calls.
bool setLayerPart(const AcDbObjectId& object, const CString& key, const CString& value)
{
    FrameworkHelpers::ELayerPart part = FrameworkHelpers::eGeschoss;
    qenBaseLayerPartManager* manager = qenCadAttDetail::layerPartManagerOf(key, &part);
    AcDbDatabase* db = databaseOf(object);
    FrameworkHelpers::qenLayerParts parts;
    // A layer name that cannot be split ends the change here, since the five parts to be kept
    // would be unknown.
    if (!qenFrameworkManager::deComposeLayername(qenLayerUtil::getLayername(object), parts[FrameworkHelpers::eGeschoss],
                                                 parts[FrameworkHelpers::eAnlage], parts[FrameworkHelpers::eGewerk],
                                                 parts[FrameworkHelpers::ePlanart],
                                                 parts[FrameworkHelpers::eKomponente],
                                                 parts[FrameworkHelpers::eMedium], db))
        return false;
    // The value is the designation of a record, while the layer name holds that record's short
    // code, so the record is looked up first. A value without a record leaves the layer as it is.
    const AcDbObjectId record = manager->getAtBezeichnung(value, db);
    if (record.isNull())
        return false;
    parts[part] = manager->getLayerkuerzel(record);
    const CString layerName = qenFrameworkManager::getLayername(
        parts[FrameworkHelpers::eGeschoss], parts[FrameworkHelpers::eAnlage], parts[FrameworkHelpers::eGewerk],
        parts[FrameworkHelpers::ePlanart], parts[FrameworkHelpers::eKomponente], parts[FrameworkHelpers::eMedium],
        true, db);
    return !layerName.IsEmpty() && moveToLayer(object, layerName);
}

bool setViewScale(const AcDbObjectId& object, const CString& value)
{
    // The first two characters are skipped, so "1:50" gives 50. A text with nothing after them
    // gives 0 and is refused below, which also keeps the later division away from zero.
    const double scale = std::wcstod(value.Mid(2).GetString(), nullptr);
    if (scale < 0.0 || std::fabs(scale) <= 1e-10)
        return false;
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, object, AcDb::kForWrite) != Acad::eOk)
        return true;
    // The variables may belong to this local pointer, so it has to live as long as vars is used.
    std::unique_ptr<QENTARVARS> own;
    QENTARVARS* vars = qenCadAttDetail::varsFor(obj->database(), own);
    if (AcDbViewport* vp = AcDbViewport::cast(obj)) {
        double factor = 1.0;
        // The drawing unit counts only for viewports numbered above 1. Number 1 is the paper space
        // sheet itself, which keeps the factor 1.
        if (vp->number() > 1)
            factor = vars->getDouble(L"ZEICHNUNGSEINHEIT", eVarSaveDwgOrCfg, 1.0);
        // With scale 50 and factor 1 the custom scale is 0.02; with factor 1000 it is 0.00002.
        const Acad::ErrorStatus es = vp->setCustomScale(1.0 / scale / factor);
        obj->close();
        return es == Acad::eOk;
    } else {
        // The type is determined before the close, because the pointer must not be used
        // afterwards. For a viewport table record the scale goes into the variable MASSSTAB, not
        // into the record; other objects are left unchanged.
        const bool record = AcDbViewportTableRecord::cast(obj) != nullptr;
        obj->close();
        if (record)
            vars->set(L"MASSSTAB", scale, eVarSaveDwgOrCfg);
    }
    return true;
}

}  // namespace

namespace qenCadAttDetail {

// Finds the manager and the layer name part for an attribute key, or returns null for a key that
// is no layer part. The part is written only on a match and may be null, so the function also
// serves as a plain test of the key.
qenBaseLayerPartManager* layerPartManagerOf(const CString& key, FrameworkHelpers::ELayerPart* part)
{
    using namespace FrameworkHelpers;
    struct Row {
        const wchar_t* key;
        ELayerPart part;
        // A function rather than a pointer is stored, so a manager's instance is requested only
        // when its row matches, not when the table is set up.
        qenBaseLayerPartManager* (*manager)();
    };
    static const Row kRows[] = {
        {L"QEN_STOREY", eGeschoss, [] { return static_cast<qenBaseLayerPartManager*>(qenGeschossManager::instance()); }},
        {L"QEN_SYSTEM", eAnlage, [] { return static_cast<qenBaseLayerPartManager*>(qenAnlagenManager::instance()); }},
        {L"QEN_TRADE", eGewerk, [] { return static_cast<qenBaseLayerPartManager*>(qenGewerkeManager::instance()); }},
        {L"QEN_SECTION", ePlanart, [] { return static_cast<qenBaseLayerPartManager*>(qenPlanartenManager::instance()); }},
        {L"QEN_COMPONENT", eKomponente,
         [] { return static_cast<qenBaseLayerPartManager*>(qenKomponentenManager::instance()); }},
        {L"QEN_MEDIUM", eMedium, [] { return static_cast<qenBaseLayerPartManager*>(qenMedienManager::instance()); }},
    };
    for (const Row& row : kRows) {
        if (key == row.key) {
            if (part != nullptr)
                *part = row.part;
            return row.manager();
        }
    }
    return nullptr;
}

// Returns null when nothing is registered for the pair, which tells the callers to change the
// value by their own means. The class name must match exactly; a modifier for a base class is not
// found for a derived one.
qenCadAttModifyFn findModifier(const CString& className, const CString& key)
{
    if (modifiers().empty())
        return nullptr;
    auto found = modifiers().find(registryKey(className, key));
    return found != modifiers().end() ? found->second : nullptr;
}

}  // namespace qenCadAttDetail

// ---- single values -------------------------------------------------------------------------------

CString qenCadAttMan::getStrValue(AcDbObjectId object, CString key, bool display, bool resolve)
{
    // The map is held by reference and the value is worked out by the definition itself, which
    // gets the object for that. A key without a definition gives an empty string, which the
    // numeric getters turn into their fallback.
    qenCadAttDefMap& map = getCadAttributeDefMap(object);
    auto found = map.find(key);
    return found != map.end() ? found->second.getStrValue(display, resolve, object) : CString();
}

double qenCadAttMan::getDblValue(AcDbObjectId object, CString key, const double& fallback)
{
    const CString value = getStrValue(object, key, false, true);
    // The fallback stands for an empty value only. Text that does not start with a number gives 0,
    // not the fallback.
    return value.IsEmpty() ? fallback : std::wcstod(value.GetString(), nullptr);
}

int qenCadAttMan::getIntValue(AcDbObjectId object, CString key, int fallback)
{
    const CString value = getStrValue(object, key, false, true);
    // Reading stops at the first character that is not a digit of the decimal number, so "12.7"
    // gives 12.
    return value.IsEmpty() ? fallback : static_cast<int>(std::wcstol(value.GetString(), nullptr, 10));
}

CString qenCadAttMan::getUnitLabel(AcDbObjectId object, CString key)
{
    qenCadAttDefMap& map = getCadAttributeDefMap(object);
    auto found = map.find(key);
    return found != map.end() ? found->second.getUnitLabel() : CString();
}

CString qenCadAttMan::getUnitLabel(AcDbEntity* entity, CString key)
{
    return entity != nullptr ? getUnitLabel(entity->objectId(), key) : CString();
}

bool qenCadAttMan::isReadOnly(AcDbObjectId object, CString key)
{
    qenCadAttDefMap& map = getCadAttributeDefMap(object);
    auto found = map.find(key);
    // A key the object does not have counts as read-only.
    return found == map.end() || found->second.isReadOnly();
}

// ---- writing back --------------------------------------------------------------------------------

bool qenCadAttMan::setAttDef(AcDbObjectId object, const qenCadAttDef& definition)
{
    // The definition is copied because setVectorOfCadAttDefs rewrites the key and aliases of the
    // elements it is given.
    std::vector<qenCadAttDef> definitions(1, definition);
    return setVectorOfCadAttDefs(object, definitions);
}

// Puts the definitions into the object's map and then stores them: live data go straight to the
// object through modifyLiveData, the rest through writeNodeData. The caller's vector is changed,
// as combined keys are split in place.
bool qenCadAttMan::setVectorOfCadAttDefs(AcDbObjectId object, std::vector<qenCadAttDef>& definitions)
{
    qenCadAttDefMap& map = getCadAttributeDefMap(object);
    const qenCadAttDetail::ObjectFacts facts = qenCadAttDetail::factsOf(object);
    bool writeNodes = false;
    for (qenCadAttDef& def : definitions) {
        // A key "A:B:C" is a main key with aliases. The definition keeps "A", copies marked as
        // alias go into the map under "B" and "C", and m_aliases grows by ";B;C". An empty part
        // ends the split, so "A::B" yields no alias.
        const int colon = def.m_key.Find(L':');
        if (colon >= 0) {
            const CString key = def.m_key;
            def.m_key = key.Left(colon);
            int pos = colon + 1;
            while (pos <= key.GetLength()) {
                const int next = key.Find(L':', pos);
                const CString part = next < 0 ? key.Mid(pos) : key.Mid(pos, next - pos);
                if (part.IsEmpty())
                    break;
                qenCadAttDef copy = def;
                copy.m_key = part;
                copy.m_aliasCopy = true;
                map.insert_or_assign(part, std::move(copy));
                def.m_aliases += L";" + part;
                if (next < 0)
                    break;
                pos = next + 1;
            }
        }
        // The main entry is inserted after the loop above, so it carries the full alias list.
        qenCadAttDef& entry = map.insert_or_assign(def.m_key, def).first->second;
        if (def.m_removed || !qenCadAttDetail::isLiveData(facts, def.m_key)) {
            writeNodes = true;
        } else {
            // Writing to the object triggers the reactor, which would drop the cached map while
            // map and entry still refer to it. Clearing is therefore held back until this block
            // ends.
            const qenCadAttCache::SuppressClearing suppress;
            entry.m_modified = false;
            modifyLiveData(object, entry);
        }
    }
    if (writeNodes)
        return writeNodeData(object);
    // Reached when only live data were changed. The clearing held back above is made up for here,
    // so that later reads do not get the old map.
    clearDataCacheFor(object);
    return true;
}

bool qenCadAttMan::changeValueInIdArray(AcArray<AcDbObjectId> objects, const CString& key, const CString& value)
{
    // Objects that go to a modifier, grouped by modifier in the order the modifiers are met.
    std::vector<std::pair<qenCadAttModifyFn, AcArray<AcDbObjectId>>> byModifier;
    for (int i = 0; i < objects.length(); ++i) {
        const AcDbObjectId& object = objects[i];
        // A registered modifier takes precedence over the object's own definition and is called
        // once per group, after the loop, with all its objects together.
        if (qenCadAttModifyFn modifier = qenCadAttDetail::findModifier(classNameOf(object), key)) {
            auto group = std::find_if(byModifier.begin(), byModifier.end(),
                                      [modifier](const auto& entry) { return entry.first == modifier; });
            if (group == byModifier.end())
                group = byModifier.insert(byModifier.end(), {modifier, AcArray<AcDbObjectId>()});
            group->second.append(object);
            continue;
        }
        if (const qenCadAttDef* def = getPointer2AttDef(object, key, false, false)) {
            // The change is made on a copy, because def points to a stored definition and
            // setAttDef replaces the stored one.
            qenCadAttDef changed = *def;
            changed.setStrValue(value, false);
            setAttDef(object, changed);
        }
    }
    // Each modifier gets only the objects of the classes it is registered for.
    for (const auto& [modifier, own] : byModifier) {
        // Each modifier that does not report full success brings up its own message; the return
        // value does not reflect it.
        if (modifier(own, key, value) != eModAllChanged)
            AfxMessageBox(qenCadAttDetail::tr(L"Es konnten nicht alle angeschlossenen Bauteile angepasst werden."),
                          MB_OK | MB_ICONWARNING);
    }
    return true;
}

// Both texts are lists separated by semicolons, and every class is combined with every key: "A;B"
// with "K;L" registers four pairs. A pair registered again gets the new modifier in place of the
// old one.
void qenCadAttMan::addFnToModifyIdArray(const CString& classNames, const CString& keys, qenCadAttModifyFn modifier)
{
    auto split = [](const CString& text) {
        std::vector<CString> parts;
        int pos = 0;
        while (pos <= text.GetLength()) {
            const int next = text.Find(L';', pos);
            parts.push_back(next < 0 ? text.Mid(pos) : text.Mid(pos, next - pos));
            if (next < 0)
                break;
            pos = next + 1;
        }
        return parts;
    };
    for (const CString& className : split(classNames))
        for (const CString& key : split(keys))
            modifiers()[registryKey(className, key)] = modifier;
}

// Takes one class and one key; unlike on registration, lists are not split. Removing an
// unregistered pair has no effect.
void qenCadAttMan::removeFnToModifyIdArray(const CString& className, const CString& key)
{
    modifiers().erase(registryKey(className, key));
}

// ---- live data -----------------------------------------------------------------------------------

bool qenCadAttMan::isLiveDataModifyable(const AcDbObjectId& object, const CString& key)
{
    return qenCadAttDetail::isLiveData(qenCadAttDetail::factsOf(object), key);
}

bool qenCadAttMan::modifyLiveData(const AcDbObjectId& object, const qenCadAttDef& definition)
{
    // The document stays locked until the function returns, which AutoCAD requires for changes
    // made outside a command, such as from a modeless window.
    const AcAxDocLock lock(object);
    qenCadAttDef def = definition;
    def.m_modified = false;
    const CString& key = def.m_key;
    // Modifiers come first and so can replace the built-in handling of a key. They expect an array
    // of ids, hence the array with one element, and get the stored m_value rather than the display
    // value formed below.
    if (qenCadAttModifyFn modifier = qenCadAttDetail::findModifier(classNameOf(object), key)) {
        AcArray<AcDbObjectId> one;
        one.append(object);
        return modifier(one, key, def.m_value) == eModAllChanged;
    }
    // The room, layer and scale branches work with the resolved display text, while block
    // attributes get the stored m_value.
    const CString value = def.getStrValue(true, true, object);
    if (qenCadAttDetail::isRoomKey(key))
        return setRoomValue(object, key, value);
    if (qenStrUtil::BeginsWith(key, L"ATT_", true))
        return setBlockAttributes(object, key, def.m_value);
    if (key == L"LAYER")
        return moveToLayer(object, value);
    if (qenCadAttDetail::layerPartManagerOf(key) != nullptr)
        return setLayerPart(object, key, value);
    if (key == L"QEN_VIEW_SCALE")
        return setViewScale(object, value);
    // A key that none of the branches handles counts as done, without a change to the object.
    return true;
}

void qenCadAttMan::clearDataCacheFor(AcDbObjectId object)
{
    // While a SuppressClearing object is alive this does nothing, so whoever suppresses must clear
    // afterwards if the map has become stale.
    if (!qenCadAttCache::clearingSuppressed())
        qenCadAttCache::erase(object);
}
