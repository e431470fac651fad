// The texts of a cable-tray part: its short text, the summary of a listing, its attribute
// definitions (with the twelve heights relative to the storey) and the material choices.
#include "tressa/app/TressaModule.h"
#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenPartsSetChoice.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/acutPrint.h>
#include <halcore/StringFormat.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// getCadAttDefs() divides its millimetre heights by 1000 before using kUnitMetres, while lengths
// and dimensions go out undivided with kUnitMillimetres.
constexpr std::int32_t kUnitMetres = 1001;
constexpr std::int32_t kUnitMillimetres = 1004;
constexpr std::int32_t kUnitWeight = 4001;
constexpr std::int32_t kUnitAngle = 23001;

qenCadAttDef textDefinition(const wchar_t* key, const CString& value, bool hasOptions = false)
{
    return qenCadAttDef(CString(key), value, qenCadAttDef::kUnitText, false, false, eQenCadAttBuiltIn, 0, false,
                        CString(), hasOptions);
}

qenCadAttDef numberDefinition(const wchar_t* key, double value, std::int32_t unit)
{
    return qenCadAttDef(CString(key), value, unit, false, false, eQenCadAttBuiltIn, 0, false, CString(), false);
}

CString number(const wchar_t* format, double value)
{
    CString text;
    text.Format(format, value);
    return text;
}

// Rounds by way of whole hundredths: 3.456 becomes 346 hundredths and so 3.46.
double twoDecimals(double v) { return std::floor(100.0 * v + 0.5) / 100.0; }

}  // namespace

// A part with an article number keeps its stored short text. Otherwise the text is put together
// from type name, section and cap note, stored with setKurztext() and returned, so the call
// changes the part.
CString qenDbCableTray::generateKurztext()
{
    if (!getArtikelNummer().IsEmpty())
        return getKurztext();
    CString descr;
    if (AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead); dict.openStatus() == Acad::eOk)
        descr = dict->getDescr();
    CString text = bauteilTypString(m_bauteilTyp);
    const double h = getAnschlussHoehe(0);
    const double w = getAnschlussBreite(0);
    // The smaller side is written first, whichever way the tray lies: 300 high and 60 wide gives "
    // 60x300", as does 60 high and 300 wide.
    const double s = std::min(h, w);
    const double l = std::max(h, w);
    CString dims;
    // Fittings add the catalogue description in brackets when there is one; straight trays show
    // the section alone. A type outside these ranges gets no dimensions.
    if (m_bauteilTyp == eKabelKanal || m_bauteilTyp == eKabelKanalKurz || (m_bauteilTyp >= eStutzen && m_bauteilTyp <= eKreuzung && descr.IsEmpty()))
        dims.Format(L" %.0fx%.0f", s, l);
    else if (m_bauteilTyp >= eStutzen && m_bauteilTyp <= eKreuzung)
        dims.Format(L" %.0fx%.0f (%s)", s, l, descr.GetString());
    text += dims;
    if (m_hasDeckel)
        text += tressaTranslate(L"@Zusatztext@ mit Deckel");
    setKurztext(text);
    return text;
}

