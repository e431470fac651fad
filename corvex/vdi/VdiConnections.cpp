// Connection records of a 970 table as connection entities of the product's block: frame, type,
// sizes, pressure rating, usage and medium from the VDI 3805 designations and the product group.
#include "corvex/vdi/CVdi3805Graphics.h"

#include "corvex/framework/AcDbAnschluss.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"
#include "corvex/vdi/VdiLog.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/CFortranString.h>
#include <halcore/CTranslationModule.h>
#include <halcore/qenStrUtil.h>
#include <mfc/CStringArray.h>
#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// One row of the connection code table. The code is the lookup key and is compared exactly,
// including case.
struct ConnectionCode {
    const wchar_t* code;
    // Empty where the code alone does not settle the medium. determineMedium then goes on to
    // search the usage text and finally the code itself for keywords.
    const wchar_t* medium;
    // A translation key of the form "@context@text", not display text. It has to pass through
    // translate before it is shown or stored in a connection.
    const wchar_t* description;
};

// In this order; a code given twice keeps its later entry.
const ConnectionCode kConnectionCodes[] = {
        {L"AA", L"", L"@Übersetzung aus VDI3805: Outlet, waste gas@Austritt Abgas"},
        {L"AB", L"", L"@Übersetzung aus VDI3805: Outlet, process gas@Austritt Brauchgas"},
        {L"AD", L"VL", L"@Übersetzung aus VDI3805: Outlet, steam@Austritt Dampf"},
        {L"AEL", L"AEL", L"@Übersetzung aus VDI3805: Electricity connection@Anschluss Elektrizität"},
        {L"AFO", L"FOL", L"@Übersetzung aus VDI3805: Outlet, outgoing air@Austritt Fortluft"},
        {L"AGA", L"AGA", L"@VDI3805 Blatt 24 Entwurf@Anschluss GA-/GLT"},
        {L"AKO", L"", L"@Übersetzung aus VDI3805: Outlet, condensed water@Austritt Kondensat"},
        {L"AL", L"", L"@Übersetzung aus VDI3805: Booster system connection@Anschluss Ladesystem"},
        {L"ALU", L"", L"@Übersetzung aus VDI3805: Outlet, air@Austritt Luft"},
        {L"ASV", L"", L"@Übersetzung aus VDI3805: Outlet, safety valve@Austritt Sicherheitsventil"},
        {L"ATWW", L"WW", L"@Übersetzung aus VDI3805: Outlet, hot water@Austritt Trinkwarmwasser"},
        {L"AZU", L"ZUL", L"@Übersetzung aus VDI3805: Outlet, supply air@Austritt Zuluft"},
        {L"B", L"", L"@Übersetzung aus VDI3805: Ventilation@Belüftung"},
        {L"BRN", L"", L"@Übersetzung aus VDI3805: Burner@Brenner"},
        {L"BRS", L"", L"@Übersetzung aus VDI3805: Connection of other fuels@Sonstiger Brennstoffanschluss"},
        {L"DE", L"", L"@Übersetzung aus VDI3805: Bushing for electrical connection@Durchführung Elektroanschluss"},
        {L"E", L"", L"@Übersetzung aus VDI3805: Extraction@Entlüftung"},
        {L"EAB", L"ABL", L"@Übersetzung aus VDI3805: Inlet, extracted air@Eintritt Abluft"},
        {L"EAU", L"AUL", L"@Übersetzung aus VDI3805: Inlet, outside air (fresh air)@Eintritt Außenluft (Frischluft)"},
        {L"EB", L"KW", L"@Übersetzung aus VDI3805: Inlet, drinking water (for charging system)@Eintritt Trinkwasser (bei Ladesystem)"},
        {L"ED", L"RL", L"@Übersetzung aus VDI3805: Inlet, steam@Eintritt Dampf"},
        {L"EK", L"KW", L"@Übersetzung aus VDI3805: Inlet, cold water@Eintritt Kaltwasser"},
        {L"EL", L"", L"@Übersetzung aus VDI3805: Draining@Entleerung"},
        {L"ELA", L"", L"@Übersetzung aus VDI3805: Electrical connection@Elektroanschluss"},
        {L"ELR", L"", L"@Übersetzung aus VDI3805: Drain/Cleaning@Entleerung/Reinigung"},
        {L"ELU", L"", L"@Übersetzung aus VDI3805: Inlet, air@Eintritt Luft"},
        {L"ES", L"KW", L"@Übersetzung aus VDI3805: Inlet, water supply@Eintritt Speisewasser"},
        {L"ETKW", L"KW", L"@Übersetzung aus VDI3805: Inlet, cold water@Eintritt Trinkkaltwasser"},
        {L"EW", L"WW", L"@Übersetzung aus VDI3805: Inlet, hot water@Eintritt Warmwasser"},
        {L"EZ", L"", L"@Übersetzung aus VDI3805: Inlet, circulation@Eintritt Zirkulation"},
        {L"GAS", L"", L"@Übersetzung aus VDI3805: Gas connection@Gasanschluss"},
        {L"HR", L"RL", L"@Übersetzung aus VDI3805: Return, heating@Rücklauf Heizung"},
        {L"HV", L"VL", L"@Übersetzung aus VDI3805: Supply, heating@Vorlauf Heizung"},
        {L"KU", L"", L"@Übersetzung aus VDI3805: Drip tray overflow@Kondensat Überlauf"},
        {L"M", L"", L"@Übersetzung aus VDI3805: Measuring point@Messstelle"},
        {L"MA", L"", L"@Übersetzung aus VDI3805: Measuring point, waste gas@Messstelle Abgas"},
        {L"MB", L"", L"@Übersetzung aus VDI3805: Measuring point, drinking water@Messstelle Trinkwasser"},
        {L"MHR", L"", L"@Übersetzung aus VDI3805: Measuring point, return heating temperatur@Messstelle Heizungsrücklauf"},
        {L"MHV", L"", L"@Übersetzung aus VDI3805: Measuring point, supply heating temperatur@Messstelle Heizungsvorlauf"},
        {L"MR", L"", L"@Übersetzung aus VDI3805: Measuring point, return@Messstelle Rücklauf"},
        {L"MTW", L"", L"@Übersetzung aus VDI3805: Measuring point, drinking water@Messstelle Trinkwasser"},
        {L"MV", L"", L"@Übersetzung aus VDI3805: Measuring point, supply@Messstelle Vorlauf"},
        {L"MW", L"", L"@Übersetzung aus VDI3805: Measuring point, hot water@Messstelle Warmwasser"},
        {L"OEL", L"", L"@Übersetzung aus VDI3805: Oil connection@Ölanschluss"},
        {L"R", L"RL", L"@Übersetzung aus VDI3805: Return@Rücklauf"},
        {L"RF", L"RL", L"@Übersetzung aus VDI3805: Return, District heating@Rücklauf Fernwärme"},
        {L"RK", L"RL", L"@Übersetzung aus VDI3805: Return, boiler@Rücklauf Heizkessel"},
        {L"RM", L"RL", L"@Übersetzung aus VDI3805: Return, heating medium@Rücklauf Heizmittel"},
        {L"RS", L"RL", L"@Übersetzung aus VDI3805: Return@Rücklauf"},
        {L"RSL", L"", L"@Übersetzung aus VDI3805: Return, safety line@Rücklauf Sicherheitsleitung"},
        {L"RWT", L"", L"@Übersetzung aus VDI3805: Return temperatur of heat exchanger for additional heating@Rücklauf Wärmetauscher Zusatzheizung"},
        {L"SA", L"", L"@Übersetzung aus VDI3805: Outlet, brine@Austritt Sole"},
        {L"SE", L"", L"@Übersetzung aus VDI3805: Inlet, brine@Eintritt Sole"},
        {L"ST", L"", L"@Übersetzung aus VDI3805: Connection for safety valve or standpipe@Anschluss Sicherheitsventil bzw. Standrohr"},
        {L"SV", L"", L"@Übersetzung aus VDI3805: Connection for safety valve@Anschluss Sicherheitsventil"},
        {L"TH", L"", L"@Übersetzung aus VDI3805: Plunger sleeve@Tauchhülse"},
        {L"V", L"VL", L"@Übersetzung aus VDI3805: Supply@Vorlauf"},
        {L"VF", L"VL", L"@Übersetzung aus VDI3805: Supply, district heating@Vorlauf Fernwärme"},
        {L"VK", L"VL", L"@Übersetzung aus VDI3805: Inlet, boiler@Vorlauf Heizkessel"},
        {L"VL", L"", L"@Übersetzung aus VDI3805: Combustion air@Verbrennungsluft"},
        {L"VM", L"VL", L"@Übersetzung aus VDI3805: Supply, heating medium@Vorlauf Heizmittel"},
        {L"VR", L"", L"@Übersetzung aus VDI3805: Inlet, drinking water heat storage@Vorlauf Rücklaufauskühlung"},
        {L"VS", L"VL", L"@Übersetzung aus VDI3805: Supply@Vorlauf"},
        {L"VSL", L"", L"@Übersetzung aus VDI3805: Supply, safety line@Vorlauf Sicherheitsleitung"},
        {L"VWT", L"", L"@Übersetzung aus VDI3805: Supply temperatur of heat exchanger for additional heating@Vorlauf Wärmetauscher Zusatzheizung"},
        {L"WQ", L"", L"@Übersetzung aus VDI3805: Heat source@Wärmequelle"},
        {L"WWV", L"VL", L"@Übersetzung aus VDI3805: Inlet, hot water@Vorlauf Warmwasser"},
        {L"VLHZ", L"VL", L"@Übersetzung aus VDI3805: Vorlauf Heizung (z.B. bei 4-Leiter System)@Vorlauf Heizung"},
        {L"VLKU", L"VL", L"@Übersetzung aus VDI3805: Vorlauf Kühlung (z.B. bei 4-Leiter System)@Vorlauf Kühlung"},
        {L"RLHZ", L"RL", L"@Übersetzung aus VDI3805: Rücklauf Heizung (z.B. bei 4-Leiter System)@Rücklauf Heizung"},
        {L"RLKU", L"RL", L"@Übersetzung aus VDI3805: Rücklauf Kühlung (z.B. bei 4-Leiter System)@Rücklauf Kühlung"},
        {L"BEF", L"", L"@Übersetzung aus VDI3805: Befestigung@Befestigung"},
        {L"EHST", L"", L"@Übersetzung aus VDI3805: Anschluss Elektroheizstab@Anschluss Elektroheizstab"},
        {L"HKBODEN", L"", L"@Übersetzung aus VDI3805: Befestigungspunkt Boden@Befestigungspunkt Boden"},
        {L"HKDECKE", L"", L"@Übersetzung aus VDI3805: Befestigungspunkt Decke (von z.B. Raumteilern)@Befestigungspunkt Decke"},
        {L"HKWAND", L"", L"@Übersetzung aus VDI3805: Befestigungspunkt Wand (von z.B. Raumteilern)@Befestigungspunkt Wand"},
        {L"HKLASCHE", L"", L"@Übersetzung aus VDI3805: Befestigung Lasche@Befestigung Lasche"},
        {L"LANZ", L"", L"@Übersetzung aus VDI3805: Anschluss 2-Rohr Ventil mit Lanze@Anschluss 2-Rohr Ventil mit Lanze"},
        {L"LEER", L"", L"@Übersetzung aus VDI3805: Entleerung@Entleerung"},
        {L"LEERALT", L"", L"@Übersetzung aus VDI3805: Entleerung alternativ@Entleerung alternativ"},
        {L"LEERBEF", L"", L"@Übersetzung aus VDI3805: Entleerung/Befüllung@Entleerung/Befüllung"},
        {L"LUFT", L"", L"@Übersetzung aus VDI3805: Entlüftung (allgemein)@Entlüftung (allgemein)"},
        {L"LUFTALT", L"", L"@Übersetzung aus VDI3805: Entlüftung alternativ@Entlüftung alternativ"},
        {L"LUFTVEN", L"", L"@Übersetzung aus VDI3805: Entlüftungsventil eingebaut@Entlüftungsventil eingebaut"},
        {L"RALT", L"RL", L"@Übersetzung aus VDI3805: Rücklauf alternativ (normal verschlossen, z.B. durch Blindstopfen)@Rücklauf alternativ"},
        {L"REIN", L"RL", L"@Übersetzung aus VDI3805: Rücklauf Einrohr@Rücklauf Einrohr"},
        {L"RREI", L"RL", L"@Übersetzung aus VDI3805: Rücklauf reitend@Rücklauf reitend"},
        {L"TURBO", L"", L"@Übersetzung aus VDI3805: Ventil mit Turbolator@Ventil mit Turbolator"},
        {L"VALT", L"VL", L"@Übersetzung aus VDI3805: Vorlauf alternativ (normal verschlossen, z.B. durch Blindstopfen)@Vorlauf alternativ"},
        {L"VEIN", L"VL", L"@Übersetzung aus VDI3805: Vorlauf Einrohr@Vorlauf Einrohr"},
        {L"VENTIL", L"", L"@Übersetzung aus VDI3805: Thermostatkopf/Antrieb für Ventil@Thermostatkopf/Antrieb für Ventil"},
        {L"VENTIL", L"", L"@Übersetzung aus VDI3805: Thermostatkopf/Antrieb für Ventil@Thermostatkopf/Antrieb für Ventil"},
        {L"VRALT", L"", L"@Übersetzung aus VDI3805: Vorlauf/Rücklauf alternativ (normal verschlossen, z.B. durch Blindstopfen)@Vorlauf/Rücklauf alternativ"},
        {L"VREI", L"VL", L"@Übersetzung aus VDI3805: Vorlauf reitend@Vorlauf reitend"},
        {L"ZUL", L"ZUL", L"@Übersetzung aus VDI3805: Zuluft@Zuluft"},
        {L"ABL", L"ABL", L"@Übersetzung aus VDI3805: Abluft@Abluft"},
        {L"FOL", L"FOL", L"@Übersetzung aus VDI3805: Fortluft@Fortluft"},
        {L"AUL", L"AUL", L"@Übersetzung aus VDI3805: Außenluft@Außenluft"},
        {L"PWC", L"", L"@Übersetzung aus VDI3805: Trinkwasser(für Befeuchtung)@Trinkwasser (für Befeuchtung)"},
        {L"DAM", L"", L"@Übersetzung aus VDI3805: Dampf (für Befeuchtung)@Dampf (für Befeuchtung)"},
        {L"ENT", L"", L"@Übersetzung aus VDI3805: Entwässerung (für Befeuchtung)@Entwässerung (für Befeuchtung"},
        {L"KMV", L"VL", L"@Übersetzung aus VDI3805: Kältemittel-Vorlauf@Kältemittel-Vorlauf"},
        {L"KMR", L"RL", L"@Übersetzung aus VDI3805: Kältemittel-Rücklauf@Kältemittel-Rücklauf"},
        {L"KWV", L"VL", L"@Übersetzung aus VDI3805: Kaltwasser-Vorlauf@Kaltwasser-Vorlauf"},
        {L"KWR", L"RL", L"@Übersetzung aus VDI3805: Kaltwasser-Rücklauf@Kaltwasser-Rücklauf"},
        {L"WWV", L"VL", L"@Übersetzung aus VDI3805: Warmwasser-Vorlauf@Warmwasser-Vorlauf"},
        {L"WWR", L"RL", L"@Übersetzung aus VDI3805: Warmwasser-Rücklauf@Warmwasser-Rücklauf"},
        {L"WTV", L"VL", L"@Übersetzung aus VDI3805: Wärmetauscher-Wasser-Vorlauf (z.B. bei einem KV-System)@Wärmetauscher-Wasser-Vorlauf (z.B. bei einem KV-System)"},
        {L"WTR", L"RL", L"@Übersetzung aus VDI3805: Wärmetauscher-Wasser-Rücklauf (z.B. bei einem KV-System)@Wärmetauscher-Wasser-Rücklauf (z.B. bei einem KV-System)"},
        {L"KON", L"", L"@Übersetzung aus VDI3805: Kondensat@Kondensat"},
        {L"MES", L"", L"@Übersetzung aus VDI3805: Messung@Messung"},
        {L"ELE", L"", L"@Übersetzung aus VDI3805: Elektro@Elektro"},
};

