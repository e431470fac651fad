// The pipe runs and the catalogue: the parts-set switch, parts-list data, attribute definitions
// and the selectable nominal widths of straight and flexible pipes.
#include "pelmor/pipes/qenPipeRunRules.h"

#include "pelmor/pipes/qenDbRohr.h"

#include "pelmor/app/PelmorModule.h"
#include "pelmor/base/qenPipeCatalogSteps.h"
#include "pelmor/base/qenPipePartsListText.h"
#include "pelmor/base/qenDbPipeBaseObject.h"
#include "pelmor/partsdata/qenDbRohrDataDict.h"

#include "corvex/attributes/qenCadAttDef.h"
#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBauteildaten.h"
#include "corvex/project/qenGeschossManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetsManager.h"

#include "halvik/QENTARVARS.h"
#include "halvik/qenBezug.h"

#include <acad/AcDbExtents.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGeMatrix3d.h>
#include <halcore/StringFormat.h>

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace {

// One tolerance for lengths, slope ratios and the weld gap.
constexpr double kTiny = 1e-10;

// Reduces the constructor to the arguments that vary here. Number and text attributes share the
// same fixed flags, so a change to them belongs in both helpers.
qenCadAttDef numberAtt(const wchar_t* key, double value, int unit, bool impact = false, int aliasCopy = 0,
                       bool last = false)
{
    return qenCadAttDef(CString(key), value, unit, false, impact, eQenCadAttBuiltIn, aliasCopy, false, CString(), last);
}

qenCadAttDef textAtt(const wchar_t* key, const CString& value, int unit = qenCadAttDef::kUnitText, bool impact = false,
                     int aliasCopy = 0, bool last = false)
{
    return qenCadAttDef(CString(key), value, unit, false, impact, eQenCadAttBuiltIn, aliasCopy, false, CString(), last);
}

// A joined end that deducts the weld gap: welded (1), or a welded male thread (23) joined to a
// welded end.
bool deductsGap(const QenAnschluss& end)
{
    // A free end has no partner to be welded to, so nothing is deducted.
    if (end.isFree())
        return false;
    if (end.getVerbindungsTyp() == Schweissverbindung)
        return true;
    if (end.getVerbindungsTyp() != SchweissAussengewinde)
        return false;
    // The thread alone does not decide; the partner's connection does. A partner that cannot be
    // opened or lacks that connection counts as not welded. The connection belongs to the partner,
    // so it is examined while the partner is still open.
    AcDbObjectPointer<qenDbConnectedObject> partner(end.getConBauteilId(), AcDb::kForRead);
    if (partner.openStatus() != Acad::eOk)
        return false;
    const QenAnschluss* theirs = partner->getAnschluss(end.getConAnsNr());
    return theirs != nullptr && theirs->getVerbindungsTyp() == Schweissverbindung;
}

// The slope in percent from start to end (drawing units); 100 from 45 degrees on.
double slopePercent(const AcGePoint3d& s, const AcGePoint3d& e)
{
    // Both distances are in the same units, so the ratio needs no scaling.
    const double horizontal = std::hypot(e.x - s.x, e.y - s.y);
    const double dz = e.z - s.z;
    // This catches vertical pipes and also coincident end points, and keeps the division below
    // from meeting zero.
    if (horizontal <= kTiny)
        return 100.0;
    if (std::fabs(dz) <= kTiny)
        return 0.0;
    const double r = std::fabs(dz) / horizontal;
    // A rise of 2 over 100 gives 2 percent; 150 over 100 gives a ratio of 1.5 and is capped at
    // 100. The tolerance sends ratios a hair under 1 to exactly 100.
    return r > 1.0 || std::fabs(r - 1.0) <= kTiny ? 100.0 : 100.0 * r;
}

}  // namespace

