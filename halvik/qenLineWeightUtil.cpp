/*
 * Converts between line weights, millimetre values and display texts, and fills lists with them.
 * Texts and numbers both end in mapMillimetres, which truncates to hundredths and lets
 * mapHundredths pick a standard weight. The by layer, by block and default weights bypass that
 * mapping and are matched through two parallel arrays.
 */
#include "halvik/qenLineWeightUtil.h"

#include "halvik/HalvikModule.h"

#include <acad/AcDbEntityTypes.h>
#include <halcore/CTranslationManager.h>
#include <mfc/AfxControls.h>

#include <array>
#include <cwchar>

namespace {

using qenacad::kStandardLineWeights;
// Paired by index with kSpecialTexts, so both arrays must keep the same order.
constexpr std::array<AcDb::LineWeight, 3> kSpecialWeights
    = { AcDb::kLnWtByLayer, AcDb::kLnWtByBlock, AcDb::kLnWtByLwDefault };
constexpr std::array<const wchar_t*, 3> kSpecialTexts = { L"VonLayer", L"VonBlock", L"Standard" };

CString translated(const wchar_t* text)
{
    return CTranslationManager::GetInstance()->GetDataText(CString(text), pHalvikTranslation);
}

// Hundredths of a millimetre (truncated) to the standard weight it falls to.
AcDb::LineWeight mapHundredths(long long v)
{
    // Relies on the weights being in ascending order. The middle is an integer: between neighbours
    // 20 and 25 it is 45 / 2 = 22, so 21 gives 20 and 22 gives 25.
    for (std::size_t i = 1; i < kStandardLineWeights.size(); ++i) {
        if (kStandardLineWeights[i] >= v) {
            const int middle = (kStandardLineWeights[i - 1] + kStandardLineWeights[i]) / 2;
            return v < middle ? kStandardLineWeights[i - 1] : kStandardLineWeights[i];
        }
    }
    return kStandardLineWeights.back();
}

AcDb::LineWeight mapMillimetres(double millimetres)
{
    if (!(millimetres > 0.0))
        return AcDb::kLnWt000; // NaN as well
    // The cap keeps huge or infinite values out of the integer cast, where they would overflow.
    const double hundredths = millimetres * 100.0;
    return mapHundredths(hundredths > 1e6 ? 1000000LL : static_cast<long long>(hundredths));
}

} // namespace

namespace qenLineWeightUtil {

AcDb::LineWeight getWeight(const CString& text)
{
    for (std::size_t i = 0; i < kSpecialTexts.size(); ++i)
        if (text.CompareNoCase(translated(kSpecialTexts[i]).GetString()) == 0)
            return kSpecialWeights[i];
    // A text without a leading number reads as 0 and gives weight 0. Negative numbers do too,
    // unlike in calcWeight.
    return mapMillimetres(std::wcstod(text.GetString(), nullptr));
}

int calcWeight(double millimetres, AcDb::LineWeight& weight)
{
    // Truncated hundredths of -1, -2 and -3 are by layer, by block and default.
    const double hundredths = millimetres * 100.0;
    // The open bound at -4 keeps -3.5, which truncates to -3, and shuts out -4 itself; values
    // above -1 would truncate to 0.
    if (hundredths > -4.0 && hundredths <= -1.0) {
        weight = static_cast<AcDb::LineWeight>(static_cast<int>(hundredths));
        return 1;
    }
    weight = mapMillimetres(millimetres);
    return 1;
}

CString getWeightName(AcDb::LineWeight weight)
{
    for (std::size_t i = 0; i < kSpecialWeights.size(); ++i)
        if (weight == kSpecialWeights[i])
            return translated(kSpecialTexts[i]);
    CString name;
    name.Format(L"%.2f", static_cast<double>(weight) / 100.0);
    return name;
}

void getAllWeightNames(CStringArray& names, bool withSpecial)
{
    names.RemoveAll();
    if (withSpecial)
        for (const wchar_t* text : kSpecialTexts)
            names.Add(translated(text));
    for (const AcDb::LineWeight weight : kStandardLineWeights)
        names.Add(getWeightName(weight));
}

void fillAllWeights(CComboBox& comboBox, bool withSpecial)
{
    auto add = [&](AcDb::LineWeight weight) {
        const int index = comboBox.AddString(getWeightName(weight).GetString());
        // Going through the signed type keeps -1, -2 and -3 intact when the item data is cast back
        // to a signed value.
        if (index >= 0)
            comboBox.SetItemData(index, static_cast<DWORD_PTR>(static_cast<INT_PTR>(weight)));
    };
    if (withSpecial)
        for (const AcDb::LineWeight weight : kSpecialWeights)
            add(weight);
    for (const AcDb::LineWeight weight : kStandardLineWeights)
        add(weight);
}

} // namespace qenLineWeightUtil
