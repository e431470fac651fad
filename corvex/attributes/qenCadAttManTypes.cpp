// The attribute manager: type keys, type objects and type information.
#include "corvex/attributes/qenCadAttMan.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/attributes/qenCadAttManDetail.h"
#include "corvex/attributes/qenGarvoldBinding.h"
#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenAnschluss.h"
#include "corvex/framework/qenDbConnectedObject.h"
#include "corvex/project/CRoomData.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenGewerkRecord.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcRxClass.h>
#include <halcore/CTranslationModule.h>

#include <string>

namespace {

// This dictionary sits in the drawing's named objects dictionary and holds one sub-dictionary per
// type key; those sub-dictionaries are the type objects.
constexpr const wchar_t* kTypesDict = L"AttribTypes";

using qenCadAttDetail::tr;

// Gives the run-time class, so an object of a derived class does not match the name of its base
// class in the comparisons below.
CString className(const AcRxObject* object) { return CString(object->isA()->name()); }

// CADWrapper::enModuletype of a trade's dictionary key.
int moduleTypeOfTrade(const CString& tradeKey)
{
    if (tradeKey == L"S")
        return 2;
    if (tradeKey == L"L")
        return 4;
    if (tradeKey == L"G")
        return 5;
    if (tradeKey == L"K")
        return 7;
    // Any other trade, and an empty key from a layer that does not fit, falls back to 1.
    return 1;
}

// The trade and component dictionary keys of a layer; empty when the layer does not fit.
void tradeAndComponentOf(const CString& layerName, AcDbDatabase* db, CString& trade, CString& component)
{
    AcDbObjectId storey, plant, tradeId, planType, componentId, medium;
    // On failure the output strings are not touched, so the caller has to pass them in empty.
    if (!qenFrameworkManager::getObjectIds(layerName, storey, plant, tradeId, planType, componentId, medium, db))
        return;
    if (!tradeId.isNull())
        trade = qenGewerkeManager::instance()->getDictkuerzel(tradeId);
    if (!componentId.isNull())
        component = qenKomponentenManager::instance()->getDictkuerzel(componentId);
}

// The key of a connected object of a class with a rule; empty otherwise.
CString connectedObjectKey(const qenDbConnectedObject* object)
{
    // For these classes the class name is itself the type key.
    static const wchar_t* const kOwnKey[] = {L"qenDbRohr",     L"qenDbBogen",      L"qenDbUebergang",
                                             L"qenDbTStueck",  L"qenDbFlexRohr",   L"qenDbFlansch",
                                             L"qenDbEndbauteil", L"qenDbPipeArea", L"qenDbIsoArea"};
    const CString name = className(object);
    for (const wchar_t* own : kOwnKey)
        if (name == own)
            return name;
    // Ducts are divided by the shape of their first connection. A duct that is a point object gets
    // no key here and is left to the outside module.
    if (name == L"qenDbDuct" && object->isPointObject() == 0) {
        const QenAnschluss* first = object->getAnschluss(0);
        // A duct without a first connection counts as rectangular.
        return first != nullptr && first->istRund() ? CString(L"DUCT_PIPE") : CString(L"DUCT_RECT");
    }
    return CString();
}

// The key of a line or polyline drawn as a single-line run: "DUCT_..." for trade "L", else
// "FLUID_...".
CString singleLineKey(const CString& tradeKey, const CString& componentKey, const wchar_t* ownClass,
                      const wchar_t* kind)
{
    // Without a trade, or with a component other than "ZEICHNEN", the line is ordinary drawing and
    // keeps its class name as key.
    if (tradeKey.IsEmpty() || componentKey != L"ZEICHNEN")
        return CString(ownClass);
    // Trade "L" with kind "FLEX_LINE" gives "DUCT_PIPE_FLEX_LINE"; the keys built this way have
    // their rows in tableInfo.
    return CString(tradeKey == L"L" ? L"DUCT_PIPE_" : L"FLUID_PIPE_") + kind;
}

// What the outside module calls the entity; false when the module or a function is missing.
bool outsideModuleKey(const AcDbObjectId& object, int moduleType, CString& key)
{
    // Created at the first call and kept for all later ones.
    static qenGarvoldBinding binding;
    if (binding.module() == nullptr || !binding.hasTypeFunctions())
        return false;
    binding.resetProject(moduleType);
    const CString name = binding.getInsertNameOrTecId(moduleType, handleStringFromObjId(object, true));
    // True with an empty key means that the module was asked but has no name for the entity. The
    // caller then goes on to the block or class name, whereas false makes it give up.
    if (name.IsEmpty())
        return true;
    qenGarvoldTecInfo info;
    bool found = binding.getTecInfoFor(moduleType, name, info);
    // Types 2 and 1 get a second try, as 3 and 7. moduleType is changed for good, so the key
    // carries the number that led to the hit: type 2 found only as 3 gives "3#" and the
    // identifier.
    if (!found && (moduleType == 2 || moduleType == 1)) {
        moduleType = moduleType == 2 ? 3 : 7;
        found = binding.getTecInfoFor(moduleType, name, info);
    }
    // Without a hit the bare name becomes the key, with no number and '#' in front.
    if (found)
        key.Format(L"%i#%s", moduleType, info.identifier.GetString());
    else
        key = name;
    return true;
}

// The name of the block table record; false when it does not open.
bool blockName(const AcDbObjectId& blockId, CString& name)
{
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, blockId, AcDb::kForRead) != Acad::eOk)
        return false;
    const ACHAR* text = nullptr;
    block->getName(text);
    // The text belongs to the record, so it is copied before the record is closed.
    name = text != nullptr ? CString(text) : CString();
    block->close();
    return true;
}