// One keyword list: the result and its ';'-separated keywords.
struct KeywordList {
    // The medium abbreviation that classifyMediumByKeywords returns on a match, and also the key
    // of the list in Maps::keywords.
    const wchar_t* result;
    // Keywords must be lower case, because the text is lowered before it is compared. Words of up
    // to two characters have to equal the whole text, and longer ones may occur anywhere in it.
    const wchar_t* words;
};

// The order of the rows carries no priority, since they end up in a map. Priority comes from the
// order in which classifyMediumByKeywords names the results. That matters for words found in two
// lists: "supply" belongs to both VL and ZUL, and "return" to both RL and ABL.
const KeywordList kKeywordLists[] = {
    {L"VL", L"vorlauf;supply;vl;hv"},     {L"RL", L"ruecklauf;rücklauf;return;rl;hr"},
    {L"KW", L"kalt;cold;kw"},             {L"WW", L"warm;hot;ww"},
    {L"SWL", L"luft;air;swl"},            {L"SW", L"schmutz;waste;slop;swill;sw"},
    {L"MW", L"misch;mix;mw"},             {L"RW", L"regen;rain;rw"},
    {L"ZUL", L"zuluft;supply;zul;zl"},    {L"AUL", L"außen;aussen;aul"},
    {L"ABL", L"abluft;return;abl;al"},    {L"FOL", L"fort;exhaust;fol;fl"},
};

