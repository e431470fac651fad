// What switches the builders into an insulation pass (record, thickness, traits), the flexible
// duct's insulation shell and the spiral seam of spiral-seamed ducts.
#include "dravik/bodies/qenDbDuctBodyUtils.h"

#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDuctDrawTraits.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiGeometry.h>

namespace {

// The selection marker of the spiral seam in hidden-line views.
constexpr AcGsMarker kWickelfalzMarker = 10010;

// The body lists saved across the flexible duct's insulation pass, reused from pass to pass.
struct SavedShell {
    AcGePoint3dArray vertices{0, 64};
    AcArray<std::int32_t> faces{0, 64};
    AcArray<std::uint8_t> visibility{0, 64};
};

}  // namespace

void qenDbDuctBodyUtils::setIsoData(const AcDbObjectId& recordId, double thickness)
{
    m_isoId = recordId;
    s_isoThickness = thickness;
}

void qenDbDuctBodyUtils::setIsoTraits(QenStreamAcad& stream, const AcDbObjectId& recordId)
{
    AcDbObjectId linetype, material;
    AcCmEntityColor color;  // by colour, value 0
    AcDb::LineWeight weight = static_cast<AcDb::LineWeight>(0);
    {
        // The block closes the record before anything is pushed to the stream. If the record does
        // not open, the defaults above are pushed instead, so the stream does not keep the traits
        // of the previous pass.
        AcDbObjectPointer<qenIsoDictRec> record(recordId, AcDb::kForRead);
        if (record.openStatus() == Acad::eOk) {
            linetype = record->linetypeId();
            color = record->color().entityColor();
            weight = record->lineWeight();
            material = record->materialId();
        }
    }
    stream.pushLinetype(linetype);
    stream.pushTrueColor(color);
    stream.pushLineWeight(weight);
    if (stream.m_bHlrActive)
        stream.pushSelectionMarker(static_cast<AcGsMarker>(color.color()));
    s_regenType = stream.m_regenType;
    // The regeneration type is already stored at this point, so later code can read it even though
    // the hide or shade command leaves the material alone.
    if (s_regenType == kAcGiHideOrShadeCommand)
        return;
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // The record's own material is used only in surface display mode 1. Another mode, or no
    // viewport configuration, takes the global material.
    const bool surfaces = vp != nullptr && vp->oberflaecheDisplayMode() == 1;
    qenDuctSetMaterial(stream, surfaces ? material : qenDuctGlobalMaterial(stream));
}

// Runs the normal flexible builder with the duct's insulation record and the given thickness,
// keeps the result as the shell and puts the body lists back. Returns 1 on success and also when
// there is no duct or no control point, in which case the shell lists are not touched.
int qenDbDuctBodyUtils::buildFlexIsoShell(QenStreamAcad& stream, QenDispRepTData& data, double thickness)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr || duct->flexControlPoints().isEmpty())
        return 1;
    // There is one static copy, so a nested call would overwrite the body lists that the outer
    // call still has to restore.
    static SavedShell saved;
    s_isoPass = true;
    const int vertexCount = s_vertexCount;
    const int faceListLength = s_faceListLength;
    saved.vertices = s_vertices;
    saved.faces = s_faceList;
    saved.visibility = s_edgeVisibility;
    const double savedThickness = s_isoThickness;
    const AcDbObjectId savedId = m_isoId;
    m_isoId = duct->getIsoRecordId();
    s_isoThickness = thickness;
    const int result = buildFlex(stream, data) ? 1 : 0;
    // After a failed build the shell keeps its earlier contents, which for a call from
    // buildIsoShellPoints are the plain body vertices.
    if (result == 1) {
        s_isoVertices = s_vertices;
        s_isoFaces = s_faceList;
    }
    // Lists, counters, thickness and record id go back together whether or not the build
    // succeeded; otherwise the body would be drawn with the shell's data.
    s_vertices = saved.vertices;
    s_faceList = saved.faces;
    s_edgeVisibility = saved.visibility;
    s_vertexCount = vertexCount;
    s_faceListLength = faceListLength;
    s_isoThickness = savedThickness;
    m_isoId = savedId;
    s_isoPass = false;
    return result;
}

bool qenDbDuctBodyUtils::drawWickelfalz(QenStreamAcad& stream, QenDispRepTData& /*data*/, double pitch)
{
    qenDbDuct* duct = s_duct;
    if (duct == nullptr)
        return true;
    qenDbDuctAnschluss* first = duct->getKanalAnschluss(0);
    if (first == nullptr || s_segments <= 0)
        return true;
    setDrawTraits(stream);
    static AcGePoint3dArray ring(0, 64), seam(0, 64);
    ring.setLogicalLength(0);
    seam.setLogicalLength(0);
    first->getBodyRingPoints(duct, s_segments, ring, 0.0, 0.0);
    const int n = ring.length();
    if (n == 0)
        return true;
    const bool hlr = stream.m_bHlrActive;
    const AcGePoint3d start = duct->startpoint();
    if (hlr) {
        stream.pushSelectionMarker(kWickelfalzMarker);
        // In hidden-line views the ring moves outward by one unit, which lifts the seam off the
        // duct surface. A point that coincides with the start has no direction and stays where it
        // is.
        for (int i = 0; i < n; ++i) {
            const AcGeVector3d out = ring[i] - start;
            if (!out.isZeroLength())
                ring[i] += out.normal() * s_zeinh;
        }
    }
    const AcGeVector3d axisVector = duct->endpoint() - start;
    const double length = duct->length();
    const AcGeVector3d axis = axisVector.isZeroLength() ? AcGeVector3d::kXAxis : axisVector.normal();
    // Each seam point moves on by one segment's share of the pitch. With pitch 100, 32 segments
    // and a unit factor of 1 the step is 3.125, so a ring of 32 points climbs 100 per turn, and a
    // length of 1000 gives 321 points.
    const double step = pitch * s_zeinh / s_segments;
    const bool oval = duct->getBauteilTyp() == 50;
    // With a step of zero or less, advance would never pass the length and the loop would not end.
    if (step > 0.0) {
        double advance = 0.0;
        for (int k = 0; advance <= length; ++k, advance += step) {
            const int i = k % n;
            // Part type 50 leaves out the points at one and three quarters of the ring, indices 8
            // and 24 of 32. The advance still grows, so the neighbouring points are joined by one
            // longer segment.
            if (oval && (i == n / 4 || i == 3 * n / 4))
                continue;
            seam.append(ring[i] + axis * advance);
        }
    }
    if (seam.length() > 1) {
        AcGiCommonDraw* draw = stream.commonDraw();
        AcGiGeometry* geometry = draw != nullptr ? draw->rawGeometry() : nullptr;
        // Explode and hidden-line output write to the raw geometry when there is one; otherwise
        // the polyline goes through the stream.
        if ((stream.m_regenType == kAcGiForExplode || hlr) && geometry != nullptr)
            geometry->polyline(static_cast<std::uint32_t>(seam.length()), seam.asArrayPtr());
        else
            stream.polyline(static_cast<std::uint32_t>(seam.length()), seam.asArrayPtr());
    }
    if (hlr)
        stream.pushSelectionMarker(0);
    return true;
}
