// Taking over a neighbour's parts set: the joined section read off the connection, the search for
// a catalogue dictionary and record of that size, the sizes written into the parameters, the part
// rebuilt from the record around its reference point and placed at the connection.
#include "tressa/tray/qenDbCableTray.h"

#include "tressa/app/TressaModule.h"
#include "tressa/catalog/qenDbCabletrayDataDict.h"

#include "corvex/framework/qenPartsSetChangeOptions.h"
#include "corvex/project/qenBranchResize.h"
#include "corvex/project/qenPartsDataDict.h"
#include "corvex/project/qenPartsSet.h"
#include "halvik/qenBezug.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

// The record of the positive sizes from the first; two sizes go through the cable-tray lookup
// when trayLookup is set and the dictionary is a cable-tray one.
AcDbObjectId lookUp(const qenPartsDataDict& dict, double d1, double d2, double d3, double d4, bool trayLookup)
{
    // The sizes count up to the first that is not positive, and the tests are written so that NaN
    // ends the list as well. For 200, 60, 0, 0 the lookup uses two sizes; a d4 without a d3 is
    // ignored.
    if (!(d1 > 0.0))
        return AcDbObjectId::kNull;
    if (!(d2 > 0.0))
        return dict.getAt(d1);
    if (d3 > 0.0 && d4 > 0.0)
        return dict.getAt(d1, d2, d3, d4);
    if (d3 > 0.0)
        return dict.getAt(d1, d2, d3);
    if (trayLookup) {
        if (const qenDbCabletrayDataDict* tray = qenDbCabletrayDataDict::cast(&dict))
            return tray->getAt(d1, d2);
    }
    return dict.getAt(d1, d2);
}

// The first of the dictionaries that has a record for the sizes.
AcDbObjectId firstDictWith(const std::vector<AcDbObjectId>& ids, double d1, double d2, double d3, double d4,
                           bool trayLookup, AcDbObjectId* record = nullptr)
{
    // The order of the ids decides when several dictionaries fit. One that cannot be opened is
    // skipped, and record is written on a hit alone, so it keeps the caller's value otherwise.
    for (const AcDbObjectId& id : ids) {
        AcDbObjectPointer<qenPartsDataDict> dict(id, AcDb::kForRead);
        if (dict.openStatus() != Acad::eOk)
            continue;
        const AcDbObjectId found = lookUp(*dict.object(), d1, d2, d3, d4, trayLookup);
        if (found.isNull())
            continue;
        if (record != nullptr)
            *record = found;
        return id;
    }
    return AcDbObjectId::kNull;
}

// Group name, sub-type and level count of the dictionary; empty, empty and 1 when it does not open.
struct DictKind {
    CString group;
    CString subType;
    int levels = 1;
};

DictKind kindOf(qenPartsDataDict& dict)
{
    return {dict.getSetGroupName(), dict.subTypeString(), dict.getLeveldataCount()};
}

int indexIn(const qenDbConnectedObject& parent, const QenAnschluss* connection)
{
    const int count = parent.getAnschlussCount(true);
    for (int i = 0; i < count; ++i) {
        // Matches by address over ends and cut-outs, so the result fits the parent's combined
        // numbering; -1 means the connection is not one of the parent's.
        if (parent.getAnschluss(i) == connection)
            return i;
    }
    return -1;
}

}  // namespace

// ---- the catalogue searches -------------------------------------------------------------------------