// Lookup tables built from the two constant arrays. Descriptions and media are keyed by connection
// code, keywords by medium abbreviation.
struct Maps {
    std::map<std::wstring, CString> descriptions;
    std::map<std::wstring, CString> media;
    std::map<std::wstring, CStringArray> keywords;
};

// Built once, on first use.
const Maps& maps()
{
    // The initialisation of a function-local static runs once, even if several threads arrive
    // together. Callers share the result through a const reference, so nothing may be added later.
    static const Maps built = [] {
        Maps m;
        for (const ConnectionCode& entry : kConnectionCodes) {
            // Assigning through operator[] is what lets a repeated code overwrite the earlier row;
            // insert would keep the first. WWV occurs twice and so ends up with the
            // "Warmwasser-Vorlauf" description, while its medium is VL in both rows.
            m.descriptions[entry.code] = entry.description;
            m.media[entry.code] = entry.medium;
        }
        for (const KeywordList& list : kKeywordLists)
            qenStrUtil::separatedStringToArray(list.words, L";", m.keywords[list.result]);
        return m;
    }();
    return built;
}

// Turns a "@context@text" key into display text. Without a translation module the key still goes
// through StripContext, so it is not handed on raw.
CString translate(const CString& key)
{
    return pCorvexTranslation != nullptr ? pCorvexTranslation->TranslateText(key)
                                         : CTranslationModule::StripContext(key);
}

