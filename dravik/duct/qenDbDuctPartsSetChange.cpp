// Taking over the parts set of a neighbour: the sizes read off the reference connection, the
// search for a fitting catalogue dictionary and record, the sizes written into the parameters,
// the part made anew from the record and placed at the joint.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbAbzweigDataDict.h"
#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/catalog/qenDbRundrohrDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBranchResize.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSet.h"
#include "halvik/qenBezug.h"
#include "halvik/qenDbIdUtil.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// How many of the sizes, from the first, are positive (0 when the first is not).
int positiveSizes(const double sizes[4])
{
    int n = 0;
    while (n < 4 && sizes[n] > 0.0)
        ++n;
    return n;
}

// The record of the positive sizes in the dictionary; a rectangular part's two sizes go height
// first. withKanalLookup: a straight-duct dictionary answers two sizes through its own lookup.
AcDbObjectId lookUp(const qenPartsDataDict& dict, const double sizes[4], bool rectangular, bool withKanalLookup)
{
    // Sizes are counted up to the first one that is not positive, so a zero in the middle hides
    // those after it. A rectangular 400 by 250 arrives as width, height and is asked for as 250,
    // 400. Oval sizes already come height first from getLookupSizes and are passed on unchanged.
    switch (positiveSizes(sizes)) {
    case 0: return AcDbObjectId::kNull;
    case 1: return dict.getAt(sizes[0]);
    case 2: {
        const double first = rectangular ? sizes[1] : sizes[0];
        const double second = rectangular ? sizes[0] : sizes[1];
        if (withKanalLookup) {
            if (const qenDbKanalDataDict* kanal = qenDbKanalDataDict::cast(&dict))
                return kanal->getAt(first, second);
        }
        return dict.getAt(first, second);
    }
    case 3: return dict.getAt(sizes[0], sizes[1], sizes[2]);
    default: return dict.getAt(sizes[0], sizes[1], sizes[2], sizes[3]);
    }
}

// The eccentric query of the first of the classes the dictionary is; true for none of them.
template <class... Dicts>
bool eccentricAmong(const qenPartsDataDict& dict)
{
    // The casts are tried in the order of the template arguments, and the first that succeeds
    // decides. Starting with true lets a dictionary of another kind pass, since eccentricity says
    // nothing about it.
    bool known = false;
    bool eccentric = true;
    auto ask = [&](const auto* typed) {
        if (!known && typed != nullptr) {
            known = true;
            eccentric = typed->isExzentrisch();
        }
    };
    (ask(Dicts::cast(&dict)), ...);
    return eccentric;
}

// An eccentric part takes a transition or branch dictionary only when it is eccentric too.
bool fitsEccentric(const qenPartsDataDict& dict)
{
    return eccentricAmong<qenDbRundUebergangDataDict, qenDbOvalUebergangDataDict, qenDbRechteckUebergangDataDict,
                          qenDbRundAbzweigDataDict, qenDbOvalAbzweigDataDict, qenDbRechteckAbzweigDataDict>(dict);
}

// The dictionaries of the set by group, sub-type and level count, widened step by step while
// none qualify.
void listDicts(const qenPartsSet& set, const CString& group, const CString& subType, double pressure, int levels,
               std::vector<AcDbObjectId>& ids)
{
    // The && chain stops at the first query that finds something. The level count is dropped
    // first, then the sub-type, so a closer match is not diluted by the wider group.
    if (set.getDataDicts(group, subType, pressure, levels, ids) == 0 &&
        set.getDataDicts(group, subType, pressure, ids) == 0)
        set.getDataDicts(group, pressure, ids);
}

