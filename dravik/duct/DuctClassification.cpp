/*
 * Translates between the duct trade's objects, text keys and number codes in two directions. From
 * an entity, dravikTypeInfoFromEnt derives a duct part's strings from its fitting flag and kind,
 * while net components and equipment go through classifyByCode to a row of kRows. From text keys,
 * dravikTypeInfoFromTags finds the codes in the key tables and in the duct part's own tables. Both
 * answer false, with the outputs untouched, for what is not theirs, so that another callback can
 * be asked. LuftkanalApp::initApp registers the two together.
 */
#include "dravik/duct/DuctClassification.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/duct/qenDbDuct.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/display/qenDbNetComponent.h"
#include "corvex/framework/QenAnschluss.h"

#include <iterator>
#include <string_view>

namespace {

// Codes are unique, so the first hit of a search is the only one. Every code in kKinds has its row
// here; a kind added there without one would be recognised from its key but get no IFC strings.
// The last column holds the untranslated text, which classifyByCode translates on each call.
const dravikIfcRow kRows[] = {
    {1, L"ifcFlowSegment", L"ifcDuctSegmentType", L".RIGIDSEGMENT.", L"Luftkanal"},
    {2, L"ifcFlowSegment", L"ifcDuctSegmentType", L".FLEXIBLESEGMENT.", L"Flexkanal"},
    {3, L"ifcFlowFitting", L"ifcDuctFittingType", L".JUNCTION.", L"Abzweig"},
    {4, L"ifcFlowFitting", L"ifcDuctFittingType", L".JUNCTION.", L"Abzweig"},
    {5, L"ifcFlowFitting", L"ifcDuctFittingType", L".TRANSITION.", L"Übergang/Etage"},
    {6, L"ifcFlowFitting", L"ifcDuctFittingType", L".JUNCTION.", L"Abzweig"},
    {7, L"ifcFlowFitting", L"ifcDuctFittingType", L".BEND.", L"Richtungsänderung"},
    {8, L"ifcFlowFitting", L"ifcDuctFittingType", L".CONNECTOR.", L"Stutzen/Muffe"},
    {9, L"ifcFlowFitting", L"ifcDuctFittingType", L".TRANSITION.", L"Übergang/Etage"},
    {10, L"ifcFlowFitting", L"ifcDuctFittingType", L".CONNECTOR.", L"Stutzen/Muffe"},
    {11, L"ifcFlowFitting", L"ifcDuctFittingType", L".CONNECTOR.", L"Stutzen/Muffe"},
    {12, L"ifcFlowFitting", L"ifcDuctFittingType", L".NOTDEFINED.", L"Deckel"},
    {100, L"ifcFlowTerminal", L"ifcAirTerminalType", L".GRILLE.", L"Gitter"},
    {101, L"ifcFlowTerminal", L"ifcAirTerminalType", L".GRILLE.", L"Gitter"},
    {102, L"ifcFlowMovingDevice", L"ifcFanType", L".NOTDEFINED.", L"Ventilator"},
    {103, L"ifcFlowTreatmentDevice", L"ifcDuctSilencerType", nullptr, L"Schalldämpfer"},
    {104, L"ifcFlowController", L"ifcDamperType", L".NOTDEFINED.", L"Klappe/Regler"},
    {105, L"ifcFlowController", L"ifcDamperType", L".NOTDEFINED.", L"Klappe/Regler"},
    {106, L"ifcEnergyConversionDevice", L"ifcCoilType", L".NOTDEFINED.", L"Erhitzer"},
    {107, L"ifcEnergyConversionDevice", L"ifcChillerType", L".NOTDEFINED.", L"Kühler"},
    {108, L"ifcFlowTreatmentDevice", L"ifcHumidifierType", L".NOTDEFINED.", L"Befeuchter"},
    {109, L"ifcFlowTreatmentDevice", L"ifcCondenserType", L".NOTDEFINED.", L"Entfeuchter"},
    {110, L"ifcFlowTreatmentDevice", L"ifcFilterType", L".NOTDEFINED.", L"Filter"},
    {111, L"ifcEnergyConversionDevice", L"IfcHeatExchangerType", L".NOTDEFINED.", L"Wärmetauscher"},
    {112, L"ifcFlowTerminal", L"ifcAirTerminalType", L".DIFFUSER.", L"Durchlass"},
    {113, L"ifcFlowFitting", L"ifcDuctFittingType", L".NOTDEFINED.", L"Sonstiges"},
    {200, L"ifcFlowFitting", L"ifcDuctFittingType", L".ENTRY.", L"Eingang"},
    {201, L"ifcFlowFitting", L"ifcDuctFittingType", L".EXIT.", L"Ausgang"},
};

struct KeyCode {
    const wchar_t* key;
    int code;
};

// A code has a meaning only together with its table: 100 is GGERAET here but L_GITTER in kKinds,
// and 1000 is KANAL here but L_GITTERALLGEMEIN in kEquipmentSubtypes.
const KeyCode kGroups[] = {{L"GGERAET", 100}, {L"GERAET", 200},   {L"KANAL", 1000},   {L"EKANAL", 1010},
                           {L"ROHRE", 1020},  {L"SCHRAUB", 1021}, {L"ARMATUR", 2020}, {L"BEFEST", 2025},
                           {L"FITTING", 2030}, {L"BTZUB", 2040},  {L"BTSONST", 100000}};

const KeyCode kKinds[] = {
    {L"L_GITTER", 100},        {L"L_AUSSENGITTER", 101}, {L"L_VENTILATOR", 102}, {L"L_SCHALLDAEMPFER", 103},
    {L"L_KLAPPE", 104},        {L"L_REGELORGAN", 105},   {L"L_ERHITZER", 106},   {L"L_KUEHLER", 107},
    {L"L_BEFEUCHTER", 108},    {L"L_ENTFEUCHTER", 109},  {L"L_FILTER", 110},     {L"L_WAERMETAUSCHER", 111},
    {L"L_DURCHLASS", 112},     {L"L_SONSTIGES", 113},    {L"L_EINGANG", 200},    {L"L_AUSGANG", 201},
};

// The numbers run in blocks with gaps, for instance 1150 to 1156 and then 1200 to 1212, so a code
// cannot serve as an index into the table.
const KeyCode kEquipmentSubtypes[] = {
    {L"L_GITTERALLGEMEIN", 1000}, {L"L_KANALGITTER", 1001}, {L"L_ROHRGITTER", 1002},
    {L"L_WETTERSCHUTZGITTER", 1003}, {L"L_DACHHAUBE", 1004}, {L"L_VENTILATORALLGEMEIN", 1050},
    {L"L_ROHRVENTILATOR", 1051}, {L"L_SCHALLDAEMPFERALLGEMEIN", 1100}, {L"L_KULISSENSCHALLDAEMPFER", 1101},
    {L"L_AKTIVSCHALLDAEMPFER", 1102}, {L"L_ROHRSCHALLDAEMPFER", 1103}, {L"L_KLAPPEALLGEMEIN", 1150},
    {L"L_ABSPERRKLAPPE", 1151}, {L"L_JALOUSIEKLAPPE", 1152}, {L"L_BRANDSCHUTZKLAPPE", 1153},
    {L"L_RUECKSCHLAGKLAPPE", 1154}, {L"L_ABSPERRJALOUSIEKLAPPE", 1155}, {L"L_RUECKSCHLAGJALOUSIEKLAPPE", 1156},
    {L"L_REGELORGANALLGEMEIN", 1200}, {L"L_DROSSELKLAPPE", 1201}, {L"L_VOLUMENSTROMREGLER", 1202},
    {L"L_VOLUMENSTROMREGLERKONSTANT", 1203}, {L"L_VOLUMENSTROMREGLERVARIABEL", 1204}, {L"L_ABGLEICHKLAPPE", 1205},
    {L"L_REGELKLAPPE", 1206}, {L"L_ABGLEICHJALOUSIEKLAPPE", 1207}, {L"L_REGELJALOUSIEKLAPPE", 1208},
    {L"L_SCHIEBER", 1209}, {L"L_LOCHBLENDE", 1210}, {L"L_IRISBLENDE", 1211}, {L"L_ENTSPANNUNGSKLAPPE", 1212},
    {L"L_ERHITZERALLGEMEIN", 1250}, {L"L_ELEKTROERHITZER", 1251}, {L"L_KONDENSATOR", 1252},
    {L"L_KUEHLERALLGEMEIN", 1300}, {L"L_VERDAMPFER", 1301}, {L"L_BEFEUCHTERALLGEMEIN", 1350},
    {L"L_ENTFEUCHTERALLGEMEIN", 1400}, {L"L_SATTDAMPFBEFEUCHTER", 1401}, {L"L_ELEKTRISCHERDAMPFBEFEUCHTER", 1402},
    {L"L_SPRUEHBEFEUCHTER", 1403}, {L"L_VERDUNSTUNGSBEFEUCHTER", 1404}, {L"L_TROPFENABSCHEIDER", 1405},
    {L"L_FILTERALLGEMEIN", 1450}, {L"L_WAERMETAUSCHERALLGEMEIN", 1500}, {L"L_ROTATIONSWAERMETAUSCHER", 1501},
    {L"L_KREUZSTROMWAERMETAUSCHER", 1502}, {L"L_DURCHLASSALLGEMEIN", 1550}, {L"L_DRALLDURCHLASS", 1551},
    {L"L_DECKENLUFTDURCHLASS", 1552}, {L"L_FUSSBODENDURCHLASS", 1553}, {L"L_SCHLITZDURCHLASS", 1554},
    {L"L_WEITWURFDUESE", 1555}, {L"L_TELLERVENTIL", 1556}, {L"L_BRANDSCHUTZVENTIL", 1557},
    {L"L_LAMELLENDURCHLASS", 1558}, {L"L_QUELLLUFTNDURCHLASS", 1559}, {L"L_STUFENLUFTDURCHLASS", 1560},
    {L"L_LUFTWASSERSYSTEM", 1561}, {L"L_SONSTIGESALLGEMEIN", 1700}, {L"L_SEGELTUCHSTUTZEN", 1701},
    {L"L_LEERTEIL", 1702}, {L"L_MULTIFUNKTIONSEINHEIT", 1703}, {L"L_KOMBIRAHMEN", 1704},
    {L"L_FUEHLERRAHMEN", 1705}, {L"L_STIRNWAND", 1706}, {L"L_ZENTRALGERAET", 1707},
    {L"L_ANSCHLUSSKASTEN", 1708}, {L"L_VERTEILER", 1709}, {L"L_STRANGEINGANG", 1800},
    {L"L_STRANGAUSGANG", 1801},
};

// Taking the array by reference lets the compiler supply its length, so rows can be added without
// a count to maintain. The comparison is exact, including case: ROHRE in kGroups gives 1020, an
// unknown key -1, which no table uses as a code.
template <std::size_t N>
int codeOf(const KeyCode (&table)[N], const CString& key)
{
    for (const KeyCode& row : table) {
        if (key == row.key)
            return row.code;
    }
    return -1;
}

// A null pointer means the caller does not want that string, so each output can be left out on its
// own.
void put(CString* out, const CString& text)
{
    if (out != nullptr)
        *out = text;
}

// Step 4 of the entity callback: the row of the code, the silencer's type by its first end.
bool classifyByCode(const qenDbConnectedObject* object, int code, CString* partType, CString* ifcEntity,
                    CString* ifcType, CString* ifcPredefinedType)
{
    // A negative code skips the search. Without a row the answer is still true: the object has
    // been claimed for the duct trade, and the strings a row would supply keep the caller's
    // values.
    const dravikIfcRow* row = code >= 0 ? dravikIfcRowFor(code) : nullptr;
    if (row == nullptr)
        return true;
    put(ifcEntity, row->ifcEntity);
    put(ifcType, row->ifcType);
    if (row->predefinedType != nullptr) {
        // Only code 103 reaches the other branch. Its first connection end decides: round gives
        // .ROUND., oval .FLATOVAL., anything else .RECTANGULAR.; without an end the predefined
        // type stays as the caller passed it.
        put(ifcPredefinedType, row->predefinedType);
    } else if (object->getAnschlussCount(false) > 0) {
        if (const QenAnschluss* first = object->getAnschlussAt(0))
            put(ifcPredefinedType, first->istRund() ? L".ROUND." : first->istOval() ? L".FLATOVAL." : L".RECTANGULAR.");
    }
    put(partType, dravikTranslate(row->kindText));
    return true;
}

}  // namespace