// Looks the code up exactly as given and translates on each call, so the map holds keys and not
// translated text. An unknown code gives an empty string, which createAnschluss takes as the
// signal to use the code itself as the usage.
CString getVdiConnectionDescription(const CString& code)
{
    const auto& descriptions = maps().descriptions;
    const auto it = descriptions.find(code.GetString());
    return it == descriptions.end() ? CString() : translate(it->second);
}

// An unknown code and a known code without a medium both give an empty string. determineMedium
// treats the two cases alike.
CString getVdiConnectionMedium(const CString& code)
{
    const auto& media = maps().media;
    const auto it = media.find(code.GetString());
    return it == media.end() ? CString() : it->second;
}

// An entry of one or two characters equal to the text, or a longer one occurring in it.
bool matchesKeyword(const CString& text, const CStringArray& keywords)
{
    for (int i = 0; i < keywords.GetSize(); ++i) {
        const CString& word = keywords.GetAt(i);
        // An empty keyword counts as a short one and would equal an empty text, so it is skipped.
        // An empty text therefore matches nothing.
        if (word.IsEmpty())
            continue;
        // Short words would turn up inside unrelated ones: "al" from the ABL list is contained in
        // "kalt". Hence "al" must be the entire text, whereas "vorlauf" is also found in "heizung
        // vorlauf".
        if (word.GetLength() <= 2 ? text == word : text.Find(word) >= 0)
            return true;
    }
    return false;
}

