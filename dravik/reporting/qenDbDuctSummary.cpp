// The list lines of duct parts and inline equipment after the base's: abbreviation, position
// number, the dimensions of the part type (ÖNORM or DIN letters), material, insulation,
// connectors and weights.
#include "dravik/reporting/qenDuctReporting.h"

#include "dravik/duct/DravikModule.h"
#include "dravik/equipment/qenDbVariant.h"
#include "dravik/reporting/qenDuctGewicht.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbObjectPointer.h>

#include <numbers>

namespace {

// Indexed by end number. The words are also the tail of the translation keys built in
// connectionLines, so changing one changes the keys that are looked up.
constexpr const wchar_t* kEndSuffixes[4] = {L"Eingang", L"Ausgang", L"Abzweig", L"Abzweig 2"};

CString label(const wchar_t* key) { return dravikTranslate(key); }

// Two null arguments stand for a blank separator line.
void emptyLine(QenDesc* desc) { desc->stream(nullptr, nullptr); }

CString weightText(double w)
{
    // Exactly 0 means that no weight is known, and the list says so instead of printing 0.00.
    if (w == 0.0)
        return dravikTranslate(L"keine Angabe");
    CString t;
    t.Format(L"%7.2f", w);
    return t;
}

CString fixed72(double w)
{
    // Unlike weightText, this prints 0 as a number; it serves the connector sum and the total.
    CString t;
    t.Format(L"%7.2f", w);
    return t;
}

// The value, with the fitting length in brackets when there is one.
CString plus(double v, double pl)
{
    // The two lengths are shown side by side and not added: 500 with a fitting length of 30 gives
    // "500 (+30)", and without one just "500".
    CString t;
    if (pl > 0.0)
        t.Format(L"%.0f (+%.0f)", v, pl);
    else
        t.Format(L"%.0f", v);
    return t;
}

// The connection lines of ends 0 to 3; caps only for duct parts, the loose-flange text for the
// ends the predicate admits.
template <class Entity, class LooseFlange>
void connectionLines(const Entity& entity, QenDesc* desc, bool withCaps, LooseFlange looseFlange)
{
    // Four ends, matching the four suffixes; a missing end leaves neither text nor a blank line.
    for (int i = 0; i < 4; ++i) {
        const qenDbDuctAnschluss* end = entity.getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        CString name = end->getVerbinderName();
        // The name is tested before the cap, so an end without a connector name lists only its
        // position, even when it has a cap.
        if (name.IsEmpty()) {
            CString positionLabel;
            positionLabel.Format(L"Position %s", kEndSuffixes[i]);
            desc->stream(label(positionLabel.GetString()), end->getPosition(), -1);
        } else if (withCaps && end->hasDeckel()) {
            // The label is put together first and then translated as a whole, so every combination
            // with a suffix needs its own key.
            CString capLabel;
            capLabel.Format(L"Deckel am %s", kEndSuffixes[i]);
            desc->stream(label(capLabel.GetString()), L"");
            desc->stream(label(L"Position"), end->getPosition(), -1);
        } else {
            // The predicate is asked first and the end must also have a fitting length; only then
            // is the loose-flange text appended to the connector name.
            if (looseFlange(i) && end->getPasslaenge() > 0.0)
                name += dravikTranslate(L"@loserFlansch@ (lose)");
            CString connectorLabel;
            connectorLabel.Format(L"Verbinder %s", kEndSuffixes[i]);
            desc->stream(label(connectorLabel.GetString()), name);
            desc->stream(label(L"Position"), end->getPosition(), -1);
        }
        emptyLine(desc);
    }
}

}  // namespace

