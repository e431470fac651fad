// The texts and quantities of a duct connection end's connector: its name, the tooltip, the
// connector code of data rows, section area and circumference, connector weight and the
// take-off entry of an end cap.
#include "dravik/duct/qenDbDuctAnschluss.h"

#include "dravik/catalog/qenDbRahmenverbinderDataDict.h"
#include "dravik/catalog/qenDbVerbinderDict.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenPartsSet.h"

#include <acad/AcDbObjectPointer.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

namespace {

// Builds display texts, numeric codes and quantities for a duct connection end from its shape, its
// kind and the connector record it points to. A connector id may open as a definition record or as
// a frame data record, so the name and the weight try the first class and then the second. The
// data-row code is read out of the finished name, while weight and end-cap entry build on the
// section formulas. Shape sizes are taken as millimetres and come out as square metres or metres
// of edge. Nothing here changes the end.
CString upper(CString text)
{
    text.MakeUpper();
    return text;
}

// The search is case-sensitive, so texts pass through upper() first and the parts looked for are
// written in capitals.
bool contains(const CString& text, const wchar_t* part) { return text.Find(part) >= 0; }

}  // namespace

// ---- texts --------------------------------------------------------------------------------------

CString qenDbDuctAnschluss::getVerbinderName() const
{
    // A stored record decides the name even if the kind would say something else; the kind
    // supplies a fallback text when there is no record. Opening an id as the wrong class just
    // fails with a status, which is how the two record classes are told apart. The inner blocks
    // close one record before the next open.
    if (!m_recIdVerbinder.isNull()) {
        {
            AcDbObjectPointer<qenDbVerbinderDictRecord> definition(m_recIdVerbinder, AcDb::kForRead);
            if (definition.openStatus() == Acad::eOk)
                return definition->getBezeichnung();
        }
        CString name;
        {
            AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(m_recIdVerbinder, AcDb::kForRead);
            if (frame.openStatus() != Acad::eOk)
                return CString();
            name = frame->name;
        }
        // The entry that stands for no frame connector is returned bare, without a manufacturer.
        // The comparison uses the translated text, so it matches a record whose name is in the
        // current language.
        if (name == dravikTranslate(L"ohne Rahmenverbinder"))
            return name;
        CString hersteller;
        AcDbObjectPointer<qenPartsSet> set(m_setIdVerbinder, AcDb::kForRead);
        if (set.openStatus() == Acad::eOk)
            hersteller = set->getHersteller();
        return hersteller + L" " + name;
    }
    switch (getAnschlussTyp()) {
    case eKeinVerbinder: return dravikTranslate(L"ohne Verbinder");
    case eMuffe: return dravikTranslate(L"Muffenverbinder");
    case eSchaft: return dravikTranslate(L"Schaftverbinder");
    default: return CString();
    }
}