// Picks the medium by keyword, trying just the media that make sense for the product group. The
// same word can therefore give different results: "Supply" is VL for a VDI-Heizkoerper-2 and ZUL
// for a VDI-Ventilatoren. The result is never empty; "UDF" means that nothing matched.
CString classifyMediumByKeywords(const CString& text, const CString& group, bool air)
{
    CString lower = text;
    lower.MakeLower();
    const auto& keywords = maps().keywords;
    // Tries the media in the order given and returns the first with a matching keyword, so the
    // order in the calls below is significant. With KW, WW, SWL and so on, "Warmluft" gives WW
    // through "warm" before "luft" could give SWL. The lookup uses at(), which throws for a name
    // that has no row in kKeywordLists.
    auto first = [&](std::initializer_list<const wchar_t*> results) -> CString {
        for (const wchar_t* result : results)
            if (matchesKeyword(lower, keywords.at(result)))
                return result;
        return L"UDF";
    };
    // The heating and water groups are tested before the air flag, so a duct connection in one of
    // these groups is still classified by the group's own media.
    if (group == L"VDI-Waermeerzeuger" || group == L"VDI-Waermeerzeuger-2" || group == L"VDI-Heizkoerper-2" ||
        group == L"VDI-Sonnenkollektoren")
        return first({L"VL", L"RL"});
    if (group == L"VDI-Speicher und Durchlauferhitzer" || group == L"VDI-Sanitär-Installationselemente")
        return first({L"KW", L"WW", L"SWL", L"SW", L"MW", L"RW"});
    // A duct connection takes the air media even if its group is not named here, or is empty.
    if (air || group == L"VDI-Luftdurchlaesse" || group == L"VDI-Ventilatoren" ||
        group == L"VDI-Waermetauscher Fluid_Wasserdampf-Luft" || group == L"VDI-RLT-Schalldaempfer (passiv)" ||
        group == L"VDI-Wohnungslueftungsgeraete" || group == L"VDI-Klappen Blenden und Volumenstromregler")
        return first({L"ZUL", L"AUL", L"ABL", L"FOL"});
    // A group that is known but not handled above gives "UDF" without trying a keyword. Only an
    // empty group name reaches the full search below.
    if (!group.IsEmpty())
        return L"UDF";
    // With no group to narrow the search the air media come first, so "supply" gives ZUL and
    // "return" gives ABL. VL and RL are then reached only through their other words, such as
    // "vorlauf" or "hr".
    return first({L"ZUL", L"AUL", L"ABL", L"FOL", L"KW", L"WW", L"SWL", L"SW", L"MW", L"RW", L"VL", L"RL"});
}

// Finds the medium in three steps, each used only if the one before gave nothing or "UDF": the
// code table, the keywords in the usage text, and the keywords in the code itself. For code "KW"
// with usage "Trinkwasser" in the group VDI-Speicher und Durchlauferhitzer, the table has no
// entry, the usage matches no keyword, and the code "kw" finally gives KW. The result is never
// empty.
CString determineMedium(const CString& usage, const CString& code, const CString& group, bool air)
{
    CString medium = getVdiConnectionMedium(code);
    if (medium.IsEmpty() || medium == L"UDF")
        medium = classifyMediumByKeywords(usage, group, air);
    if (medium.IsEmpty() || medium == L"UDF")
        medium = classifyMediumByKeywords(code, group, air);
    return medium;
}

// The nearest standard size of a circular air connection.
double roundToStandardSize(double value)
{
    // Must stay in ascending order, because the search compares the value with the midpoints of
    // neighbouring sizes from small to large.
    static const double kSizes[] = {63,  75,  80,  90,  100, 112, 125, 140, 150, 160, 180, 200, 224, 240,  250,
                                    280, 315, 355, 400, 450, 500, 560, 600, 630, 710, 800, 900, 1000, 1120, 1250};
    const int n = sizeof(kSizes) / sizeof(kSizes[0]);
    // The first midpoint above the value decides. For 132 that is 132.5, between 125 and 140, so
    // the result is 125. The comparison is strict, so exactly 132.5 goes up to 140. Values below
    // 69 give 63, including zero and negative ones.
    for (int i = 0; i + 1 < n; ++i)
        if ((kSizes[i] + kSizes[i + 1]) / 2 > value)
            return kSizes[i];
    // Reached from 1185 upwards, the midpoint of the last two sizes. Larger values are held at
    // 1250.
    return kSizes[n - 1];
}

// "2501PN<n>..." or "EN1092-...": the number after the first "PN"; otherwise 0 and an error line.
int getPnFromDesignation(const CString& text)
{
    // Reading starts two characters after the first "PN" and _wtoi stops at the first character
    // that is not a digit. "2501PN16" and "EN1092-1/PN16_DN50" both give 16. An accepted prefix
    // without digits after "PN" gives 0 and writes no error line.
    if (text.Left(6) == L"2501PN" || (text.Left(7) == L"EN1092-" && text.Find(L"/PN") >= 0))
        return _wtoi(text.Mid(text.Find(L"PN") + 2));
    writeVdiLog(L"ERROR: Flanschverbindung mit falscher Verbindungsart. Kann PN nicht ermitteln. SOLL: 2501PN... "
                L"oder EN1092-...; IST: %s\r\n",
                text.GetString());
    return 0;
}