// The message for sizes that nothing fits; empty when the first size is not positive.
CString noFitMessage(const double sizes[4])
{
    CString message;
    switch (positiveSizes(sizes)) {
    case 0: break;
    case 1:
        // Sizes are shown without decimals. A translation must keep as many placeholders as the
        // original text, because the arguments are passed by position.
        message.Format(dravikTranslateFormat(L"Kein Bauteil mit passender Dimension %.0f vorhanden.").GetString(),
                       sizes[0]);
        break;
    case 2:
        message.Format(dravikTranslateFormat(L"Kein Bauteil mit passenden Dimensionen %.0f/%.0f vorhanden.").GetString(),
                       sizes[0], sizes[1]);
        break;
    case 3:
        message.Format(
            dravikTranslateFormat(L"Kein Bauteil mit passenden Dimensionen %.0f/%.0f/%.0f vorhanden.").GetString(),
            sizes[0], sizes[1], sizes[2]);
        break;
    default:
        message.Format(
            dravikTranslateFormat(L"Kein Bauteil mit passenden Dimensionen %.0f/%.0f/%.0f/%.0f vorhanden.").GetString(),
            sizes[0], sizes[1], sizes[2], sizes[3]);
        break;
    }
    return message;
}

// The point of the line through point along direction nearest to p.
AcGePoint3d nearestOnLine(const AcGePoint3d& point, const AcGeVector3d& direction, const AcGePoint3d& p)
{
    // Without a direction there is no line, and the point itself is the nearest one. Otherwise p
    // is projected: from the origin along X, the point (5, 3, 0) gives (5, 0, 0).
    if (direction.isZeroLength())
        return point;
    const AcGeVector3d unit = direction.normal();
    return point + unit * (p - point).dotProduct(unit);
}

}  // namespace

// Rounds a bend angle up to the next of 15, 30, 45, 60 and 90. A boundary value stays in its own
// class: 45 gives 45, 46 gives 60. Anything above 60 gives 90, and anything up to 15 gives 15.
double qenDbDuct::bendAngleClass(double degrees)
{
    if (degrees > 60.0)
        return 90.0;
    if (degrees > 45.0)
        return 60.0;
    if (degrees > 30.0)
        return 45.0;
    if (degrees > 15.0)
        return 30.0;
    return 15.0;
}

// Collects the sizes for the catalogue search from the neighbour's connection C and, for parts
// with several sizes, from this part's other ends. The argument a is the index of the end that C
// joins. Unused places stay 0, which lookUp and noFitMessage read as the end of the list.
void qenDbDuct::getLookupSizes(const QenAnschluss& c, int a, double l[4]) const
{
    l[0] = l[1] = l[2] = l[3] = 0.0;
    // The neighbour counts as turned when its Y is not parallel to that of end 0. Width and height
    // then change places, so that 400 by 250 is looked up as 250 by 400. A round connection has no
    // such orientation.
    const bool turned = m_anschlussCount > 0 && !c.istRund() && !c.getYVec().isParallelTo(m_anschluesse[0]->getYVec());
    const int art = m_bauteilArt;
    if (isRechteck()) {
        if (turned) {
            l[0] = c.getHoehe();
            l[1] = c.getBreite();
        } else if (c.istRund()) {
            // A rectangular part at a round connection takes the square around it, with the
            // diameter for both sides.
            l[0] = l[1] = c.getDurchmesser();
        } else {
            l[0] = c.getBreite();
            l[1] = c.getHoehe();
        }
        return;
    }
    if (isOval()) {
        if (c.istRund()) {
            l[0] = l[1] = c.getDurchmesser();
        } else if (turned) {
            l[0] = c.getBreite();
            l[1] = c.getHoehe();
        } else {
            // Oval sizes are height first, the reverse of the rectangular case above. lookUp
            // counts on this and swaps for rectangular parts alone.
            l[0] = c.getHoehe();
            l[1] = c.getBreite();
        }
        // For a turned neighbour the other ends are read with width and height exchanged too, so
        // that the sizes in one query keep the same orientation.
        auto s = [&](int x) { return turned ? getAnschlussHoehe(x) : getAnschlussBreite(x); };
        auto sOther = [&](int x) { return turned ? getAnschlussBreite(x) : getAnschlussHoehe(x); };
        switch (art) {
        case eAbzweig: l[2] = s(2); break;
        case eDoppelabzweig: l[2] = s(2); l[3] = s(3); break;
        case eHosenstueck: l[2] = s(1); l[3] = s(2); break;
        // The third size of an oval bend is its angle class, because oval bends are looked up by
        // section and angle together.
        case eRichtungsaenderung: l[2] = bendAngleClass(m_params[15]); break;
        case eUebergang: l[2] = s(1); l[3] = sOther(1); break;
        default: break;
        }
        return;
    }
    // Round: the DN of C at the joined connection, the part's own DN at the others.
    auto dn = [&](int x) { return a == x ? c.getDn() : getAnschlussDn(x); };
    switch (art) {
    case eKanal: case eFlexrohr: case eEtage: case eStutzen: case eDoppelmuffe: case eDoppelnippel: case eDeckel:
        l[0] = c.getDn();
        break;
    case eAbzweig: case eHosenstueck:
        // For a branch joined at end 2, the first two sizes are the part's own DNs and the third
        // is the neighbour's.
        l[0] = dn(0); l[1] = dn(1); l[2] = dn(2);
        break;
    case eDoppelabzweig:
        l[0] = dn(0); l[1] = dn(1); l[2] = dn(2); l[3] = dn(3);
        break;
    case eRichtungsaenderung:
        l[0] = c.getDn();
        // A bend of DN 200 and 88 degrees is looked up as 200 and 90.
        l[1] = bendAngleClass(m_params[15]);
        break;
    case eUebergang:
        l[0] = dn(0); l[1] = dn(1);
        break;
    default: break;
    }
}

