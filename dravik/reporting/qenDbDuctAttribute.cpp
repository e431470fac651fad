// CAD attributes of duct parts and inline equipment for the attribute manager, and the values a
// user may choose for a duct part's material, dimensions and insulation.
#include "dravik/reporting/qenDuctReporting.h"
#include "dravik/reporting/qenDuctAufmassSteps.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenIsoManager.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSetChoice.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <halcore/CDllModule.h>
#include <halcore/CLocalizer.h>
#include <halcore/StringFormat.h>
#include <halcore/qenStrUtil.h>
#include <mfc/CStringArray.h>

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <vector>

namespace {

constexpr std::int32_t kUnitText = qenCadAttDef::kUnitText;
constexpr std::int32_t kUnitMm = 1004;
constexpr std::int32_t kUnitM = 1001;
constexpr std::int32_t kUnitKg = 4001;
constexpr std::int32_t kUnitPercent = 22001;
constexpr std::int32_t kUnitDegrees = 23001;

// Builds a built-in attribute in the text unit. With choice set, the caller marks it as one whose
// values can be picked from a list.
qenCadAttDef textAtt(const wchar_t* key, const CString& value, bool choice = false, int alias = 0)
{
    return qenCadAttDef(CString(key), value, kUnitText, false, false, eQenCadAttBuiltIn, alias, false, CString(),
                        choice);
}

qenCadAttDef numberAtt(const wchar_t* key, double value, std::int32_t unit, bool choice = false, int alias = 0)
{
    return qenCadAttDef(CString(key), value, unit, false, false, eQenCadAttBuiltIn, alias, false, CString(), choice);
}

// A display text of an option: no brackets, no line breaks and nothing that ends a part of the
// entry ("|" becomes "/", "!" is dropped).
CString optionText(const CString& text)
{
    CString shown = text;
    shown.Remove(L'<');
    shown.Remove(L'>');
    shown.Replace(L"\r\n", L" ");
    shown.Replace(L'|', L'/');
    shown.Remove(L'!');
    return shown;
}

// Builds an option such as "<1!key|2!display>". Only the display text is cleaned, because the key
// must come back unchanged; it must therefore hold none of the separators itself.
CString materialEntry(const CString& key, const CString& display)
{
    CString entry;
    entry.Format(L"<1!%s|2!%s>", key.GetString(), optionText(display).GetString());
    return entry;
}

// Reads the number at the start of a text and ignores what follows: "250 mm" gives 250. An empty
// text or one that starts with no number gives 0.
double leadingNumber(const CString& text) { return text.IsEmpty() ? 0.0 : std::wcstod(text.GetString(), nullptr); }

// Rounds halves upwards, also below zero: 0.125 gives 0.13 and -0.125 gives -0.12.
double twoDecimals(double v) { return std::floor(v * 100.0 + 0.5) / 100.0; }

// Without a storey manager the label is empty, and leadingNumber then turns it into a height of 0.
CString storeyLabel(double height, eGeschossStringFormat format, eGeschossStringBezug reference)
{
    qenGeschossManager* storeys = qenGeschossManager::instance();
    return storeys != nullptr ? storeys->getHoehenString(height, format, reference) : CString();
}

// Slope between two points as rise over horizontal run, without a sign and limited to 100. A rise
// of 50 over a run of 1000 gives 5; a part steeper than 45 degrees gives 100.
double slopePercent(const AcGePoint3d& s, const AcGePoint3d& e)
{
    const double h = std::hypot(e.x - s.x, e.y - s.y);
    const double v = std::fabs(s.z - e.z);
    // Tested first because h is the divisor below. A vertical part counts as 100, and so do two
    // coinciding points.
    if (h <= 1e-10)
        return 100.0;
    if (v <= 1e-10)
        return 0.0;
    const double r = v / h;
    if (r > 1.0 || std::fabs(r - 1.0) <= 1e-10)
        return 100.0;
    return 100.0 * r;
}

void heightAttributes(const qenDbDuct& part, std::vector<qenCadAttDef>& defs)
{
    AcDbExtents extents;
    // Without body extents there is no top or bottom edge, so the part gets none of the height
    // attributes and not even the slope.
    if (part.getGeomExtentsBody(extents) != Acad::eOk)
        return;
    const double u = qenDuctAufmass::unit(part);
    const AcGePoint3d start = part.startpoint();
    const AcGePoint3d end = part.endpoint();
    const double zS = start.z / u, zE = end.z / u;
    // delta is the height difference of the axis between both ends; the edges of the sloping body
    // are derived from it below.
    const double zHigh = std::max(zS, zE), zLow = std::min(zS, zE), delta = zHigh - zLow;
    const double top = extents.maxPoint().z / u, bottom = extents.minPoint().z / u;

    defs.push_back(numberAtt(L"QEN_3D_SLOPE_PERCENTAGE", slopePercent(start, end), kUnitPercent));

    static constexpr const wchar_t* kSides[6] = {L"HIGHSIDE_TOP", L"HIGHSIDE_AXIS", L"HIGHSIDE_BOTTOM",
                                                 L"LOWSIDE_TOP", L"LOWSIDE_AXIS", L"LOWSIDE_BOTTOM"};
    static constexpr std::pair<const wchar_t*, eGeschossStringBezug> kReferences[3] = {
        {L"TO_UNFINISHED_FLOOR", eBezugOKRFB}, {L"TO_FINISHED_FLOOR", eBezugUKHB}, {L"TO_CEILING", eBezugUKD}};
    // The extents give just the highest top and the lowest bottom, so the other two edges are
    // shifted by delta. With axis ends at 3000 and 3200 and extents from 2900 to 3300, the high
    // side is 3300, 3200, 3100 and the low side 3100, 3000, 2900. The order must match kSides.
    const double heights[6] = {top, zHigh, bottom + delta, top - delta, zLow, bottom};
    // Six heights against three references give 18 attributes. Each number is taken from the start
    // of the storey label.
    for (const auto& [suffix, reference] : kReferences)
        for (int i = 0; i < 6; ++i) {
            CString key;
            key.Format(L"QEN_3D_HEIGHT_%s_%s", kSides[i], suffix);
            defs.push_back(numberAtt(key.GetString(), leadingNumber(storeyLabel(heights[i], eFormatOffset, reference)),
                                     kUnitMm));
        }

    const CorvexDbData* data = CorvexDbData::instance(part.database());
    double z = data != nullptr ? const_cast<CorvexDbData*>(data)->zeinh() : 1.0;
    // The unit is a divisor below, so zero, a negative value or NaN is replaced by 1. The negated
    // comparison is what catches NaN.
    if (!(z > 0.0))
        z = 1.0;
    const double a = start.z / z, b = end.z / z;
    const double low = extents.minPoint().z / z, high = extents.maxPoint().z / z;
    // Ends that differ by at most 1 after the unit conversion count as level, and the start height
    // then stands for both.
    const bool level = std::fabs(a - b) <= 1.0;
    // A sloping part shows both labels in the order start/end, not high/low.
    const CString axisRel = level ? storeyLabel(a, eFormatBezug, eBezugAuto)
                                  : storeyLabel(a, eFormatBezug, eBezugAuto) + L"/" +
                                        storeyLabel(b, eFormatBezug, eBezugAuto);
    defs.push_back(textAtt(L"QEN_3D_HEIGHT_AXIS_RELATIVE:MI_REL", axisRel, false, 1));
    defs.push_back(textAtt(L"QEN_3D_HEIGHT_BOTTOM_EDGE_RELATIVE:UK_REL", storeyLabel(low, eFormatBezug, eBezugAuto),
                           false, 1));
    defs.push_back(textAtt(L"QEN_3D_HEIGHT_UPPER_EDGE_RELATIVE:OK_REL", storeyLabel(high, eFormatBezug, eBezugAuto),
                           false, 1));
    if (level) {
        defs.push_back(numberAtt(L"QEN_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS", a / 1000.0, kUnitM, false, 1));
    } else {
        CString text;
        // Under the same key a sloping part gets a text instead of a number: ends at 3000 and 3200
        // become "3.00/3.20".
        text.Format(L"%.2f/%.2f", twoDecimals(a / 1000.0), twoDecimals(b / 1000.0));
        defs.push_back(textAtt(L"QEN_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS", text, false, 1));
    }
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_BOTTOM_EDGE_ABSOLUT:UK_ABS", low / 1000.0, kUnitM, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_UPPER_EDGE_ABSOLUT:OK_ABS", high / 1000.0, kUnitM, false, 1));
    // Passes a height through the storey label and takes the number back out of it. The axis
    // offsets below use the start height.
    auto offset = [](double h, eGeschossStringBezug r) { return leadingNumber(storeyLabel(h, eFormatOffset, r)); };
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_AXIS_TO_UEFF:MI_OKFB", offset(a, eBezugOKRFB), kUnitMm, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_AXIS_TO_BEC:MI_UKD", offset(a, eBezugUKD), kUnitMm, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_UPPER_EDGE_TO_BEC:OK_UKD", offset(high, eBezugUKD), kUnitMm, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_BEC:UK_UKD", offset(low, eBezugUKD), kUnitMm, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_UEFF:UK_OKFB", offset(low, eBezugOKRFB), kUnitMm, false, 1));
    defs.push_back(numberAtt(L"QEN_3D_HEIGHT_UPPER_EDGE_TO_UEFF:OK_OKFB", offset(high, eBezugOKRFB), kUnitMm, false, 1));
}

}  // namespace

