// The insulation view of duct parts: the shells of the outer insulation and of the lining, the
// end faces at the connection ends, the faces around cut-outs and the outline lines of the outer layer.
#include "dravik/display/qenDbDuctDispReps.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"

#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiSubEntityTraits.h>

namespace {

using Utils = qenDbDuctBodyUtils;

// Moves every point of the connection's ring in the insulation vertices.
void moveRing(const qenDbDuctAnschluss* end, const AcGeVector3d& by)
{
    // The ring is found as a range of vertex indexes and applied to s_isoVertices, so the
    // insulation vertices must keep the order in which the ring was numbered. The second bound in
    // the loop stops at the end of a shorter vertex array.
    int first = 0, count = 0;
    if (!Utils::findSectionRing(end, first, count))
        return;
    for (int i = first; i < first + count && i < Utils::s_isoVertices.length(); ++i)
        Utils::s_isoVertices[i] += by;
}

qenDbDuctAnschluss movedCopy(const qenDbDuctAnschluss& end, const AcGeVector3d& by)
{
    // The outlines need a shifted connection, but the part's own one must stay where it is, so the
    // shift is applied to a copy.
    qenDbDuctAnschluss copy(end);
    if (!by.isZeroLength())
        copy.doTransformBy(AcGeMatrix3d::translation(by));
    return copy;
}

}  // namespace

bool qenDbDuctIsoDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = takePartOf(stream);
    if (duct == nullptr)
        return false;
    const double outer = duct->getParameterDouble(20);
    const double inner = duct->getParameterDouble(21);
    const AcDbObjectId outerId = duct->getIsoRecordId();
    const AcDbObjectId innerId = duct->getInnenIsoRecordId();
    // A layer counts as present only with both a positive thickness and an insulation record; a
    // thickness of 30 with a null record draws nothing.
    const bool hasOuter = outer > 0.0 && !outerId.isNull();
    const bool hasInner = inner > 0.0 && !innerId.isNull();
    if (!hasOuter && !hasInner)
        return true;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    if (drawnAsSingleLine(cfg, *duct))
        return true;
    setTolerances(stream, *duct);
    // A flexible duct without control points has no course to follow, so there is no shell to
    // grow.
    if (duct->isFlexrohr() && duct->flexControlPoints().isEmpty())
        return true;

    // The body view draws before this one in the same draw; without it the body is drawn here.
    const bool bodyView = cfg != nullptr && cfg->isDispRepTypeActive(CString(L"A_Koerper")) != 0;
    if (!bodyView)
        drawShellBody(stream, data);
    // A result of 1 means the solid stands for the insulation and the shells are skipped; any
    // other result falls through to them.
    if ((stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive) && drawSolidBody(stream, data, true) == 1)
        return true;
    // The insulation grows this part's body shell of this draw: a catalogue block, a solid body
    // or another part's shell left none.
    if (!holdsShellOf(duct))
        buildShellBody(stream, data);

    const double unit = duct->objZeinh();
    const bool straight = duct->isKanal() != 0;
    const int count = duct->getAnschlussCount(false);
    // The sign of t carries the side: the outer layer passes a positive thickness and the lining a
    // negative one, so one helper serves both.
    const auto cutOuts = [&](double t) {
        if (duct->isRechteck() == 0)
            return;
        for (int i = 0; i < duct->getAusschnittCount(); ++i)
            if (qenDbDuctAusschnitt* cut = duct->getKanalAusschnitt(i))
                cut->drawIsoBody(stream, data, s_segments, t);
    };

    if (hasOuter) {
        const double t = outer * unit;
        // The vertex and face arrays are shared working state. Emptying them here keeps points of
        // an earlier part or layer out of this shell.
        s_isoVertices.setLogicalLength(0);
        s_isoFaces.setLogicalLength(0);
        for (int i = 0; i < count; ++i) {
            qenDbDuctAnschluss* end = duct->getKanalAnschluss(i);
            if (end == nullptr)
                continue;
            // The end face sits one millimetre in drawing units from the end unless the setback is
            // larger. With a unit of 1, a setback of 50 gives an offset of 50, while 0.5 leaves it
            // at 1.
            double offset = unit;
            if (straight && i < 2) {
                const double setback = duct->getParameterDouble(i == 0 ? 22 : 23) * unit;
                if (setback > unit)
                    offset = setback;
            }
            end->drawIsoBody(stream, data, s_segments, t, offset);
        }
        AcGeVector3d s0, s1;
        if (straight) {
            // The builders run before the rings are moved, because the vertex array was emptied
            // above and moveRing can only shift points that are already there.
            buildStraightShell(stream, data, t);
            buildIsoShellPoints(stream, data, t);
            AcGeVector3d direction = duct->richtVec();
            if (!direction.isZeroLength())
                direction.normalize();
            // s0 runs along the part's direction and s1 is applied negated, so the two setbacks
            // move the rings opposite ways. With a unit of 1, setbacks of 50 and 30 on a duct 1000
            // long leave 920 of insulation.
            if (const double p22 = duct->getParameterDouble(22); p22 != 0.0) {
                s0 = direction * (p22 * unit);
                moveRing(duct->getKanalAnschluss(0), s0);
            }
            if (const double p23 = duct->getParameterDouble(23); p23 != 0.0) {
                s1 = direction * (p23 * unit);
                moveRing(duct->getKanalAnschluss(1), -s1);
            }
            cutOuts(t);
        } else {
            buildIsoShellPoints(stream, data, t);
        }
        // The insulation data is set only around the outline lines and reset to null straight
        // after, so that the shell and later drawing do not run with it.
        setIsoData(outerId, outer);
        drawIsoOutlines(stream, *duct, s0, s1);
        setIsoData(AcDbObjectId::kNull, 0.0);
        setIsoTraits(stream, outerId);
        drawIsoShell(stream);
    }

    if (hasInner) {
        // The negative thickness turns the growth inward: 20 at a unit of 1 becomes -20. From here
        // the shared arrays are refilled for the lining, so the outer shell must already have been
        // sent to the stream.
        const double t = -(inner * unit);
        s_isoVertices.setLogicalLength(0);
        s_isoFaces.setLogicalLength(0);
        for (int i = 0; i < count; ++i)
            if (qenDbDuctAnschluss* end = duct->getKanalAnschluss(i))
                end->drawIsoBody(stream, data, s_segments, t, 0.0);
        if (straight) {
            buildStraightShell(stream, data, t);
            buildIsoShellPoints(stream, data, t);
            cutOuts(t);
        } else {
            buildIsoShellPoints(stream, data, t);
        }
        setIsoTraits(stream, innerId);
        drawIsoShell(stream);
    }

    // The traits still hold the insulation's settings at this point, so the body colour and line
    // weight are set again before the edges are drawn.
    if (cfg != nullptr && cfg->showEdgesMode() != 0) {
        const qenDbDispCfg* drawingCfg = stream.dbDispCfg();
        if (AcGiCommonDraw* draw = stream.commonDraw(); draw != nullptr && drawingCfg != nullptr) {
            draw->subEntityTraits().setTrueColor(drawingCfg->bodyColor.entityColor());
            draw->subEntityTraits().setLineWeight(static_cast<AcDb::LineWeight>(drawingCfg->bodyLineWeight));
        }
        drawBodyEdges(stream, data, s_isoVertices);
    }
    return true;
}