// Public form of the search that uses the part's own spiral-seam flag. changePartsSetFrom calls
// findPartsDataDictFor directly so that it can pass the neighbour's flag.
AcDbObjectId qenDbDuct::findPartsDataDict(const AcDbObjectId& setId, double pressure, double l1, double l2, double l3,
                                          double l4) const
{
    const double sizes[4] = {l1, l2, l3, l4};
    return findPartsDataDictFor(setId, pressure, sizes, m_intParams[0]);
}

// Finds a dictionary in the given set that resembles the part's present one and has a record for
// the sizes. It returns the dictionary and not the record; findPartRecord then repeats the lookup.
// Null means that the set did not open or that nothing fits.
AcDbObjectId qenDbDuct::findPartsDataDictFor(const AcDbObjectId& setId, double pressure, const double sizes[4],
                                             int wickelfalz) const
{
    AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForRead);
    if (set.openStatus() != Acad::eOk)
        return AcDbObjectId::kNull;
    // These stand in when the part's own dictionary cannot be opened: one level and empty names.
    int levels = 1;
    CString group;
    CString subType;
    {
        AcDbObjectPointer<qenPartsDataDict> own(getPartDictId(), AcDb::kForRead);
        if (own.openStatus() == Acad::eOk) {
            levels = own->getLeveldataCount();
            group = own->getSetGroupName();
            subType = own->subTypeString();
        }
    }
    std::vector<AcDbObjectId> first;
    listDicts(*set.object(), group, subType, pressure, levels, first);
    // For bends the whole group, whatever the sub-type, is kept as a second list to try when the
    // first yields nothing.
    const bool bend = isRichtungsaenderung() != 0;
    std::vector<AcDbObjectId> second;
    if (bend)
        set->getDataDicts(group, pressure, second);
    // The ids are already collected, so the set can be closed before its dictionaries are opened.
    set.close();

    const bool rectangular = isRechteck() != 0;
    const bool eccentric = isExzentrisch() != 0;
    // The spiral-seam rule sets the first pass apart; without it one pass says all.
    const bool spiralRule = isKanal() && isRund();
    // For round ducts the first pass accepts a matching seam alone and the second accepts any. A
    // duct with the other seam is thus still found when no matching one exists.
    for (int pass = 0; pass < (spiralRule ? 2 : 1); ++pass) {
        for (const AcDbObjectId& id : first) {
            AcDbObjectPointer<qenPartsDataDict> dict(id, AcDb::kForRead);
            if (dict.openStatus() != Acad::eOk)
                continue;
            if (eccentric && !fitsEccentric(*dict.object()))
                continue;
            const AcDbObjectId record = lookUp(*dict.object(), sizes, rectangular, true);
            if (record.isNull())
                continue;
            if (pass == 0 && spiralRule) {
                AcDbObjectPointer<qenDbRundrohrDataDictRecord> rohr(record, AcDb::kForRead);
                // Skips when the two flags disagree: wanted 0 and record 1, or wanted non-zero and
                // record not 1. A record that is not a round duct has no seam to compare and is
                // accepted.
                if (rohr.openStatus() == Acad::eOk && (wickelfalz == 0) == (rohr->wickelfalz == 1))
                    continue;
            }
            return id;
        }
    }
    // This fallback for bends checks just that the sizes exist; neither the eccentric test nor the
    // seam rule applies.
    for (const AcDbObjectId& id : second) {
        AcDbObjectPointer<qenPartsDataDict> dict(id, AcDb::kForRead);
        if (dict.openStatus() == Acad::eOk && !lookUp(*dict.object(), sizes, rectangular, true).isNull())
            return id;
    }
    return AcDbObjectId::kNull;
}