void qenDbDuct::summaryInfo(QenDesc* desc) const
{
    // The base writes first, so the duct's lines follow its block in the list.
    qenDbMediumObject::summaryInfo(desc);
    if (desc == nullptr)
        return;
    desc->stream(label(L"Kurzbezeichnung"), bauteilTypKuerzel(m_bauteilTyp));
    emptyLine(desc);
    desc->stream(label(L"Positions-Nummer"), getPositionsNummerFor(CString()));

    // The flag goes into the take-off and also picks the letters below, so values and letters come
    // from the same set of rules.
    const bool oenorm = qenDuctReporting::oenorm();
    const kanalAufmassEntry e = qenDuctReporting::aufmass(*this, oenorm);
    // A reference into e, which therefore has to live until the last line is written.
    const stuecklisteEntry& s = e.stueckliste;
    auto pl = [&](int i) { return getPasslaenge(i); };
    // These three lambdas return 0 for a missing end, so the type cases can ask for ends 1 to 3
    // without checking.
    auto dnOf = [&](int i) { return getKanalAnschluss(i) != nullptr ? getKanalAnschluss(i)->getDn() : 0.0; };
    auto hOf = [&](int i) { return getKanalAnschluss(i) != nullptr ? getKanalAnschluss(i)->getHoehe() : 0.0; };
    auto bOf = [&](int i) { return getKanalAnschluss(i) != nullptr ? getKanalAnschluss(i)->getBreite() : 0.0; };
    auto n = [&](const wchar_t* name, double v, int precision = 0) { desc->streamDouble(name, v, precision); };
    auto text = [&](const wchar_t* name, const CString& v) { desc->stream(name, v); };
    // The record holds degrees while streamAngle is given radians: 90 becomes about 1.5708.
    auto angle = [&](const wchar_t* name, double degrees) {
        desc->streamAngle(name, degrees / 180.0 * std::numbers::pi);
    };
    const double p0 = getParameterDouble(0);
    const double L = s.dimL, A = s.dimA, B = s.dimB, C = s.dimC, D = s.dimD;

    // Types with a case at this level print the same letters under both rules; the others go to
    // the ÖNORM or DIN switch in the default branch. A type found in neither prints no dimensions.
    switch (m_bauteilTyp) {
    case 1: case 2: case 3: case 4: text(L"l", plus(L, pl(0))), n(L"a", A), n(L"b", B); break;
    // The 50s take their sizes straight from end 0 and the length from parameter 0, not from the
    // take-off record; here a is the height and b the width.
    case 50: case 51: case 65: case 66: n(L"l", p0), n(L"a", hOf(0)), n(L"b", bOf(0)); break;
    case 100: case 101: case 113: case 114: n(L"l", p0), n(L"d", dnOf(0)); break;
    // Parameter 15 is in degrees and is written as a plain number here, whereas the rectangular
    // bends go through streamAngle.
    case 103: case 104: n(L"l", p0), n(L"d", dnOf(0)), n(L"w", getParameterDouble(15)); break;
    case 105: case 106: n(L"l", p0), n(L"d1", dnOf(0)), n(L"d2", dnOf(1)); break;
    case 107: n(L"l", p0), n(L"d", dnOf(0)), n(L"e", getParameterDouble(5)); break;
    case 108: n(L"l", p0), n(L"d1", dnOf(0)), n(L"d2", dnOf(1)), n(L"e", getParameterDouble(5)); break;
    // One diameter per end, read from ends 0 to 2; type 112 below adds the fourth.
    case 109: case 110: case 111: n(L"l", p0), n(L"d1", dnOf(0)), n(L"d2", dnOf(1)), n(L"d3", dnOf(2)); break;
    case 112:
        n(L"l", p0), n(L"d1", dnOf(0)), n(L"d2", dnOf(1)), n(L"d3", dnOf(2)), n(L"d4", dnOf(3));
        break;
    default:
        if (oenorm) {
            switch (m_bauteilTyp) {
            // Under ÖNORM the leg e1 carries the fitting length of end 0 and e2 that of end 1. The
            // DIN branch has them the other way round in its letters: e goes with end 1 and f with
            // end 0.
            case 5: case 7:
                n(L"a", A), n(L"b", B), text(L"e1", plus(e.dimE1, pl(0))), text(L"e2", plus(e.dimE2, pl(1)));
                n(L"r", e.dimR1), angle(L"w", e.dimW);
                break;
            // Same as types 5 and 7 with a third size, which is C here and D in the DIN branch.
            case 6: case 8:
                n(L"a", A), n(L"b", B), n(L"c", C), text(L"e1", plus(e.dimE1, pl(0))),
                    text(L"e2", plus(e.dimE2, pl(1)));
                n(L"r", e.dimR1), angle(L"w", e.dimW);
                break;
            case 9: case 13: n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"d", D); break;
            case 10:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"d", D), n(L"x", e.dimX), n(L"y", e.dimY);
                break;
            case 11: n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D); break;
            case 12: n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D), n(L"x", e.dimX), n(L"y", e.dimY); break;
            case 14:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"d", D), n(L"y", e.dimY), n(L"x", e.dimX);
                break;
            case 15: n(L"l", L), n(L"a", A), n(L"b", B), n(L"y", e.dimY); break;
            case 16: n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"y", e.dimY); break;
            // The branch types use c, c2, l1 and y here, where the DIN branch lists d, e, m and n
            // for the same part.
            case 17: case 18:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"c2", e.dimC2), n(L"h", e.dimH);
                n(L"l1", e.dimL1), n(L"y", e.dimY), n(L"r1", e.dimR1), n(L"r2", e.dimR2);
                break;
            case 19:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"c2", e.dimC2), n(L"m", e.dimM);
                n(L"y", e.dimY);
                break;
            // a is the width and b the height, the reverse of the DIN case for the same types.
            case 23: case 24: n(L"l", p0), n(L"a", bOf(0)), n(L"b", hOf(0)); break;
            default: break;
            }
        } else {
            // The DIN letters; the offsets that ÖNORM calls x and y are replaced by e and f.
            switch (m_bauteilTyp) {
            case 5: case 7:
                n(L"a", A), n(L"b", B), text(L"e", plus(e.dimE, pl(1))), text(L"f", plus(e.dimF, pl(0)));
                n(L"r", e.dimR1), angle(L"w", e.dimW);
                break;
            case 6: case 8:
                n(L"a", A), n(L"b", B), n(L"d", D), text(L"e", plus(e.dimE, pl(1))), text(L"f", plus(e.dimF, pl(0)));
                n(L"r", e.dimR1), angle(L"w", e.dimW);
                break;
            case 9: n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"d", D); break;
            case 10:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"c", C), n(L"d", D), n(L"e", e.dimE), n(L"f", e.dimF);
                break;
            // Sizes of the types 11 to 14 that are given with precision 2 keep their fractions;
            // the others use the default precision of 0.
            case 11: n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D, 2); break;
            case 12: n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D, 2), n(L"e", e.dimE), n(L"f", e.dimF); break;
            case 13: n(L"l", L), n(L"a", A, 2), n(L"b", B, 2), n(L"c", C, 2), n(L"d", D, 2); break;
            case 14:
                n(L"l", L), n(L"a", A, 2), n(L"b", B, 2), n(L"c", C, 2), n(L"d", D, 2), n(L"e", e.dimE);
                n(L"f", e.dimF);
                break;
            case 15: n(L"l", L), n(L"a", A), n(L"b", B), n(L"e", e.dimE); break;
            case 16: n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D), n(L"e", e.dimE); break;
            case 17: case 18:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D), n(L"e", e.dimE), n(L"h", e.dimH), n(L"m", e.dimM);
                n(L"n", e.dimN), n(L"r1", e.dimR1), n(L"r2", e.dimR2);
                break;
            case 19:
                n(L"l", L), n(L"a", A), n(L"b", B), n(L"d", D), n(L"e", e.dimE), n(L"h", e.dimH), n(L"m", e.dimM);
                break;
            case 23: case 24: n(L"l", p0), n(L"a", hOf(0)), n(L"b", bOf(0)); break;
            default: break;
            }
        }
        break;
    }

    emptyLine(desc);
    double dicke = 0.0;
    // The call also fills dicke, so it has to come before the test; a thickness left at 0 writes
    // no line.
    desc->stream(label(L"Material"), getMaterialNameAndThickness(dicke));
    if (dicke > 0.0)
        desc->streamDouble(label(L"Wandstärke"), dicke, -1);
    emptyLine(desc);
    // The insulation blocks depend on the record id, not on the thickness, and the weight lines
    // further down use the same test.
    if (!getIsoRecordId().isNull()) {
        desc->stream(label(L"Dämmung"), getIsoName());
        desc->streamDouble(label(L"Dicke"), getParameterDouble(20), -1);
        emptyLine(desc);
    }
    if (!getInnenIsoRecordId().isNull()) {
        desc->stream(label(L"Dämmung, innen"), getInnenIsoName());
        desc->streamDouble(label(L"Dicke"), getParameterDouble(21), -1);
        emptyLine(desc);
    }
    // Duct parts list their caps, and every end may be marked as loose.
    connectionLines(*this, desc, true, [](int) { return true; });

    desc->stream(label(L"Gewichte"), L"");
    // A weight of 0 shows as "keine Angabe" here but still enters the total as 0.
    desc->stream(label(L"Kanal"), weightText(e.gewicht));
    if (!getIsoRecordId().isNull())
        desc->stream(label(L"Dämmung"), weightText(e.isoGewicht));
    if (!getInnenIsoRecordId().isNull())
        desc->stream(label(L"Dämmung, innen"), weightText(e.innenIsoGewicht));
    // Summed once and used twice: for its own line, written only above 0, and for the total.
    const double connectors = calcVerbinderGewichtSumme(*this);
    if (connectors > 0.0)
        desc->stream(label(L"Verbinder"), fixed72(connectors));
    // Weights of 12.5 for the duct, 3 for the insulation and 1.25 for the connectors give 16.75.
    desc->stream(label(L"Gesamtgewicht kg"), fixed72(e.isoGewicht + e.gewicht + e.innenIsoGewicht + connectors));
}

