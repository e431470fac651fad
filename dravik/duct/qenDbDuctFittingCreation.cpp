// Creating the straight-through fittings from the start point: offsets, transitions, end caps,
// double sleeves and double nipples.
#include "dravik/duct/qenDbDuct.h"

#include "dravik/catalog/qenDbDeckelDataDict.h"
#include "dravik/catalog/qenDbDoppelmuffenDataDict.h"
#include "dravik/catalog/qenDbEtageDataDict.h"
#include "dravik/catalog/qenDbUebergangDataDict.h"
#include "dravik/duct/qenDuctSizing.h"

#include "corvex/framework/CAnschlussGeo.h"

#include <acad/AcDbObjectPointer.h>

#include <cmath>

namespace {

// Profile first, then the sizes, so that the end's connector follows the new section.
void makeRect(qenDbDuctAnschluss& end, double hoehe, double breite)
{
    end.setVerbindungsTyp(KanalflanschRechteckig);
    end.setHoehe(hoehe);
    end.setBreite(breite);
}

void makeOval(qenDbDuctAnschluss& end, double hoehe, double breite)
{
    end.setVerbindungsTyp(KanalflanschOval);
    end.setHoehe(hoehe);
    end.setBreite(breite);
}

// The DN is written before the diameter, so the diameter passed in is the last size set on the
// end. A caller that knows a single size passes it for both arguments, as the parameter fallbacks
// in readTransitionRecord do.
void makeRound(qenDbDuctAnschluss& end, double durchmesser, double dn)
{
    end.setVerbindungsTyp(KanalflanschRund);
    end.setDn(dn);
    end.setDurchmesser(durchmesser);
}

// Part types whose far end is moved sideways by the offsets in m_params[5] and m_params[6]. For
// other types setDataWithStartPointUebergang leaves the shift zero, whatever those two parameters
// hold.
bool isEccentricTransition(int typ)
{
    return typ == 10 || typ == 12 || typ == 14 || typ == 56 || typ == 58 || typ == 106;
}

}  // namespace

// Reads sizes, length and offset from the catalogue record, then places end 1 at the length along
// the direction plus a sideways shift. A record that does not open as the expected class is no
// failure: the part is then built from the values already in m_params. Returns 0 before touching
// anything when the two ends are missing, otherwise 1.
int qenDbDuct::setDataWithStartPointEtage(AcDbObjectId& recordId, const AcGePoint3d& point,
                                          const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const int typ = m_bauteilTyp;
    AcGeVector3d shift;
    if (typ == 15 || typ == 16) {
        AcDbObjectPointer<qenDbRechteckEtageDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            // m_params[17] is the extension that getAnlaengung returns for these types. It is
            // cleared so that a length set for an earlier record does not carry over to the new
            // one.
            m_params[17] = 0.0;
            m_params[0] = record->laenge;
            m_params[5] = record->versatz;
            m_params[1] = record->a;
            m_params[2] = record->b1;
            m_params[4] = record->b2;
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
        // The ends are filled from the parameters, not from the record, so this also works when
        // the record did not open. Both ends share the height in m_params[1]; the widths differ,
        // m_params[2] at the start and m_params[4] at the end.
        m_anschluesse[0]->setHoehe(m_params[1]);
        m_anschluesse[0]->setBreite(m_params[2]);
        m_anschluesse[1]->setHoehe(m_params[1]);
        m_anschluesse[1]->setBreite(m_params[4]);
        // An offset of half the width difference keeps one side straight: no shift.
        const double flush = (m_params[4] - m_params[2]) / 2.0;
        // With widths 400 and 600 the flush offset is 100. An offset of 100 gives no shift, and an
        // offset of 150 moves the end by 100 - 150 = -50 along X. The tolerance keeps rounding in
        // the subtraction from producing a tiny sideways step.
        if (m_params[5] != 0.0 && std::fabs(m_params[5] - flush) > 1e-10)
            shift = xAxis * (flush - m_params[5]);
    } else if (typ == 59 || typ == 60) {
        AcDbObjectPointer<qenDbOvalEtageDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            m_params[0] = record->laenge;
            m_params[5] = record->versatz;
            m_params[1] = record->a;
            // The oval offset has one width for both ends, so the start and end width parameters
            // are set to the same value.
            m_params[2] = m_params[4] = record->b;
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
        // The oval offset runs along the part's side vector, where the other two profiles shift
        // along X. The vector is read before this method's own call to updateGeometry, so it must
        // already be valid here.
        shift = m_seitenVec * m_params[5];
    } else if (typ == 107 || typ == 108) {
        // The record supplies just the size and the connector kinds here. Length and offset are
        // the ones already in m_params[0] and m_params[5].
        AcDbObjectPointer<qenDbRundEtageDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
        shift = -xAxis * m_params[5];
    }
    // Parameters are kept in millimetres, and this factor turns them into drawing units. The shift
    // above was built from parameters, so it has to be scaled as well as the length.
    const double u = objZeinh();
    m_anschluesse[1]->setPosition(point + direction * (m_params[0] * u) + shift * u);
    // X is reversed at the far end so that X cross Y points along the direction, which is out of
    // the part there. Passing xAxis unchanged would mirror the end relative to the start.
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    // Base point, side vector and reference offset are derived from the end positions, so this has
    // to follow the placing of end 1.
    updateGeometry();
    return 1;
}