void qenDbDuctIsoDispRep::drawIsoShell(QenStreamAcad& stream)
{
    // The face list comes from the body and indexes into the insulation vertices. If the two do
    // not match, an index could point past the array, so the shell is left out.
    if (s_faceList.isEmpty() || !faceListFits(s_faceList, s_isoVertices.length()))
        return;
    // The edge data keeps only a pointer to the visibility array, which must therefore stay
    // unchanged until the shell call returns.
    AcGiEdgeData edges;
    edges.setVisibility(s_edgeVisibility.asArrayPtr());
    stream.shell(static_cast<std::uint32_t>(s_isoVertices.length()), s_isoVertices.asArrayPtr(),
                 static_cast<std::uint32_t>(s_faceList.length()), s_faceList.asArrayPtr(), &edges);
}

void qenDbDuctIsoDispRep::drawIsoOutlines(QenStreamAcad& stream, const qenDbDuct& duct, const AcGeVector3d& s0,
                                          const AcGeVector3d& s1)
{
    const qenDbDuctAnschluss* a = duct.getKanalAnschluss(0);
    const qenDbDuctAnschluss* b = duct.getKanalAnschluss(1);
    if (a == nullptr)
        return;
    switch (duct.getBauteilTyp()) {
    case 100:
        if (b != nullptr) {
            // Both ends are shifted first and the length is measured between the copies, so the
            // outline ends where the shell's moved rings do.
            const qenDbDuctAnschluss from = movedCopy(*a, s0);
            const qenDbDuctAnschluss to = movedCopy(*b, -s1);
            drawRundSilhouette(from, from.distanceTo(to, false), stream);
        }
        break;
    // These types need only the first connection and the part's length, so a missing second
    // connection does not matter here.
    case 113:
    case 114:
    case 109:
    case 112:
        drawRundSilhouette(*a, duct.length(), stream);
        break;
    case 50:
        if (b != nullptr)
            drawOvalSilhouette(movedCopy(*a, s0), movedCopy(*b, -s1), stream);
        break;
    case 65:
    case 66:
        if (b != nullptr)
            drawOvalSilhouette(*a, *b, stream);
        break;
    case 105:
    case 106:
        if (b != nullptr)
            drawKonusSilhouette(*a, 0.0, *b, 0.0, stream);
        break;
    default:
        // Types without a case of their own get an outline only when they change direction; others
        // go on to the extensions.
        if (duct.isRichtungsaenderung() != 0)
            drawBogenSilhouette(duct, stream);
        break;
    }
    // The outlines of the extensions at the ends.
    const double unit = duct.objZeinh();
    for (int i = 0; i < duct.getAnschlussCount(false); ++i) {
        const qenDbDuctAnschluss* end = duct.getKanalAnschluss(i);
        const double extension = duct.getAnlaengung(i) * unit;
        // Written as a negated comparison, the test skips zero and negative extensions and also a
        // value that is not a number.
        if (end == nullptr || !(extension > 0.0))
            continue;
        const eVerbindungsTyp kind = end->getVerbindungsTyp();
        if (kind == KanalflanschOval) {
            qenDbDuctAnschluss back(*end);
            // The normal points out of the part, so subtracting it places the second oval at the
            // inner end of the extension. The round case needs no such copy because its helper
            // takes a length.
            back.setPosition(end->getPosition() - end->getNormal().normal() * extension);
            drawOvalSilhouette(*end, back, stream);
        } else if (kind == KanalflanschRund) {
            drawRundSilhouette(*end, extension, stream);
        }
    }
}