// The names are compared literally in classifyMediumByKeywords, connectionType and
// createAnschluss, so their mixed spelling of umlauts has to match there. A number without a name
// gives an empty string, which makes the medium search try all its keyword lists.
CString getVdiProductGroupName(int number)
{
    switch (number) {
    case 2: return L"VDI-Heizungsarmaturen";
    case 3: return L"VDI-Waermeerzeuger-2";
    case 4: return L"VDI-Pumpen";
    case 5: return L"VDI-Luftdurchlaesse";
    case 6: return L"VDI-Heizkoerper-2";
    case 7: return L"VDI-Ventilatoren";
    case 8: return L"VDI-Brenner";
    case 9: return L"VDI-Modullueftungsgeraete";
    case 10: return L"VDI-Luftfilter";
    case 11: return L"VDI-Waermetauscher Fluid_Wasserdampf-Luft";
    case 14: return L"VDI-RLT-Schalldaempfer (passiv)";
    case 16: return L"VDI-Brandschutzklappe";
    case 17: return L"VDI-Armaturen fuer die Trinkwasserinstallation";
    case 18: return L"VDI-Flaechenheizung_-kuehlung";
    case 19: return L"VDI-Sonnenkollektoren";
    case 20: return L"VDI-Speicher und Durchlauferhitzer";
    case 21: return L"VDI-Sanitär-Installationselemente";
    case 22: return L"VDI-Wärmepumpen";
    case 23: return L"VDI-Wohnungslueftungsgeraete";
    case 24: return L"VDI-Stellantriebe für TGA-Komponenten";
    case 29: return L"VDI-Rohre und Formstuecke";
    case 32: return L"VDI-Verteiler_Sammler";
    case 35: return L"VDI-Klappen Blenden und Volumenstromregler";
    case 98: return L"VDI-Allgemeine Komponenten98";
    case 99: return L"VDI-Allgemeine Komponenten99";
    default: return CString();
    }
}

// The field's text; "$NAME" and "$NAME(i)" read the formula variable.
CString readVdiText(const Vdi3805TablePtr& record, int field)
{
    // Text that does not begin with "$" is returned untouched. Trimming and upper-casing apply to
    // variable names alone.
    const CString raw = record->getRawStringAt(field);
    if (raw.Left(1) != L"$")
        return raw;
    CString name = raw.Mid(1);
    name.Trim();
    name.MakeUpper();
    const int open = name.Find(L'(');
    // Without a parenthesis the whole rest is the variable name: "$ dn " reads DN.
    if (open < 0)
        return CFortranString::getMacroValue(name);
    const int close = name.Find(L')', open + 1);
    // An index that is never closed is not treated as a variable. The field comes back as it
    // stands, including the "$".
    if (close < 0)
        return raw;
    // "$dn(3)" reads element 3 of DN. The index goes through _wtoi, so one that is not a number
    // becomes 0, and anything after the closing parenthesis is ignored.
    return CFortranString::getArrayMacroValue(name.Left(open), _wtoi(name.Mid(open + 1, close - open - 1)));
}

// The list must begin and end with ';', because the text is searched together with its separators.
// That keeps "299" from matching "2999", and the first and last entries are found like the others.
bool inList(const wchar_t* list, const CString& text)
{
    return !text.IsEmpty() && CString(list).Find(L";" + text + L";") >= 0;
}

bool isPipeThread(const CString& standard)
{
    return inList(L";228T1;2999;3502;3858;", standard);
}

// "13T10" is listed here too, but connectionType tests it earlier for NIPP. It therefore counts as
// an other thread for MUFF only.
bool isOtherThread(const CString& standard)
{
    return inList(L";13T1;13T2;13T3;13T4;13T5;13T6;13T7;13T8;13T9;13T10;13T11;103T2;405T1;477T1K;477T1Z;", standard);
}

// Maps the kind of connection to the product's connection type. GLAT and the kinds in the table
// are settled by the kind alone, while MUFF and NIPP also depend on the product group and the
// thread standard.
eVerbindungsTyp connectionType(const CString& kind, const CString& rawStandard, const CString& group)
{
    // This is not the same set as the air groups in classifyMediumByKeywords. Filters and fire
    // dampers are listed here and not there, and fans the other way round, so a change to one list
    // does not carry over to the other.
    const bool airGroup = group == L"VDI-Luftdurchlaesse" || group == L"VDI-Luftfilter" ||
                          group == L"VDI-RLT-Schalldaempfer (passiv)" || group == L"VDI-Brandschutzklappe" ||
                          group == L"VDI-Klappen Blenden und Volumenstromregler";
    if (kind == L"GLAT")
        return Schweissverbindung;
    if (kind == L"MUFF") {
        // In an air group the thread standard is not looked at: MUFF and NIPP both become a round
        // duct flange.
        if (airGroup)
            return KanalflanschRund;
        // Standard "2999" gives Innengewinde and "13T10" gives VerschraubungInnengewinde. Without
        // a known thread, or with an empty standard, the socket is a plug connection.
        return isPipeThread(rawStandard)    ? Innengewinde
               : isOtherThread(rawStandard) ? VerschraubungInnengewinde
                                            : SteckverbindungRundAussen;
    }
    if (kind == L"NIPP") {
        if (airGroup)
            return KanalflanschRund;
        // The test for "13T10" has to come before isOtherThread, which contains it as well.
        // Otherwise a nipple with this standard would become VerschraubungAussengewinde instead of
        // Aussengewinde.
        return isPipeThread(rawStandard) || rawStandard == L"13T10" ? Aussengewinde
               : isOtherThread(rawStandard)                          ? VerschraubungAussengewinde
                                                                     : SteckverbindungRundInnen;
    }
    struct Kind {
        const wchar_t* kind;
        eVerbindungsTyp type;
    };
    // Kinds are compared exactly. A kind missing from this table falls through to
    // KeinVerbindungsTyp, and createAnschluss still creates a connection with that type.
    static const Kind kKinds[] = {
        {L"RUFL", Flanschverbindung},      {L"OVFL", Flanschverbindung},     {L"ZWFL", Flanschverbindung},
        {L"LREF", KanalflanschRechteckig}, {L"LREL", KanalflanschRechteckig}, {L"LTRF", KanalflanschRechteckig},
        {L"LTRL", KanalflanschRechteckig}, {L"LREM", KanalMuffeRechteckig},   {L"LTRM", KanalMuffeRechteckig},
        {L"LREN", KanalNippelRechteckig},  {L"LTRN", KanalNippelRechteckig},  {L"LOVF", KanalflanschOval},
        {L"LOVL", KanalflanschOval},       {L"LOVM", KanalMuffeOval},         {L"LOVN", KanalNippelOval},
        {L"LRUF", KanalflanschRund},       {L"LRUL", KanalflanschRund},       {L"LRUM", KanalMuffeRund},
        {L"LRUN", KanalNippelRund},
    };
    for (const Kind& k : kKinds)
        if (kind == k.kind)
            return k.type;
    return KeinVerbindungsTyp;
}