// Sets profile and size of both ends and, where the record has them, length, connector kinds and
// offsets. The type picks the record class: 9 to 14 rectangular, 55 to 58 oval, 105 and 106 round.
// It places nothing; the caller needs the finished ends to work out the shift.
void qenDbDuct::readTransitionRecord(const AcDbObjectId& recordId)
{
    const int typ = m_bauteilTyp;
    qenDbDuctAnschluss& in = *m_anschluesse[0];
    qenDbDuctAnschluss& out = *m_anschluesse[1];
    if (typ >= 9 && typ <= 14) {
        AcDbObjectPointer<qenDbRechteckUebergangDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            in.setHoehe(record->a1);
            in.setBreite(record->b1);
            // In the rectangular record a round outlet has its diameter in b2 and its DN in a2, so
            // the arguments are the other way round from the oval and rectangular outlets below.
            if (record->ausgangRund != 0)
                makeRound(out, record->b2, record->a2);
            else if (record->ausgangOval != 0)
                makeOval(out, record->a2, record->b2);
            else
                makeRect(out, record->a2, record->b2);
            m_params[0] = record->laenge;
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
            // A concentric record clears both offsets. Otherwise values left from an earlier
            // eccentric part would still shift the end for types 10, 12 and 14.
            const bool eccentric = record->exzentrisch != 0;
            m_params[5] = eccentric ? record->versatzBreite : 0.0;
            m_params[6] = eccentric ? record->versatzHoehe : 0.0;
        } else if (typ <= 10) {
            // Without a record the sizes come from the parameters: height and width of the start
            // in 1 and 2, those of the end in 3 and 4.
            makeRect(in, m_params[1], m_params[2]);
            makeRect(out, m_params[3], m_params[4]);
        } else if (typ <= 12) {
            // The start's present profile tells which way round the part lies. Parameters 1 and 2
            // belong to the rectangular end and 4 to the round one in both cases; applyPartRecord
            // writes them by the same rule.
            if (in.istRund()) {
                makeRound(in, m_params[4], m_params[4]);
                makeRect(out, m_params[1], m_params[2]);
            } else {
                makeRect(in, m_params[1], m_params[2]);
                makeRound(out, m_params[4], m_params[4]);
            }
        } else if (!in.istOval()) {
            // Unlike types 11 and 12, parameters 1 and 2 describe the start here and 3 and 4 the
            // end, whichever of the two is oval.
            makeRect(in, m_params[1], m_params[2]);
            makeOval(out, m_params[3], m_params[4]);
        } else {
            makeOval(in, m_params[1], m_params[2]);
            makeRect(out, m_params[3], m_params[4]);
        }
    } else if (typ >= 55 && typ <= 58) {
        bool ovalToRound = false;
        {
            // The inner scope closes the dictionary again before the record is opened. The
            // sub-type is needed because it decides below which of a2 and b2 is the diameter of a
            // round outlet.
            AcDbObjectPointer<qenDbOvalUebergangDataDict> dict(getPartDictId(), AcDb::kForRead);
            ovalToRound = dict.openStatus() == Acad::eOk && dict->subTypeString() == L"OvalReduzierungRund";
        }
        AcDbObjectPointer<qenDbOvalUebergangDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            makeOval(in, record->a1, record->b1);
            // When the record itself marks the outlet as round, a2 is the diameter and b2 the DN.
            // When only the dictionary's sub-type says so, the two fields swap roles.
            if (record->ausgangRund != 0)
                makeRound(out, record->a2, record->b2);
            else if (ovalToRound)
                makeRound(out, record->b2, record->a2);
            else
                makeOval(out, record->a2, record->b2);
            m_params[0] = record->laenge;
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        } else {
            // A record that is not an oval transition may be a round one that leads from a round
            // start to an oval end. Its durchmesser1 sizes the start, and d2 and durchmesser2
            // become height and width of the end; the length stays the one in m_params[0].
            AcDbObjectPointer<qenDbRundUebergangDataDictRecord> round(recordId, AcDb::kForRead);
            if (round.openStatus() == Acad::eOk) {
                in.setVerbindungsTyp(KanalflanschRund);
                in.setDurchmesser(round->durchmesser1);
                makeOval(out, round->d2, round->durchmesser2);
            }
        }
    } else if (typ == 105 || typ == 106) {
        // Both profiles are set before the record is opened, so the ends are round even when it
        // cannot be read.
        in.setVerbindungsTyp(KanalflanschRund);
        out.setVerbindungsTyp(KanalflanschRund);
        AcDbObjectPointer<qenDbRundUebergangDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            makeRound(in, record->durchmesser1, record->d1);
            makeRound(out, record->durchmesser2, record->d2);
            m_params[0] = record->laenge;
            // No offset is read from the round record. The reference kind and the two DNs go to
            // recalcEFRund together with offset parameters 5 and 6, which the caller uses for type
            // 106.
            recalcEFRund(getBauteilBezug(), record->d1, record->d2, m_params[5], m_params[6]);
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
    }
}