// The result points into the static table: it stays valid while the module is loaded and must not
// be freed. A linear search suffices for 28 rows and leaves their order free.
const dravikIfcRow* dravikIfcRowFor(int code)
{
    for (const dravikIfcRow& row : kRows) {
        if (row.code == code)
            return &row;
    }
    return nullptr;
}

const dravikIfcRow* dravikIfcRows(int& count)
{
    // The count is taken from the array itself, so it follows when rows are added or removed.
    count = static_cast<int>(std::size(kRows));
    return kRows;
}

// The classes are tried one after the other, and each cast gives null for an object of another
// class. No branch writes an output before it has accepted the object. The subtype parameter is
// unnamed because it is never filled.
bool dravikTypeInfoFromEnt(const AcDbEntity* entity, CString* trade, CString* partGroup, CString* partType,
                           CString* /*subType*/, CString* ifcEntity, CString* ifcType, CString* ifcPredefinedType)
{
    if (entity == nullptr)
        return false;
    if (const qenDbDuct* duct = qenDbDuct::cast(entity)) {
        put(trade, dravikTranslate(L"Luftkanalkonstruktion"));
        put(partGroup, dravikTranslate(L"Luftkanal"));
        put(partType, qenDbDuct::bauteilTypString(duct->getBauteilTyp(), false));
        const int art = duct->getBauteilArt();
        // Duct parts do not use kRows, so a change to a row does not reach them. A fitting's kind
        // picks bend, junction or transition, and all other fittings become .NOTDEFINED.; a part
        // that is no fitting is a segment, flexible only for eFlexrohr.
        if (duct->isFormstueck() != 0) {
            put(ifcEntity, L"ifcFlowFitting");
            put(ifcType, L"ifcDuctFittingType");
            put(ifcPredefinedType, art == eRichtungsaenderung               ? L".BEND."
                                   : art == eAbzweig || art == eDoppelabzweig ? L".JUNCTION."
                                   : art == eUebergang                      ? L".TRANSITION."
                                                                            : L".NOTDEFINED.");
        } else {
            put(ifcEntity, L"ifcFlowSegment");
            put(ifcType, L"ifcDuctSegmentType");
            put(ifcPredefinedType, art == eFlexrohr ? L".FLEXIBLESEGMENT." : L".RIGIDSEGMENT.");
        }
        return true;
    }
    if (const qenDbNetComponent* component = qenDbNetComponent::cast(entity)) {
        // The same 2 that dravikTypeInfoFromTags returns as the trade code for LKANAL; components
        // with another value are left to the other callbacks.
        if (component->getBauteilGruppenTyp() != 2)
            return false;
        put(trade, dravikTranslate(L"Luftkanalkonstruktion"));
        const int klasse = component->getBauteilClass();
        // Class 100 gives Großgerät and 1000 Luftkanal; other values, such as 200, give Gerät.
        put(partGroup, dravikTranslate(klasse == 100 ? L"Großgerät" : klasse == 1000 ? L"Luftkanal" : L"Gerät"));
        return classifyByCode(component, component->getBauteilTyp(), partType, ifcEntity, ifcType,
                              ifcPredefinedType);
    }
    // The equipment's type is first mapped to its group, because kRows is searched by codes such
    // as 104 and holds none from 1000 up.
    if (const qenDbVariant* variant = qenDbVariant::cast(entity))
        return classifyByCode(variant, qenDbVariant::fromTypeToGroup(variant->getBauteilTyp()), partType, ifcEntity,
                              ifcType, ifcPredefinedType);
    // Not an object of the duct trade: the next module's callback is asked.
    return false;
}

