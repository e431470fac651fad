// The duct part's audit: parameters checked against the connection ends, parts that cannot be
// repaired erased, types renamed to their sizes, connectors chosen again, and a lost catalogue
// record looked up again in the parts sets of the drawing or of the catalogues.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbKanalDataDict.h"
#include "dravik/duct/qenDuctSizing.h"

#include "corvex/project/qenPartsDataDict.h"
#include "corvex/framework/qenPartAudit.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetRecovery.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>

#include <cmath>
#include <numbers>

namespace {

// One recovery at a time in the module (host main thread).
bool recoveryRunning = false;

// Position, axes and sizes a part can be drawn from.
bool axesSound(const QenAnschluss& end)
{
    const AcGeVector3d& x = end.getXVec();
    const AcGeVector3d& y = end.getYVec();
    // NaN axes fail as well, since a NaN length makes the <= comparison false. With the tolerance
    // of 1e-4 a length of 1.00005 passes and 1.001 does not.
    return !qenPartAudit::hasNaN(end.getPosition()) && !x.isZeroLength() && !y.isZeroLength() && x.isPerpendicularTo(y) &&
           std::fabs(x.length() - 1.0) <= 1e-4 && std::fabs(y.length() - 1.0) <= 1e-4;
}

bool sizesSound(const QenAnschluss& end)
{
    return end.istRund() ? end.getDn() != 0.0 : end.getBreite() != 0.0 && end.getHoehe() != 0.0;
}

}  // namespace