// Places end 1 at the length along the direction, plus the eccentric shift. The record has to be
// read first, because CAnschlussGeo works out the shift from the two ends with their new profiles
// and sizes.
int qenDbDuct::setDataWithStartPointUebergang(AcDbObjectId& recordId, const AcGePoint3d& point,
                                              const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    readTransitionRecord(recordId);
    AcGeVector3d shift;
    if (isEccentricTransition(m_bauteilTyp)) {
        CAnschlussGeo geo(m_anschluesse[0]);
        geo.setAnschluesse(m_anschluesse[0], m_anschluesse[1], nullptr, nullptr);
        geo.setUnitFactor(objZeinh());
        shift = geo.getOffsetVec(0, 1, m_params[5], m_params[6]);
    }
    // The shift is added unscaled because the unit factor was already given to CAnschlussGeo.
    // Multiplying it again, as the offset fitting does with its own shift, would scale it twice.
    m_anschluesse[1]->setPosition(point + direction * (m_params[0] * objZeinh()) + shift);
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    updateGeometry();
    return 1;
}

// Builds a cap as a two-ended part with one size and a length. The record gives a connector kind
// for end 0 alone. Oval and round caps may also carry the radius of a duct wall they sit on, which
// lengthens the part.
int qenDbDuct::setDataWithStartPointDeckel(AcDbObjectId& recordId, const AcGePoint3d& point,
                                           const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const int typ = m_bauteilTyp;
    if (typ == 25) {
        AcDbObjectPointer<qenDbRechteckDeckelDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_params[17] = 0.0;
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            m_params[0] = record->laenge;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussProfil(static_cast<eVerbindungsTyp>(record->profil), -1);
        } else {
            // The profile stays as the ends had it.
            m_anschluesse[0]->setHoehe(m_params[1]);
            m_anschluesse[0]->setBreite(m_params[2]);
        }
    } else if (typ == 67) {
        AcDbObjectPointer<qenDbOvalDeckelDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            // The record holds the diameter of the duct the cap sits on, while the end stores a
            // radius. It has to be set before the extra length is worked out below.
            m_anschluesse[0]->setOnRadius(record->onDurchmesser / 2.0);
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            m_params[0] = record->laenge;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussProfil(static_cast<eVerbindungsTyp>(record->profil), -1);
        }
    } else if (typ == 115) {
        AcDbObjectPointer<qenDbRundDeckelDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            m_anschluesse[0]->setOnRadius(record->onDurchmesser / 2.0);
            setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
            m_params[0] = record->laenge;
            setAnschlussTyp(static_cast<lueftungAnschlussProperty>(record->anschlussTyp1), 0);
            setAnschlussProfil(static_cast<eVerbindungsTyp>(record->profil), -1);
        }
    }
    // A cap on a round duct wall is lengthened by the rise of the segment it spans.
    double extra = 0.0;
    const double r = m_anschluesse[0]->getOnRadius();
    if (r > 0.0) {
        // The spanned size comes from the far end: the diameter when round, else the height. A
        // round cap of 300 passes a half size of 150.
        const qenDbDuctAnschluss& free = *m_anschluesse[1];
        extra = CAnschlussGeo::getOnRadiusDiff(r, (free.istRund() ? free.getDurchmesser() : free.getHoehe()) / 2.0);
    }
    // The extra length is in millimetres like m_params[0], so the two are added before the unit
    // factor is applied.
    m_anschluesse[1]->setPosition(point + direction * ((m_params[0] + extra) * objZeinh()));
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    updateGeometry();
    return 1;
}

// The record supplies section and connector kinds but no length, so the part is as long as
// m_params[0] already says. A type outside the three groups, or a record that does not open,
// leaves the ends' sizes as they were.
int qenDbDuct::setDataWithStartPointDoppelmuffe(AcDbObjectId& recordId, const AcGePoint3d& point,
                                                const AcGeVector3d& direction, const AcGeVector3d& xAxis)
{
    if (!hasAnschluesse(2))
        return 0;
    beginCreation(recordId, point, direction, xAxis);
    const int typ = m_bauteilTyp;
    if ((typ >= 1 && typ <= 3) || typ == 23 || typ == 24) {
        AcDbObjectPointer<qenDbRechteckDoppelmuffenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
    } else if (typ == 50 || typ == 65 || typ == 66) {
        AcDbObjectPointer<qenDbOvalDoppelmuffenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussHoehe(record->a, -1);
            setAnschlussBreite(record->b, -1);
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
    } else if (typ == 100 || typ == 113 || typ == 114) {
        AcDbObjectPointer<qenDbRundDoppelmuffenDataDictRecord> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            setAnschlussDurchmesser(record->dn, record->durchmesser, -1);
            setEndKinds(record->anschlussTyp1, record->anschlussTyp2);
        }
    }
    m_anschluesse[1]->setPosition(point + direction * (m_params[0] * objZeinh()));
    m_anschluesse[1]->setCoords(-xAxis, direction.crossProduct(-xAxis));
    updateGeometry();
    return 1;
}
