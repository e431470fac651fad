// The audit of inline equipment: its direction, its draw elements and its connection ends.
#include "dravik/equipment/qenDbVariant.h"

#include <acad/AcDbAuditInfo.h>
#include <acad/AcGeTol.h>

#include <cmath>

namespace {

// True as soon as one coordinate is not a number, since the other two cannot make such a point
// usable.
bool hasNaN(const AcGePoint3d& p) { return std::isnan(p.x) || std::isnan(p.y) || std::isnan(p.z); }

// The insert-alignment point: no connection type, usage "SWP".
bool isSwp(const qenDbDuctAnschluss& end)
{
    return end.getVerbindungsTyp() == KeinVerbindungsTyp && end.getVerwendung() == L"SWP";
}

}  // namespace

// Runs the checks in a fixed order: direction, draw elements, then the ends. Each error raises
// found and each repair raises fixed, and the two counts decide the result. The result of the base
// class audit is not included in them.
Acad::ErrorStatus qenDbVariant::audit(AcDbAuditInfo* auditInfo)
{
    qenDbMediumObject::audit(auditInfo);
    if (auditInfo == nullptr)
        return Acad::eOk;
    // Repairs need both the caller's wish and write access. If the upgrade fails, errors are still
    // counted but left as they are, so the result becomes eLeftErrorsUnfixed.
    const bool fix = auditInfo->fixErrors() && (isWriteEnabled() || upgradeOpen() == Acad::eOk);
    int found = 0;
    int fixed = 0;
    bool erased = false;
    // Several checks can ask for the erase. The flag lets it happen once, while each request still
    // counts as fixed.
    auto eraseEntity = [&]() {
        if (!erased && !isErased())
            erase(true);
        erased = true;
    };
    // One error found; with fixing repaired and counted.
    auto report = [&](auto&& repair) {
        ++found;
        if (fix) {
            markChanged();
            repair();
            ++fixed;
        }
    };

    if (m_xVec.isZeroLength(AcGeContext::gTol))
        report(eraseEntity);

    // Lines kept from the last read must become elements first, otherwise the loop below would
    // find empty lists and report nothing.
    parseStoredLines();
    // A removed element is deleted, and the one that moves into its place is checked next.
    for (CBasicDrawElementList& list : m_elements) {
        for (int k = 0; k < list.length();) {
            if (list[k]->isValid()) {
                ++k;
                continue;
            }
            ++found;
            if (!fix) {
                ++k;
                continue;
            }
            markChanged();
            // The list holds plain pointers, so the element is freed while its slot still leads to
            // it, and only then is the slot removed.
            delete list[k];
            list.removeAt(k);
            ++fixed;
        }
    }

    for (int i = 0; i < m_anschlussCount; ++i)
        if (hasNaN(m_anschluesse[i]->getPosition()))
            report(eraseEntity);
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        if (end.getXVec().isZeroLength(AcGeContext::gTol) || end.getYVec().isZeroLength(AcGeContext::gTol))
            report(eraseEntity);
    }
    // Runs apart from the zero-length check, so one end can count twice: a zero x direction is
    // reported above and again here, as its length differs from 1 by more than 1e-4. A length of
    // 1.00005 passes, 1.0002 does not.
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        const AcGeVector3d& x = end.getXVec();
        const AcGeVector3d& y = end.getYVec();
        if (!x.isPerpendicularTo(y, AcGeContext::gTol) || std::fabs(x.length() - 1.0) > 1e-4 ||
            std::fabs(y.length() - 1.0) > 1e-4)
            report(eraseEntity);
    }
    // An end without connection type is an error unless it is the insert-alignment point.
    for (int i = 0; i < m_anschlussCount;) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        if (end.getVerbindungsTyp() != KeinVerbindungsTyp || isSwp(end)) {
            ++i;
            continue;
        }
        ++found;
        // The last end is kept, as eraseAnschluss refuses it. With two ends lacking a type, the
        // first goes, the second moves to index 0 and stays: found 2, fixed 1, so errors remain
        // unfixed.
        if (fix && m_anschlussCount > 1) {
            markChanged();
            eraseAnschluss(i);
            ++fixed;
            continue;
        }
        ++i;
    }
    for (int i = 0; i < m_anschlussCount; ++i) {
        const qenDbDuctAnschluss& end = *m_anschluesse[i];
        const eVerbindungsTyp typ = end.getVerbindungsTyp();
        // A round end needs only its diameter, a rectangular or oval one both width and height.
        // Other connection types are not checked for size.
        const bool zeroRound = typ == KanalflanschRund && end.getDurchmesser() == 0.0;
        const bool zeroSection = (typ == KanalflanschRechteckig || typ == KanalflanschOval) &&
                                 (end.getBreite() == 0.0 || end.getHoehe() == 0.0);
        if (zeroRound || zeroSection)
            report(eraseEntity);
    }

    if (found == 0)
        return Acad::eOk;
    auditInfo->errorsFound(found);
    if (fixed > 0)
        auditInfo->errorsFixed(fixed);
    return fixed == found ? Acad::eFixedAllErrors : Acad::eLeftErrorsUnfixed;
}