void qenDbCableTray::summaryInfo(QenDesc* desc) const
{
    acutPrintf(L"\n        %20s\n", isA()->dxfName());
    if (desc == nullptr)
        return;
    auto label = [](const wchar_t* key) { return tressaTranslate(key); };
    desc->stream(label(L"Bauteil-Typ"), getName());
    AcDbObjectPointer<qenPartsDataDict> dict(getPartDictId(), AcDb::kForRead);
    // The catalogue's maker goes first, even when its name is empty; the part's own name is used
    // only if the dictionary cannot be opened.
    if (dict.openStatus() == Acad::eOk)
        desc->stream(label(L"Hersteller"), dict->getHerstellerName());
    else if (const CString maker = getHerstellerName(); !maker.IsEmpty())
        desc->stream(label(L"Hersteller"), maker);
    dict.close();

    AcDbObjectPointer<qenDbCabletrayDataDictRecord> record(getPartRecId(), AcDb::kForRead);
    if (record.openStatus() == Acad::eOk) {
        // A fixed record supplies article number and short text itself. For others the text is
        // built from the part's current dimensions; generateKurztext() stores what it builds and
        // is therefore not const, which is why the cast is needed.
        if (record->fix) {
            desc->stream(label(L"Artikel-Nr."), record->getRecordText());
            desc->stream(label(L"Kurztext"), record->getStlText());
        } else {
            record.close();
            desc->stream(label(L"Kurztext"), const_cast<qenDbCableTray*>(this)->generateKurztext());
        }
    } else {
        // Without a record only the texts stored in the part remain, and empty ones are left out.
        if (const CString article = getArtikelNummer(); !article.IsEmpty())
            desc->stream(label(L"Artikel-Nr."), article);
        if (const CString shortText = getKurztext(); !shortText.IsEmpty())
            desc->stream(label(L"Kurztext"), shortText);
    }
    record.close();
    const CString position = getPositionsNummerFor(CString());
    desc->stream(label(L"Positions-Nummer"), position);
    desc->stream(label(L"Kurzbezeichnung"), bauteilTypKuerzel(m_bauteilTyp));
    desc->stream(L"", L"");
    desc->stream(label(L"Positions-Nummer"), position);

    // The empty scope selects the default number pattern and also becomes the stored scope, which
    // later divider take-offs will use.
    const elektroAufmassEntry e = getAufmassDaten(false, 0.0, CString());
    auto m = [&](int i) { return e.mass[static_cast<std::size_t>(i)]; };
    auto dim = [&](const wchar_t* name, int i) { desc->streamDouble(name, m(i), 0); };
    auto whole = [&](const wchar_t* name, int i) { desc->stream(name, number(L"%.0f", m(i))); };
    // Each type lists the elements that byType() filled for it, so a change there to which element
    // holds which dimension has to be followed here.
    switch (m_bauteilTyp) {
    case eKabelKanal:
    case eKabelKanalKurz:
    case eStutzen: whole(L"l", 0), dim(L"a", 1), dim(L"b", 2); break;
    case eBogen:
    case eWinkel:
        dim(L"a", 1), dim(L"b", 2), whole(L"e", 5), whole(L"f", 6), dim(L"r", 11);
        // Element 15 is in degrees and is passed on in radians: 90 becomes 1.5708.
        desc->streamAngle(L"w", m(15) * std::numbers::pi / 180.0);
        break;
    case eUebergangSym: dim(L"l", 0), dim(L"a", 1), dim(L"b", 2), dim(L"c", 3), dim(L"d", 4); break;
    case eUebergangAsym:
        dim(L"l", 0), dim(L"a", 1), dim(L"b", 2), dim(L"c", 3), dim(L"d", 4), dim(L"e", 5), dim(L"f", 6);
        break;
    case eEtage: dim(L"l", 0), dim(L"a", 1), dim(L"b", 2), dim(L"e", 5); break;
    case eTStueck:
        dim(L"l", 0), dim(L"a", 1), dim(L"b", 2), dim(L"d", 4), dim(L"e", 5), dim(L"h", 8), dim(L"m", 9),
            dim(L"n", 10), dim(L"r1", 11), dim(L"r2", 12);
        break;
    default: break;
    }
    desc->stream(L"", L"");
    desc->stream(label(L"Material"), e.material);
    desc->stream(L"", L"");
    static constexpr const wchar_t* kCapLabels[] = {L"Deckel am Eingang", L"Deckel am Ausgang", L"Deckel am Abzweig",
                                                    L"Deckel am Abzweig 2"};
    static constexpr const wchar_t* kPositionLabels[] = {L"Position Eingang", L"Position Ausgang",
                                                         L"Position Abzweig", L"Position Abzweig 2"};
    // The end's index picks its label, so both tables need an entry for every index below
    // kMaxAnschluesse.
    for (int i = 0; i < m_anschlussAnzahl && i < kMaxAnschluesse; ++i) {
        const qenDbCableTrayAnschluss* end = m_anschluesse[static_cast<std::size_t>(i)];
        if (end == nullptr)
            continue;
        // A capped end gets the cap label as a heading and its position below; an open end has
        // both in one line.
        if (end->hasDeckel()) {
            desc->stream(label(kCapLabels[i]), L"");
            desc->stream(label(L"Position"), end->getPosition(), -1);
        } else {
            desc->stream(label(kPositionLabels[i]), end->getPosition(), -1);
        }
        desc->stream(L"", L"");
    }
    desc->stream(label(L"Gesamtgewicht kg"), number(L"%7.2f", e.gewicht));
}