// The checks and repairs run first, then the geometry is rebuilt, then the catalogue record is
// looked for. state.erased is tested after the checks that may erase, so that no later repair
// works on an erased part.
Acad::ErrorStatus qenDbDuct::audit(AcDbAuditInfo* auditInfo)
{
    qenDbMediumObject::audit(auditInfo);
    if (auditInfo == nullptr)
        return Acad::eOk;
    qenPartAudit state(*this, auditInfo, true);
    auto erasePart = [&] { state.erasePart(); };
    // A parameter 0 takes the value.
    auto fillZero = [&](int p, double value) { state.check(m_params[p] == 0.0, [&] { m_params[p] = value; }); };
    // f scales the length limits to the drawing: a rectangular body shorter than f and bend ends
    // less than f apart are errors, and cut-outs closer than 2 f count as duplicates.
    const double f = objZeinh();
    const bool rect = isRechteck() != 0;
    auto h = [this](int i) { return getAnschlussHoehe(i); };
    auto w = [this](int i) { return getAnschlussBreite(i); };
    auto conn = [this](int i) -> qenDbDuctAnschluss* { return i < m_anschlussCount ? m_anschluesse[i] : nullptr; };
    // A rectangular body shorter than the drawing unit is erased; true when it was.
    auto tooShort = [&]() {
        state.check(m_params[0] < f, erasePart);
        return state.erased;
    };
    // P1 and P2 from connection 0, P4 from the width of connection 1.
    auto fillMainSizes = [&]() {
        // fillZero touches a parameter only when it is 0, so a size already entered survives even
        // where it differs from the connection.
        fillZero(1, h(0));
        fillZero(2, w(0));
        fillZero(4, w(1));
    };

    // Checks by kind of part. A return means the part was erased and a break that the case is
    // done; the caller tests state.erased to tell the two apart.
    auto kindChecks = [&]() {
        switch (m_bauteilArt) {
        case eKanal:
        case eFlexrohr: {
            if (rect) {
                if (tooShort())
                    return;
                fillZero(1, h(0));
                fillZero(2, w(0));
                if (state.fix)
                    updateKanalTypFromLength(this);
            }
            // Cut-outs already marked for removal are gone from the record and not looked at.
            auto pending = [this](int i) { return m_ausschnitte[i]->isMarkedForRemoval(); };
            bool marked = false;
            // The reordering waits until the loop is over, because it may move entries that i
            // still has to reach.
            for (int i = 0; i < m_ausschnittCount; ++i)
                state.check(!pending(i) && qenPartAudit::hasNaN(m_ausschnitte[i]->getPosition()), [&] {
                    eraseAusschnitt(i, false);
                    marked = true;
                });
            // marked is set inside the repair, so a run that repairs nothing leaves the indices
            // alone.
            if (marked)
                reorgAusschnittIndices();
            // The lowest index of a group is kept and the others become twins. With f at 1 and
            // cut-outs at 0, 1.5 and 3 along a line, the first marks the second, the second is
            // then skipped, and the third stays because it is 3 away from the first. A NaN
            // position compares false and makes no twin.
            std::array<bool, kMaxAusschnitte> twin{};
            int twins = 0;
            for (int k = 0; k < m_ausschnittCount; ++k) {
                for (int l = 0; l < m_ausschnittCount; ++l) {
                    if (k == l || twin[k] || twin[l] || pending(k) || pending(l))
                        continue;
                    if (m_ausschnitte[k]->getPosition().distanceTo(m_ausschnitte[l]->getPosition()) < 2.0 * f) {
                        twin[l] = true;
                        ++twins;
                    }
                }
            }
            // Twins are counted by hand, not through state.check, so the found count, write
            // access, changed mark and fixed count must be kept in step here.
            state.found += twins;
            if (state.fix && twins > 0) {
                assertWriteEnabled();
                setChanged();
                for (int l = 0; l < m_ausschnittCount; ++l)
                    if (twin[l])
                        eraseAusschnitt(l, false);
                reorgAusschnittIndices();
                state.fixed += twins;
            }
            break;
        }
        case eAbzweig:
        case eHosenstueck:
        case eDoppelabzweig:
            if (!rect)
                break;
            fillMainSizes();
            fillZero(8, w(2));
            if (m_bauteilArt == eDoppelabzweig)
                fillZero(6, w(3));
            break;
        case eEtage:
            // A value held in P6 alone moves to P5 while both ends get axes turned by a quarter.
            // P6 150 on a rectangular end 400 wide and 200 high becomes P5 150 and P6 0 on an end
            // 200 wide and 400 high. recoveryLookup reads P5 for a rectangular part of this kind.
            state.check(m_params[6] != 0.0 && m_params[5] == 0.0 && conn(1) != nullptr, [&] {
                qenDbDuctAnschluss& first = *m_anschluesse[0];
                qenDbDuctAnschluss& second = *m_anschluesse[1];
                const AcGeVector3d x = first.getXVec();
                const AcGeVector3d y = first.getYVec();
                if (rect) {
                    const double width = first.getBreite();
                    first.setBreite(first.getHoehe());
                    first.setHoehe(width);
                    second.setBreite(second.getHoehe());
                }
                first.setCoords(-y, x);
                second.setCoords(y, x);
                m_params[5] = m_params[6];
                m_params[6] = 0.0;
            });
            if (!rect)
                break;
            if (tooShort())
                return;
            fillMainSizes();
            // Type 15 stands for equal end widths, 16 for different ones: a 16 with 400 at both
            // ends becomes 15. P2 and P4 are then set outright, even when they were not 0.
            state.check((m_bauteilTyp == 16 && w(0) == w(1)) || (m_bauteilTyp == 15 && w(0) != w(1)), [&] {
                setBauteilTyp(m_bauteilTyp == 16 ? 15 : 16);
                m_params[2] = w(0);
                m_params[4] = w(1);
            });
            break;
        case eRichtungsaenderung: {
            // An angle above 0 and up to pi/2 is taken as radians and turned into degrees: 0.5
            // becomes about 28.65. This has to run before the test for less than 1, which would
            // otherwise erase such a part.
            state.check(m_params[15] > 0.0 && m_params[15] <= std::numbers::pi / 2.0,
                  [&] { m_params[15] = m_params[15] * 180.0 / std::numbers::pi; });
            state.check(std::fabs(m_params[15]) < 1.0, erasePart);
            if (state.erased)
                return;
            // P0 is held at 0 for this kind, so tooShort must not be used on it.
            state.check(m_params[0] != 0.0, [&] { m_params[0] = 0.0; });
            if (conn(1) == nullptr)
                break;
            state.check(m_anschluesse[0]->getPosition().distanceTo(m_anschluesse[1]->getPosition()) < f, erasePart);
            if (state.erased)
                return;
            // The repairs below start from connection 0. If its normal has no length or is not
            // square to its x axis, there is nothing to build on and the part is erased instead.
            auto unsoundInlet = [&]() {
                const AcGeVector3d n0 = m_anschluesse[0]->getNormal();
                return n0.isZeroLength() || !n0.isPerpendicularTo(m_anschluesse[0]->getXVec());
            };
            if (rect) {
                // The second end is placed on the first with its x axis reversed, and then set by
                // the angle. P15 is kept in degrees but handed over in radians, so 90 goes in as
                // about 1.5708.
                state.check(m_anschluesse[0]->getNormal().isParallelTo(m_anschluesse[1]->getNormal()), [&] {
                    if (unsoundInlet()) {
                        erasePart();
                        return;
                    }
                    const AcGeVector3d x0 = m_anschluesse[0]->getXVec();
                    const AcGeVector3d y0 = m_anschluesse[0]->getYVec();
                    m_anschluesse[1]->setPosition(m_anschluesse[0]->getPosition());
                    m_anschluesse[1]->setCoords(-x0, y0);
                    setAnschlussWinkel(0, 1, m_params[15] * std::numbers::pi / 180.0, m_params[6], m_params[5],
                                       m_params[11]);
                });
                if (state.erased)
                    return;
                fillMainSizes();
                // Types 5 and 7 stand for equal widths, 6 and 8 for different ones, and a change
                // stays within its pair: a 7 with widths 300 and 200 becomes 8, never 6.
                const int t = m_bauteilTyp;
                state.check(((t == 5 || t == 7) && w(0) != w(1)) || ((t == 6 || t == 8) && w(0) == w(1)),
                      [&] { setBauteilTyp(t == 5 ? 6 : t == 7 ? 8 : t == 6 ? 5 : 7); });
            }
            // Round and oval parts skip the block above and are tested here. A rectangular part
            // gets this far only if its normals are still opposed after that block. The whole part
            // is then built again from its record, along the reversed normal of connection 0.
            state.check(m_anschluesse[0]->getNormal().isCodirectionalTo(-m_anschluesse[1]->getNormal()), [&] {
                if (unsoundInlet()) {
                    erasePart();
                    return;
                }
                AcDbObjectId recordId = getPartRecId();
                setDataWithStartPointRichtungsaenderung(recordId, startPoint(), -m_anschluesse[0]->getNormal(),
                                                        m_anschluesse[0]->getXVec());
            });
            break;
        }
        case eStutzen:
            if (!rect)
                break;
            if (tooShort())
                return;
            fillMainSizes();
            break;
        case eUebergang:
            if (!rect) {
                fillZero(18, 50.0);
                break;
            }
            if (tooShort())
                return;
            if (conn(0) != nullptr && conn(0)->istRund()) {
                fillZero(4, conn(0)->getDn());
            } else {
                fillZero(1, h(0));
                fillZero(2, w(0));
            }
            // With a rectangular first end and a round second end of DN 250, zero P1 and P2 come
            // from the first end, a zero P4 becomes 250, and P3 is left alone.
            if (conn(1) != nullptr && conn(1)->istRund()) {
                fillZero(4, conn(1)->getDn());
            } else {
                fillZero(3, h(1));
                fillZero(4, w(1));
            }
            fillZero(17, 50.0);
            break;
        default: break;
        }
    };

    auto checks = [&]() {
        state.check(m_richtVec.isZeroLength(), erasePart);
        if (state.erased)
            return;
        kindChecks();
        if (state.erased)
            return;
        // The ends are judged after kindChecks, so an end rebuilt there is tested with its new
        // axes. The sizes are not looked at once the axes have erased the part.
        for (int i = 0; i < m_anschlussCount && !state.erased; ++i) {
            state.check(!axesSound(*m_anschluesse[i]), erasePart);
            if (!state.erased)
                state.check(!sizesSound(*m_anschluesse[i]), erasePart);
        }
        if (state.erased)
            return;
        const bool article = isArticle(false) != 0;
        for (int i = 0; i < m_anschlussCount; ++i) {
            qenDbDuctAnschluss& end = *m_anschluesse[i];
            const lueftungAnschlussProperty kind = end.getAnschlussTyp();
            // This comes before the connectors are selected again: an end set to eKeinVerbinder
            // here matches no branch in the loop below and stays without a connector.
            state.check(end.istRechteckig() && (kind == eMuffe || kind == eSchaft) && !article,
                  [&] { end.setAnschlussTyp(eKeinVerbinder); });
        }
        if (state.fix) {
            for (int i = 0; i < m_anschlussCount; ++i) {
                qenDbDuctAnschluss& end = *m_anschluesse[i];
                const lueftungAnschlussProperty kind = end.getAnschlussTyp();
                if (end.istRund()) {
                    if (kind == eRahmenverbinder) end.selectRahmenverbinderRund();
                    else if (kind == eMuffe) end.selectMuffeRund();
                    else if (kind == eSchaft) end.selectSchaftRund();
                } else if (end.istOval()) {
                    if (kind == eRahmenverbinder) end.selectRahmenverbinderOval();
                    else if (kind == eMuffe) end.selectMuffeOval();
                    else if (kind == eSchaft) end.selectSchaftOval();
                } else if (end.istRechteckig()) {
                    if (kind == eRahmenverbinder) end.selectRahmenverbinderRechteckig();
                    else if (kind == eMuffe) end.selectMuffeRechteckig();
                    else if (kind == eSchaft) end.selectSchaftRechteckig();
                }
            }
            for (int i = 0; i < m_anschlussCount; ++i)
                m_anschluesse[i]->updateVerbinderData();
        }
    };
    checks();
    if (state.fixed > 0 && !state.erased)
        updateGeometry();

    // The catalogue record; an erased part needs none.
    int missing = 0;
    // The lookup follows the checks because its keys are the repaired values, such as P15 in
    // degrees and P5 after the turn of an eEtage. recoverPartRecord is passed as a callback, so
    // auditMissingMaterial decides whether it runs.
    if (!state.erased && getPartRecId().isNull())
        missing = auditMissingMaterial(auditInfo, state.fix, bauteilTypString(m_bauteilTyp, false), basePoint(), m_partsSetName, m_partDictKey,
                                       [this] { return recoverPartRecord(); }, state.found, state.fixed);
    return finishPartAudit(auditInfo, state.found + missing, state.fixed);
}