// Works in a fixed sequence: find the record, copy the reference kind, set the record, copy the
// insulation, then place the pipe. No change is made to the pipe until a record is certain, so a
// missing size returns 0 with the old part in place.
int qenPipeRunRules::changePartsSet(qenDbPipeBaseObject& pipe, const qenPipeRunSwitch& steps,
                                    const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                    QenAnschluss* referenceConnection, CString& message, double pressure,
                                    AcDbObjectId targetDictId)
{
    // The reference's nominal width counts only when matching is asked for and a reference exists;
    // otherwise the pipe looks for its present size in the new dictionary.
    const double dnValue = options.matchDimensions != 0 && referenceConnection != nullptr ? referenceConnection->getDn()
                                                                                          : pipe.getLevel1Value();
    // The reference connection stores the number of the connection it is joined to, which is this
    // pipe's own; -1 stands for no reference.
    const int k = referenceConnection != nullptr ? referenceConnection->getConAnsNr() : -1;
    // Starts from the present setting and is applied to the pipe only after a record has been
    // found.
    int switched = pipe.getSwitchedRecordUsage();
    AcDbObjectId recordId;
    {
        // The block closes the dictionary before the pipe itself is changed.
        AcDbObjectPointer<qenDbRohrDataDict> dict(targetDictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return 0;
        recordId = dict->getAt(dnValue);
        // Only the message is set here; the return follows after the dictionary is closed.
        if (recordId.isNull())
            message = FormatText(pelmorTranslate(L"Keine Rohrleitung mit passender Dimension (DN %.0f) vorhanden."), dnValue);
        recordId = qenPipeCatalogSteps::fitRecordEnds(*dict, recordId, k, referenceConnection, switched, message);
    }
    if (recordId.isNull())
        return 0;

    // The reference object's connection joined to this pipe's connection k.
    const QenAnschluss* own = k == 0 || k == 1 ? pipe.getAnschluss(k) : nullptr;
    // own is set only when k is 0 or 1, and k can be that only with a reference connection. The
    // tests of own below therefore also cover the use of referenceConnection.
    const int m = own != nullptr ? own->getConAnsNr() : -1;
    enBezugType kind = eMitteMitte;
    if (options.copyReference != 0 && own != nullptr &&
        qenPipeCatalogSteps::referenceKind(pipe, *referenceConnection, k, kind))
        pipe.setBauteilBezugAt(k, kind);

    // recordEnd maps connections to record ends by this flag, so it must hold the new value before
    // sizes are read for the new record.
    steps.setSwitchedRecordUsage(switched);
    pipe.setPartRecord(recordId);
    pipe.setSystemDruckAt(pressure, 0);

    double thickness = 0.0;
    CString text;
    // Either option is enough to enter, provided the reference yields insulation at its connection
    // m.
    if ((options.copyInsulation != 0 || options.copyInsulationThickness != 0) && own != nullptr &&
        qenPipeCatalogSteps::insulationAt(*referenceConnection, m, thickness, text)) {
        // Thickness and text are copied only with the thickness option, while the insulation
        // record is taken in both cases.
        if (options.copyInsulationThickness != 0) {
            pipe.changeIsostaerke(thickness);
            steps.beginChange();
            pipe.setIsoText(text);
        }
        steps.beginChange();
        qenPipeCatalogSteps::takeInsulationRecord(pipe, options, reference);
    }

    // Without a reference there is no place to move to, so the switch is complete.
    if (referenceConnection == nullptr)
        return 1;
    const int a = referenceConnection->getConAnsNr();
    const AcGePoint3d p = referenceConnection->getPosition();
    const AcGePoint3d s = pipe.startpoint();
    const AcGePoint3d e = pipe.endpoint();
    // Without joining, the pipe is moved by the end that faces the reference; other connection
    // numbers leave it where it is.
    if (options.joinToConnection == 0) {
        if (a == 0 || a == 1)
            qenPipeCatalogSteps::moveOnto(pipe, options, *referenceConnection, a == 0 ? s : e);
        return 1;
    }
    // First choice is to stretch or shorten the pipe by moving one end. Coincident ends are
    // excluded because they give the axis no direction.
    if (options.keepLength == 0 && (a == 0 || a == 1) && !s.isEqualTo(e)) {
        const AcGeTol& tol = QenAnschluss::getTol();
        const AcGeLine3d axis(s, e - s);
        // On the ray from the far end through the joined one.
        const AcGePoint3d far = a == 0 ? e : s;
        const AcGePoint3d near = a == 0 ? s : e;
        // The line is infinite, so the point may lie beyond the joined end; the dot product rules
        // out points behind the far one. With far at 0 and near at 1000, a point at 1500 makes the
        // pipe 1500 long, whereas one at -200 gives a negative product and falls through to the
        // plain move.
        if (axis.isOn(p, tol) && (p - far).dotProduct(near - far) >= -tol.equalPoint()) {
            steps.moveEndOnto(a, p);
            return 1;
        }
    }
    if (options.joinToConnection == 1) {
        // Connections from 2 on sit along the pipe, not at its ends. Here the connection moves and
        // the pipe stays, but only if the point is nearer to the axis segment than the radius in
        // drawing units.
        if (a >= 2) {
            const AcGeLineSeg3d segment(s, e);
            if (QenAnschluss* cut = pipe.getAnschluss(a);
                cut != nullptr && segment.distanceTo(p) < steps.radius() * pipe.objZeinh())
                cut->setPosition(p);
        } else if (a == 0) {
            // The whole pipe is shifted so that the joined end meets the point; length and
            // direction stay as they were.
            pipe.transformBy(AcGeMatrix3d::translation(p - s));
        } else if (a == 1) {
            pipe.transformBy(AcGeMatrix3d::translation(p - e));
        }
        return 1;
    }
    return 0;
}

// --- parts list ------------------------------------------------------------------------------

double qenPipeRunRules::weldGap()
{
    double gap = 0.0;
    // A failed read may have touched the variable, so it is set back to 0, which listLength treats
    // as no deduction.
    if (QENTARVARS* vars = pelmorVars(); vars == nullptr || !vars->get(CString(L"3DP_SCHWEISSSPALT"), gap, eVarSaveDwg))
        gap = 0.0;
    return gap;
}

double qenPipeRunRules::listLength(const qenPipeRun& run, double gap)
{
    double length = run.length;
    AcDbObjectPointer<qenDbRohrDataDictRecord> record(run.part->getPartRecId(), AcDb::kForRead);
    // Both diameters come from the same record, so they are compared exactly. The insertion depths
    // are added only when both are positive; a single one adds nothing.
    if (record.openStatus() == Acad::eOk && record->outerDiameter == record->socketOuterDiameterA &&
        record->insertionDepthA > 0.0 && record->insertionDepthE > 0.0)
        length += record->insertionDepthA + record->insertionDepthE;
    // Each end is judged on its own. Length 1000 with depths of 50 and 50 gives 1100, and a gap of
    // 3 at two welded ends leaves 1094. A negligible gap saves opening the partners.
    if (std::fabs(gap) > kTiny)
        for (const QenAnschluss* end : {run.start, run.end})
            if (deductsGap(*end))
                length -= gap;
    return length;
}

// The result is a new object even when the catalogue does not open; it then carries no data, so
// callers must be ready for empty fields rather than null.
qenBauteildaten* qenPipeRunRules::bauteilDaten(const qenPipeRun& run, enBtDataGetBits parts)
{
    auto* data = new qenBauteildaten();
    // Holds set, dictionary and record open until the function returns; the references below point
    // into it.
    qenPipeCatalogSteps::Catalogue<qenDbRohrDataDict, qenDbRohrDataDictRecord> catalogue;
    if (!catalogue.open(*run.part))
        return data;
    const auto& set = catalogue.set;
    const auto& dict = catalogue.dict;
    const auto& record = catalogue.record;

    if (parts & eBtDataHead)
        data->setHeadData(3, 1010, 0, dict->getHerstellerName());
    // The drawing variable is read only when a part that depends on the length is requested.
    const double gap = (parts & (eBtDataMain | eBtDataTexts)) ? weldGap() : 0.0;
    const double length = listLength(run, gap);
    const double metres = length / 1000.0;
    // The record value is a weight per metre: 2.5 m at 4 gives 10. The length already includes
    // insertion depths and weld gaps.
    const double weight = metres * record->getRecordValue();
    const CString articleNumber = record->getRecordText();
    if (parts & eBtDataMain) {
        const bool endsDiffer = run.start->getVerbindungsTyp() != run.end->getVerbindungsTyp();
        // The corrected length decides the number of bars, so insertion depths can lead to one bar
        // more.
        const qenRohrListQuantity q = qenDbRohr::listQuantity(length, record->fixedLength, record->barLength, endsDiffer);
        const CString unit = pelmorTranslate(q.byPiece ? L"St." : L"m");
        const CString secondUnit = pelmorTranslate(q.byPiece ? L"St." : L"mm");
        data->setMainData(dict->getHerstellerKuerzel(), articleNumber, q.quantity, unit, q.secondQuantity, secondUnit,
                          weight);
        // Combines size and parts set in one sort number: DN 50 with a code sum of 7 gives 50 +
        // 700 = 750.
        data->setBtSort(static_cast<int>(run.dn) + 100 * qenPipePartsListText::codeSum(set->getComboSelText()));
    }
    if (parts & eBtDataTexts) {
        const qenPipeArticle article{articleNumber,
                                     qenPipePartsListText::handleOf(dict->getHerstellerKuerzel(), articleNumber), 1.0};
        using T = qenPipePartsListText;
        // Each pair sets a placeholder against its formatted value. <L> takes metres, not
        // millimetres, so 2500 mm appears as 2.500.
        T::setTexts(*data, *dict, article,
                    {{L"<DN>", T::number(L"%.0f", run.dn)},
                     {L"<D>", T::number(L"%.1f", record->outerDiameter)},
                     {L"<T>", T::number(L"%.2f", record->wallThickness)},
                     {L"<L>", T::number(L"%.3f", metres)},
                     {L"<KG>", T::number(L"%.3f", weight)},
                     {L"<1-DESC>", record->getAnsDesc(0)},
                     {L"<2-DESC>", record->getAnsDesc(1)}});
    }
    return data;
}

// --- attributes ------------------------------------------------------------------------------

void qenPipeRunRules::cadAttDefs(const qenPipeRun& run, std::vector<qenCadAttDef>& definitions)
{
    const qenDbPipeBaseObject& part = *run.part;
    definitions.push_back(textAtt(L"TYP", pelmorTranslate(L"Rohr")));
    // Material is offered for straight runs only, and left out when the parts dictionary has no
    // text for it.
    if (const CString material = getPartDictSelText(&part); run.straight && !material.IsEmpty())
        definitions.push_back(textAtt(L"QEN_3D_MATERIAL:MATERIAL", material, qenCadAttDef::kUnitText, true, 0, true));
    definitions.push_back(numberAtt(L"QEN_3D_NOMINAL_DIAMETER:DN", run.dn, 81001, false, 0, true));
    definitions.push_back(numberAtt(L"QEN_3D_DIAMETER:D", run.diameter, 1004));
    definitions.push_back(numberAtt(L"QEN_3D_WALL_THICKNESS:T", run.wall, 1004));
    definitions.push_back(numberAtt(L"QEN_3D_INSULATION_THICKNESS:INS_T", run.insulation, 1004));
    CString insulation;
    // The text stays empty for thickness 0 or when the insulation record does not open; the
    // attribute itself is added regardless.
    if (run.insulation > 0.0) {
        AcDbObjectPointer<qenIsoDictRec> iso(part.getIsoRecordId(), AcDb::kForRead);
        if (iso.openStatus() == Acad::eOk)
            insulation = FormatText(pelmorTranslate(L"@Isolierdicke@%s d=%.0f"), iso->kurzBezeichnung(), run.insulation);
    }
    definitions.push_back(textAtt(L"QEN_3D_INSULATION_MATERIAL:INS-DESCR", insulation));
    definitions.push_back(numberAtt(L"QEN_3D_LENGTH:L", run.length, 1004));
    definitions.push_back(numberAtt(L"QEN_IN_LENGTH:L [m]", run.length / 1000.0, 1001));
    // Drawing units per millimetre; the heights below are divided by it.
    const double u = part.objZeinh();
    definitions.push_back(numberAtt(L"QEN_3D_AXIS_LENGTH:LAXIS", run.axisLength, 1004));
    if (run.straight)
        definitions.push_back(numberAtt(L"QEN_3D_SLOPE_PERCENTAGE", slopePercent(part.startpoint(), part.endpoint()), 22001));

    // The ends are sorted by height, not by connection number, so the high side may be either end.
    const double z0 = part.startpoint().z / u;
    const double z1 = part.endpoint().z / u;
    const double high = std::max(z0, z1);
    const double low = std::min(z0, z1);
    const double dz = high - low;
    AcDbExtents extents = run.heightExtents;
    double top = high;
    double bottom = low;
    // The box gives the top at the high side and the bottom at the low side. Without it both fall
    // back to the axis heights.
    if (run.hasHeightExtents) {
        top = extents.maxPoint().z / u;
        bottom = extents.minPoint().z / u;
    }
    enum Position { kTop, kAxis, kBottom };
    // The two edges the box cannot give are found by shifting by the height difference. With axis
    // heights 3000 and 2900, top 3050 and bottom 2850, dz is 100: the top at the low side is 3050
    // - 100 = 2950, and the bottom at the high side is 2850 + 100 = 2950.
    auto value = [&](Position position, bool highSide) {
        switch (position) {
        case kTop: return highSide ? top : top - dz;
        case kAxis: return highSide ? high : low;
        default: return highSide ? bottom + dz : bottom;
        }
    };
    qenGeschossManager* storeys = qenGeschossManager::instance();
    // Without a storey manager the text is empty, so the numeric attributes become 0 and the text
    // ones stay blank or show just the separator.
    auto heightText = [&](double z, eGeschossStringFormat format, int reference) {
        return storeys != nullptr ? storeys->getHoehenString(z, format, static_cast<eGeschossStringBezug>(reference))
                                  : CString();
    };
    struct Level {
        const wchar_t* key;
        Position position;
        bool highSide;
        int reference;
    };
    // The reference numbers follow the keys: 0 for the unfinished floor, 1 for the finished floor,
    // 3 for the ceiling. They are cast to eGeschossStringBezug, so they must match its values.
    static constexpr Level kLevels[] = {
        {L"QEN_3D_HEIGHT_HIGHSIDE_TOP_TO_UNFINISHED_FLOOR", kTop, true, 0},
        {L"QEN_3D_HEIGHT_HIGHSIDE_AXIS_TO_UNFINISHED_FLOOR", kAxis, true, 0},
        {L"QEN_3D_HEIGHT_HIGHSIDE_BOTTOM_TO_UNFINISHED_FLOOR", kBottom, true, 0},
        {L"QEN_3D_HEIGHT_LOWSIDE_TOP_TO_UNFINISHED_FLOOR", kTop, false, 0},
        {L"QEN_3D_HEIGHT_LOWSIDE_AXIS_TO_UNFINISHED_FLOOR", kAxis, false, 0},
        {L"QEN_3D_HEIGHT_LOWSIDE_BOTTOM_TO_UNFINISHED_FLOOR", kBottom, false, 0},
        {L"QEN_3D_HEIGHT_HIGHSIDE_TOP_TO_FINISHED_FLOOR", kTop, true, 1},
        {L"QEN_3D_HEIGHT_HIGHSIDE_AXIS_TO_FINISHED_FLOOR", kAxis, true, 1},
        {L"QEN_3D_HEIGHT_HIGHSIDE_BOTTOM_TO_FINISHED_FLOOR", kBottom, true, 1},
        {L"QEN_3D_HEIGHT_LOWSIDE_TOP_TO_FINISHED_FLOOR", kTop, false, 1},
        {L"QEN_3D_HEIGHT_LOWSIDE_AXIS_TO_FINISHED_FLOOR", kAxis, false, 1},
        {L"QEN_3D_HEIGHT_LOWSIDE_BOTTOM_TO_FINISHED_FLOOR", kBottom, false, 1},
        {L"QEN_3D_HEIGHT_HIGHSIDE_TOP_TO_CEILING", kTop, true, 3},
        {L"QEN_3D_HEIGHT_HIGHSIDE_AXIS_TO_CEILING", kAxis, true, 3},
        {L"QEN_3D_HEIGHT_HIGHSIDE_BOTTOM_TO_CEILING", kBottom, true, 3},
        {L"QEN_3D_HEIGHT_LOWSIDE_TOP_TO_CEILING", kTop, false, 3},
        {L"QEN_3D_HEIGHT_LOWSIDE_AXIS_TO_CEILING", kAxis, false, 3},
        {L"QEN_3D_HEIGHT_LOWSIDE_BOTTOM_TO_CEILING", kBottom, false, 3},
    };
    for (const Level& level : kLevels) {
        const CString text = heightText(value(level.position, level.highSide), eFormatOffset, level.reference);
        // The manager delivers text, which is turned back into a number. Parsing stops at the
        // first character that does not belong to one, and an empty text gives 0.
        definitions.push_back(numberAtt(level.key, std::wcstod(text.GetString(), nullptr), 1004));
    }

    // Storey heights: reference -1, 0, 3 or absolute (kAbsolute).
    constexpr int kAbsolute = 100;
    // Has no side field, unlike Level, because every row is evaluated for both sides.
    struct Storey {
        const wchar_t* key;
        Position position;
        int reference;
    };
    static constexpr Storey kStoreys[] = {
        {L"QEN_3D_HEIGHT_AXIS_RELATIVE:MI_REL", kAxis, -1},
        {L"QEN_3D_HEIGHT_AXIS_TO_UE-SS:QEN_3D_HEIGHT_AXIS_TO_UEFF:MI_OKFB", kAxis, 0},
        {L"QEN_3D_HEIGHT_AXIS_TO_BEC:MI_UKD", kAxis, 3},
        {L"QEN_3D_HEIGHT_AXIS_ABSOLUT:MI_ABS", kAxis, kAbsolute},
        {L"QEN_3D_HEIGHT_BOTTOM_EDGE_RELATIVE:UK_REL", kBottom, -1},
        {L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_UEFF:UK_OKFB", kBottom, 0},
        {L"QEN_3D_HEIGHT_BOTTOM_EDGE_TO_BEC:UK_UKD", kBottom, 3},
        {L"QEN_3D_HEIGHT_BOTTOM_EDGE_ABSOLUT:UK_ABS", kBottom, kAbsolute},
        {L"QEN_3D_HEIGHT_UPPER_EDGE_RELATIVE:OK_REL", kTop, -1},
        {L"QEN_3D_HEIGHT_UPPER_EDGE_TO_UEFF:OK_OKFB", kTop, 0},
        {L"QEN_3D_HEIGHT_UPPER_EDGE_TO_BEC:OK_UKD", kTop, 3},
        {L"QEN_3D_HEIGHT_UPPER_EDGE_ABSOLUT:OK_ABS", kTop, kAbsolute},
    };
    // Up to 1 mm of height difference counts as level, and then one value is shown instead of a
    // pair.
    const bool level = std::fabs(dz) <= 1.0;
    // Rounds before formatting, with halves going upwards: 3.456 becomes 3.46, and -0.125 becomes
    // -0.12.
    auto twoDecimals = [](double x) { return std::floor(x * 100.0 + 0.5) / 100.0; };
    for (const Storey& row : kStoreys) {
        const double h = value(row.position, true);
        const double l = value(row.position, false);
        // Absolute heights bypass the storey manager; kAbsolute is a marker of this table and must
        // not reach heightText as a reference.
        if (row.reference == kAbsolute) {
            if (level) {
                // A level pipe gets a true number in metres here, a sloping one a text, so the
                // attribute's type depends on the slope.
                definitions.push_back(numberAtt(row.key, h / 1000.0, 1001, false, 1));
            } else {
                CString text;
                // High side first: 3000 and 2900 give 3.00/2.90.
                text.Format(L"%.2f/%.2f", twoDecimals(h / 1000.0), twoDecimals(l / 1000.0));
                definitions.push_back(textAtt(row.key, text, qenCadAttDef::kUnitText, false, 1));
            }
        } else if (level) {
            definitions.push_back(textAtt(row.key, heightText(h, eFormatBezug, row.reference), qenCadAttDef::kUnitText,
                                          false, 1));
        } else {
            CString text;
            // The temporary strings live until the whole statement ends, so their pointers stay
            // valid during the formatting.
            text.Format(L"%s/%s", heightText(h, eFormatBezug, row.reference).GetString(),
                        heightText(l, eFormatBezug, row.reference).GetString());
            definitions.push_back(textAtt(row.key, text, qenCadAttDef::kUnitText, false, 1));
        }
    }
}

CString qenPipeRunRules::possibleValues(const CString& values, const CString& attributeKey, AcDbObjectId dictId)
{
    // The comparison is with the bare name, without the :DN ending that cadAttDefs adds to the
    // key. Other attributes keep the values passed in.
    if (attributeKey != L"QEN_3D_NOMINAL_DIAMETER")
        return values;
    AcDbObjectPointer<qenDbRohrDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return values;
    std::vector<double> levels;
    // Level 1 is the nominal width, the same level from which takeSizes sets the DN of both ends.
    dict->getDataArray(1, nullptr, nullptr, nullptr, nullptr, levels);
    return qenPipeCatalogSteps::levelChoices(values, dict->getL1Format(), levels);
}