// Once the trade matches, the answer is true even if other keys are unknown; the caller recognises
// those by -1 in the code concerned.
bool dravikTypeInfoFromTags(const CString& trade, const CString& partGroup, const CString& partType,
                            const CString& subType, int& tradeCode, int& group, int& kind, int& subTypeCode)
{
    if (trade != L"LKANAL")
        return false;
    tradeCode = 2;
    group = codeOf(kGroups, partGroup);
    kind = -1;
    // Duct part kinds 1 to 12 are tried first, each by the key its own table gives. Only if none
    // matches does kKinds decide, where L_FILTER gives 110.
    for (int art = 1; art <= 12; ++art) {
        if (partType == lueftungBauteilArtKey(art))
            kind = art;
    }
    if (kind < 0)
        kind = codeOf(kKinds, partType);
    // The same two steps as for the kind: the duct part types first, then the equipment subtypes,
    // where L_IRISBLENDE gives 1211. The loop runs to the end, so the last of several equal keys
    // would win.
    subTypeCode = -1;
    int count = 0;
    const lueftungBauteilTypInfo* types = lueftungBauteilTypTable(count);
    for (int i = 0; i < count; ++i) {
        if (subType == types[i].klassifizierungKey)
            subTypeCode = types[i].typ;
    }
    if (subTypeCode < 0)
        subTypeCode = codeOf(kEquipmentSubtypes, subType);
    return true;
}