bool qenDbDuct::recoverPartRecord()
{
    if (!getPartRecId().isNull())
        return true;
    // Without a key there is no dictionary to ask for. The flag turns away a recovery that starts
    // while another is still running.
    if (m_partDictKey.IsEmpty() || recoveryRunning)
        return false;
    qenRecoveryGuard guard(recoveryRunning);
    // Sets are looked for, and loaded, in the part's own drawing.
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    const wchar_t* kind = isRechteck() ? L"LUEFTUNGKANAL" : isRund() ? L"LUEFTUNGROHR" : isOval() ? L"LUEFTUNGOVAL" : nullptr;
    qenPartsSet* set = findPartsSetForRecovery(m_partsSetName, m_partDictKey, kind, db);
    if (set == nullptr)
        return false;
    // A round flexible duct is looked up under FL whatever its own key says, though the set was
    // searched for with the own key.
    const CString key = isFlexrohr() && isRund() ? CString(L"FL") : m_partDictKey;
    const AcDbObjectId dictId = set->getDataDictId(key);
    set->close();
    AcDbObjectPointer<qenPartsDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return false;
    const AcDbObjectId recordId = recoveryLookup(*dict.object());
    dict.close();
    if (!recordId.isNull())
        setMaterialId(recordId);
    return !recordId.isNull();
}