// The product group of the data set: by number, else the key of the table above the record's 970 table.
CString productGroupName(const Vdi3805TablePtr& record, int productGroup)
{
    // A positive number is final: if it has no name the result is empty, and the tables are not
    // consulted.
    if (productGroup >= 1)
        return getVdiProductGroupName(productGroup);
    // Only this record class gives access to the underlying table. For another implementation the
    // cast yields null and the group stays unknown.
    const auto* wrapper = dynamic_cast<const CVdi3805TableWrapperMatManagerImpl*>(record.get());
    if (wrapper == nullptr || wrapper->table() == nullptr)
        return CString();
    // Climbs two levels, from the 970 table to its owner and from there to the owner's owner,
    // whose key is the group name. A gap on the way gives an empty name.
    CMatTable* owner = CMatManager::GetOwner(wrapper->table());
    CMatTable* group = owner != nullptr ? CMatManager::GetOwner(owner) : nullptr;
    return group != nullptr ? group->GetKey() : CString();
}

// The "_"-separated flange tokens: thickness and screw count once RN, EN, DN, FS and LK are all given.
void applyFlangeTokens(AcDbAnschluss& connection, const CString& standard)
{
    CStringArray tokens;
    qenStrUtil::separatedStringToArray(standard, L"_", tokens);
    // Collects at most one entry for each of the five prefixes, so its size tells whether the set
    // is complete.
    std::map<std::wstring, CString> noted;
    for (int i = 0; i < tokens.GetSize(); ++i) {
        const CString& token = tokens.GetAt(i);
        const CString key = token.Left(2);
        // The first RN token counts, whereas for the other prefixes a later token replaces an
        // earlier one. The content of RN is not used; its presence is needed for the count.
        if (key == L"RN") {
            if (noted.count(L"RN") == 0)
                noted[L"RN"] = token;
        } else if (key == L"EN" || key == L"DN" || key == L"FS" || key == L"LK") {
            noted[key.GetString()] = token.Mid(2);
        }
    }
    // For "RN1_EN1092_DN50_FS18_LK4x20" all five are present, giving thickness 18 and 4 screws. If
    // one prefix is missing, the connection is left unchanged. The thickness loses its decimals,
    // so FS18.5 also gives 18.
    if (noted.size() != 5)
        return;
    // The DN token names the flange's nominal size, not its pressure rating: the rating stays the
    // one of the designation.
    if (!noted[L"FS"].IsEmpty())
        connection.setFlanschDicke(std::trunc(_wtof(noted[L"FS"])));
    CStringArray parts;
    qenStrUtil::separatedStringToArray(noted[L"LK"], L"x", parts);
    // The separator in LK may be written in either case. The upper-case "X" is tried only when "x"
    // did not give exactly two parts.
    if (parts.GetSize() != 2)
        qenStrUtil::separatedStringToArray(noted[L"LK"], L"X", parts);
    // The number before the separator is the screw count. The part after it is not used, but it
    // must be there for the count to be accepted.
    if (parts.GetSize() == 2 && !parts.GetAt(0).IsEmpty())
        connection.setScrewCount(_wtoi(parts.GetAt(0)));
}

}  // namespace

