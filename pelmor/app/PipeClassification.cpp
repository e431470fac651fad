/*
 * Translates between pipe parts, their numeric class codes and the texts and IFC names used to
 * describe them. classifyPipePart goes from an entity to texts: the module's own parts are matched
 * by class, other network components by their three codes. classifyPipePartTags goes the other
 * way, from text keys to codes. Both fill two shared maps from one constant table on first use, so
 * a new row there serves both directions. Semicolons join the fields in keys and values and so
 * must not occur inside a text.
 */
#include "pelmor/app/PipeClassification.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/fittings/qenDbBogen.h"
#include "pelmor/fittings/qenDbEndbauteil.h"
#include "pelmor/fittings/qenDbFlansch.h"
#include "pelmor/fittings/qenDbTStueck.h"
#include "pelmor/fittings/qenDbUebergang.h"
#include "pelmor/pipes/qenDbFlexRohr.h"
#include "pelmor/pipes/qenDbRohr.h"

#include "corvex/display/qenDbNetComponent.h"

#include <halcore/CQenSubStr.h>

namespace {

// The first three texts form the key for the way back to the codes; the six together are what
// classifyPipePart hands out. A code of -1 goes with an empty key text and means that this level
// is not specified.
struct Row {
    int codes[3];
    const wchar_t* texts[6];  // class key, type key, sub-type key, IFC entity, IFC type, predefined type
};

const wchar_t* const kValve = L"ifcFlowController";
// The code triple and the three key texts must each be unique, since a later row would silently
// replace an earlier one in the map. Rows whose type is -1 describe a class as a whole and are
// also the last resort of the text lookup. BEFEST has no such row, so only its type SCHELLE can be
// found.
const Row kRows[] = {
    {{100, -1, -1}, {L"GGERAET", L"", L"", L"", L"", L""}},
    {{200, -1, -1}, {L"GERAET", L"", L"", L"", L"", L""}},
    {{2020, -1, -1}, {L"ARMATUR", L"", L"", L"", L"", L""}},
    {{2020, 10, -1}, {L"ARMATUR", L"Absperrventil F1", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 20, -1}, {L"ARMATUR", L"Absperrventil F4", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 30, -1}, {L"ARMATUR", L"Absperrventil SuperCompact", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 40, -1}, {L"ARMATUR", L"Absperrklappe", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 50, -1}, {L"ARMATUR", L"Absperrklappe mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 60, -1}, {L"ARMATUR", L"Absperrventil F1 mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 70, -1}, {L"ARMATUR", L"Absperrventil F4 mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 80, -1}, {L"ARMATUR", L"Absperrhahn", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 90, -1}, {L"ARMATUR", L"Absperrhahn mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 100, -1}, {L"ARMATUR", L"Absperrkugelhahn", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 110, -1}, {L"ARMATUR", L"Absperrkugelhahn mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 120, -1}, {L"ARMATUR", L"Absperrschieber", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 130, -1}, {L"ARMATUR", L"Absperrschieber mit Rückflussverhinderer", L"", kValve, L"ifcValveType", L".ISOLATING."}},
    {{2020, 140, -1}, {L"ARMATUR", L"Regelventil", L"", kValve, L"ifcValveType", L".REGULATING."}},
    {{2020, 150, -1}, {L"ARMATUR", L"Rückschlagklappe", L"", kValve, L"ifcDamperType", L".BACKDRAFTDAMPER."}},
    {{2020, 160, -1}, {L"ARMATUR", L"Rückschlagventil", L"", kValve, L"ifcDamperType", L".BACKDRAFTDAMPER."}},
    {{2020, 170, -1}, {L"ARMATUR", L"3-Wege-Ventil", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 180, -1}, {L"ARMATUR", L"4-Wege-Ventil", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 190, -1}, {L"ARMATUR", L"3-Wege-Hahn", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 200, -1}, {L"ARMATUR", L"4-Wege-Hahn", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 210, -1}, {L"ARMATUR", L"Pumpe", L"", L"ifcFlowMovingDevice", L"ifcPumpType", L".NOTDEFINED."}},
    {{2020, 220, -1}, {L"ARMATUR", L"Doppelpumpe", L"", L"ifcFlowMovingDevice", L"ifcPumpType", L".NOTDEFINED."}},
    {{2020, 230, -1}, {L"ARMATUR", L"Schmutzfänger", L"", kValve, L"ifcValveType", L".NOTDEFINED."}},
    {{2020, 240, -1}, {L"ARMATUR", L"3-Wege-Mischer", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 250, -1}, {L"ARMATUR", L"Durchgangsformventil", L"", kValve, L"ifcValveType", L".NOTDEFINED."}},
    {{2020, 260, -1}, {L"ARMATUR", L"4-Wege-Mischer", L"", kValve, L"ifcValveType", L".MIXING."}},
    {{2020, 270, -1}, {L"ARMATUR", L"Wärmezähler", L"", kValve, L"ifcFlowMeterType", L".WATERMETER."}},
    {{2025, 10, -1}, {L"BEFEST", L"SCHELLE", L"", L"ifcDiscreteAccessory", L"ifcDiscreteAccessoryType", L""}},
    {{2030, -1, -1}, {L"FITTING", L"", L"", L"ifcFlowFitting", L"ifcPipeFittingType", L".NOTDEFINED."}},
    {{2040, -1, -1}, {L"BTZUB", L"", L"", L"", L"", L""}},
    {{100000, -1, -1}, {L"BTSONST", L"", L"", L"", L"", L""}},
};

// The class is given by its desc function and resolved at the time of the test, so the table does
// not depend on the descriptors existing when it is initialised.
struct PartRow {
    AcRxClass* (*cls)();
    const wchar_t* type;
    const wchar_t* ifcEntity;
    const wchar_t* ifcType;
    const wchar_t* predefined;
};

// The first match wins, and isKindOf also accepts derived classes, so a row for a more specialised
// class has to stand before that of its base.
const PartRow kParts[] = {
    {qenDbRohr::desc, L"Rohrleitung", L"ifcFlowSegment", L"ifcPipeSegmentType", L".RIGIDSEGMENT."},
    {qenDbFlexRohr::desc, L"FlexRohrleitung", L"ifcFlowSegment", L"ifcPipeSegmentType", L".FLEXIBLESEGMENT."},
    {qenDbBogen::desc, L"Bogen", L"ifcFlowFitting", L"ifcPipeFittingType", L".BEND."},
    {qenDbEndbauteil::desc, L"Endbauteil", L"ifcFlowFitting", L"ifcPipeFittingType", L".NOTDEFINED."},
    {qenDbUebergang::desc, L"Übergangsbauteil", L"ifcFlowFitting", L"ifcPipeFittingType", L".TRANSITION."},
    {qenDbTStueck::desc, L"T-Stück", L"ifcFlowFitting", L"ifcPipeFittingType", L".JUNCTION."},
    {qenDbFlansch::desc, L"Flansch", L"ifcFlowFitting", L"ifcPipeFittingType", L".CONNECTOR."},
};

// Callers may pass null for results they do not want.
void put(CString* out, const CString& value)
{
    if (out != nullptr)
        *out = value;
}

// Builds the lookup key for codes, for example "2020;210;-1" for a pump; unspecified levels keep
// their -1 in the key.
CString codesKey(int a, int b, int c)
{
    CString key;
    key.Format(L"%i;%i;%i", a, b, c);
    return key;
}

// The counterpart for texts: class ARMATUR and type Pumpe without a sub-type give
// "ARMATUR;Pumpe;". The separators stay even when a field is empty, so the positions remain
// distinct.
CString keysKey(const CString& a, const CString& b, const CString& c)
{
    CString key;
    key.Format(L"%s;%s;%s", a.GetString(), b.GetString(), c.GetString());
    return key;
}

// Fills both maps in one pass and returns at once when rows are already present. Each lookup can
// therefore call it first without cost or duplicates.
void fillMaps()
{
    CMapStringToString& rows = pipeClassificationRows();
    if (rows.GetCount() > 0)
        return;
    CMapStringToString& codes = pipeClassificationCodes();
    for (const Row& row : kRows) {
        CQenSubStr joined;
        joined.AddInit(L';');
        for (const wchar_t* text : row.texts)
            joined.Add(text);
        const CString code = codesKey(row.codes[0], row.codes[1], row.codes[2]);
        rows.SetAt(code, joined.AddEnd());
        // The reverse map stores the joined codes, so "ARMATUR;Pumpe;" leads to "2020;210;-1",
        // which is itself a key of the first map.
        codes.SetAt(keysKey(row.texts[0], row.texts[1], row.texts[2]), code);
    }
}

}  // namespace

// The map is created on the first call, which avoids depending on the initialisation order of
// other source files. The reference is to the shared object, so changes are seen by later lookups.
// The 10 is the block size in which entries are allocated, not a limit; the three functions below
// work the same way.
CMapStringToString& pipeClassificationRows()
{
    static CMapStringToString map(10);
    return map;
}

CMapStringToString& pipeClassificationCodes()
{
    static CMapStringToString map(10);
    return map;
}

// Holds bare pointers: removing an entry or destroying the map does not free what it points to.
// The same goes for the list below.
CMapPtrToPtr& pipeTransitionChainMap()
{
    static CMapPtrToPtr map(10);
    return map;
}

CTypedPtrList<CPtrList, void*>& pipeTransitionChainList()
{
    static CTypedPtrList<CPtrList, void*> list(10);
    return list;
}

// False means that the entity is not for this module: it is null, not a network component, or of
// another group kind. In that case no output is touched.
bool classifyPipePart(const AcDbEntity* entity, CString* trade, CString* partGroup, CString* partType,
                      CString* subType, CString* ifcEntity, CString* ifcType, CString* ifcPredefinedType)
{
    if (entity == nullptr)
        return false;
    if (entity->isKindOf(qenDbPipeBaseObject::desc())) {
        put(trade, pelmorTranslate(L"Rohrleitungsbau"));
        // Flexible pipes are tested separately because qenDbFlexRohr does not derive from
        // qenDbRohr; both derive directly from the pipe base object.
        const bool pipe = entity->isKindOf(qenDbRohr::desc()) || entity->isKindOf(qenDbFlexRohr::desc());
        put(partGroup, pelmorTranslate(pipe ? L"Rohr" : L"Fitting"));
        for (const PartRow& row : kParts) {
            if (!entity->isKindOf(row.cls()))
                continue;
            put(partType, pelmorTranslate(row.type));
            put(ifcEntity, row.ifcEntity);
            put(ifcType, row.ifcType);
            put(ifcPredefinedType, row.predefined);
            break;
        }
        // The module's own parts have no sub-type, so the text is cleared rather than left with
        // the caller's old value.
        put(subType, CString());
        return true;
    }
    const qenDbNetComponent* component = qenDbNetComponent::cast(entity);
    if (component == nullptr)
        return false;
    const int kind = component->getBauteilGruppenTyp();
    // Only group kinds 3 and 6 belong here, the same two numbers that classifyPipePartTags assigns
    // to its tags.
    if (kind != 3 && kind != 6)
        return false;
    put(trade, pelmorTranslate(kind == 3 ? L"Rohrleitungsbau" : L"Befestigungen"));
    fillMaps();
    CString row;
    // The codes must match a row exactly; there is no fallback to the class as there is for texts.
    // The result is true either way, because the trade is already known from the group kind.
    if (pipeClassificationRows().Lookup(
            codesKey(component->getBauteilClass(), component->getBauteilTyp(), component->getBauteilSubTyp()), row)) {
        CQenSubStr split;
        split.GetInit(row, L';');
        // The order must match Row::texts, since the fields are read from the joined row one after
        // another. A field is read even if its output is null, otherwise the following ones would
        // shift.
        CString* outs[] = {partGroup, partType, subType, ifcEntity, ifcType, ifcPredefinedType};
        for (CString* out : outs) {
            CString text;
            split.Get(text);
            put(out, text);
        }
    }
    return true;
}

// An unknown tag returns false before any output is written. With a known tag groupKind is set
// even if no key matches, so the caller has to check the result before using the codes.
bool classifyPipePartTags(const CString& tag, const CString& classKey, const CString& typeKey,
                          const CString& subTypeKey, int& groupKind, int& classCode, int& typeCode, int& subTypeCode)
{
    if (tag == L"3D_PIPING")
        groupKind = 3;
    else if (tag == L"3D_BEFESTIGUNG")
        groupKind = 6;
    else
        return false;
    fillMaps();
    // Tries run from specific to general. ARMATUR, Pumpe and an unlisted sub-type miss first, then
    // "ARMATUR;Pumpe;" gives 2020, 210, -1. With an unlisted type only "ARMATUR;;" matches and
    // gives 2020, -1, -1.
    const CString tries[] = {keysKey(classKey, typeKey, subTypeKey), keysKey(classKey, typeKey, CString()),
                             keysKey(classKey, CString(), CString())};
    for (const CString& key : tries) {
        // Sets the codes to unspecified before each try, so they are -1 and not the caller's old
        // values when nothing is found.
        classCode = typeCode = subTypeCode = -1;
        CString codes;
        if (!pipeClassificationCodes().Lookup(key, codes))
            continue;
        CQenSubStr split;
        split.GetInit(codes, L';');
        split.Get(classCode);
        split.Get(typeCode);
        split.Get(subTypeCode);
        return true;
    }
    return false;
}