// Appends to the list and keeps what is already in it. The base class adds its attributes first,
// followed by material and insulation, dimensions, angle or lengths, and finally the heights.
int qenDbDuct::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbMediumObject::getCadAttDefs(definitions);
    definitions.push_back(textAtt(L"TYP", getName()));

    const bool oenorm = qenDuctReporting::oenorm();
    // Computed once and used for the attributes below, so material, insulation and dimensions come
    // from the same take-off row.
    const kanalAufmassEntry e = qenDuctReporting::aufmass(*this, oenorm);
    const stuecklisteEntry& s = e.stueckliste;

    // The weight is the base's (the component data carry the take-off weight).
    definitions.push_back(textAtt(L"QEN_3D_MATERIAL:MATERIAL", e.werkstoff, true));
    definitions.push_back(numberAtt(L"QEN_3D_WALL_THICKNESS:T", e.blechdicke, kUnitMm));
    definitions.push_back(textAtt(L"QEN_3D_INSULATION_MATERIAL:INS-DESCR", e.isoName, true));
    definitions.push_back(numberAtt(L"QEN_3D_INSULATION_THICKNESS:INS_T", e.isoDicke, kUnitMm));
    definitions.push_back(numberAtt(L"QEN_3D_INSULATION_WEIGHT:INS_KG", e.isoGewicht, kUnitKg));
    definitions.push_back(textAtt(L"QEN_3D_INSULATION_INNER_MATERIAL:INNER_INS-DESCR", e.innenIsoName, true));
    definitions.push_back(numberAtt(L"QEN_3D_INSULATION_INNER_THICKNESS:INNER_INS_T", e.innenIsoDicke, kUnitMm));
    definitions.push_back(numberAtt(L"QEN_3D_INSULATION_INNER_WEIGHT:INNER_INS_KG", e.innenIsoGewicht, kUnitKg));

    // Rectangular parts get no selection lists for their dimensions, whatever the single attribute
    // asks for.
    const bool choice = isRechteck() == 0;
    // Adds a dimension without testing its value; callers that want to leave out zeros do so
    // themselves.
    auto dim = [&](const wchar_t* key, double value, bool withChoice, std::int32_t unit = kUnitMm) {
        definitions.push_back(numberAtt(key, value, unit, withChoice && choice));
    };
    // A catalogue article shows just L and A to E; the other parts get the full set of take-off
    // dimensions.
    if (isArticle(false) != 0) {
        if (s.dimL > 0.0)
            dim(L"QEN_3D_DIM_L:DIM_L", s.dimL, false);
        const std::pair<const wchar_t*, double> sizes[4] = {
            {L"QEN_3D_DIM_A:DIM_A", s.dimA}, {L"QEN_3D_DIM_B:DIM_B", s.dimB},
            {L"QEN_3D_DIM_C:DIM_C", s.dimC}, {L"QEN_3D_DIM_D:DIM_D", s.dimD}};
        for (const auto& [key, value] : sizes)
            if (value > 0.0)
                dim(key, value, true);
        // Tested against 0 and not for a positive value, so a negative E is shown as well.
        if (e.dimE != 0.0)
            dim(L"QEN_3D_DIM_E:DIM_E", e.dimE, true);
    } else {
        if (isRechteck() != 0)
            definitions.push_back(textAtt(L"QEN_3D_TYPE_SHORTCUT:KUERZEL", bauteilTypKuerzel(m_bauteilTyp)));
        definitions.push_back(textAtt(L"QEN_3D_DIMENSIONS_ACCORDING_TO_OEMNORM:DIM_ACC_OENORM",
                                      dravikTranslate(oenorm ? L"Ja" : L"Nein")));
        // Leaves out dimensions that are zero or negative, so a part shows just the ones it has.
        auto positive = [&](const wchar_t* key, double value, bool withChoice, std::int32_t unit = kUnitMm) {
            if (value > 0.0)
                dim(key, value, withChoice, unit);
        };
        positive(L"QEN_3D_DIM_L:DIM_L", s.dimL, false);
        positive(L"QEN_3D_DIM_A:DIM_A", s.dimA, true);
        positive(L"QEN_3D_DIM_B:DIM_B", s.dimB, true);
        // Part type 5 shows its B value under the D key too.
        if (m_bauteilTyp == 5)
            positive(L"QEN_3D_DIM_D:DIM_D", s.dimB, true);
        positive(L"QEN_3D_DIM_C:DIM_C", s.dimC, true);
        positive(L"QEN_3D_DIM_D:DIM_D", s.dimD, true);
        if (e.dimE != 0.0)
            dim(L"QEN_3D_DIM_E:DIM_E", e.dimE, true);
        positive(L"QEN_3D_DIM_F:DIM_F", e.dimF, true);
        positive(L"QEN_3D_DIM_G:DIM_G", e.dimG, false);
        positive(L"QEN_3D_DIM_H:DIM_H", e.dimH, true);
        positive(L"QEN_3D_DIM_M:DIM_M", e.dimM, false);
        positive(L"QEN_3D_DIM_N:DIM_N", e.dimN, false);
        positive(L"QEN_3D_DIM_R1:DIM_R1", e.dimR1, false);
        positive(L"QEN_3D_DIM_R2:DIM_R2", e.dimR2, false);
        positive(L"QEN_3D_DIM_R3:DIM_R3", e.dimR3, false);
        positive(L"QEN_3D_DIM_R4:DIM_R4", e.dimR4, false);
        positive(L"QEN_3D_DIM_W:DIM_W", e.dimW, false, kUnitDegrees);
        positive(L"QEN_3D_DIM_L1:DIM_L1", e.dimL1, false);
        positive(L"QEN_3D_DIM_C2:DIM_C2", e.dimC2, false);
        positive(L"QEN_3D_DIM_E1:DIM_E1", e.dimE1, false);
        positive(L"QEN_3D_DIM_E2:DIM_E2", e.dimE2, false);
        positive(L"QEN_3D_DIM_X:DIM_X", e.dimX, false);
        positive(L"QEN_3D_DIM_Y:DIM_Y", e.dimY, false);
    }

    // A part that changes direction is described by its angle, parameter 15; the other parts by
    // their lengths.
    if (isRichtungsaenderung() != 0) {
        dim(L"QEN_3D_ANGLE:WINKEL", getParameterDouble(15), true, kUnitDegrees);
    } else {
        const double fitting = qenDuctReporting::passlaengeSumme(*this);
        // Parameter 0 is the total including the fitting lengths. A total of 1500 with 100 of
        // fitting length gives 1400, 100 and 1500. These three are shown even when they are 0.
        dim(L"QEN_3D_LENGTH", getParameterDouble(0) - fitting, false);
        dim(L"QEN_3D_ADDITIONAL_LENGTH", fitting, false);
        dim(L"QEN_3D_TOTAL_LENGTH:LAENGE", getParameterDouble(0), false);
    }
    heightAttributes(*this, definitions);
    return 1;
}

