// The cable-tray part's body view: the choice between single line, catalogue block and generated
// shell, the ends, cut-outs and section joints drawn with it, and its object-snap points.
#include "tressa/display/qenDbCableTrayDispReps.h"

#include "tressa/tray/qenDbCableTray.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiGeometry.h>

// Draws a cable tray's body in one of three ways and supplies its object-snap points. Single-line
// and small parts go first to the line representation; otherwise draw tries the catalogue block in
// detailed mode, and failing that has buildBody fill the shared vertex, face and visibility arrays
// and sends them out as one shell. Edge lines follow the shell because they index the vertices and
// ring starts that buildBody left behind. The arrays are shared and emptied both here and in
// buildBody, so a body must be drawn before the next is built. Snap points are read from the tray
// and need none of this state.
qenDbCableTrayBodyDispRep::qenDbCableTrayBodyDispRep()
{
    s_vertices.setLogicalLength(0);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    // Growing in steps of 64 spares a reallocation for each of the many single appends made while
    // a body is built.
    s_vertices.setGrowLength(64);
    s_faceList.setGrowLength(64);
    s_edgeVisibility.setGrowLength(64);
}

qenDbCableTrayBodyDispRep::~qenDbCableTrayBodyDispRep() = default;

// Takes the largest end, by diameter for round ends and by width for others, and compares it
// strictly with the limit: ends of 200 and 100 are not small at a limit of 200, but are at 201.
// With the setting off it answers false without looking at the ends.
bool qenDbCableTrayBodyDispRep::isSmall(const qenVpDispCfg& cfg, const qenDbCableTray& tray)
{
    if (cfg.is1StrichFuerKleineDimensionen() == 0)
        return false;
    double largest = 0.0;
    for (int i = 0; i < tray.getAnschlussAnzahl(false); ++i) {
        const qenDbCableTrayAnschluss* end = tray.getKanalAnschluss(i);
        const double size = end->istRund() ? tray.getAnschlussDurchmesser(i) : tray.getAnschlussBreite(i);
        if (size > largest)
            largest = size;
    }
    return largest < cfg.getMaxMMFuerEinStrich();
}

// Stores the facet deviation at the tray's start point and the segment count derived from it in
// the shared state. Without a display configuration the count is 16. The value returned in step is
// not used.
void qenDbCableTrayBodyDispRep::setTolerances(QenStreamAcad& stream, const qenDbCableTray& tray)
{
    s_deviation = stream.deviation(kAcGiMaxDevForFacet, tray.startpoint());
    double step = 0.0;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    s_segments = cfg != nullptr ? cfg->calcSegmentsInCircle(tray.objectId(), s_deviation, 250.0 * tray.objZeinh(), step)
                                : 16;
}

bool qenDbCableTrayBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbCableTray* tray = stream.m_pObject != nullptr ? qenDbCableTray::cast(stream.m_pObject) : nullptr;
    if (tray == nullptr) {
        // Clears the shared pointer too, so that a later build or trait call does not work on the
        // tray drawn before.
        s_tray = nullptr;
        return false;
    }
    s_tray = tray;
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    int mode = cfg != nullptr ? cfg->bauteilDisplayMode() : eBauteilVereinfacht;
    if (mode == eBauteilEinStrich || (cfg != nullptr && isSmall(*cfg, *tray))) {
        // Only a true result ends the drawing here; on false the part still gets a body, in
        // simplified mode.
        if (qenDbCableTrayLineDispRep::shared().draw(stream, data))
            return true;
        // Set again so that the build below works on this tray, whatever the line representation
        // left in the shared pointer.
        s_tray = tray;
        mode = eBauteilVereinfacht;
    }
    setTolerances(stream, *tray);

    // The local mode decides only about the block. buildBody reads the mode from the configuration
    // again, so a small detailed part that falls through from the line drawing skips the block but
    // is still built as detailed.
    if (mode == eBauteilDetailliert) {
        AcDbObjectId blockId;
        {
            // The inner scope closes the record before the block is opened. If the record cannot
            // be opened, blockId stays null and the generated shell is used.
            AcDbObjectPointer<qenPartsDataDictRecord> record(tray->getPartRecId(), AcDb::kForRead);
            if (record.openStatus() == Acad::eOk)
                blockId = record->getBlockId();
        }
        AcDbBlockTableRecordPointer block(blockId, AcDb::kForRead);
        AcGiGeometry* geometry = stream.commonDraw() != nullptr ? stream.commonDraw()->rawGeometry() : nullptr;
        const qenDbCableTrayAnschluss* first = tray->getKanalAnschluss(0);
        if (!blockId.isNull() && block.openStatus() == Acad::eOk && geometry != nullptr && first != nullptr) {
            AcGeMatrix3d align;
            // Maps the block's Y axis to the end's X vector, its X axis to the end's Y vector and
            // its negative Z axis to the end's normal. Swapping X and Y together with turning Z
            // keeps the system right-handed. Block point (0,0,1) thus lands one unit from the
            // start point against the normal, inside the tray.
            align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                     -AcGeVector3d::kZAxis, tray->startpoint(), first->getXVec(), first->getYVec(),
                                     first->getNormal());
            geometry->pushModelTransform(align);
            geometry->draw(block.object());
            // Must pair with the push above, or later geometry would be drawn in the block's
            // coordinates. The return that follows leaves out ends, cut-outs, joints and edge
            // lines.
            geometry->popModelTransform();
            return true;
        }
    }

    buildBody(stream, data);
    setBodyTraits(stream);
    AcGiEdgeData edges;
    // The edge data refers to the array's own memory, so s_edgeVisibility must not change until
    // the shell call is done.
    edges.setVisibility(s_edgeVisibility.asArrayPtr());
    // The face list length counts its entries, corner counts included, and not the faces: a single
    // quad has length 5.
    if (s_vertices.length() > 0 && s_faceList.length() > 0)
        stream.shell(static_cast<std::uint32_t>(s_vertices.length()), s_vertices.asArrayPtr(),
                     static_cast<std::uint32_t>(s_faceList.length()), s_faceList.asArrayPtr(), &edges);
    for (int i = 0; i < tray->getAnschlussAnzahl(false); ++i) {
        double offset = 0.0;
        tray->getKanalAnschluss(i)->drawBody(stream, data, offset);
    }
    for (int i = 0; i < tray->getAusschnittAnzahl(); ++i) {
        int index = 0;
        double offset = 0.0;
        tray->getKanalAusschnitt(i)->drawBody(stream, data, index, offset);
    }
    // Section joints along straight trays: end 0's outline drawn without its cap (the cap
    // itself is not touched: a tray open for read draws unchanged).
    if (tray->isKanal() != 0 && tray->getKanalAnschluss(0) != nullptr) {
        const double section = tray->getSchusslaenge() * tray->objZeinh();
        const double length = tray->length();
        // The check on section > 0 also keeps the loop from running forever. A length of 5000 with
        // sections of 2000 gives joints at 2000 and 4000; a joint that would fall exactly on the
        // far end is not drawn.
        if (section > 0.0 && section < length)
            for (double offset = section; offset < length; offset += section)
                tray->getKanalAnschluss(0)->drawJoint(stream, data, offset);
    }
    if (cfg != nullptr && cfg->showEdgesMode() != 0) {
        setEdgeTraits(stream);
        drawEdges(stream, data, s_vertices);
    }
    return true;
}

