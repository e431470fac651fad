// Process-wide knowledge about connection types: keys, display names, sections, special types
// and the table of valid pairs.
#include "corvex/framework/QenAnschlussBauteilData.h"

#include "corvex/framework/CorvexModule.h"

#include <halcore/CTranslationManager.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

enum class Section { kNone, kRound, kOval, kRectangular };

struct TypeInfo {
    // Compared exactly by getVerbindungsTypFromStrKennung. A null key means that the type cannot
    // be found by key and that its internal name is "undefiniert".
    const wchar_t* key;
    const wchar_t* name;  // German source text of the display name
    Section section;
    // Position of the counterpart in kTypes. It need not be mutual: 23 names 2, while 2 names 3.
    // It is also independent of the valid pairs: 28 names itself, though its built-in partners are
    // 31 and 13.
    int complement;
};

constexpr Section R = Section::kRound;
constexpr Section O = Section::kOval;
constexpr Section E = Section::kRectangular;

// The position is the eVerbindungsTyp value, and complement and kBuiltInPairs use the same
// numbers, so an entry inserted in the middle would renumber everything behind it. An array size
// larger than the list would leave entries with a null name.
constexpr std::array<TypeInfo, 36> kTypes = {{
    {L"Flanschverbindung", L"Flanschverbindung", R, 17},
    {L"Schweissverbindung", L"Schweißverbindung", R, 1},
    {L"Innengewinde", L"Innengewinde", R, 3},
    {L"Aussengewinde", L"Außengewinde", R, 2},
    {L"VierkantFlansch", L"Vierkantflansch", R, 4},
    {L"RohrEinschweissung", L"Rohreinschweissung", R, 5},
    {L"Bauteilverbindung", L"Bauteilverbindung", R, 6},
    {L"SteckverbindungRundInnen", L"Runde Steckverbindung innen", R, 8},
    {L"SteckverbindungRundAussen", L"Runde Steckverbindung außen", R, 7},
    {L"SteckverbindungRechteckInnen", L"Rechteckige Steckverbindung innen", E, 10},
    {L"SteckverbindungRechteckAussen", L"Rechteckige Steckverbindung außen", E, 9},
    {L"SteckverbindungOvalInnen", L"Ovale Steckverbindung innen", O, 12},
    {L"SteckverbindungOvalAussen", L"Ovale Steckverbindung außen", O, 11},
    {L"KanalflanschRechteckig", L"Kanal Flansch rechteckig", E, 13},
    {L"KanalflanschRund", L"Kanal Flansch rund", R, 14},
    {L"KanalflanschOval", L"Kanal Flansch oval", O, 15},
    {L"FlanschdichtungRechteckig", L"Flanschdichtung rechteckig", E, 16},
    {L"FlanschdichtungRund", L"Flanschdichtung rund", R, 0},
    {L"FlanschdichtungOval", L"Flanschdichtung oval", O, 18},
    {L"VerschraubungInnengewinde", L"Verschraubung Innengewinde", R, 20},
    {L"VerschraubungAussengewinde", L"Verschraubung Außengewinde", R, 19},
    {L"InnenLoetEnde", L"Innenlötende", R, 22},
    {L"AussenLoetEnde", L"Außenlötende", R, 21},
    {L"SchweissAussengewinde", L"Außengewinde (schweißbar)", R, 2},
    {L"GewindeMetrischInnen", L"Metrisches Innengewinde", R, 25},
    {L"GewindeMetrischAussen", L"Metrisches Außengewinde", R, 24},
    {L"SchlauchEnde", L"Schlauchende", R, 26},
    {nullptr, L"", R, 27},  // 27 has no key of its own
    {L"KanalMuffeRechteckig", L"Kanal Muffe rechteckig", E, 28},
    {L"KanalMuffeOval", L"Kanal Muffe oval", O, 29},
    {L"KanalMuffeRund", L"Kanal Muffe rund", R, 30},
    {L"KanalNippelRechteckig", L"Kanal Nippel rechteckig", E, 31},
    {L"KanalNippelOval", L"Kanal Nippel oval", O, 32},
    {L"KanalNippelRund", L"Kanal Nippel rund", R, 33},
    {L"Universalanschluss", L"Universalanschluss", Section::kNone, 34},
    {L"glattes Rohrende", L"Glattes Rohrende", R, 35},
}};

constexpr const wchar_t* kUndefiniert = L"undefiniert";