// The arguments and their order form the key, so they must match the way the dictionary was
// filled. A null id means no record was found. For round parts the search can also change the DN
// of the ends.
AcDbObjectId qenDbDuct::recoveryLookup(qenPartsDataDict& dict)
{
    auto h = [this](int i) { return getAnschlussHoehe(i); };
    auto w = [this](int i) { return getAnschlussBreite(i); };
    auto d = [this](int i) { return getAnschlussDurchmesser(i); };
    auto dn = [this](int i) { return getAnschlussDn(i); };
    auto round = [this](int i) { return i < m_anschlussCount && m_anschluesse[i]->istRund(); };
    const double r2 = m_anschlussCount > 0 ? 2.0 * m_anschluesse[0]->getOnRadius() : 0.0;
    const int art = m_bauteilArt;
    const bool straightLike = art == eKanal || art == eFlexrohr || art == eDoppelmuffe || art == eDoppelnippel ||
                              art == eDeckel;

    // Transitions of rectangular and oval parts by which end is round.
    auto transition = [&]() {
        // The round end's diameter goes third and the other end's height and width go first,
        // whichever end is round. A round end of 250 against one 400 wide and 200 high gives 200,
        // 400, 250, 0.
        if (round(0))
            return dict.getAt(h(1), w(1), d(0), 0.0);
        if (round(1))
            return dict.getAt(h(0), w(0), d(1), 0.0);
        return dict.getAt(h(0), w(0), h(1), w(1));
    };

    if (isRechteck()) {
        if (art == eUebergang)
            return transition();
        // A straight-duct dictionary of sizes on a grid holds no articles.
        const qenDbKanalDataDict* kanal = qenDbKanalDataDict::cast(&dict);
        // A dictionary of another class counts as one of articles. So kanal is not null wherever
        // articles is false, and it can be used there without a test.
        const bool articles = kanal == nullptr || kanal->isArticleCatalog();
        if (!articles) {
            for (int i = 0; i < 2 && i < m_anschlussCount; ++i)
                if (m_anschluesse[i]->istRechteckig())
                    return kanal->getAt(h(i), w(i));
            return AcDbObjectId::kNull;
        }
        if (straightLike)
            return dict.getAt(h(0), w(0));
        switch (art) {
        case eAbzweig: case eDoppelabzweig: case eHosenstueck: return dict.getAt(h(0), w(0), w(1), w(2));
        case eEtage: return dict.getAt(h(0), w(0), w(1), m_params[5]);
        case eRichtungsaenderung: return dict.getAt(h(0), w(0), m_params[15]);
        case eStutzen: return dict.getAt(r2, h(0), w(0));
        default: return AcDbObjectId::kNull;
        }
    }
    if (isRund()) {
        switch (art) {
        case eKanal: case eFlexrohr: case eEtage: case eDoppelmuffe: case eDoppelnippel: case eDeckel: {
            const double size = dn(0);
            AcDbObjectId id = dict.getAt(size);
            if (!id.isNull())
                return id;
            // Whole DNs within 10 of it, upwards from its integer part first.
            const double whole = std::trunc(size);
            double chosen = 0.0;
            auto tryDn = [&](double k) {
                id = dict.getAt(k);
                chosen = k;
                return !id.isNull();
            };
            bool hit = false;
            // The upward run ends before the downward one starts, so a larger size wins over a
            // nearer smaller one. For 250.4 it tries 250 to 260, then 250 down to 241; 258 is
            // taken before 249.
            for (double k = whole; k < size + 10.0 && !hit; k += 1.0)
                hit = tryDn(k);
            for (double k = whole; k > size - 10.0 && !hit; k -= 1.0)
                hit = tryDn(k);
            // The first two ends take over the DN that was found, so that the part agrees with its
            // record. An exact match has returned earlier and changes no end.
            if (hit) {
                for (int i = 0; i < 2 && i < m_anschlussCount; ++i)
                    m_anschluesse[i]->setDn(chosen);
            }
            return id;
        }
        case eAbzweig: case eHosenstueck: return dict.getAt(dn(0), dn(1), dn(2));
        case eDoppelabzweig: return dict.getAt(dn(0), dn(1), dn(2), dn(3));
        case eRichtungsaenderung: return dict.getAt(dn(0), m_params[15]);
        case eStutzen: return dict.getAt(r2, dn(0));
        case eUebergang: return dict.getAt(dn(0), dn(1));
        default: return AcDbObjectId::kNull;
        }
    }
    if (isOval()) {
        switch (art) {
        case eKanal: case eFlexrohr: case eEtage: case eDoppelmuffe: case eDoppelnippel: case eDeckel:
            return dict.getAt(h(0), w(0));
        case eAbzweig: case eDoppelabzweig: case eHosenstueck: return dict.getAt(h(0), w(0), w(1), w(2));
        case eRichtungsaenderung: return dict.getAt(h(0), w(0), m_params[15]);
        case eStutzen: return dict.getAt(r2, h(0), w(0));
        case eUebergang: return transition();
        default: return AcDbObjectId::kNull;
        }
    }
    return AcDbObjectId::kNull;
}