int qenDbCableTray::getCadAttDefs(std::vector<qenCadAttDef>& definitions) const
{
    // The base class adds its definitions first; those of the tray are appended after them.
    qenDbMediumObject::getCadAttDefs(definitions);
    AcDbExtents extents;
    // All height attributes depend on the body's extents. If these cannot be found, the heights
    // are left out and the rest still follows.
    if (getGeomExtentsBody(extents) == Acad::eOk) {
        const double z = objZeinh();
        // Heights are turned from drawing units into millimetres here; the absolute attributes
        // below divide by 1000 again to get metres.
        const double z0 = startpoint().z / z;
        const double z1 = endpoint().z / z;
        const double zmin = extents.minPoint().z / z;
        const double zmax = extents.maxPoint().z / z;
        // The tolerance only absorbs rounding noise between the two end heights; any real
        // difference counts as a slope.
        const bool sloped = std::fabs(z0 - z1) > 1e-10;
        qenGeschossManager* storeys = qenGeschossManager::instance();
        auto level = [&](double height, eGeschossStringBezug reference) {
            // Without a storey manager the relative heights are still defined, with empty texts.
            return storeys != nullptr ? storeys->getHoehenString(height, eFormatBezug, reference) : CString();
        };
        auto axis = [&](eGeschossStringBezug reference) {
            // A level axis needs one height; a sloped one shows start and end, joined by a slash.
            if (!sloped)
                return level(z0, reference);
            CString text;
            text.Format(L"%s/%s", level(z0, reference).GetString(), level(z1, reference).GetString());
            return text;
        };
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_AXIS_RELATIVE:MI_REL", axis(eBezugAuto)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_RELATIVE:UK_REL", level(zmin, eBezugAuto)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_RELATIVE:OK_REL", level(zmax, eBezugAuto)));
        // The absolute axis height changes its kind with the slope: from 2500 to 2750 it is the
        // text "2.50/2.75", while a level axis at 2500 is the number 2.5 in metres.
        if (sloped) {
            CString text;
            text.Format(L"%.2f/%.2f", twoDecimals(z0 / 1000.0), twoDecimals(z1 / 1000.0));
            definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS", text));
        } else {
            definitions.push_back(numberDefinition(L"QEN_3D_HEIGHT_DESC_AXIS_ABSOLUT:MI_ABS", z0 / 1000.0, kUnitMetres));
        }
        definitions.push_back(numberDefinition(L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_ABSOLUT:UK_ABS", zmin / 1000.0, kUnitMetres));
        definitions.push_back(numberDefinition(L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_ABSOLUT:OK_ABS", zmax / 1000.0, kUnitMetres));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_AXIS_TO_UEFF:MI_OKFB", axis(eBezugOKRFB)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_AXIS_TO_BEC:MI_UKD", axis(eBezugUKD)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_TO_BEC:OK_UKD", level(zmax, eBezugUKD)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_BEC:UK_UKD", level(zmin, eBezugUKD)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_BOTTOM_EDGE_TO_UEFF:UK_OKFB", level(zmin, eBezugOKRFB)));
        definitions.push_back(textDefinition(L"QEN_3D_HEIGHT_DESC_UPPER_EDGE_TO_UEFF:OK_OKFB", level(zmax, eBezugOKRFB)));
    }

    const elektroAufmassEntry e = getAufmassDaten(false, 0.0, CString());
    auto m = [&](int i) { return e.mass[static_cast<std::size_t>(i)]; };
    // The last argument marks the material as having choices; getPossibleAttributeValues()
    // supplies them.
    definitions.push_back(textDefinition(L"QEN_3D_MATERIAL:MATERIAL", e.material, true));
    definitions.push_back(numberDefinition(L"QEN_3D_WEIGHT", e.gewicht, kUnitWeight));
    // Elements that the take-off leaves unset for a type are 0, so this test and those below leave
    // out attributes the part does not have.
    if (m(0) > 0.0) {
        definitions.push_back(numberDefinition(L"QEN_3D_LENGTH", m(0), kUnitMillimetres));
        definitions.push_back(numberDefinition(L"QEN_3D_TOTAL_LENGTH:LAENGE", m(0), kUnitMillimetres));
    }
    // Only the first two ends count; fitting lengths at branches are not added.
    double fitting = 0.0;
    for (int i = 0; i < 2; ++i)
        if (const qenDbCableTrayAnschluss* end = getKanalAnschluss(i))
            fitting += end->getPasslaenge();
    if (fitting > 0.0)
        definitions.push_back(numberDefinition(L"QEN_3D_ADDITIONAL_LENGTH", fitting, kUnitMillimetres));
    // Passed on in degrees as stored, unlike the radians of summaryInfo().
    if (m(15) > 0.0)
        definitions.push_back(numberDefinition(L"QEN_3D_ANGLE:WINKEL", m(15), kUnitAngle));
    // The letters follow the element numbers up to F; there is no G because element 7 is not set
    // by the take-off.
    static constexpr std::pair<const wchar_t*, int> kDims[] = {
        {L"QEN_3D_DIM_A:DIM_A", 1}, {L"QEN_3D_DIM_B:DIM_B", 2}, {L"QEN_3D_DIM_C:DIM_C", 3}, {L"QEN_3D_DIM_D:DIM_D", 4},
        {L"QEN_3D_DIM_E:DIM_E", 5}, {L"QEN_3D_DIM_F:DIM_F", 6}, {L"QEN_3D_DIM_H:DIM_H", 8}};
    for (auto [key, index] : kDims)
        if (m(index) > 0.0)
            definitions.push_back(numberDefinition(key, m(index), kUnitMillimetres));
    return 1;
}

CString qenDbCableTray::getPossibleAttributeValues(const CString& attributeKey, AcDbObjectId objectId)
{
    AcDbObjectPointer<qenDbCableTray> tray(objectId, AcDb::kForRead);
    // The tray is opened only to make sure that the id belongs to a cable tray; nothing is read
    // from it. The key is compared without the ":MATERIAL" part that getCadAttDefs() writes after
    // it.
    if (tray.openStatus() != Acad::eOk || attributeKey != L"QEN_3D_MATERIAL")
        return CString();
    // Each choice becomes one entry with key and display text: key "ST" and display "Steel" give
    // "<1!ST|2!Steel>".
    return partsSetChoiceList(L"ELEKTROKANAL", [](const CString& key, const CString& display) {
        return FormatText(L"<1!%s|2!%s>", key, display);
    });
}
