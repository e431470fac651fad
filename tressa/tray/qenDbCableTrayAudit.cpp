// The cable-tray part's audit: parameters checked against the connection ends, the older offset
// form converted, parts that cannot be repaired erased, and a lost catalogue record found again
// from the set name and dictionary key the part saved.
#include "tressa/catalog/qenDbCabletrayDataDict.h"
#include "tressa/tray/qenDbCableTray.h"

#include "corvex/framework/qenPartAudit.h"
#include "corvex/project/qenPartsSet.h"
#include "corvex/project/qenPartsSetRecovery.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeTol.h>

#include <cmath>

namespace {

// One recovery at a time in the module (host main thread).
bool recoveryRunning = false;

// Both axes must be of unit length to within 1e-4 and at right angles: a length of 1.00005 passes,
// 1.001 does not.
bool frameSound(const QenAnschluss& end)
{
    const AcGeVector3d& x = end.getXVec();
    const AcGeVector3d& y = end.getYVec();
    return x.isPerpendicularTo(y) && std::fabs(x.length() - 1.0) <= 1e-4 && std::fabs(y.length() - 1.0) <= 1e-4;
}

}  // namespace

// Works in a fixed order: the base class, the parameters by part kind, the ends, the geometry, and
// last the catalogue record. With no audit info, the base audit is all that happens.
Acad::ErrorStatus qenDbCableTray::audit(AcDbAuditInfo* auditInfo)
{
    qenDbMediumObject::audit(auditInfo);
    if (auditInfo == nullptr)
        return Acad::eOk;
    qenPartAudit state(*this, auditInfo, false);
    auto erasePart = [&] { state.erasePart(); };
    auto& P = m_parameterDouble;
    // P[i] against the height (width) of end k; a missing end is not checked.
    auto against = [&](int i, int k, bool height) {
        if (k >= m_anschlussAnzahl || m_anschluesse[k] == nullptr)
            return;
        const double size = height ? m_anschluesse[k]->getHoehe() : m_anschluesse[k]->getBreite();
        // The end is taken as the truth and the parameter follows it: with P[2] = 200 and an end
        // 300 wide, P[2] becomes 300. A zero parameter counts as an error even where the end is
        // zero too.
        state.check(P[i] == 0.0 || P[i] != size, [&] { P[i] = size; });
    };
    auto h = [&](int i, int k) { against(i, k, true); };
    auto w = [&](int i, int k) { against(i, k, false); };

    auto kindChecks = [&]() {
        switch (m_bauteilArt) {
        case eArtKanal: h(1, 0), w(2, 0); break;
        case eArtAbzweig:
        case eArtDoppelabzweig:
            // The pairs mirror the size() calls of the creation code: P[4] is the width of end 1,
            // P[8] that of end 2 and P[6], for a double branch, that of end 3.
            h(1, 0), w(2, 0), w(4, 1), w(8, 2);
            if (m_bauteilArt == eArtDoppelabzweig)
                w(6, 3);
            break;
        case eArtEtage:
            // P[6] set while P[5] is zero marks the older form. The repair swaps width and height
            // on both ends, turns their axes and moves the offset: P[6] = 50 becomes P[5] = 50,
            // P[6] = 0. The condition then no longer holds, so a second audit does not convert
            // again.
            state.check(P[6] != 0.0 && P[5] == 0.0 && m_anschlussAnzahl >= 2, [&] {
                qenDbCableTrayAnschluss& first = *m_anschluesse[0];
                qenDbCableTrayAnschluss& second = *m_anschluesse[1];
                // Copies, because first.setCoords() replaces the axes from which the second end's
                // frame is still to be built.
                const AcGeVector3d x0 = first.getXVec();
                const AcGeVector3d y0 = first.getYVec();
                for (qenDbCableTrayAnschluss* end : {&first, &second}) {
                    const double width = end->getBreite();
                    end->setBreite(end->getHoehe());
                    end->setHoehe(width);
                }
                first.setCoords(-y0, x0);
                second.setCoords(y0, x0);
                P[5] = P[6];
                P[6] = 0.0;
            });
            // After the conversion, so that P[1] and P[2] are compared with the swapped sizes.
            h(1, 0), w(2, 0), w(4, 1);
            break;
        case eArtRichtungsaenderung:
            // P[15] is the turning angle in degrees, of either sign; 0.5 and -0.5 both fail, 1.0
            // passes.
            state.check(std::fabs(P[15]) < 1.0, erasePart);
            if (state.erased)
                return;
            if (m_anschlussAnzahl >= 2)
                state.check(m_anschluesse[0]->getPosition().distanceTo(m_anschluesse[1]->getPosition()) < objZeinh(),
                      erasePart);
            if (state.erased)
                return;
            h(1, 0), w(2, 0), w(4, 1);
            break;
        case eArtStutzen: h(1, 0), w(2, 0), w(4, 1); break;
        case eArtUebergang: h(1, 0), w(2, 0), h(3, 1), w(4, 1); break;
        default: break;
        }
    };

    auto checks = [&]() {
        state.check(m_richtVec.isZeroLength(), erasePart);
        if (state.erased)
            return;
        kindChecks();
        // Each test over all ends before the next, one error per end that fails it.
        for (int test = 0; test < 4 && !state.erased; ++test) {
            for (int i = 0; i < m_anschlussAnzahl && !state.erased; ++i) {
                const qenDbCableTrayAnschluss& end = *m_anschluesse[i];
                switch (test) {
                case 0: state.check(qenPartAudit::hasNaN(end.getPosition()), erasePart); break;
                case 1: state.check(end.getXVec().isZeroLength() || end.getYVec().isZeroLength(), erasePart); break;
                case 2: state.check(!frameSound(end), erasePart); break;
                default: state.check(end.getBreite() == 0.0 || end.getHoehe() == 0.0, erasePart); break;
                }
            }
        }
    };
    checks();
    if (state.fixed > 0 && !state.erased)
        updateGeometry();

    // The catalogue record; an erased part needs none.
    int missing = 0;
    if (!state.erased && getPartRecId().isNull())
        missing = auditMissingMaterial(auditInfo, state.fix, bauteilTypString(m_bauteilTyp), m_mittelpunkt, m_partsSetName, m_partDictStrId,
                                       [this] { return recoverMaterial(); }, state.found, state.fixed);
    return finishPartAudit(auditInfo, state.found + missing, state.fixed);
}