// Tries the given dictionary first and then the similar ones of the set that owns it. The first
// record with the wanted sizes wins; null means that none was found or that the dictionary or set
// could not be opened.
AcDbObjectId qenDbDuct::findPartRecord(const AcDbObjectId& dictId, double pressure, double l1, double l2, double l3,
                                       double l4) const
{
    const double sizes[4] = {l1, l2, l3, l4};
    const bool rectangular = isRechteck() != 0;
    int levels = 1;
    CString group;
    CString subType;
    {
        AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        const AcDbObjectId record = lookUp(*dict.object(), sizes, rectangular, true);
        if (!record.isNull())
            return record;
        // Group, sub-type and level count are read while the dictionary is still open; the scope
        // closes it before the set is opened.
        levels = dict->getLeveldataCount();
        group = dict->getSetGroupName();
        subType = dict->subTypeString();
    }
    std::vector<AcDbObjectId> ids;
    {
        AcDbObjectPointer<qenPartsSet> set(ownerIdFrom(dictId), AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        listDicts(*set.object(), group, subType, pressure, levels, ids);
    }
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenPartsDataDict> dict(id, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            continue;
        // The straight-duct lookup is left out here, so two sizes go through the general query,
        // unlike in the given dictionary above.
        const AcDbObjectId record = lookUp(*dict.object(), sizes, rectangular, false);
        if (!record.isNull())
            return record;
    }
    return AcDbObjectId::kNull;
}

// Shifts the whole part so that its reference point lands on the given point. The methods that
// change sizes note the reference point beforehand and call this at the end, which keeps the part
// in place.
void qenDbDuct::moveInsertionPointTo(const AcGePoint3d& point)
{
    const AcGeVector3d back = point - getBauteilBezugspunkt();
    if (!back.isZeroLength())
        transformBy(AcGeMatrix3d::translation(back));
}

int qenDbDuct::setIsoDickeKeepPosition(double thickness)
{
    assertWriteEnabled();
    setChanged();
    // Taken before the thickness changes. Whatever the change does to the reference point is then
    // undone by moving the part back.
    const AcGePoint3d before = getBauteilBezugspunkt();
    m_params[20] = thickness;
    updateBezugVec();
    moveInsertionPointTo(before);
    return 1;
}

int qenDbDuct::applyPartRecord(AcDbObjectId recordId)
{
    assertWriteEnabled();
    setChanged();
    // The reference point and both vectors are copied before the part is made, because creation
    // ends in updateGeometry, which overwrites the values they come from.
    const AcGePoint3d before = getBauteilBezugspunkt();
    const AcGeVector3d x0 = m_anschlussCount > 0 ? m_anschluesse[0]->getXVec() : AcGeVector3d::kXAxis;
    const AcGeVector3d direction = m_richtVec;
    // A bend is rebuilt around its axis point, other parts from their start point.
    const int made = isRichtungsaenderung() ? setDataWithAxisPoint(recordId, midpoint(), direction, x0)
                                            : setDataWithStartPoint(recordId, startPoint(), direction, x0);
    // On failure the part is not moved back, and the caller gets 0.
    if (made == 0)
        return 0;
    moveInsertionPointTo(before);
    return 1;
}

// Remakes the part from the record after fitting the parameters to the neighbour's size, with l1
// and l2 as the first two values from getLookupSizes. The parameters matter because creation falls
// back on them where the record does not supply a size. The reference point is kept on success; 0
// means that the part could not be made.
int qenDbDuct::applyPartRecord(AcDbObjectId recordId, const QenAnschluss* c, double l1, double l2)
{
    assertWriteEnabled();
    setChanged();
    const AcGePoint3d before = getBauteilBezugspunkt();
    setMaterialId(recordId);

    // The connection strictly nearest to C (0 on ties and without C).
    int j = 0;
    if (c != nullptr) {
        double distances[kMaxAnschluesse];
        // Slots without a connection are infinitely far away, so they cannot win the search below.
        for (int i = 0; i < kMaxAnschluesse; ++i)
            distances[i] = i < m_anschlussCount ? m_anschluesse[i]->getPosition().distanceTo(c->getPosition())
                                                : std::numeric_limits<double>::infinity();
        for (int i = 0; i < kMaxAnschluesse; ++i) {
            // An end wins if it is strictly closer than the others. Distances of 500 and 0 choose
            // end 1; two equal smallest distances choose none, and j stays 0.
            bool nearest = true;
            for (int k = 0; k < kMaxAnschluesse && nearest; ++k)
                nearest = k == i || distances[i] < distances[k];
            if (nearest) {
                j = i;
                break;
            }
        }
        // If C lies at one of this part's cut-outs, that cut-out takes over C's size. The first
        // match ends the search.
        for (int i = 0; i < m_ausschnittCount; ++i) {
            qenDbDuctAusschnitt& cut = *m_ausschnitte[i];
            if (!cut.getPosition().isEqualTo(c->getPosition()))
                continue;
            if (cut.istRund()) {
                cut.setDn(c->getDn());
                cut.setDurchmesser(c->getDurchmesser());
            } else {
                cut.setBreite(c->getBreite());
                cut.setHoehe(c->getHoehe());
            }
            break;
        }
    }

    bool swapped = false;
    // Parameters 1 and 2 are height and width of the start, 4 is the width of the far end or the
    // size of a round one. Round and oval parts skip this step.
    if (!isRund() && !isOval() && isRechteck()) {
        double* p = m_params.data();
        auto round = [this](int i) { return i < m_anschlussCount && m_anschluesse[i]->istRund(); };
        auto oval = [this](int i) { return i < m_anschlussCount && m_anschluesse[i]->istOval(); };
        auto rect = [this](int i) { return i < m_anschlussCount && m_anschluesse[i]->istRechteckig(); };
        // The main widths of a branch by the joined end; swapped when the joined size is the wider.
        auto mainWidths = [&]() {
            // Keeps p[2] at least as large as p[4]. Joining 400 at the start of a run whose far
            // end is 500 stores 500 in p[2] and 400 in p[4] and marks the part as swapped, because
            // its wide side now lies at the other end. Joining at a branch changes neither width.
            if (j == 0) {
                if (p[4] > l1) {
                    p[2] = p[4];
                    p[4] = l1;
                    swapped = true;
                } else {
                    p[2] = l1;
                }
            } else if (j == 1) {
                if (l1 > p[2]) {
                    p[4] = p[2];
                    p[2] = l1;
                    swapped = true;
                } else {
                    p[4] = l1;
                }
            }
        };
        switch (m_bauteilArt) {
        case eKanal:
            if (round(0)) {
                p[4] = l1;
            } else {
                p[1] = l2;
                p[2] = l1;
            }
            break;
        case eEtage:
            // With a round end there is just one size to set. A rectangular offset goes on to the
            // bend's handling, since both have one height and two widths.
            if (round(0)) {
                p[4] = l1;
                break;
            }
            [[fallthrough]];
        case eRichtungsaenderung:
            // Equal widths stay equal: 400/400 joined to 500 becomes 500/500. Unequal ones change
            // at the joined end alone: 400/300 joined at the far end to 250 becomes 400/250.
            if (p[4] == p[2])
                p[2] = p[4] = l1;
            else if (j == 0)
                p[2] = l1;
            else
                p[4] = l1;
            p[1] = l2;
            break;
        case eUebergang:
            // The joined end takes the neighbour's size, and the opposite end's parameters are
            // written again from its present connection, so the part keeps its size there.
            if (j == 0 && round(0)) {
                p[4] = l1;
                p[1] = getAnschlussHoehe(1);
                p[2] = getAnschlussBreite(1);
            } else if (j == 0) {
                p[1] = l2;
                p[2] = l1;
                if (oval(0)) {
                    p[3] = getAnschlussHoehe(1);
                    p[4] = getAnschlussBreite(1);
                } else if (round(1)) {
                    p[4] = getAnschlussDurchmesser(1);
                } else {
                    p[3] = getAnschlussHoehe(1);
                    p[4] = getAnschlussBreite(1);
                }
            } else if (j == 1) {
                // A round end has no separate height, so p[3] is left alone and its size goes into
                // p[4].
                if (!round(1))
                    p[3] = l2;
                p[4] = l1;
                p[1] = getAnschlussHoehe(0);
                p[2] = getAnschlussBreite(0);
            }
            break;
        case eAbzweig:
            if (!rect(0))
                break;
            p[1] = l2;
            mainWidths();
            if (j == 2) {
                // The length beside the branch stays the same while the branch width changes. A
                // length of 800 with a branch of 300 joined to 400 becomes 400 + 500 = 900. This
                // has to be computed before p[8] is overwritten.
                p[0] = l1 + (p[0] - p[8]);
                p[8] = l1;
            }
            // Must come after the widths are settled, as it works on the same parameter array.
            updateTeeBranchOffsets(p, static_cast<int>(getBauteilBezug()));
            break;
        case eDoppelabzweig: {
            if (!rect(0))
                break;
            p[1] = l2;
            mainWidths();
            if (j == 2 || j == 3) {
                // The rest kept is the length beyond the narrower branch. With length 900,
                // branches of 300 and 400 and a new width of 500, the larger rest is 600 and the
                // new length is 1100.
                p[0] = l1 + std::max(p[0] - p[6], p[0] - p[8]);
                // Branch end 2 has its width in p[8], branch end 3 in p[6].
                p[j == 2 ? 8 : 6] = l1;
            }
            updateDoubleBranchOffset(p);
            break;
        }
        default: break;
        }
    }

    const AcGeVector3d x0 = m_anschlussCount > 0 ? m_anschluesse[0]->getXVec() : AcGeVector3d::kXAxis;
    int made = 0;
    // Parts with up to two ends, bends aside, grow from their start point; bends and branches are
    // built around the base point. A swapped branch is turned half round by reversing both
    // vectors, which brings its wide end to the right side and leaves the Y side where it was.
    if (isRichtungsaenderung())
        made = setDataWithAxisPoint(recordId, basePoint(), eingangVec(), x0);
    else if (m_anschlussCount <= 2)
        made = setDataWithStartPoint(recordId, startPoint(), eingangVec(), x0);
    else if (swapped)
        made = setDataWithAxisPoint(recordId, basePoint(), -eingangVec(), -x0);
    else
        made = setDataWithAxisPoint(recordId, basePoint(), eingangVec(), x0);
    if (made == 0)
        return 0;
    moveInsertionPointTo(before);
    return 1;
}

// Works through the options in a fixed order: new record, connectors, reference kind, insulation,
// then position. Returns 0 when something required is missing or no part could be made; the
// message is filled only when the sizes were known and nothing fitted.
int qenDbDuct::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* reference,
                                  QenAnschluss* c, CString& message)
{
    assertWriteEnabled();
    setChanged();
    if (reference == nullptr)
        return 0;
    // These options need the neighbour's connection. Copying the insulation records does not, and
    // is still carried out without C.
    if (c == nullptr && (options.changePartsSet != 0 || options.copyInsulationThickness != 0 ||
                         options.copyConnectors != 0 || options.copyReference != 0 || options.matchDimensions != 0))
        return 0;
    const qenDbDuct* referenceDuct = qenDbDuct::cast(reference);
    int a = -1;
    if (c != nullptr) {
        // The connection number stored on C is the index of the end of this part that C is joined
        // to. It steers the size lookup, the reference kind and the placement.
        a = c->getConAnsNr();
        double sizes[4];
        getLookupSizes(*c, a, sizes);

        // At the first duct connection of a Stutzen neither its parts set nor its reference kind
        // is taken over.
        const bool collarEnd =
            referenceDuct != nullptr && referenceDuct->isStutzen() && c == referenceDuct->getKanalAnschluss(0);
        // A rectangular duct meeting a round duct is not exchanged, but connectors, insulation and
        // position are still dealt with below.
        const bool rectangularToRound =
            isRechteck() && c->istRund() && referenceDuct != nullptr && referenceDuct->isKanal() && isKanal();
        if (!collarEnd && options.changePartsSet != 0 && !rectangularToRound) {
            // The reference duct's spiral-seam flag steers the search; it is taken over with the record.
            const bool fromKanal = referenceDuct != nullptr && referenceDuct->isKanal();
            const int wickelfalz = fromKanal ? referenceDuct->m_intParams[0] : m_intParams[0];
            // The neighbour's set is asked first, the part's own set is the fallback.
            AcDbObjectId dictId = findPartsDataDictFor(reference->getPartsSetId(), 0.0, sizes, wickelfalz);
            if (dictId.isNull())
                dictId = findPartsDataDictFor(getPartsSetId(), 0.0, sizes, wickelfalz);
            const AcDbObjectId recordId =
                dictId.isNull() ? AcDbObjectId::kNull
                                : findPartRecord(dictId, 0.0, sizes[0], sizes[1], sizes[2], sizes[3]);
            if (recordId.isNull()) {
                // Without a positive first size there is nothing to name in a message, so the text
                // is left as the caller passed it.
                if (sizes[0] > 0.0)
                    message = noFitMessage(sizes);
                return 0;
            }
            if (fromKanal)
                m_intParams[0] = wickelfalz;
            if (applyPartRecord(recordId, c, sizes[0], sizes[1]) == 0)
                return 0;
        }

        const qenDbDuct* owner = qenDbDuct::cast(c->getParent());
        if (options.copyConnectors != 0 && owner != nullptr) {
            // C is looked up by address among its owner's ends and then its cut-outs, to get at it
            // as a duct connection with a connector kind.
            const qenDbDuctAnschluss* from = nullptr;
            for (int i = 0; i < owner->m_anschlussCount && from == nullptr; ++i)
                if (owner->m_anschluesse[i] == c)
                    from = owner->m_anschluesse[i];
            for (int i = 0; i < owner->m_ausschnittCount && from == nullptr; ++i)
                if (owner->m_ausschnitte[i] == c)
                    from = owner->m_ausschnitte[i];
            const lueftungAnschlussProperty kind = from != nullptr ? from->getAnschlussTyp() : eKeinVerbinder;
            // Three kinds are passed on; with other kinds the part keeps its connectors. Round
            // ends are skipped in the loop.
            if (from != nullptr && (kind == eKeinVerbinder || kind == eVerbinderDefinition || kind == eRahmenverbinder)) {
                for (int i = 0; i < m_anschlussCount; ++i) {
                    qenDbDuctAnschluss& end = *m_anschluesse[i];
                    if (end.istRund())
                        continue;
                    // The kind first: choosing it selects a connector, which the reference's then replaces.
                    end.setAnschlussTyp(kind);
                    end.setRecIdVerbinder(from->getRecIdVerbinder());
                    end.updateVerbinderData();
                }
            }
        }

        const qenDbConnectedObject* connected = qenDbConnectedObject::cast(c->getParent());
        if (!collarEnd && options.copyReference != 0 && connected != nullptr && (a == 0 || a == 1) &&
            a < m_anschlussCount) {
            const qenDbDuctAnschluss& end = *m_anschluesse[a];
            // The number on this end leads back to the neighbour's connection, so the kind read is
            // the one that applies at the joint.
            const enBezugType theirs = static_cast<enBezugType>(connected->getBezugAt(end.getConAnsNr()));
            // A reference kind is a grid position relative to a connection's own axes. The two
            // ends may have different axes, so the kind is translated to mean the same spot in
            // space.
            const enBezugType ours = qenBezug::translate(c->getXVec(), c->getYVec(), end.getXVec(), end.getYVec(), theirs);
            setBezugAt(a, ours);
            if (options.realignReference != 0 && isRechteck())
                realignWithBezug(a, ours);
        }
    }

    if (options.copyInsulationThickness != 0 && referenceDuct != nullptr) {
        // Goes through the setter so that the part stays in place, while m_params[21] is copied
        // directly.
        setIsoDickeKeepPosition(referenceDuct->m_params[20]);
        m_params[21] = referenceDuct->m_params[21];
    }
    if (options.copyInsulation != 0) {
        // The insulation record can come from any connected object, the inner insulation from a
        // duct only.
        if (const qenDbConnectedObject* connected = qenDbConnectedObject::cast(reference))
            setIsoRecordId(connected->getIsoRecordId());
        if (referenceDuct != nullptr)
            setInnenIsoRecordId(referenceDuct->m_innenIsoId);
    }
    if (c == nullptr)
        return 1;
    // Placement comes last, because the steps before may have changed the size and position of the
    // joined end.
    placeAtReference(options, *c, a);
    return 1;
}