// Answers the selection list for one attribute of the part behind objectId. The key is expected
// without the short name that getCadAttDefs appends after a colon. An empty string means that
// there is nothing to choose.
CString qenDbDuct::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    AcDbObjectPointer<qenDbDuct> part(objectId, AcDb::kForRead);
    if (part.openStatus() != Acad::eOk)
        return CString();
    if (attributeKey == L"QEN_3D_MATERIAL") {
        // The material list depends on the cross section: round, oval or otherwise rectangular
        // duct.
        const wchar_t* category =
            part->isRund() != 0 ? L"LUEFTUNGROHR" : part->isOval() != 0 ? L"LUEFTUNGOVAL" : L"LUEFTUNGKANAL";
        return partsSetChoiceList(category, materialEntry, L"Neutral");
    }
    // Dimensions share the levels of the catalogue data: A and C use level 1, B and E level 2, F,
    // H and the angle level 3.
    if (attributeKey == L"QEN_3D_DIM_A" || attributeKey == L"QEN_3D_DIM_C")
        return part->getLevelOptions(1);
    if (attributeKey == L"QEN_3D_DIM_B" || attributeKey == L"QEN_3D_DIM_E")
        return part->getLevelOptions(2);
    if (attributeKey == L"QEN_3D_DIM_D")
        return part->getLevelOptions(part->isRund() != 0 ? 1 : 3);
    if (attributeKey == L"QEN_3D_DIM_F" || attributeKey == L"QEN_3D_DIM_H" || attributeKey == L"QEN_3D_ANGLE")
        return part->getLevelOptions(3);
    if (attributeKey != L"QEN_3D_INSULATION_MATERIAL" && attributeKey != L"QEN_3D_INSULATION_INNER_MATERIAL")
        return CString();
    // Nothing below reads the part, so it is not kept open while the insulation table is loaded
    // into the database.
    part.close();

    // The insulation list comes from the working database and does not depend on the part's own
    // values.
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    qenIsoManager* isoManager = qenIsoManager::instance();
    if (isoManager == nullptr || working == nullptr)
        return CString();
    {
        // The module's data folder, as the application object answers it.
        CDllModule module;
        module.Init(hDravikInstance);
        const CString file = module.Get(DllModule::eModuleDataFolder) + L"Daemmstoffe.tabelle";
        const CLocalizer* localizer = CLocalizer::instance();
        isoManager->loadIsoDictFromFile(localizer != nullptr ? localizer->GetLocalizedFile(file) : file, working);
    }
    // The ids are collected first, so the dictionary is closed again before the single records are
    // opened.
    std::vector<AcDbObjectId> ids;
    if (AcDbDictionary* dict = isoManager->getDict(working, AcDb::kForRead)) {
        AcDbDictionaryIterator* it = dict->newIterator();
        for (; it != nullptr && !it->done(); it->next())
            ids.push_back(it->objectId());
        // newIterator hands the iterator over to the caller, who has to delete it.
        delete it;
        dict->close();
    }
    CString options;
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenIsoDictRec> iso(id, AcDb::kForRead);
        if (iso.openStatus() != Acad::eOk)
            continue;
        // The whole id: a 64-bit record id must not be cut to 32 bits.
        CString entry;
        entry.Format(L"<1!%lld|2!%s>", static_cast<long long>(id.asOldId()),
                     optionText(iso->langBezeichnung()).GetString());
        options += entry;
    }
    return options;
}

