/*
 * Translates between layer names and the six parts they consist of, in both directions, and
 * creates layers from part keys. qenLayerKey composes and splits the texts by the drawing's layer
 * key, while the part managers turn dictionary keys or layer keys into record ids and back. Where
 * a name is made from records, the six ids pass through nameOfIds to qenFrameworkManager. The
 * functions keep no state of their own and work on the database handed in or on the working
 * drawing.
 */
#include "corvex/project/FrameworkHelpers.h"

#include "corvex/project/qenBaseLayerPartManager.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenKomponenteRecord.h"
#include "corvex/project/qenMediumRecord.h"
#include "halvik/RESBUFCLASS.h"
#include "halvik/qenLayerUtil.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>

#include <array>

namespace FrameworkHelpers {

namespace {

// Used in two ways: ComposeLayerMaskFor puts it into the pattern as the medium's text, while
// GetLayerNameFor looks it up as a dictionary key.
constexpr const wchar_t* kNoMedium = L"$OHNE$";

AcDbDatabase* workingDatabase() { return acdbHostApplicationServices()->workingDatabase(); }

bool isPart(int part) { return part >= 0 && part < kLayerPartCount; }

// The layer key of the record with that dictionary key; empty for an empty key or no record.
CString layerKeyOf(qenBaseLayerPartManager* manager, const wchar_t* dictKey, AcDbDatabase* db)
{
    if (dictKey == nullptr || *dictKey == L'\0')
        return CString();
    const AcDbObjectId id = manager->getAtDictkuerzel(dictKey, db);
    return id.isNull() ? CString() : manager->getLayerkuerzel(id);
}

// The layer's id when the database has it.
AcDbObjectId findLayer(const CString& name, AcDbDatabase* db)
{
    return qenLayerUtil::getLayerId(name, db, AcCmEntityColor::kACInone);
}

// getLayername of six ids, each null id leaving its part absent.
CString nameOfIds(const qenLayerPartIds& ids, bool create, AcDbDatabase* db)
{
    return qenFrameworkManager::getLayername(&ids[eGeschoss], &ids[eAnlage], &ids[eGewerk], &ids[ePlanart],
                                             &ids[eKomponente], &ids[eMedium], create, false, db);
}

}  // namespace

bool IsLayerPartInLayerMask(int part)
{
    const wchar_t letter = LayerPartEnumToChar(part);
    CString mask;
    if (letter == L'\0' || !qenLayerKey::getLayermask(mask, eVarSaveDwg, workingDatabase(), true))
        return false;
    // Only one opening bracket and the letter are searched, so the width does not matter: the
    // letter X is found in "<<X>>" as well as in "<<XXX>>".
    const wchar_t placeholder[] = {L'<', letter, L'\0'};
    return mask.Find(placeholder) >= 0;
}

int GetMaxLayerKeyLength(wchar_t letter)
{
    if (letter == L'\0')
        return 0;
    const CString mask = GetLayerMask(workingDatabase());
    // The start pattern begins at the first bracket and the end pattern at the last letter, so
    // their distance less one is the number of letters. For the letter X and the key "A<<XXX>>" a
    // is 1 and b is 5, which gives 5 - 1 - 1 = 3.
    const wchar_t open[] = {L'<', L'<', letter, L'\0'};
    const wchar_t close[] = {letter, L'>', L'>', L'\0'};
    const int a = mask.Find(open);
    // Searching from a keeps an earlier end pattern from matching. A single letter serves as start
    // and end at once: "<<X>>" gives a = 0, b = 2 and the width 1.
    const int b = a < 0 ? -1 : mask.Find(close, a);
    return a >= 0 && b >= 0 ? b - a - 1 : 0;
}

CString ComposeLayerName(const qenLayerParts& parts, bool wildcard, AcDbDatabase* db)
{
    return qenLayerKey::composeLayername(parts[eGeschoss], parts[eAnlage], parts[eGewerk], parts[ePlanart],
                                         parts[eKomponente], parts[eMedium], wildcard, db);
}

CString ComposeWildcardString(const CString& text, int part, AcDbDatabase* db)
{
    if (!isPart(part))
        return CString();
    qenLayerParts parts;
    parts[static_cast<ELayerPart>(part)] = text;
    return ComposeLayerName(parts, true, db);
}

CString ComposeLayerMaskFor(const wchar_t* trade, const wchar_t* component, const wchar_t* medium, AcDbDatabase* db)
{
    qenLayerParts parts;
    parts[eGewerk] = layerKeyOf(GetLayerPartMgr(eGewerk), trade, db);
    parts[eKomponente] = layerKeyOf(GetLayerPartMgr(eKomponente), component, db);
    // Null and empty differ for the medium: null puts in the "$OHNE$" text itself, while an empty
    // key or one without record leaves the part empty.
    parts[eMedium] = medium == nullptr ? CString(kNoMedium) : layerKeyOf(GetLayerPartMgr(eMedium), medium, db);
    return ComposeLayerName(parts, true, db);
}

resbuf* ComposeLayerFilterAsResbuf(const wchar_t* trade, const wchar_t* component, const wchar_t* medium,
                                   AcDbDatabase* db)
{
    AcDbObjectIdArray ids;
    qenFrameworkManager::getAllMatchingLayers(ids, ComposeLayerMaskFor(trade, component, medium, db), db);
    // Callers have to test for null before they select with the result, because a selection
    // without a filter is not restricted to any layer.
    if (ids.isEmpty())
        return nullptr;
    RESBUFCLASS filter;
    // The two group -4 entries bracket the alternatives; layers A and B give -4 "<OR", 8 "A", 8
    // "B", -4 "OR>".
    filter.Add(-4, L"<OR");
    for (const AcDbObjectId& id : ids) {
        const CString name = qenLayerUtil::getLayername(id);
        if (!name.IsEmpty())
            filter.Add(8, name.GetString());
    }
    filter.Add(-4, L"OR>");
    // Detach takes the chain out of the local object so that it outlives this function and belongs
    // to the caller.
    return filter.Detach();
}

std::optional<qenLayerParts> DecomposeLayerName(const CString& layerName, AcDbDatabase* db)
{
    qenLayerParts parts;
    if (!qenLayerKey::deComposeLayername(layerName, parts[eGeschoss], parts[eAnlage], parts[eGewerk],
                                         parts[ePlanart], parts[eKomponente], parts[eMedium], db))
        return std::nullopt;
    return parts;
}

AcDbObjectId DecomposeLayerPart(const CString& layerName, int part, AcDbDatabase* db)
{
    // Tested before the cast below, because a negative part would become a huge index.
    if (!isPart(part))
        return AcDbObjectId::kNull;
    qenLayerPartIds ids;
    if (!qenLayerKey::getObjectIdsByMask(GetLayerMask(db), layerName, ids, db))
        return AcDbObjectId::kNull;
    return ids[static_cast<std::size_t>(part)];
}

bool DecomposeLayerPartDKey(const CString& layerName, int part, CString& dictKey, AcDbDatabase* db)
{
    // Emptied first, so that no earlier key is left in the output when the lookup fails.
    dictKey.Empty();
    const AcDbObjectId id = DecomposeLayerPart(layerName, part, db);
    if (id.isNull())
        return false;
    // The manager needs no null test here: a non-null id shows that DecomposeLayerPart accepted
    // the part. A record with an empty dictionary key still counts as a failure.
    dictKey = GetLayerPartMgr(part)->getDictkuerzel(id);
    return !dictKey.IsEmpty();
}

// Goes through the record, which holds both keys. A part without manager and a key without record
// both give an empty text, so callers cannot tell the two apart.
CString DKeyToLKey(const CString& dictKey, int part)
{
    qenBaseLayerPartManager* manager = GetLayerPartMgr(part);
    if (manager == nullptr)
        return CString();
    const AcDbObjectId id = manager->getAtDictkuerzel(dictKey, workingDatabase());
    return id.isNull() ? CString() : manager->getLayerkuerzel(id);
}

CString LKeyToDKey(const CString& layerKey, int part)
{
    qenBaseLayerPartManager* manager = GetLayerPartMgr(part);
    if (manager == nullptr)
        return CString();
    const AcDbObjectId id = manager->getAtLayerkuerzel(layerKey, workingDatabase());
    return id.isNull() ? CString() : manager->getDictkuerzel(id);
}

AcDbObjectId GetLayerId(const wchar_t* storey, const wchar_t* plant, const wchar_t* trade, const wchar_t* planType,
                        const wchar_t* component, const wchar_t* medium, bool create, AcDbDatabase* db)
{
    if (db == nullptr)
        db = workingDatabase();
    const std::array<const wchar_t*, kLayerPartCount> keys = {storey, plant, trade, planType, component, medium};
    qenLayerPartIds ids;
    for (int part = 0; part < kLayerPartCount; ++part) {
        qenBaseLayerPartManager* manager = GetLayerPartMgr(part);
        const wchar_t* key = keys[static_cast<std::size_t>(part)];
        // A null key takes the active record, but a key without record keeps the null id, and its
        // part is then absent from the name. GetLayerNameFor differs here and falls back to the
        // active record in both cases.
        ids[static_cast<std::size_t>(part)] =
            key != nullptr ? manager->getAtDictkuerzel(key, db) : manager->getActSelection(db);
    }
    const CString name = nameOfIds(ids, false, db);
    AcDbObjectId layerId = findLayer(name, db);
    // An existing layer is returned as it is, so the property rule below does not overwrite
    // settings changed in the drawing. An empty name also ends here, since no layer can be made
    // from it.
    if (!layerId.isNull() || !create || name.IsEmpty())
        return layerId;

    AcCmColor color;
    AcDb::LineWeight lineWeight = AcDb::kLnWtByLayer;
    AcDbObjectId linetypeId;
    // Colour, line weight and linetype follow from component and medium alone; the other four
    // parts have no influence.
    qenFrameworkManager::determineProps(ids[eKomponente], ids[eMedium], color, lineWeight, linetypeId);
    // A layer has a colour of its own: by layer or by block (a component without medium) is white.
    const int index = color.colorIndex();
    // Index 0 means by block and 256 by layer, so both become 7, while an index such as 30 is
    // kept.
    layerId = qenLayerUtil::getOrCreateLayerId(name, index >= 1 && index <= 255 ? index : 7, db);
    AcDbLayerTableRecord* layer = nullptr;
    // If the record does not open for writing, only line weight and linetype are skipped; the id
    // of the layer is still returned.
    if (!layerId.isNull() && acdbOpenObject(layer, layerId, AcDb::kForWrite) == Acad::eOk) {
        layer->setLineWeight(lineWeight);
        if (!linetypeId.isNull())
            layer->setLinetypeObjectId(linetypeId);
        // An object left open for writing would block later opens, so it is closed before the id
        // goes out.
        layer->close();
    }
    return layerId;
}

AcDbObjectId GetLayerId(const wchar_t* trade, const wchar_t* component, const wchar_t* medium, bool create)
{
    return GetLayerId(nullptr, nullptr, trade, nullptr, component, medium, create, workingDatabase());
}

CString GetLayerNameFor(const wchar_t* trade, const wchar_t* component, const wchar_t* medium, bool create)
{
    AcDbDatabase* db = workingDatabase();
    const std::array<const wchar_t*, kLayerPartCount> keys = {nullptr, nullptr, trade, nullptr, component,
                                                              medium == nullptr ? kNoMedium : medium};
    qenLayerPartIds ids;
    for (int part = 0; part < kLayerPartCount; ++part) {
        qenBaseLayerPartManager* manager = GetLayerPartMgr(part);
        const wchar_t* key = keys[static_cast<std::size_t>(part)];
        AcDbObjectId& id = ids[static_cast<std::size_t>(part)];
        if (key != nullptr)
            id = manager->getAtDictkuerzel(key, db);
        // Tests the id and not the key, which covers both the parts without a key and the keys
        // without a record.
        if (id.isNull())
            id = manager->getActSelection(db);
    }
    return nameOfIds(ids, create, db);
}

void SetComponentInLayerName(CString& layerName, const wchar_t* component, bool create)
{
    if (!IsLayerMgrActive())
        return;
    AcDbDatabase* db = workingDatabase();
    const std::optional<qenLayerParts> parts = DecomposeLayerName(layerName, db);
    if (!parts || (*parts)[eKomponente].IsEmpty())
        return;
    qenLayerPartIds ids;
    for (int part = 0; part < kLayerPartCount; ++part) {
        const CString& text = (*parts)[static_cast<ELayerPart>(part)];
        // The old component is skipped because its id is set after the loop. An empty text means
        // an absent part, except for the medium, which is looked up even with an empty layer key.
        if (part == eKomponente || (text.IsEmpty() && part != eMedium))
            continue;
        ids[static_cast<std::size_t>(part)] = GetLayerPartMgr(part)->getAtLayerkuerzel(text, db);
    }
    // With a null component the id stays null, and the new name has no component part.
    if (component != nullptr)
        ids[eKomponente] = GetLayerPartMgr(eKomponente)->getAtDictkuerzel(component, db);
    // The caller's text is replaced only here, after all tests, so each early return leaves it as
    // it was.
    layerName = nameOfIds(ids, create, db);
}

CString SetComponentInLayer(const CString& layerName, const wchar_t* component, bool create)
{
    CString changed = layerName;
    SetComponentInLayerName(changed, component, create);
    return changed;
}

}  // namespace FrameworkHelpers