// The mode is a bit mask: 1 shape, 2 size, 4 connector designation (rectangular ends), 8 upper
// level, 16 lower level. For a 400 by 200 rectangular end with usage UDF, mode 3 gives the shape
// text and "400x200" on the next line.
CString qenDbDuctAnschluss::getVerbindungsBezeichnung() const
{
    const int mode = getModeTooltip();
    const CString usage = getVerwendung() != L"UDF" ? CString(L"\n") + getVerwendungsBezeichnung() : CString();
    CString text;
    auto appendLine = [&](const CString& line) {
        if (!text.IsEmpty())
            text += L"\n";
        text += usage;
        text += line;
    };
    CString sizes;
    if (istRechteckig() || istOval())
        sizes.Format(L"%.0fx%.0f", getBreite(), getHoehe());
    if (istRechteckig()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal rechteckig") + usage;
        if (mode & 2)
            appendLine(sizes);
        if (mode & 4) {
            CString designation;
            designation.Format(L"%s", qenDbVerbinderDict::instance()->getBezeichnung(m_recIdVerbinder));
            appendLine(designation);
        }
    } else if (istRund()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal rund") + usage;
        if (mode & 2) {
            CString dn;
            dn.Format(dravikTranslateFormat(L"@Anschluss-Tooltip@%.0f mm").GetString(), getDn());
            appendLine(dn);
        }
    } else if (istOval()) {
        if (mode & 1)
            text = dravikTranslate(L"@Anschluss-Tooltip@Kanal oval") + usage;
        if (mode & 2)
            appendLine(sizes);
    } else {
        // An end without a known shape leaves here, so it gets no level lines whatever the mode
        // says.
        return dravikTranslate(L"Undefiniert");
    }
    if (mode & (8 | 16)) {
        // This method is const, so the geometry helper works on a copy of the end that it can take
        // by non-const pointer.
        qenDbDuctAnschluss probe(*this);
        CAnschlussGeo geo(&probe);
        const double unit = drawingUnit();
        geo.setUnitFactor(unit);
        AcGePoint3dArray points;
        geo.getGripPoints(0, points, false);
        // Both levels start at the height of the end's own position; without grip points they stay
        // there, otherwise the points widen the range upwards and downwards.
        double top = getPosition().z;
        double bottom = getPosition().z;
        for (int i = 0; i < points.length(); ++i) {
            top = std::max(top, points[i].z);
            bottom = std::min(bottom, points[i].z);
        }
        qenGeschossManager* storeys = qenGeschossManager::instance();
        // The upper level comes before the lower one, and each appears if its bit is set. Dividing
        // by the drawing unit undoes the scaling of the drawing before the storey manager turns
        // the height into text.
        for (const auto& [bit, key, z] : {std::tuple{8, L"@Anschluss-Tooltip@OK=%s", top},
                                          std::tuple{16, L"@Anschluss-Tooltip@UK=%s", bottom}}) {
            if ((mode & bit) == 0)
                continue;
            CString level;
            level.Format(dravikTranslateFormat(key).GetString(),
                         storeys->getHoehenString(z / unit, eFormatBlank, eBezugAuto));
            if (!text.IsEmpty())
                text += L"\n";
            text += level;
        }
    }
    return text;
}

// Derives the code from words in the connector name; 0 means no code. The name must contain SB,
// then the sizes 20, 30 and 40 are tried in that order and the first hit wins. A name such as "SB
// 30 VA" gives 34, or 35 when the end has a fitting length above zero.
int qenDbDuctAnschluss::getVerbinderDatenformatCode(const qenDbDuctAnschluss& end, int mode)
{
    if (end.getAnschlussTyp() == eKeinVerbinder || mode != 1)
        return 0;
    const CString name = upper(end.getVerbinderName());
    const bool fitting = end.getPasslaenge() > 0.0;
    if (!contains(name, L"SB"))
        return 0;
    const bool va = contains(name, L"VA");
    const bool gemeinsam = contains(name, L"GEMEINSAMER RAHMEN");
    // VA is asked before the shared frame, so a name with both words gets the VA code. For size 40
    // VA makes no difference.
    if (contains(name, L"20"))
        return va ? (fitting ? 25 : 24) : gemeinsam ? 52 : (fitting ? 21 : 20);
    if (contains(name, L"30"))
        return va ? (fitting ? 35 : 34) : gemeinsam ? 53 : (fitting ? 31 : 30);
    if (contains(name, L"40"))
        return gemeinsam ? 54 : (fitting ? 41 : 40);
    return 0;
}

// ---- quantities ---------------------------------------------------------------------------------

double qenDbDuctAnschluss::calcAnschlussFlaeche(const qenDbDuctAnschluss& end, double dicke)
{
    // The thickness counts on both sides of width and height, and a negative one shrinks the
    // section. 400 by 200 with 30 gives 460 * 260 / 1000000 = 0.1196 square metres.
    if (end.istRechteckig())
        return (end.getBreite() + 2.0 * dicke) * (end.getHoehe() + 2.0 * dicke) / 1000000.0;
    if (end.istRund())
        return end.getDurchmesser() * end.getDurchmesser() * std::numbers::pi / 4.0 / 1000000.0;
    if (end.istOval()) {
        // An oval is a rectangle with a half circle at both ends, whichever side is the longer.
        // 600 by 200 gives 400 * 200 plus a circle of 200, about 0.1114 square metres; equal sides
        // leave just the circle.
        const double larger = std::max(end.getBreite(), end.getHoehe());
        const double smaller = std::min(end.getBreite(), end.getHoehe());
        return ((larger - smaller) * smaller + smaller * smaller * std::numbers::pi / 4.0) / 1000000.0;
    }
    return 0.0;
}