// Pairs filled when the table is still empty after the usage tables were loaded.
constexpr std::array<std::array<int, 2>, 66> kBuiltInPairs = {{
    {0, 17},  {4, 16},  {1, 1},   {21, 22}, {5, 1},   {7, 8},   {9, 10},  {11, 12}, {13, 13}, {14, 14}, {15, 15},
    {2, 3},   {19, 20}, {23, 1},  {23, 2},  {23, 5},  {26, 26}, {26, 8},  {24, 25}, {-1, -1}, {6, 6},   {27, 27},
    {27, 2},  {27, 3},  {28, 31}, {29, 32}, {30, 33}, {35, 35}, {35, 1},  {35, 22}, {35, 21}, {35, 8},  {35, 7},
    {35, 3},  {35, 2},  {35, 20}, {35, 19}, {35, 23}, {35, 26}, {35, 25}, {35, 24}, {35, 6},  {34, 34}, {34, 35},
    {34, 17}, {34, 1},  {34, 22}, {34, 21}, {34, 8},  {34, 7},  {34, 3},  {34, 2},  {34, 20}, {34, 19}, {34, 23},
    {34, 26}, {34, 25}, {34, 24}, {34, -1}, {34, 6},  {13, 31}, {15, 32}, {14, 33}, {13, 28}, {15, 29}, {14, 30},
}};

// Null for every number outside 0 to 35, so -1, 36 and 1001 alike need the caller's fallback.
const TypeInfo* fixedType(eVerbindungsTyp typ)
{
    return typ >= 0 && typ < static_cast<int>(kTypes.size()) ? &kTypes[static_cast<std::size_t>(typ)] : nullptr;
}

// SpezialVerbindung itself is not special, only the value before the first number handed out.
// Numbers from 36 up to it are neither fixed nor special.
bool isSpecial(eVerbindungsTyp typ) { return typ > SpezialVerbindung; }

// Special types: key to number and back, numbered from 1001 for the life of the process.
struct SpecialTypes {
    std::map<CString, int> byKey;
    std::map<int, CString> byNumber;
    int counter = SpezialVerbindung;
};

SpecialTypes& specialTypes()
{
    static SpecialTypes types;
    return types;
}

// Valid pairs as a flat sequence: positions 2k and 2k + 1 form pair k.
std::vector<std::int32_t>& validPairs()
{
    static std::vector<std::int32_t> pairs;
    return pairs;
}

bool staticDataLoaded = false;

CString translate(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(text, pCorvexTranslation);
}

}  // namespace

void QenAnschlussBauteilData::addGueltigeVerbindung(eVerbindungsTyp a, eVerbindungsTyp b)
{
    // A pair is stored once, whatever its order: with (2, 3) present, adding (3, 2) changes
    // nothing.
    if (fitsVerbindungstyp(a, b))
        return;
    // Both halves must go in together; a lone element would shift the pairing of everything added
    // after it.
    validPairs().push_back(a);
    validPairs().push_back(b);
}

// The order of the arguments does not matter. While the table is empty every combination is false,
// even a type with itself.
bool QenAnschlussBauteilData::fitsVerbindungstyp(eVerbindungsTyp a, eVerbindungsTyp b)
{
    const std::vector<std::int32_t>& pairs = validPairs();
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2)
        if ((pairs[i] == a && pairs[i + 1] == b) || (pairs[i] == b && pairs[i + 1] == a))
            return true;
    return false;
}

bool QenAnschlussBauteilData::getGueltigeVerbindungenFor(VerbindungsTypArray& partner, eVerbindungsTyp typ)
{
    partner.setLogicalLength(0);
    const std::vector<std::int32_t>& pairs = validPairs();
    // Flipping the lowest bit of a position gives the other half of its pair: the built-in pair
    // (21, 22) lies at 6 and 7, and 6 leads to 7 and back. A pair of equal types matches at both
    // positions, so (1, 1) lists type 1 twice.
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i] == typ)
            partner.append(static_cast<eVerbindungsTyp>(pairs[i ^ 1U]));
    return !partner.isEmpty();
}

eVerbindungsTyp QenAnschlussBauteilData::getKomplementaerVerbindungsTyp(eVerbindungsTyp typ)
{
    // Fixed types take their complement from kTypes, whatever pairs are loaded. A number that is
    // neither fixed nor special comes back unchanged.
    if (!isSpecial(typ)) {
        const TypeInfo* info = fixedType(typ);
        return info != nullptr ? static_cast<eVerbindungsTyp>(info->complement) : typ;
    }
    const std::vector<std::int32_t>& pairs = validPairs();
    // The first match wins, so for a special type with several partners the order in which the
    // pairs were added decides.
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (pairs[i] == typ)
            return static_cast<eVerbindungsTyp>(pairs[i ^ 1U]);
    return typ;  // a special type without a pair is its own complement
}