// Lists the catalogue sizes of one level, narrowed by the sizes the part already has. Levels below
// 1 give an empty string, as does a missing dictionary or one with fewer levels.
CString qenDbDuct::getLevelOptions(int level) const
{
    if (level <= 0)
        return CString();
    AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk || dict->getLeveldataCount() < level)
        return CString();
    const bool round = isRund() != 0;
    // A missing end counts as size 0, so the query still runs without reading through a null
    // pointer.
    auto size = [&](int i, bool diameter) {
        const qenDbDuctAnschluss* end = getKanalAnschluss(i);
        return end == nullptr ? 0.0 : diameter ? end->getDurchmesser() : end->getHoehe();
    };
    CString format;
    std::vector<double> values;
    // Level 1 is not narrowed. Level 2 needs the first size, and level 3 the first two; a level
    // above 3 leaves the values empty and so gives no options.
    if (level == 1) {
        format = dict->getL1Format();
        dict->getL1DataArray(values);
    } else if (level == 2) {
        format = dict->getL2Format();
        dict->getL2DataArray(round ? size(0, true) : size(0, false), values);
    } else if (level == 3) {
        format = dict->getL3Format();
        const double first = round ? size(0, true) : size(0, false);
        // A round part passes the diameters of ends 0 and 1; the others pass height and width of
        // end 0.
        const double second = round ? size(1, true) : (getKanalAnschluss(0) != nullptr ? getKanalAnschluss(0)->getBreite() : 0.0);
        dict->getL3DataArray(first, second, values);
    }
    CString options;
    for (double v : values) {
        // The formatted text is both key and display, so the chosen value comes back in the format
        // of its catalogue level.
        const CString t = FormatText(format, v);
        CString entry;
        entry.Format(L"<1!%s||2!%s>", t.GetString(), t.GetString());
        options += entry;
    }
    return options;
}