// The key as the type dictionary keeps it.
void normaliseKey(CString& key, const CString& objectClass)
{
    // Block names from an external reference have the drawing's name in front, as in "Plan|Door".
    // Cutting it off gives the block the same type, "Door", as one defined in the drawing itself.
    if (objectClass == L"AcDbBlockReference") {
        const int bar = key.ReverseFind(L'|');
        if (bar >= 0)
            key = key.Mid(bar + 1);
    }
    // A key is cut from "()_#" on, so "Pump()_#12" and "Pump()_#13" share the type "Pump".
    const int cut = key.Find(L"()_#");
    if (cut >= 0)
        key = key.Left(cut);
    // AutoCAD does not accept these characters in symbol names. Keys that differ only in them fall
    // together: "A/B" and "A:B" both become "A-B". '#' is kept, since typeInfoOf recognises the
    // module's keys by it.
    for (const wchar_t c : {L'"', L'/', L'*', L',', L';', L'=', L':'})
        key.Replace(c, L'-');
    // A line break of CR and LF ends up as one space: LF is replaced and CR removed.
    key.Replace(L'\n', L' ');
    key.Remove(L'\r');
}

// The entry under key in the dictionary (open for read), added as a new empty dictionary when
// missing; null when it cannot be added.
AcDbObjectId entryOrNew(AcDbDictionary* dict, const CString& key)
{
    AcDbObjectId id;
    if (dict->getAt(key.GetString(), id) == Acad::eOk)
        return id;
    // Write access is asked for only when an entry has to be added, so looking up a known key
    // leaves the dictionary open for read.
    if (dict->upgradeOpen() != Acad::eOk)
        return AcDbObjectId::kNull;
    auto* entry = new AcDbDictionary();
    // On success the dictionary owns the new entry, which must then be closed and not deleted; on
    // failure it still belongs to this function and is deleted.
    if (dict->setAt(key.GetString(), entry, id) != Acad::eOk) {
        delete entry;
        return AcDbObjectId::kNull;
    }
    entry->close();
    return id;
}