eVerbindungsTyp QenAnschlussBauteilData::getVerbindungsTypFromStrKennung(const CString& key)
{
    // The keys are distinct, so the table's order finds the same type as any other order.
    for (std::size_t i = 0; i < kTypes.size(); ++i)
        if (kTypes[i].key != nullptr && key == kTypes[i].key)
            return static_cast<eVerbindungsTyp>(i);
    // An unknown key is not an error: it is registered as a new special type, so merely asking can
    // change the process-wide state.
    return getSpezialAnschlussVerbindungsTyp(key);
}

CString QenAnschlussBauteilData::getInterneVerbindungsBezeichnung(eVerbindungsTyp typ)
{
    if (isSpecial(typ)) {
        const auto& byNumber = specialTypes().byNumber;
        const auto found = byNumber.find(typ);
        return found != byNumber.end() ? found->second : CString(kUndefiniert);
    }
    const TypeInfo* info = fixedType(typ);
    // Type 27 gets the fallback too, because its key is null, so its internal name does not lead
    // back to 27.
    return info != nullptr && info->key != nullptr ? CString(info->key) : CString(kUndefiniert);
}

CString QenAnschlussBauteilData::getVerbindungsBezeichnung(eVerbindungsTyp typ)
{
    if (isSpecial(typ))
        return translate(L"Systemverbindung");
    const TypeInfo* info = fixedType(typ);
    return translate(info != nullptr ? info->name : kUndefiniert);
}

// The number depends on the order in which keys are first asked for: two new keys get 1001 and
// 1002, and another run may swap them. Only the key identifies the type beyond this process.
eVerbindungsTyp QenAnschlussBauteilData::getSpezialAnschlussVerbindungsTyp(const CString& key)
{
    SpecialTypes& types = specialTypes();
    const auto found = types.byKey.find(key);
    if (found != types.byKey.end())
        return static_cast<eVerbindungsTyp>(found->second);
    const int number = ++types.counter;
    types.byKey.emplace(key, number);
    types.byNumber.emplace(number, key);
    return static_cast<eVerbindungsTyp>(number);
}

bool QenAnschlussBauteilData::istRund(eVerbindungsTyp typ, const CString& spezialKennung)
{
    // A special type has no entry in kTypes, so its shape is read from the text the caller passes,
    // not from the registered key.
    if (isSpecial(typ))
        return spezialKennung.Left(2) == L"RU";
    const TypeInfo* info = fixedType(typ);
    return info != nullptr && info->section == Section::kRound;
}

bool QenAnschlussBauteilData::istOval(eVerbindungsTyp typ, const CString&)
{
    // Special types have no entry here, so the answer for them is false and the text is not
    // consulted.
    const TypeInfo* info = fixedType(typ);
    return info != nullptr && info->section == Section::kOval;
}

bool QenAnschlussBauteilData::istRechteckig(eVerbindungsTyp typ, const CString&)
{
    const TypeInfo* info = fixedType(typ);
    return info != nullptr && info->section == Section::kRectangular;
}

bool QenAnschlussBauteilData::istGeometriePnAbhaengig(eVerbindungsTyp typ)
{
    // Looks at the third and fourth characters of the registered key, so one starting with "RUPG"
    // matches. An unregistered number gives "undefiniert", which has "de" there, and so false.
    if (isSpecial(typ))
        return getInterneVerbindungsBezeichnung(typ).Mid(2, 2) == L"PG";
    return typ == Flanschverbindung || typ == FlanschdichtungRund;
}

void QenAnschlussBauteilData::initStaticData(const CString& folder)
{
    if (staticDataLoaded)
        return;
    // Set before loading, so a call made during the load returns at once. Later calls do nothing,
    // even with another folder.
    staticDataLoaded = true;
    QenAnschlussTypTabellen& tables = QenAnschlussTypTabellen::instance();
    tables.clear();
    tables.load(folder);
    std::vector<std::int32_t>& pairs = validPairs();
    // The built-in pairs are a fallback, not a supplement: a single pair already present, for
    // instance from an earlier addGueltigeVerbindung, keeps all 66 out.
    if (pairs.empty())
        for (const auto& pair : kBuiltInPairs)
            pairs.insert(pairs.end(), pair.begin(), pair.end());
}

AnschlussTypArray* QenAnschlussBauteilData::getHzTypen() { return QenAnschlussTypTabellen::instance().hz(); }
AnschlussTypArray* QenAnschlussBauteilData::getSanTypen() { return QenAnschlussTypTabellen::instance().san(); }
AnschlussTypArray* QenAnschlussBauteilData::getLuTypen() { return QenAnschlussTypTabellen::instance().lu(); }
