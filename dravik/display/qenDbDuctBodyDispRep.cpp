// The duct part's body representation: the choice between single line, catalogue block and
// faceted body, and its object-snap points.
#include "dravik/display/qenDbDuctDispReps.h"
#include "dravik/display/qenDuctSnapGrips.h"

#include "dravik/duct/qenDbDuct.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/project/qenPartsDataDictRecord.h"

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

#include <vector>

qenDbDuctBodyDispRep::qenDbDuctBodyDispRep()
{
    m_isoId = AcDbObjectId::kNull;
    // The shell lists start empty and grow by 64 entries, so that building a body does not
    // reallocate for each vertex.
    s_vertices.setLogicalLength(0);
    s_faceList.setLogicalLength(0);
    s_edgeVisibility.setLogicalLength(0);
    s_vertices.setGrowLength(64);
    s_faceList.setGrowLength(64);
    s_edgeVisibility.setGrowLength(64);
}

qenDbDuctBodyDispRep::~qenDbDuctBodyDispRep() = default;

// Compares the largest diameter or width with the limit; the height of a rectangular end is not
// considered. The comparison is strict: with a limit of 150, a part of 125 is small and one of 150
// is not.
bool qenDbDuctBodyDispRep::isSmall(const qenVpDispCfg& cfg, const qenDbDuct& duct)
{
    if (cfg.is1StrichFuerKleineDimensionen() == 0)
        return false;
    double largest = 0.0;
    for (int i = 0; i < duct.getAnschlussCount(false); ++i)
        if (const qenDbDuctAnschluss* end = duct.getKanalAnschluss(i)) {
            const double size = end->istRund() ? end->getDurchmesser() : end->getBreite();
            if (size > largest)
                largest = size;
        }
    return largest < cfg.getMaxMMFuerEinStrich();
}

// Tries the cheapest suitable form first and falls through when one cannot be drawn: single line,
// catalogue block, solid body, then the faceted body, which serves as the last resort. Returns
// false only when the stream holds no duct part.
bool qenDbDuctBodyDispRep::draw(QenStreamAcad& stream, QenDispRepTData& data)
{
    qenDbDuct* duct = takePartOf(stream);
    if (duct == nullptr)
        return false;
    // What the shell lists hold is from an earlier draw.
    forgetShell();
    const qenVpDispCfg* cfg = stream.vpDispCfg();
    int mode = cfg != nullptr ? cfg->bauteilDisplayMode() : 1;
    if (mode == eBauteilEinStrich || (cfg != nullptr && isSmall(*cfg, *duct))) {
        if (qenDbDuctLineDispRep::shared().draw(stream, data))
            return true;
        // The line representation declined, so this part becomes the builder's current part again
        // before its body is built. The simplified mode also keeps a small part from reaching the
        // catalogue block below.
        s_duct = duct;
        mode = eBauteilVereinfacht;
    }
    setTolerances(stream, *duct);

    if (mode == eBauteilDetailliert) {
        // Stays null when the record cannot be opened, which leads to the faceted body. The inner
        // scope closes the record before the block is opened.
        AcDbObjectId blockId;
        {
            AcDbObjectPointer<qenPartsDataDictRecord> record(duct->getPartRecId(), AcDb::kForRead);
            if (record.openStatus() == Acad::eOk)
                blockId = record->getBlockId();
        }
        AcDbBlockTableRecordPointer block(blockId, AcDb::kForRead);
        AcGiGeometry* geometry = stream.commonDraw() != nullptr ? stream.commonDraw()->rawGeometry() : nullptr;
        const qenDbDuctAnschluss* first = duct->getKanalAnschluss(0);
        if (!blockId.isNull() && block.openStatus() == Acad::eOk && geometry != nullptr && first != nullptr) {
            AcGeMatrix3d align;
            // Places the block at the part's start point: its Y axis goes to the connection's x
            // vector, its X axis to the y vector, and its negative Z axis to the normal, so the
            // block extends along positive Z against the normal. Swapping X and Y together with
            // the negated Z keeps the source system right-handed.
            align.setToAlignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kYAxis, AcGeVector3d::kXAxis,
                                     -AcGeVector3d::kZAxis, duct->startpoint(), first->getXVec(), first->getYVec(),
                                     first->getNormal());
            // Push and pop must stay paired, or the block's placement would carry over to whatever
            // is drawn next.
            geometry->pushModelTransform(align);
            geometry->draw(block);
            geometry->popModelTransform();
            return true;
        }
    }
    // Explode and hidden-line views try the solid body first.
    const bool solidView = stream.m_regenType == kAcGiForExplode || stream.m_bHlrActive;
    if (solidView && drawSolidBody(stream, data, false) == 1)
        return true;  // the edges belong to the faceted body (the shell lists hold another part's)
    // Has to run before the edges, which are drawn from the s_vertices list that belongs to this
    // shell.
    drawShellBody(stream, data);
    if (cfg != nullptr && cfg->showEdgesMode() != 0) {
        setDrawTraits(stream);
        drawBodyEdges(stream, data, s_vertices);
    }
    return true;
}

