/*
 * Answers layer keys with translated texts from a fixed table of German source texts. The first
 * call runs the table through the translator into a map that holds two entries per row, one under
 * the key itself and one under the short key derived by shortKey. Later calls only search that
 * map, so the language in force at the first call stays until the module goes. The found text is
 * copied into one static string, and callers receive a pointer into it.
 */
#include "corvex/framework/CorvexLayers.h"

#include "corvex/framework/CorvexModule.h"

#include <halcore/CTranslationManager.h>
#include <mfc/CString.h>

#include <map>
#include <string>

namespace {

// One row of the table. The texts are source texts for the translator and are passed to it whole,
// with their "@" parts.
struct LayerKeyText {
    // Must be unique, also against the short keys derived from other rows: the map is filled by
    // assignment, so a later row would replace an earlier text without notice.
    const wchar_t* key;
    const wchar_t* display;
    const wchar_t* shortText;
    // False keeps the short text exactly as written in the table, for an abbreviation that is the
    // same in every language.
    bool translateShort;
};

// Key, display source text, short source text, whether the short text is translated.
const LayerKeyText kTable[] = {
    {L"KOMPONENTE_GROSSGERAET", L"@Komponente@Großgeräte", L"@LKzl Komponente 'Grossgerät'@GGERAET", true},
    {L"KOMPONENTE_GERAET", L"@Komponente@Geräte und Einbauteile", L"@LKzl Komponente 'Gerät'@GERAET", true},
    {L"KOMPONENTE_ARMATUR", L"@Komponente@Armaturen", L"@LKzl Komponente 'Armatur'@ARMATUR", true},
    {L"KOMPONENTE_BEFESTIGUNG", L"@Komponente@Befestigung", L"@LKzl Komponente 'Befestigung'@BEFEST", true},
    {L"KOMPONENTE_FITTING", L"@Komponente@Fittings", L"@LKzl Komponente 'Fitting'@FITTING", true},
    {L"KOMPONENTE_BTZUBEHOER", L"@Komponente@Zubehör", L"@LKzl Komponente 'Bauteilzubehör'@BTZUB", true},
    {L"KOMPONENTE_DAEMMUNG", L"@Komponente@Dämmung", L"@LKzl Komp 'Dämmung'@DÄMMUNG", true},
    {L"KOMPONENTE_SONSTBT", L"@Komponente@sonstige Bauteile", L"@LKzl Komponente 'sonstige Bauteile'@BTSONST", true},
    {L"KOMPONENTE_KANAELE", L"@Komponente@Kanal", L"@LKzl Komponente 'Kanal'@KANAL", true},
    {L"KOMPONENTE_EKANAELE", L"@Komponente@Kabelkanal", L"@LKzl Komponente 'Kabelkanal'@EKANAL", true},
    {L"KOMPONENTE_PIPES", L"@Komponente@Rohrleitungen", L"@LKzl Komp 'Rohrleitungen'@ROHRE", true},
    {L"KOMPONENTE_SCHRAUBEN", L"@Komponente@Verschraubungen", L"@LKzl Komp 'Verschraubungen'@SCHRAUB", true},
    {L"PLANART_SCHLITZPLANUNG", L"@Planart@Schlitzplanung", L"@LKzl Planart 'Schlitzplanung'@SP", true},
    {L"KOMPONENTE_STUETZEN", L"@Komponente@Stützen/Träger", L"@LKzl Komp 'Stützen'@STÜTZEN", true},
    {L"KOMPONENTE_UNTERZUG", L"@Komponente@Unterzug", L"@LKzl Komp 'Unterzug'@UNTERZUG", true},
    {L"KOMPONENTE_WAENDE", L"@Komponente@Wände", L"@LKzl Komp 'Wände'@WÄNDE", true},
    {L"KOMPONENTE_LEICHTWAENDE", L"@Komponente@Leichtbauwände", L"@LKzl Komp 'Leichtbauwände'@LWÄNDE", true},
    {L"KOMPONENTE_DECKEN", L"@Komponente@Decken", L"@LKzl Komp 'Decken'@DECKEN", true},
    {L"KOMPONENTE_VORSATZSCHALE", L"@Komponente@Vorsatzschalen", L"@LKzl Komp 'Vorsatzschalen'@VOSCHALE", true},
    {L"KOMPONENTE_FENSTER", L"@Komponente@Fenster", L"@LKzl Komp 'Fenster'@FENSTER", true},
    {L"KOMPONENTE_TUEREN", L"@Komponente@Türen", L"@LKzl Komp 'Türen'@TÜREN", true},
    {L"KOMPONENTE_ACHSENSYSTEME", L"@Komponente@Achsensystem", L"@LKzl Komp 'Achsensystem'@ACHSEN", true},
    {L"KOMPONENTE_DECKENRASTER", L"@Komponente@Deckenraster", L"@LKzl Komp 'Deckenraster'@DERASTER", true},
    {L"KOMPONENTE_SCHLITZE", L"@Komponente@Schlitze", L"@LKzl Komp 'Schlitze'@SCHLITZE", true},
    {L"KOMPONENTE_DURCHBRUECHE", L"@Komponente@Durchbrüche", L"@LKzl Komp 'Durchbrüche'@DURCHBR", true},
    {L"KOMPONENTE_SCHUTZROHRE", L"@Komponente@Schutzrohre", L"@LKzl Komp 'Schutzrohre'@SCHUTZRO", true},
    {L"KOMPONENTE_MASSIVBAU", L"@Komponente@Massivbau", L"@LKzl Komp 'Massivbau'@MASSIV", true},
    {L"KOMPONENTE_FLIESEN", L"@Komponente@Fliesen", L"@LKzl Komp 'Fliesen'@FLIESEN", true},
    {L"KOMPONENTE_VORWAENDE", L"@Komponente@Vorwände", L"@LKzl Komp 'Vorwände'@VWÄNDE", true},
    {L"KOMPONENTE_RAUMKONT", L"@Komponente@Raumkonturen", L"@LKzl Komp 'Raumkonturen'@RAUMKONT", true},
    {L"KOMPONENTE_DACHKONT", L"@Komponente@Dachkonturen", L"@LKzl Komp 'Dachkonturen'@DACHKONT", true},
    {L"KOMPONENTE_RAUMNUMMERN", L"@Komponente@Raumnummern", L"@LKzl Komp 'Raumnummern'@RAUMNR", true},
    {L"KOMPONENTE_UNTERLAGE", L"@Komponente@Unterlagen (XRef)", L"@LKzl Komp 'Unterlagen'@UNTERLAG", true},
    {L"KOMPONENTE_IFC_UNTERLAGE", L"@Komponente@IFC-Unterlage (XRef)", L"@IFC", false},
    {L"KOMPONENTE_IFC_ÖFFNUNGEN", L"@Komponente@IFC-Öffnungen", L"@LKzl Komp 'IFC-Öffnungen'@IFCÖFFNG", true},
    {L"KOMPONENTE_LEUCHTEN", L"@Komponente@Leuchten", L"@LKzl Komponente 'Leuchten'@LEUCHTEN", true},
    {L"KOMPONENTE_LEGENDE", L"@Komponente@Legende", L"@LKzl Komp 'Legende'@@LEGENDE", true},
    {L"KOMPONENTE_SYMBOLE", L"@Komponente@Symbole", L"@LKzl Komp 'Symbole'@SYMBOLE", true},
    {L"KOMPONENTE_SYT_BEZ", L"@Komponente@Symbole Tw", L"@LKzl Komp 'Symbole Tw'@SYT", true},
    {L"KOMPONENTE_SYA_BEZ", L"@Komponente@Symbole Aw", L"@LKzl Komp 'Symbole Aw'@SYA", true},
    {L"KOMPONENTE_SYHT_BEZ", L"@Komponente@Symbole Hz/Tw", L"@LKzl Komp 'Symbole Hz/Tw'@SYHT", true},
    {L"KOMPONENTE_SYHG_BEZ", L"@Komponente@Symbole Hz/Gas", L"@LKzl Komp 'Symbole Hz/Gas'@SYHG", true},
    {L"KOMPONENTE_SYHK_BEZ", L"@Komponente@Symbole Hz/Ka", L"@LKzl Komp 'Symbole Hz/Ka'@SYHK", true},
    {L"KOMPONENTE_SYTG_BEZ", L"@Komponente@Symbole Tw/Gas", L"@LKzl Komp 'Symbole Tw/Gas'@SYTG", true},
    {L"KOMPONENTE_SYHTG_BEZ", L"@Komponente@Symbole Hz/Tw/Gas", L"@LKzl Komp 'Symbole Hz/Tw/Gas'@SYHTG", true},
    {L"KOMPONENTE_HEIZKOERPER", L"@Komponente@Heizkörper", L"@LKzl Komp 'Heizkörper'@HEIZKP", true},
    {L"KOMPONENTE_GESCHOSSSCHNITT", L"@Komponente@Geschossschnitt", L"@LKzl Komp 'Geschossschnitt'@GSCHNITT", true},
    {L"MEDIUM_OHNE_BERECH", L"@MEDIUM@ohne Berechnung", L"@LKzl Medium 'ohne Berechnung'@OB", true},
    {L"KOMPONENTE_DACHRINNE", L"@Komponente@Dach", L"@LKzl Komp 'Dach'@DACH", true},
    {L"KOMPONENTE_ESTRICH", L"Estrich", L"@LKzl Komp 'Estrich'@ESTRICH", true},
    {L"KOMPONENTE_FLH_ROHR", L"Flächenheizung Rohrverlegung", L"@LKzl Komp 'Flächenheizung Rohrverlegung'@FLH-ROHR", true},
    {L"KOMPONENTE_TREPPEN", L"@Komponente@Treppen", L"@LKzl Komp 'Treppen'@TREPPEN", true},
    {L"KOMPONENTE_BUEHNEN", L"@Komponente@Bühnen", L"@LKzl Komp 'Bühnen'@BÜHNEN", true},
};

// Derives the key under which the abbreviation is stored. "KOMPONENTE_FITTING" becomes
// "KOMPONENTE_FITTING_LKRZ", while "KOMPONENTE_SYT_BEZ" loses its ending and becomes
// "KOMPONENTE_SYT_LKRZ". Callers have to ask with exactly this form.
std::wstring shortKey(const std::wstring& key)
{
    static const std::wstring bez = L"_BEZ";
    // The length test comes first because the sizes are unsigned: for a key of 2 characters, 2 - 4
    // would wrap to a huge position and compare would throw.
    if (key.size() >= bez.size() && key.compare(key.size() - bez.size(), bez.size(), bez) == 0)
        return key.substr(0, key.size() - bez.size()) + L"_LKRZ";
    return key + L"_LKRZ";
}

// Uses the module's own translation, so pCorvexTranslation has to be set before the first
// GetDisplayString; what the translator returns then is what the map keeps.
std::wstring translate(const wchar_t* text)
{
    const CString t = CTranslationManager::GetInstance()->GetDataText(CString(text), pCorvexTranslation);
    return std::wstring(t.GetString());
}

}  // namespace