// Adds the dimensions stored in m_variantMasse and the type name to the attributes of the base
// class.
int qenDbVariant::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    qenDbMediumObject::getCadAttDefs(definitions);
    CStringArray parts;
    qenStrUtil::separatedStringToArray(m_variantMasse, L":", parts);
    // The values are identified by position alone, so a shorter string is not evaluated at all,
    // and fields after the twelfth are ignored.
    if (parts.GetSize() >= 12) {
        // The order is that of the fields in the string and must not change. For
        // "500:200:150:0:..." it gives L 500, A 200 and B 150, while C is left out because it is
        // 0.
        static constexpr const wchar_t* kKeys[12] = {
            L"QEN_3D_DIM_L", L"QEN_3D_DIM_A", L"QEN_3D_DIM_B", L"QEN_3D_DIM_C", L"QEN_3D_DIM_D", L"QEN_3D_DIM_E",
            L"QEN_3D_DIM_F", L"QEN_3D_DIM_H", L"QEN_3D_DIM_M", L"QEN_3D_DIM_N", L"QEN_3D_DIM_R", L"QEN_3D_DIM_W"};
        for (int i = 0; i < 12; ++i) {
            const double v = leadingNumber(parts[i]);
            if (v != 0.0)
                definitions.push_back(numberAtt(kKeys[i], v, i == 11 ? kUnitDegrees : kUnitMm));
        }
    }
    definitions.push_back(textAtt(L"TYP", bauteilTypString(m_bauteilTyp)));
    return 1;
}