// Creates one connection entity in the block from a 970 record, plus an attribute definition for
// the codes V and R. It returns false only when the block or the record is missing.
bool CVdi3805Graphics::createAnschluss(AcDbBlockTableRecord*& block, Vdi3805TablePtr record, int connectionNumber,
                                       int productGroup)
{
    if (block == nullptr || !record)
        return false;
    // Not const, because "B" is changed to "U" further down for flanges and duct connections.
    CString inOut = readVdiText(record, 4);
    const CString code = readVdiText(record, 5);
    const CString kindText = readVdiText(record, 6);
    const CString standard = readVdiText(record, 7);
    const CString sizeText = readVdiText(record, 8);
    const CString usageText = readVdiText(record, 27);
    // "V" merely writes this line to the log. The connection is created as usual and keeps the
    // value.
    if (inOut == L"V")
        writeVdiLog(L"WARNING: createAnschluss(): Es wird ein versteckter Anschluss verwendet. Bitte prüfen, ob "
                    L"alles wie erwartet funktioniert und dann diese Meldung entfernen.");

    const CString group = productGroupName(record, productGroup);

    const CString rawKind = record->getRawStringAt(6);
    const bool socket = rawKind == L"MUFF" || rawKind == L"LREM" || rawKind == L"LTRM" || rawKind == L"LOVM" ||
                        rawKind == L"LRUM";
    const bool flange = rawKind == L"RUFL" || rawKind == L"OVFL" || rawKind == L"ZWFL";
    // The duct kinds in connectionType's table all begin with "L", and none of the other kinds
    // does.
    const bool air = rawKind.Left(1) == L"L";

    AcGePoint3d p(record->getDoubleAt(12), record->getDoubleAt(13), record->getDoubleAt(14));
    AcGeVector3d a(record->getDoubleAt(15), record->getDoubleAt(16), record->getDoubleAt(17));
    AcGeVector3d b(record->getDoubleAt(18), record->getDoubleAt(19), record->getDoubleAt(20));
    // Not read from the record, which supplies only a and b. correctCoordSystem gets all three
    // axes and has to run before a shifts the point and the axes enter the frame.
    AcGeVector3d c;
    correctCoordSystem(a, b, c, L"Anschluss " + kindText, record->getRawIntAt(2));

    // Moves the point back against direction a by the whole-number part of field 11. With 12.7 in
    // that field and a = (0,0,1), z = 100 becomes 88. Sockets are moved in each group, other duct
    // kinds not in the pipes and fittings group.
    if (socket || (air && group != L"VDI-Rohre und Formstuecke"))
        p -= a * std::trunc(record->getDoubleAt(11));

    const eVerbindungsTyp type = connectionType(kindText, record->getRawStringAt(7), group);
    // Must come before the direction is set and before the usage is chosen. Past this point "B"
    // remains only on connections that are neither flange nor duct, and those get the usage "SWP".
    if (inOut == L"B" && (flange || air))
        inOut = L"U";

    AcGeMatrix3d frame;
    // Maps the world axes onto the connection: X to b, Y to c and Z to a, with the origin at p.
    // The connection's own normal thus points along a.
    frame.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis,
                             p, b, c, a);

    auto* connection = new AcDbAnschluss;
    connection->setVerbindungsTyp(type);
    connection->setSwpNr(connectionNumber);
    // The connection is first described at the origin with the world axes, and transformBy then
    // carries it to its place. The two calls belong together in this order.
    connection->setCoords(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis);
    connection->transformBy(frame);
    connection->setEingangAusgang(inOut);

    if (connection->istRund()) {
        // A round connection takes its size from field 9, others take width and height from fields
        // 21 and 22. Only duct connections marked "DA", in either case, are rounded to a standard
        // size, so 132 becomes 125.
        double d = record->getDoubleAt(9);
        if (air && sizeText.CompareNoCase(L"DA") == 0)
            d = roundToStandardSize(d);
        connection->setDn(d);
    } else {
        connection->setBreite(record->getDoubleAt(21));
        connection->setHoehe(record->getDoubleAt(22));
    }
    // A designation in neither accepted form leaves a rating of 0 and an error line in the log.
    // The connection is still created.
    if (flange)
        connection->setPn(getPnFromDesignation(standard));

    // The usage comes from field 27, then from the translated description of the code, then from
    // the code itself, so it is empty only if both fields are.
    CString usage = usageText;
    if (usage.IsEmpty())
        usage = getVdiConnectionDescription(code);
    if (usage.IsEmpty())
        usage = code;
    if (inOut == L"B")
        usage = L"SWP";
    connection->setVerwendung(usage);
    // Gets the unchanged text of field 27, not the usage chosen above. Substituted descriptions
    // and "SWP" therefore have no influence on the medium.
    connection->setBerechnungsTyp(determineMedium(usageText, code, group, air));

    // Called for each kind of connection without testing for a flange, because the function itself
    // does nothing unless all five tokens are present.
    applyFlangeTokens(*connection, standard);

    AcDbObjectId id;
    // Once appended, the entity belongs to the database and must be closed, not deleted. If
    // appending fails, ownership stays here and the object has to be deleted.
    if (block->appendAcDbEntity(id, connection) == Acad::eOk)
        connection->close();
    else
        delete connection;

    // Exactly these two codes get an attribute definition; HV or RK, for example, do not. It sits
    // at p, which already includes the shift made for sockets and ducts.
    if (code == L"V" || code == L"R") {
        CString text;
        text.Format(L"%sLA1.00K", code.GetString());
        // The same string serves as default text, tag and prompt: "VLA1.00K" for V and "RLA1.00K"
        // for R.
        auto* attribute = new AcDbAttributeDefinition(p, text, text, text, AcDbObjectId::kNull);
        AcDbObjectId attributeId;
        if (block->appendAcDbEntity(attributeId, attribute) == Acad::eOk)
            attribute->close();
        else
            delete attribute;
    }
    // Also reached when appending an entity failed, so true does not prove that the block contains
    // the connection.
    return true;
}