const wchar_t* CorvexLayers::GetDisplayString(const wchar_t* key)
{
    // Filled once, when it is found empty, and not cleared again. There is no lock around the
    // fill.
    static std::map<std::wstring, std::wstring> texts;
    // The single buffer behind the returned pointers. A caller that needs two texts at once, say a
    // display name and its abbreviation, has to copy the first before asking for the second.
    static std::wstring answer;
    if (texts.empty()) {
        answer.reserve(256);  // every text fits: the answer keeps its address between calls
        for (const LayerKeyText& entry : kTable) {
            texts[entry.key] = translate(entry.display);
            // The row for "KOMPONENTE_IFC_UNTERLAGE" takes the second branch: its short text
            // "@IFC" goes into the map unchanged.
            texts[shortKey(entry.key)] = entry.translateShort ? translate(entry.shortText) : entry.shortText;
        }
    }
    // Tested before the search because a std::wstring cannot be made from null. The table is
    // loaded by then, so a null key also serves to load the texts early.
    if (key == nullptr)
        return nullptr;
    const auto it = texts.find(key);
    // An unknown key, or one in different case, gives null and leaves the previous answer intact.
    if (it == texts.end())
        return nullptr;
    // Copied rather than pointing into the map; within the reserved 256 characters the assignment
    // does not reallocate.
    answer = it->second;
    return answer.c_str();
}