void qenDbVariant::summaryInfo(QenDesc* desc) const
{
    qenDbMediumObject::summaryInfo(desc);
    if (desc == nullptr)
        return;
    emptyLine(desc);
    desc->stream(label(L"Positions-Nummer"), getPositionsNummerFor(CString()));
    emptyLine(desc);
    // Kept for the weight section, so that the insulation block and its weight line appear
    // together or not at all.
    const bool insulated = !getIsoRecordId().isNull();
    if (insulated) {
        CString name;
        // If the record does not open, the name stays empty but the line is still written,
        // followed by the thickness held in the object.
        if (AcDbObjectPointer<qenIsoDictRec> iso(getIsoRecordId(), AcDb::kForRead); iso.openStatus() == Acad::eOk)
            name = iso->langBezeichnung();
        desc->stream(label(L"Dämmung"), name);
        desc->streamDouble(label(L"Dicke"), m_isoDicke, 0);
        emptyLine(desc);
    }
    // No cap lines for equipment, and only end 3 can get the loose-flange text.
    connectionLines(*this, desc, false, [](int i) { return i == 3; });

    desc->stream(label(L"Gewichte"), L"");
    // The weights come from the object itself, not from a take-off, and a weight of 0 is printed
    // as a number.
    desc->streamDouble(label(L"Bauteil"), m_gewicht, 2);
    if (insulated)
        desc->streamDouble(label(L"Dämmung"), m_isoGewicht, 2);
    const double connectors = getVerbinderGewicht();
    if (connectors > 0.0)
        desc->streamDouble(label(L"Verbinder"), connectors, 2);
    desc->streamDouble(label(L"Gesamtgewicht kg"), m_isoGewicht + m_gewicht + connectors, 2);
}