// Result in millimetres, with the thickness added on both sides. A rectangular 400 by 200 end with
// 30 gives 2 * 260 + 2 * 460 = 1440; an end without a known shape gives 0.
double qenDbDuctAnschluss::calcAnschlussUmfang(const qenDbDuctAnschluss& end, double dicke)
{
    if (end.istRechteckig())
        return 2.0 * (end.getHoehe() + 2.0 * dicke) + 2.0 * (end.getBreite() + 2.0 * dicke);
    if (end.istRund())
        return (end.getDurchmesser() + 2.0 * dicke) * std::numbers::pi;
    if (end.istOval()) {
        const double larger = std::max(end.getBreite(), end.getHoehe());
        const double smaller = std::min(end.getBreite(), end.getHoehe());
        // The two half circles make one full circle of the smaller side, and the straight parts
        // add twice the difference: 600 by 200 without thickness gives about 628 + 800 = 1428.
        return (smaller + 2.0 * dicke) * std::numbers::pi + 2.0 * (larger - smaller);
    }
    return 0.0;
}

// Weight per metre times the bare circumference in metres: a 400 by 200 end has 1.2 m, so 2.5 per
// metre gives 3.0. If the id opens as neither record class the weight is 0.
double qenDbDuctAnschluss::calcVerbinderGewicht(const qenDbDuctAnschluss& end)
{
    double weight = 0.0;
    {
        AcDbObjectPointer<qenDbVerbinderDictRecord> definition(end.getRecIdVerbinder(), AcDb::kForRead);
        if (definition.openStatus() == Acad::eOk)
            weight = definition->gewichtProMeter;
        else {
            AcDbObjectPointer<qenDbRahmenverbinderDataDictRecord> frame(end.getRecIdVerbinder(), AcDb::kForRead);
            if (frame.openStatus() != Acad::eOk)
                return 0.0;
            weight = frame->gewichtProMeter;
        }
    }
    return calcAnschlussUmfang(end, 0.0) / 1000.0 * weight;
}

// The sign of the thickness selects what is measured: 0 the cap itself, positive outer insulation,
// negative inner insulation. Without an end cap the entry comes back as constructed from the flag.
kanalAufmassEntry qenDbDuctAnschluss::getDeckelMassen(bool flag, double dicke) const
{
    kanalAufmassEntry entry(flag);
    if (!hasDeckel())
        return entry;
    CString size;
    if (istRechteckig()) {
        entry.stueckliste.bauteilTyp = 21;
        entry.kuerzel = dravikTranslate(L"@rechteckiger Boden@BO");
    } else if (istRund()) {
        entry.stueckliste.bauteilTyp = 115;
        entry.stueckliste.stlText = dravikTranslate(L"@Kurztext@Runder Enddeckel");
        entry.kuerzel = dravikTranslate(L"@runder Boden@RBO");
    } else {
        entry.stueckliste.bauteilTyp = 67;
        entry.stueckliste.stlText = dravikTranslate(L"@Kurztext@Ovaler Enddeckel");
        entry.kuerzel = dravikTranslate(L"@ovaler Boden@OBO");
    }
    if (istRund())
        size.Format(L" %.0f", getDurchmesser());
    else if (flag)
        size.Format(L" %.0fx%.0f", getHoehe(), getBreite());
    else
        size.Format(L" %.0fx%.0f", getBreite(), getHoehe());
    entry.stueckliste.stlText += size;
    entry.isoDicke = std::fabs(dicke);
    // Small caps are billed with a minimum area. A 400 by 200 cap has 0.08 square metres and is
    // billed as 1.0, or as 0.5 with the flag set.
    const double minimum = flag ? 0.5 : 1.0;
    const double area = calcAnschlussFlaeche(*this, dicke);
    if (dicke == 0.0) {
        entry.flaeche = area;
        entry.abrechnungsFlaeche = std::max(area, minimum);
    } else if (dicke > 0.0) {
        entry.isoFlaeche = area;
        // Outer insulation has a minimum just with the flag set, and an area of zero stays zero.
        entry.isoAbrechnungsFlaeche = flag && area > 0.0 ? std::max(area, 0.5) : area;
    } else {
        entry.innenIsoFlaeche = area;
        entry.innenIsoAbrechnungsFlaeche = std::max(area, minimum);
    }
    // Round and oval caps carry no sheet area of their own, so this must follow the branches
    // above; the insulation areas stay.
    if (!istRechteckig()) {
        entry.flaeche = 0.0;
        entry.abrechnungsFlaeche = 0.0;
    }
    return entry;
}