// The type object under key, made when missing.
AcDbObjectId typeObjectFor(AcDbDatabase* db, const CString& key)
{
    // Goes down two levels, from the named objects dictionary to the types dictionary and on to
    // the entry for the key, and closes each dictionary before using the next. Any step that fails
    // gives a null id.
    AcDbDictionary* nod = nullptr;
    if (db->getNamedObjectsDictionary(nod, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    const AcDbObjectId typesId = entryOrNew(nod, kTypesDict);
    nod->close();
    if (typesId.isNull())
        return AcDbObjectId::kNull;
    AcDbDictionary* types = nullptr;
    if (acdbOpenObject(types, typesId, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    const AcDbObjectId typeId = entryOrNew(types, key);
    types->close();
    return typeId;
}

// What the table gives for the key: group and type name.
bool tableInfo(const CString& key, CString& group, CString& typeName)
{
    struct Row {
        const wchar_t* key;
        const wchar_t* group;
        const wchar_t* typeName;
    };
    static const Row kRows[] = {
        {L"qenDbRohr", L"Rohre und Kanäle", L"Rohrleitung"},
        {L"qenDbFlexRohr", L"Rohre und Kanäle", L"Flexible Rohrleitung"},
        {L"DUCT_PIPE", L"Rohre und Kanäle", L"Luftkanal - Rundrohr"},
        {L"DUCT_RECT", L"Rohre und Kanäle", L"Luftkanal - Rechteck"},
        {L"qenDbBogen", L"Fittinge", L"Bogen"},
        {L"qenDbUebergang", L"Fittinge", L"Übergang"},
        {L"qenDbFlansch", L"Fittinge", L"Flansch"},
        {L"qenDbTStueck", L"Fittinge", L"T-Stück"},
        {L"qenDbEndbauteil", L"Fittinge", L"Endbauteil"},
        {L"qenDbPipeArea", L"Verbraucher", L"Flächentemperierungs-Kreiszone"},
        {L"qenDbIsoArea", L"Sonstiges", L"Flächentemperierungs-Verlegefläche"},
        {L"DUCT_PIPE_LINE", L"Rohre und Kanäle", L"Luftkanal - Einstrich"},
        {L"FLUID_PIPE_LINE", L"Rohre und Kanäle", L"Rohrleitung - Einstrich"},
        {L"DUCT_PIPE_FLEX_LINE", L"Rohre und Kanäle", L"Flexkanal - Einstrich"},
        {L"FLUID_PIPE_FLEX_LINE", L"Rohre und Kanäle", L"Biegbares Rohr - Einstrich"},
        {L"ROOM_AREA", L"Gebäude", L"Räume"},
        {L"FLOOR_AREA", L"Gebäude", L"Geschossfläche"},
        {L"PVRoomLabel", L"Gebäude", L"Raumbeschrifter"},
        {L"2#Wandanschluß", L"Leitungsbauteil", L"Wandanschluß"},
    };
    // The key must match in full. Group and name are German source texts and go through tr on the
    // way out.
    for (const Row& row : kRows) {
        if (key == row.key) {
            group = tr(row.group);
            typeName = tr(row.typeName);
            return true;
        }
    }
    return false;
}

// The key of a contour area's type; empty for no type.
CString contourAreaKey(qenDbContourArea::EType type)
{
    switch (type) {
    case qenDbContourArea::eRoomContour:
        return L"ROOM_AREA";
    case qenDbContourArea::eShaft:
        return L"SHAFT_AREA";
    case qenDbContourArea::eStoreyOutline:
        return L"STOREY_AREA";
    case qenDbContourArea::eRoofArea:
        return L"ROOF_AREA";
    default:
        return CString();
    }
}

// The trade code of a TecInfo trade number; empty for other numbers.
CString tradeCode(int number)
{
    static const wchar_t* const kCodes[] = {L"HT", L"PW", L"WW", L"VE", L"GS", L"BA", L"CO", L"SP"};
    // The numbers start at 1, hence the shift by one: 1 gives "HT" and 8 gives "SP". The range
    // check also keeps the index inside the table.
    return number >= 1 && number <= 8 ? CString(kCodes[number - 1]) : CString();
}

// Lets a caller pass null for each result it does not need.
void setIf(CString* target, const CString& value)
{
    if (target != nullptr)
        *target = value;
}

}  // namespace

// Finds a key for the object by trying, in turn, the rules for its class, the outside module, and
// its block or class name, then returns the dictionary entry for that key. The entry is added when
// there is none, so a mere query can change the drawing.
AcDbObjectId qenCadAttMan::getTypeObjectIdFromEnt(AcDbObjectId object)
{
    // The class is read from the id, so attribute definitions, which get no type, are turned away
    // without being opened.
    const AcRxClass* cls = object.objectClass();
    if (cls != nullptr && CString(cls->name()) == L"AcDbAttributeDefinition")
        return AcDbObjectId::kNull;
    AcDbObject* obj = nullptr;
    if (acdbOpenAcDbObject(obj, object, AcDb::kForRead) != Acad::eOk)
        return AcDbObjectId::kNull;
    const CString objectClass = className(obj);
    CString key;

    if (AcDbEntity* entity = AcDbEntity::cast(obj)) {
        CString tradeKey, componentKey;
        tradeAndComponentOf(CString(entity->layer()), obj->database(), tradeKey, componentKey);
        const int moduleType = moduleTypeOfTrade(tradeKey);
        // The first cast that fits decides, even if its rule yields an empty key. A closed
        // polyline takes its class name, as only an open one can be a single-line run.
        if (const auto* connected = qenDbConnectedObject::cast(obj))
            key = connectedObjectKey(connected);
        else if (const auto* area = qenDbContourArea::cast(obj))
            key = contourAreaKey(area->getType());
        else if (AcDbLine::cast(obj) != nullptr)
            key = singleLineKey(tradeKey, componentKey, objectClass.GetString(), L"LINE");
        else if (const AcDbPolyline* polyline = AcDbPolyline::cast(obj))
            key = polyline->isClosed() ? objectClass
                                       : singleLineKey(tradeKey, componentKey, objectClass.GetString(), L"FLEX_LINE");
        // The module is asked only when the rules gave no key. If it cannot answer at all, the
        // object gets no type.
        if (key.IsEmpty() && !outsideModuleKey(object, moduleType, key)) {
            obj->close();
            return AcDbObjectId::kNull;
        }
    }
    // Reached with an empty key by objects that are no entities and by entities the module has no
    // name for. A net component is then told apart by the block of its body, everything else by
    // its class.
    if (key.IsEmpty()) {
        if (const auto* component = qenDbNetComponent::cast(obj)) {
            if (!blockName(component->getKoerperDetailBtrId(), key)) {
                obj->close();
                return AcDbObjectId::kNull;
            }
        } else {
            key = objectClass;
        }
    }
    // The database is fetched while the object is still open, because obj must not be used after
    // close.
    AcDbDatabase* db = obj->database();
    obj->close();

    normaliseKey(key, objectClass);
    if (db == nullptr)
        return AcDbObjectId::kNull;
    return typeObjectFor(db, key);
}

// As the type object is looked up first, this call too may add one to the drawing.
CString qenCadAttMan::getTypeKeyFromEnt(const AcDbObjectId& object)
{
    return qenCadAttDetail::typeKeyOf(getTypeObjectIdFromEnt(object));
}

// A type object does not hold its own key; the key is the name under which the owning dictionary
// lists it. A null id, or a dictionary that does not open, gives an empty string.
CString qenCadAttDetail::typeKeyOf(const AcDbObjectId& typeId)
{
    AcDbDictionary* type = nullptr;
    if (acdbOpenObject(type, typeId, AcDb::kForRead) != Acad::eOk)
        return CString();
    const AcDbObjectId ownerId = type->ownerId();
    // Only the owner's id is needed from here on, so the type is closed before its owner is
    // opened.
    type->close();
    AcDbDictionary* owner = nullptr;
    if (acdbOpenObject(owner, ownerId, AcDb::kForRead) != Acad::eOk)
        return CString();
    std::wstring name;
    const bool named = owner->nameAt(typeId, name) == Acad::eOk;
    owner->close();
    return named ? CString(name.c_str()) : CString();
}

void qenCadAttMan::getTypeInfoFromEnt(AcDbObjectId object, CString* typeKey, CString* group, CString* subgroup,
                                      CString* typeName, CString* tradeCodeText, CString* classKey1,
                                      CString* classKey2)
{
    qenCadAttDetail::TypeInfo info{typeKey, group, subgroup, typeName, tradeCodeText, classKey1, classKey2};
    // The null pointer says that no type object is known yet, so typeInfoOf looks it up itself.
    qenCadAttDetail::typeInfoOf(object, CRoomData::BlockIsRoomLabel(object), nullptr, info);
}

// Fills the results the caller asked for, trying the fixed table first, then the outside module,
// and last a general group chosen by key and class. Each result pointer may be null.
void qenCadAttDetail::typeInfoOf(const AcDbObjectId& object, bool roomLabel, const AcDbObjectId* typeObject,
                                 const TypeInfo& info)
{
    CString* const typeKey = info.typeKey;
    CString* const group = info.group;
    CString* const subgroup = info.subgroup;
    CString* const typeName = info.typeName;
    CString* const tradeCodeText = info.tradeCode;
    CString* const classKey1 = info.classKey1;
    CString* const classKey2 = info.classKey2;
    // A room label needs no type object: group and type name are fixed, and the other results keep
    // what the caller had in them.
    if (roomLabel) {
        setIf(group, tr(L"Gebäude"));
        setIf(typeName, tr(L"Raumbeschrifter"));
        return;
    }
    const AcRxClass* cls = object.objectClass();
    const CString objectClass = cls != nullptr ? CString(cls->name()) : CString();
    // Set before the key is looked up, so a viewport has a name even when no key is found. With a
    // key, the steps below may replace it.
    if (objectClass.CompareNoCase(L"AcDbViewportTableRecord") == 0)
        setIf(typeName, tr(L"Modellbereich"));
    else if (objectClass == L"AcDbViewport")
        setIf(typeName, tr(L"Layout Ansichtsfenster"));

    // A caller that already knows the type object passes it in and spares the lookup, which could
    // otherwise create one.
    const CString key =
        typeKeyOf(typeObject != nullptr ? *typeObject : qenCadAttMan::getTypeObjectIdFromEnt(object));
    if (key.IsEmpty())
        return;
    // Cleared first, so that a branch that does not set these leaves no old text of the caller
    // behind. The first class key starts as the type key and is replaced only by an answer from
    // the module.
    setIf(group, CString());
    setIf(subgroup, CString());
    setIf(typeKey, key);
    setIf(classKey1, key);
    setIf(classKey2, CString());

    CString rowGroup, rowName;
    // The table goes first, so "2#Wandanschluß" is answered from its row without asking the
    // module.
    if (tableInfo(key, rowGroup, rowName)) {
        setIf(group, rowGroup);
        setIf(typeName, rowName);
        return;
    }
    // This is the form outsideModuleKey builds, one digit and '#'. The length test comes first
    // because key[1] needs a second character.
    if (key.GetLength() > 1 && key[1] == L'#') {
        static qenGarvoldBinding binding;
        // Without the module the type key and first class key stay set, while group and subgroup
        // stay empty.
        if (binding.module() == nullptr || !binding.hasInfoFunctions())
            return;
        const int moduleType = std::wcstol(key.Left(1).GetString(), nullptr, 10);
        binding.resetProject(moduleType);
        qenGarvoldTecInfo info;
        // For "3#X" the module is asked for "X" under type 3. If it does not know the name, the
        // general group below applies.
        if (binding.getTecInfoFor(moduleType, key.Mid(2), info)) {
            setIf(group, info.group);
            setIf(subgroup, info.subgroup);
            setIf(classKey1, info.classKey1);
            setIf(classKey2, info.classKey2);
            setIf(typeName, info.typeName);
            setIf(tradeCodeText, tradeCode(info.tradeNumber));
            return;
        }
    }
    setIf(group, tr(L"*Sonstige*"));
    // The prefix is taken off for display: "AcDbLine" becomes "Line", and in the next branch
    // "AecDbWall" becomes "Wall".
    if (key.Find(L"AcDb") >= 0) {
        setIf(subgroup, tr(L"AutoCAD Basiselemente"));
        setIf(typeName, key.Mid(4));
    } else if (key.Find(L"AecDb") >= 0) {
        setIf(subgroup, tr(L"AutoCAD Architekturelemente"));
        setIf(typeName, key.Mid(5));
    } else {
        // The key is not a class name here, so the object's class picks the subgroup. Classes
        // derived from the block reference count as blocks too; cls may be null and is tested
        // before use.
        if (objectClass == L"AcDbBlockReference" || (cls != nullptr && cls->isDerivedFrom(AcDbBlockReference::desc())))
            setIf(subgroup, tr(L"AutoCAD Blöcke (nicht klassifiziert)"));
        else if (objectClass == L"qenDbNetComponent")
            setIf(subgroup, tr(L"QENTAR Bauteile (nicht klassifiziert)"));
        // With no better name known, the key itself, for instance a block name, is shown.
        setIf(typeName, key);
    }
}