// Goes from the saved set name to the set, from the saved key to its dictionary, and from the
// section size to the record. Until setPartRecId() at the end, each failure returns false with the
// record reference still null.
bool qenDbCableTray::recoverMaterial()
{
    if (!getPartRecId().isNull())
        return true;
    if (m_partDictStrId.IsEmpty() || recoveryRunning)
        return false;
    // Nothing else in this function sets or clears the flag, so the guard has to live through
    // every return below.
    qenRecoveryGuard guard(recoveryRunning);
    // Sets are looked for, and loaded, in the part's own drawing.
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    qenPartsSet* set = findPartsSetForRecovery(m_partsSetName, m_partDictStrId, L"ELEKTROKANAL", db);
    if (set == nullptr)
        return false;
    const AcDbObjectId dictId = set->getDataDictId(m_partDictStrId);
    // The dictionary id stays usable after the set is closed; the set pointer does not.
    set->close();
    AcDbObjectPointer<qenDbCabletrayDataDict> dict(dictId, AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return false;
    const AcDbObjectId recordId = dict->getAt(getAnschlussHoehe(0), getAnschlussBreite(1));
    dict.close();
    if (recordId.isNull())
        return false;
    // Upgraded after the lookup, so a fruitless search leaves a part that is open for read as it
    // was.
    if (!isWriteEnabled() && upgradeOpen() != Acad::eOk)
        return false;
    setPartRecId(recordId);
    return true;
}