// ---- object snap --------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayBodyDispRep::getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity* entity,
                                                                   AcDb::OsnapMode osnapMode, AcGsMarker,
                                                                   const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                                   const AcGeMatrix3d& viewXform,
                                                                   AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    const qenDbCableTray* tray = entity != nullptr ? qenDbCableTray::cast(entity) : nullptr;
    if (tray == nullptr)
        return Acad::eOk;
    const int ends = tray->getAnschlussAnzahl(false);
    const int cuts = tray->getAusschnittAnzahl();
    AcGePoint3dArray points;
    switch (osnapMode) {
    // End snaps are the outline points of ends and cut-outs, and in addition the position of each
    // cut-out.
    case AcDb::kOsModeEnd:
        for (int i = 0; i < ends; ++i) {
            tray->getKanalAnschluss(i)->getAnschlussOutlinePoints(tray, points);
            snapPoints.append(points);
        }
        for (int i = 0; i < cuts; ++i) {
            tray->getKanalAusschnitt(i)->getAnschlussOutlinePoints(tray, points);
            snapPoints.append(points);
        }
        for (int i = 0; i < cuts; ++i)
            snapPoints.append(tray->getKanalAusschnitt(i)->getPosition());
        break;
    case AcDb::kOsModeMid:
        for (int i = 0; i < ends; ++i) {
            const qenDbCableTrayAnschluss* end = tray->getKanalAnschluss(i);
            // Rectangular ends give their first four grip points as midpoints; the other shapes
            // give theirs as quadrants below, so an end answers only one of the two modes.
            if (!end->istRechteckig())
                continue;
            end->getAnschlussGripPoints(tray, points);
            for (int k = 0; k < 4 && k < points.length(); ++k)
                snapPoints.append(points[k]);
        }
        for (int i = 0; i < cuts; ++i) {
            qenDbCableTrayAusschnitt* cut = tray->getKanalAusschnitt(i);
            if (!cut->istRechteckig())
                continue;
            cut->getAnschlussFacePoints(tray, points, 0.0);
            snapPoints.append(points);
        }
        break;
    case AcDb::kOsModeCen:
        for (int i = 0; i < ends; ++i)
            snapPoints.append(tray->getKanalAnschluss(i)->getPosition());
        for (int i = 0; i < cuts; ++i)
            snapPoints.append(tray->getKanalAusschnitt(i)->getPosition());
        break;
    case AcDb::kOsModeQuad:
        // One loop runs over ends and then cut-outs: with 2 ends and 3 cut-outs, i = 3 is cut-out
        // 1.
        for (int i = 0; i < ends + cuts; ++i) {
            const qenDbCableTrayAnschluss* end =
                i < ends ? tray->getKanalAnschluss(i) : static_cast<const qenDbCableTrayAnschluss*>(
                                                            tray->getKanalAusschnitt(i - ends));
            if (end->istRechteckig())
                continue;
            end->getAnschlussGripPoints(tray, points);
            for (int k = 0; k < 4 && k < points.length(); ++k)
                snapPoints.append(points[k]);
        }
        break;
    case AcDb::kOsModeIns:
        // Only branches with more than two ends offer their centre as insertion point.
        if (ends > 2)
            snapPoints.append(tray->getMittelpunkt());
        break;
    case AcDb::kOsModeNear: qenCableTrayAppendNearest(*tray, pickPoint, viewXform, snapPoints); break;
    default: break;
    }
    return Acad::eOk;
}