// Moves the part to the connection, with e as the joined end. When joining, the end is brought
// exactly onto the connection, by stretching where possible; otherwise the part is just shifted
// sideways onto the connection's axis.
void qenDbDuct::placeAtReference(const qenPartsSetChangeOptions& options, const QenAnschluss& c, int e)
{
    const AcGePoint3d target = c.getPosition();
    if (options.joinToConnection != 0) {
        if (options.keepLength == 0 && !isRichtungsaenderung() && hasStartAndEndPoint() && (e == 0 || e == 1)) {
            const AcGePoint3d s = startPoint();
            const AcGePoint3d t = endPoint();
            const AcGeVector3d along = t - s;
            if (!along.isZeroLength()) {
                // A tenth of a millimetre counts as lying on the part's axis.
                const double tol = objZeinh() / 10.0;
                const bool onLine = nearestOnLine(s, along, target).distanceTo(target) <= tol;
                // e = 0: the ray from the end through the start; e = 1: from the start through the end.
                const bool onRay = e == 0 ? (target - t).dotProduct(s - t) >= 0.0 : (target - s).dotProduct(t - s) >= 0.0;
                // Stretching is for a target in line with the part and on the joined end's side.
                // For a duct from 0 to 1000 joined at its end, a target at 1200 lengthens it,
                // while a target at -100 would turn it round, so the whole part is moved instead.
                if (onLine && onRay)
                    e == 0 ? setStartPoint(target) : setEndPoint(target);
            }
        }
        // After a successful stretch the end is at the target and this shift is zero. In the other
        // cases it does the whole move.
        if (e == 0)
            transformBy(AcGeMatrix3d::translation(target - startPoint()));
        else if (e == 1 && hasStartAndEndPoint())
            transformBy(AcGeMatrix3d::translation(target - endPoint()));
        return;
    }
    // A rectangular transition stays where it is unless realignment was asked for.
    if (isUebergang() && isRechteck() && options.realignReference == 0)
        return;
    AcGePoint3d joined;
    if (e == 0 && m_anschlussCount >= 1)
        joined = startPoint();
    else if (e == 1 && m_anschlussCount >= 2)
        joined = endPoint();
    else if (e == 2 && m_anschlussCount >= 3)
        joined = abzweigpoint();
    else if (e == 3 && m_anschlussCount >= 4)
        joined = abzweig2point();
    else
        return;
    // Takes out the sideways distance and keeps the one along the axis. With the connection at the
    // origin facing X and the joined end at (5, 3, 0), the part moves by (0, -3, 0).
    const AcGeVector3d shift = nearestOnLine(target, c.getNormal(), joined) - joined;
    if (!shift.isZeroLength())
        transformBy(AcGeMatrix3d::translation(shift));
}