AcDbObjectId qenDbCableTray::findDataDictFor(AcDbObjectId partsSet, const double& pn, const double& d1,
                                             const double& d2, const double& d3, const double& d4) const
{
    // When the part's own dictionary does not open, the search goes on with the defaults of empty
    // names and one level.
    DictKind kind;
    if (AcDbObjectPointer<qenPartsDataDict> own(getPartDictId(), AcDb::kForRead); own.openStatus() == Acad::eOk)
        kind = kindOf(*own.object());
    std::vector<AcDbObjectId> first;
    std::vector<AcDbObjectId> second;
    {
        AcDbObjectPointer<qenPartsSet> set(partsSet, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        // The first list is tied to the part's own sub-type and level count. For a change of
        // direction the second takes in the dictionaries of the whole group, but it is searched
        // after the first has yielded nothing.
        set->getDataDictsWidening(kind.group, kind.subType, pn, kind.levels, first);
        if (isRichtungsaenderung())
            set->getDataDicts(kind.group, pn, second);
    }
    const AcDbObjectId found = firstDictWith(first, d1, d2, d3, d4, true);
    return found.isNull() ? firstDictWith(second, d1, d2, d3, d4, false) : found;
}

AcDbObjectId qenDbCableTray::findRecordFor(AcDbObjectId dict, const double& pn, const double& d1, const double& d2,
                                           const double& d3, const double& d4) const
{
    DictKind kind;
    AcDbObjectId setId;
    {
        AcDbObjectPointer<qenPartsDataDict> given(dict, AcDb::kForRead);
        if (given.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        // The given dictionary has priority. The search over its owning set starts when it has no
        // record for the sizes, so the record returned can belong to another dictionary of that
        // set.
        const AcDbObjectId record = lookUp(*given.object(), d1, d2, d3, d4, true);
        if (!record.isNull())
            return record;
        kind = kindOf(*given.object());
        setId = given->ownerId();
    }
    // The inner blocks close the dictionary and then the set before the candidates are opened one
    // by one, the given dictionary possibly among them.
    std::vector<AcDbObjectId> ids;
    {
        AcDbObjectPointer<qenPartsSet> set(setId, AcDb::kForRead);
        if (set.openStatus() != Acad::eOk)
            return AcDbObjectId::kNull;
        set->getDataDictsWidening(kind.group, kind.subType, pn, kind.levels, ids);
    }
    AcDbObjectId record;
    // The returned dictionary id is not needed here. With no hit, record stays null, and that is
    // the answer.
    firstDictWith(ids, d1, d2, d3, d4, false, &record);
    return record;
}

// ---- rebuilding from a record ---------------------------------------------------------------------------

void qenDbCableTray::moveBezugspunktTo(const AcGePoint3d& point)
{
    // The shift is measured from where the reference point lies now, so this has to be called
    // after a rebuild, with a point saved before it.
    const AcGeVector3d back = point - getBezugspunkt();
    if (!back.isZeroLength())
        transformBy(AcGeMatrix3d::translation(back));
}

int qenDbCableTray::applyPartRecord(AcDbObjectId record)
{
    assertWriteEnabled();
    setChanged();
    // Saved before the rebuild, which works from the axis point or the start point and may leave
    // the reference point elsewhere; moveBezugspunktTo() then brings it back.
    const AcGePoint3d before = getBezugspunkt();
    const AcGeVector3d x0 = m_anschlussAnzahl > 0 ? m_anschluesse[0]->getXVec() : AcGeVector3d::kXAxis;
    const AcGeVector3d run = m_richtVec;
    const int made = isRichtungsaenderung() ? setDataWithAxisPoint(record, midpoint(), run, x0)
                                            : setDataWithStartPoint(record, startpoint(), run, x0);
    if (made != 0)
        moveBezugspunktTo(before);
    setMaterialId(record);
    return 1;
}

// Gives the end lying strictly nearer to the connection than each other end. A tie for the
// shortest distance has no winner, and the result is then 0, as it is without a connection.
int qenDbCableTray::nearestAnschluss(const QenAnschluss* connection) const
{
    if (connection == nullptr)
        return 0;
    std::array<double, kMaxAnschluesse> d;
    for (int i = 0; i < kMaxAnschluesse; ++i)
        d[static_cast<std::size_t>(i)] =
            i < m_anschlussAnzahl ? m_anschluesse[static_cast<std::size_t>(i)]->getPosition().distanceTo(connection->getPosition())
                                  : std::numeric_limits<double>::infinity();
    for (int i = 0; i < kMaxAnschluesse; ++i) {
        bool nearest = true;
        for (int j = 0; j < kMaxAnschluesse && nearest; ++j)
            nearest = j == i || d[static_cast<std::size_t>(i)] < d[static_cast<std::size_t>(j)];
        if (nearest)
            return i;
    }
    return 0;
}

// Writes the new section into the parameters according to the part's kind, with k as the joined
// end. The ends themselves do not change until the part is laid out again. A true result tells the
// caller that the run widths were exchanged and the part must be turned round.
bool qenDbCableTray::resizeParameters(int k, double breite, double hoehe)
{
    auto& p = m_parameterDouble;
    bool swapped = false;
    // The run widths of a tee or cross: the joined end takes breite; when the other end would be
    // the wider start, the two exchange and the run turns round.
    auto runWidths = [&]() {
        // Both branches keep p[2] at least as large as p[4]. With 300 and 200, a width of 400 at
        // end 1 gives p[2] = 400 and p[4] = 300, exchanged; a width of 150 at end 0 gives 200 and
        // 150, also exchanged.
        if (k == 0) {
            if (breite < p[4]) {
                p[2] = p[4];
                p[4] = breite;
                swapped = true;
            } else {
                p[2] = breite;
            }
        } else if (k == 1) {
            if (breite > p[2]) {
                p[4] = p[2];
                p[2] = breite;
                swapped = true;
            } else {
                p[4] = breite;
            }
        }
    };
    const bool rectangular = m_anschlussAnzahl > 0 && m_anschluesse[0]->istRechteckig();
    switch (m_bauteilArt) {
    case eArtKanal:
        p[1] = hoehe;
        p[2] = breite;
        break;
    case eArtUebergang:
        // Each end has its own height and width here, so the far end keeps its size.
        if (k == 0) {
            p[1] = hoehe;
            p[2] = breite;
        } else if (k == 1) {
            p[3] = hoehe;
            p[4] = breite;
        }
        break;
    case eArtRichtungsaenderung:
    case eArtEtage:
        p[1] = hoehe;
        // Equal widths stay equal: 200/200 becomes 300/300 for a new width of 300. Unequal ones
        // change at the joined end alone, so 200/300 with 400 at end 1 becomes 200/400. The height
        // is shared by both ends.
        if (p[2] == p[4])
            p[2] = p[4] = breite;
        else
            p[k == 0 ? 2 : 4] = breite;
        break;
    case eArtAbzweig:
        if (!rectangular)
            break;
        p[1] = hoehe;
        runWidths();
        if (k == 2) {
            // The length beyond the branch is kept: p[0] = 500 and p[8] = 200 leave 300, so a
            // branch of 300 makes the part 600 long. p[0] must be worked out before p[8] is
            // overwritten.
            p[0] = breite + (p[0] - p[8]);
            p[8] = breite;
        }
        // Comes last because it works on the list of sizes and has to see the new ones.
        updateTeeBranchOffsets(p.data(), static_cast<int>(getBauteilBezug()));
        break;
    case eArtDoppelabzweig: {
        if (!rectangular)
            break;
        p[1] = hoehe;
        runWidths();
        if (k == 2) {
            // The old width is saved because p[8] is overwritten before the length is worked out.
            // The larger remainder is kept: with p[0] = 500, p[8] = 200 and p[6] = 100, a new
            // width of 300 gives 300 + 400 = 700.
            const double old8 = p[8];
            p[8] = breite;
            p[0] = breite + std::max(p[0] - p[6], p[0] - old8);
        } else if (k == 3) {
            const double old6 = p[6];
            p[6] = breite;
            p[0] = breite + std::max(p[0] - p[8], p[0] - old6);
        }
        updateDoubleBranchOffset(p.data());
        break;
    }
    default: break;
    }
    return swapped;
}

// Resizes the part at the connection, lays it out again from the record and returns its reference
// point to the old place. The order matters: the reference point is read and the nearest end is
// found while the ends still have their old positions.
int qenDbCableTray::changeDimensionAt(AcDbObjectId record, QenAnschluss* connection, const double& breite,
                                      const double& hoehe)
{
    assertWriteEnabled();
    setChanged();
    const AcGePoint3d before = getBezugspunkt();
    setMaterialId(record);
    const int k = nearestAnschluss(connection);
    bool swapped = false;
    if (m_ausschnittAnzahl > 0) {
        // Only the cut-out at the connection changes; the part keeps its sizes.
        for (int i = 0; connection != nullptr && i < m_ausschnittAnzahl; ++i) {
            if (!m_ausschnitte[static_cast<std::size_t>(i)]->getPosition().isEqualTo(connection->getPosition()))
                continue;
            setAusschnittBreite(connection->getBreite(), i);
            setAusschnittHoehe(connection->getHoehe(), i);
            break;
        }
    } else {
        swapped = resizeParameters(k, breite, hoehe);
    }
    const AcGeVector3d x0 = m_anschlussAnzahl > 0 ? m_anschluesse[0]->getXVec() : AcGeVector3d::kXAxis;
    const AcGeVector3d in = eingangVec();
    // A copy, taken because the layout below can replace m_mittelpunkt.
    const AcGePoint3d centre = m_mittelpunkt;
    if (isRichtungsaenderung())
        setDataWithAxisPoint(record, centre, in, x0);
    else if (m_anschlussAnzahl < 3)
        setDataWithStartPoint(record, startpoint(), in, x0);
    else if (swapped)
        setDataWithAxisPoint(record, centre, -in, -x0);
    else
        setDataWithAxisPoint(record, centre, in, x0);
    moveBezugspunktTo(before);
    return 1;
}

// ---- the change from a neighbour --------------------------------------------------------------------------

void qenDbCableTray::placeAtConnection(const qenPartsSetChangeOptions& options, const QenAnschluss& connection)
{
    // The number the connection holds for its counterpart, used here as the index of this part's
    // own end.
    const int n = connection.getConAnsNr();
    const AcGePoint3d target = connection.getPosition();
    const bool hasEnd0 = m_anschlussAnzahl >= 1;
    const bool hasEnd1 = m_anschlussAnzahl >= 2;
    if (options.joinToConnection != 0) {
        // A bend or angle is never stretched: laying it out again from two points straightens it.
        if (options.keepLength == 0 && hasEnd1 && (n == 0 || n == 1) && !isRichtungsaenderung()) {
            const AcGePoint3d s = startpoint();
            const AcGePoint3d e = endpoint();
            // Coinciding ends give no direction for the line below.
            if (!s.isEqualTo(e)) {
                const bool onLine = AcGeLine3d(s, e - s).closestPointTo(target).distanceTo(target) <= objZeinh() / 10.0;
                // The target must lie on the joined end's side of the far end, or stretching would
                // turn the part round. With the start at 0 and the end at 1000, a target of -200
                // for end 0 gives a length of 1200; a target of 1200 fails the test and the part
                // is shifted instead.
                const bool onRay = n == 0 ? (target - e).dotProduct(s - e) >= 0.0 : (target - s).dotProduct(e - s) >= 0.0;
                if (onLine && onRay)
                    n == 0 ? setStartpoint(target) : setEndpoint(target);
            }
        }
        // This also runs after a stretch, where the shift is zero if the end already lies on the
        // target.
        if (n == 0 && hasEnd0)
            transformBy(AcGeMatrix3d::translation(target - startpoint()));
        else if (n == 1 && hasEnd1)
            transformBy(AcGeMatrix3d::translation(target - endpoint()));
        return;
    }
    // A transition stays where it is unless realigning was asked for.
    if (isUebergang() && options.realignReference == 0)
        return;
    AcGePoint3d joined;
    if (n == 0 && hasEnd0)
        joined = startpoint();
    else if (n == 1 && hasEnd1)
        joined = endpoint();
    else if (n == 2 && m_anschlussAnzahl >= 3)
        joined = abzweigpoint();
    else if (n == 3 && m_anschlussAnzahl >= 4)
        joined = abzweig2point();
    else
        return;
    // The shift is square to the connection's axis, so a gap along it remains. With the axis along
    // X through the origin and the joined end at (50, 3, 0), the part moves by (0, -3, 0).
    const AcGeVector3d shift = AcGeLine3d(target, connection.getNormal()).closestPointTo(joined) - joined;
    if (!shift.isZeroLength())
        transformBy(AcGeMatrix3d::translation(shift));
}

// Carries out the steps chosen in options: new size and record, then reference, then position.
// Returns 0 without a source, without a connection that an option needs, or when the catalogue has
// no matching record; otherwise 1.
int qenDbCableTray::changePartsSetFrom(const qenPartsSetChangeOptions& options, qenDbBaseObject* source,
                                       QenAnschluss* connection, CString& message)
{
    assertWriteEnabled();
    setChanged();
    if (source == nullptr)
        return 0;
    // The tray's flags: copyInsulationThickness, copyConnectors, copyReference, matchDimensions and
    // changePartsSet all need the connection.
    const bool needsConnection = options.copyInsulationThickness != 0 || options.copyConnectors != 0 ||
                                 options.copyReference != 0 || options.matchDimensions != 0 ||
                                 options.changePartsSet != 0;
    if (connection == nullptr)
        return needsConnection ? 0 : 1;

    // The connection's section as this part sees it: turned when the Y axes cross.
    double breite = connection->getBreite();
    double hoehe = connection->getHoehe();
    // Opposite Y axes count as parallel, so a half turn keeps the sizes as they are. A quarter
    // turn makes a section of 300 by 100 into 100 by 300 for this part.
    if (m_anschlussAnzahl > 0 && !connection->getYVec().isParallelTo(m_anschluesse[0]->getYVec()))
        std::swap(breite, hoehe);

    if (options.changePartsSet != 0) {
        // The two zeros at the end make this a lookup by width and height alone.
        const AcDbObjectId dict = findDataDictFor(source->getPartsSetId(), 0.0, breite, hoehe, 0.0, 0.0);
        const AcDbObjectId record =
            dict.isNull() ? AcDbObjectId::kNull : findRecordFor(dict, 0.0, breite, hoehe, 0.0, 0.0);
        // Nothing has been resized yet, so the part keeps its size and place when no record fits.
        // The message names the sizes that are positive, and stays as it was when the width is
        // not.
        if (record.isNull()) {
            if (breite > 0.0 && hoehe > 0.0)
                message.Format(tressaTranslate(L"Kein Bauteil mit passenden Dimensionen %.0f/%.0f vorhanden.").GetString(),
                               breite, hoehe);
            else if (breite > 0.0)
                message.Format(tressaTranslate(L"Kein Bauteil mit passender Dimension %.0f vorhanden.").GetString(),
                               breite);
            return 0;
        }
        changeDimensionAt(record, connection, breite, hoehe);
    }

    const int n = connection->getConAnsNr();
    // The reference is taken over at the two run ends; branches and cut-outs are left out.
    if (options.copyReference != 0 && (n == 0 || n == 1) && n < m_anschlussAnzahl) {
        if (const qenDbConnectedObject* parent = qenDbConnectedObject::cast(connection->getParent())) {
            const qenDbCableTrayAnschluss& own = *m_anschluesse[static_cast<std::size_t>(n)];
            const int at = indexIn(*parent, connection);
            const auto theirs = static_cast<enBezugType>(parent->getBezugAt(at >= 0 ? at : own.getConAnsNr()));
            // The reference kind is relative to the section's axes, so the neighbour's value has
            // to be converted from its X and Y axes to those of this end before it is stored.
            const enBezugType ours =
                qenBezug::translate(connection->getXVec(), connection->getYVec(), own.getXVec(), own.getYVec(), theirs);
            setBauteilBezugAt(n, ours);
            if (options.realignReference != 0)
                realignWithBezug(n, ours);
        }
    }
    // Placing comes last, because the new size and the realigned reference can both move the ends
    // it measures from.
    placeAtConnection(options, *connection);
    return 1;
}