// ---- object snap --------------------------------------------------------------------------------

namespace {

// Grip points moved perpendicular to their sides, away from the centre.
AcGePoint3dArray movedGrips(const AcGePoint3dArray& grips, const AcGePoint3d& centre, double distance)
{
    AcGePoint3dArray moved;
    for (int i = 0; i < grips.length(); ++i) {
        const AcGeVector3d out = grips[i] - centre;
        // A grip on the centre has no outward direction and stays where it is. Otherwise a grip at
        // (100, 0, 0) around the origin moves to (120, 0, 0) for a distance of 20; a negative
        // distance moves it inward.
        moved.append(out.isZeroLength() ? grips[i] : grips[i] + out.normal() * distance);
    }
    return moved;
}

// Moves all points by the same vector, as the layers over a cutout lie parallel to it;
// movedGrips() instead widens an outline around its centre.
AcGePoint3dArray shifted(const AcGePoint3dArray& points, const AcGeVector3d& by)
{
    AcGePoint3dArray moved;
    for (int i = 0; i < points.length(); ++i)
        moved.append(points[i] + by);
    return moved;
}

}  // namespace

// Offers snap points on the bare wall and again on its further outlines, first for the connections
// and then for the cutouts. Insertion and nearest snaps are answered at once for the whole part.
// An entity that is no duct part adds nothing and is not an error.
Acad::ErrorStatus qenDbDuctBodyDispRep::getLogicalOsnapPoints(const qenVpDispCfg*, const AcDbEntity* entity,
                                                              AcDb::OsnapMode osnapMode, AcGsMarker,
                                                              const AcGePoint3d& pickPoint, const AcGePoint3d&,
                                                              const AcGeMatrix3d& viewXform,
                                                              AcGePoint3dArray& snapPoints, AcDbIntArray&) const
{
    const qenDbDuct* duct = entity != nullptr ? qenDbDuct::cast(entity) : nullptr;
    if (duct == nullptr)
        return Acad::eOk;
    const int count = duct->getAnschlussCount(false);
    if (osnapMode == AcDb::kOsModeIns) {
        // Only parts with more than two connections offer an insertion point, at their midpoint.
        if (count > 2)
            snapPoints.append(duct->midpoint());
        return Acad::eOk;
    }
    if (osnapMode == AcDb::kOsModeNear) {
        qenDuctAppendNearest(*duct, pickPoint, viewXform, snapPoints);
        return Acad::eOk;
    }
    const double unit = duct->objZeinh();
    const double outer = duct->getParameterDouble(20) * unit;
    const double lining = duct->getParameterDouble(21) * unit;
    for (int i = 0; i < count; ++i) {
        qenDbDuctAnschluss* end = duct->getKanalAnschluss(i);
        if (end == nullptr)
            continue;
        const qenSnapProfile profile = qenSnapProfileOf(*end);
        const double frame = end->getRahmenbreite();
        // Distances of the further outlines from the wall, outward positive.
        std::vector<double> stages;
        if (frame > 0.0)
            stages.push_back(frame);
        if (outer > 0.0)
            stages.push_back(outer);
        // The lining lies inside the wall, hence the minus sign: insulation 30 and lining 20 at
        // unit 1 add the distances 30 and -20.
        if (lining > 0.0)
            stages.push_back(-lining);
        if (osnapMode == AcDb::kOsModeEnd) {
            // Only rectangular ends have corners; other profiles offer just their centre position
            // in endpoint mode.
            if (profile == qenSnapProfile::kRect) {
                AcGePoint3dArray corners;
                end->getAnschlussOutlinePoints(duct, corners);
                snapPoints.append(corners);
                CAnschlussGeo geo(end);
                geo.setUnitFactor(unit);
                for (const double d : stages) {
                    // Each outline grows from a fresh copy of the wall's corners, because the
                    // distances are measured from the wall and must not add up.
                    AcGePoint3dArray grown = corners;
                    geo.expandAnschlussPoints(0, d, grown, 0, grown.length(), false);
                    snapPoints.append(grown);
                }
            }
            snapPoints.append(end->getPosition());
            continue;
        }
        const std::vector<int> which = qenSnapGripsFor(osnapMode, profile);
        // This snap mode has no grips for the profile, so the points need not be computed.
        if (which.empty())
            continue;
        AcGePoint3dArray grips;
        end->getAnschlussGripPoints(duct, grips);
        qenAppendSnapGrips(snapPoints, grips, which);
        for (const double d : stages)
            qenAppendSnapGrips(snapPoints, movedGrips(grips, end->getPosition(), d), which);
    }
    for (int i = 0; i < duct->getAusschnittCount(); ++i) {
        qenDbDuctAusschnitt* cut = duct->getKanalAusschnitt(i);
        if (cut == nullptr)
            continue;
        const qenSnapProfile profile = qenSnapProfileOf(*cut);
        const AcGeVector3d n = cut->getNormal().normal();
        // For cutouts the layers are displacements along the normal: insulation outward with it,
        // lining against it.
        std::vector<AcGeVector3d> moves;
        if (outer > 0.0)
            moves.push_back(n * outer);
        if (lining > 0.0)
            moves.push_back(-n * lining);
        // Centre mode uses the cutout's position on each layer, so a part with neither insulation
        // nor lining adds nothing here.
        if (osnapMode == AcDb::kOsModeCen) {
            for (const AcGeVector3d& m : moves)
                snapPoints.append(cut->getPosition() + m);
            continue;
        }
        if (osnapMode == AcDb::kOsModeEnd) {
            // As with the connections, corners exist only for a rectangular cutout, while its
            // position is added for every profile.
            if (profile == qenSnapProfile::kRect) {
                AcGePoint3dArray corners;
                cut->getAnschlussOutlinePoints(duct, corners);
                snapPoints.append(corners);
                for (const AcGeVector3d& m : moves)
                    snapPoints.append(shifted(corners, m));
            }
            snapPoints.append(cut->getPosition());
            continue;
        }
        const std::vector<int> which = qenSnapGripsFor(osnapMode, profile);
        if (which.empty())
            continue;
        AcGePoint3dArray grips;
        cut->getAnschlussGripPoints(duct, grips);
        qenAppendSnapGrips(snapPoints, grips, which);
        // The same grip selection is repeated on each layer, so wall and layers offer matching
        // points.
        for (const AcGeVector3d& m : moves)
            qenAppendSnapGrips(snapPoints, shifted(grips, m), which);
    }
    return Acad::eOk;
}
