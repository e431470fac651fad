// Drawing of duct cut-outs: the connection arrow, the outline or cap and the insulation band.
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDbDuctAusschnitt.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/project/qenIsoDictRec.h"

#include <acad/AcDbObjectPointer.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiFaceData.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cmath>
#include <vector>

namespace {

// Points of a round or oval cut-out's outline.
constexpr int kRingPoints = 32;

}  // namespace

// The result is eOk on each path: a cut-out that is not free draws no arrow, and the status of the
// base class draw is dropped.
Acad::ErrorStatus qenDbDuctAusschnitt::draw(AcGiCommonDraw* mode, int color, double size)
{
    if (!QenAnschluss::isFree())
        return Acad::eOk;
    if (m_passlaenge > 0.0) {
        // Lifted off the curved wall on a copy: drawing changes nothing of the cut-out.
        const double r = m_passlaenge;
        const double s = istRund() ? getDn() : getHoehe();
        // Depth of the curve under a chord of width s on radius r: r = 100 and s = 120 give 100 -
        // 80 = 20, so the copy moves out by 40 before unit scaling. When half the chord exceeds r,
        // the clamp makes the root zero and d equal to r.
        const double d = r - std::sqrt(std::max(0.0, r * r - (s / 2.0) * (s / 2.0)));
        qenDbDuctAusschnitt lifted(*this);
        // The copy has no parent while it is moved and gets it back before the arrow is drawn.
        lifted.setParent(nullptr);
        lifted.setPosition(getPosition() + getNormal().normal() * (2.0 * d * drawingUnit()));
        lifted.setParent(getParent());
        return lifted.QenAnschluss::draw(mode, color, size), Acad::eOk;
    }
    if (!hasDeckel())
        QenAnschluss::draw(mode, color, size);
    return Acad::eOk;
}

// A result of 2 means that the stream's object is not a duct; a connected cut-out returns 0 with
// nothing drawn. The duct's line type, weight and colour are pushed first and more specific
// settings follow on top of them.
int qenDbDuctAusschnitt::drawBody(QenStreamAcad& stream, QenDispRepTData& data, int, double)
{
    const qenDbDuct* duct = stream.m_pObject != nullptr ? qenDbDuct::cast(stream.m_pObject) : nullptr;
    if (duct == nullptr)
        return 2;
    const bool free = QenAnschluss::isFree();
    if (!free)
        return 0;
    AcGePoint3dArray points;
    getBodySectionPoints(duct, kRingPoints, points, 0.0, 0.0);
    stream.pushLinetype(duct->linetypeId());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(m_lineWeight));
    stream.pushTrueColor(duct->entityColor());
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int surface = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    AcGiSubEntityTraits* traits = stream.commonDraw() != nullptr ? &stream.commonDraw()->subEntityTraits() : nullptr;
    // Mode 0 also applies when there is no viewport configuration. The material is left alone in
    // regen type 3 and when the stream has no common draw, because traits is null then.
    if (surface == 0) {
        stream.pushTrueColor(m_color.entityColor());
        if (stream.m_regenType != 3 && traits != nullptr)
            traits->setMaterial(AcDbObjectId::kNull);
    } else {
        if (!m_secondColor.isNone())
            stream.pushTrueColor(m_secondColor.entityColor());
        if (!duct->getAltMatId().isNull() && stream.m_regenType != 3 && traits != nullptr)
            traits->setMaterial(m_materialId);
    }
    const bool capped = hasDeckel();
    if (vp != nullptr && vp->showEdgesMode() != 0 && !capped) {
        if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
            stream.pushTrueColor(cfg->bodyColor.entityColor());
            stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
        }
    }
    const int n = points.length();
    if (!capped) {
        if (n > 0) {
            stream.polyline(static_cast<std::uint32_t>(n), points.asArrayPtr());
            // The polyline leaves the outline open, so the last point is joined to the first here.
            stream.cachedLine(points[n - 1], points[0]);
        }
    } else if (n >= 4) {
        // A shell face starts with its number of corners, followed by the point indices. The cap
        // is one quad over the first four points, which is why fewer than four draw nothing.
        const std::int32_t faces[5] = {4, 0, 1, 2, 3};
        const std::uint8_t edges[4] = {kAcGiVisible, kAcGiVisible, kAcGiVisible, kAcGiVisible};
        const std::uint8_t faceVisible[1] = {kAcGiVisible};
        const std::int16_t faceColor[1] = {static_cast<std::int16_t>(duct->colorIndex())};
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges);
        AcGiFaceData faceData;
        faceData.setVisibility(faceVisible);
        faceData.setColors(faceColor);
        stream.shell(4, points.asArrayPtr(), 5, faces, &edgeData, &faceData);
    }
    if (getShadows())
        drawShadow(stream, data, duct, true, true);
    return 0;
}

// Builds the band as a shell between two rings: indices 0 to n-1 lie at offset -thickness, n to
// 2n-1 at offset 0. The second call has to append to the same array for this numbering to hold.
int qenDbDuctAusschnitt::drawIsoBody(QenStreamAcad& stream, QenDispRepTData&, int, double thickness)
{
    const qenDbDuct* duct = stream.m_pObject != nullptr ? qenDbDuct::cast(stream.m_pObject) : nullptr;
    if (duct == nullptr)
        return 2;
    AcGePoint3dArray rings;
    const int n = getAnschlussSectionPoints(duct, kRingPoints, rings, 0.0, -thickness);
    getAnschlussSectionPoints(duct, kRingPoints, rings, 0.0, 0.0);
    std::vector<std::int32_t> faces;
    std::vector<std::uint8_t> edges;
    // With fewer than five points the edges between the rings are real corners and are shown; on a
    // round or oval ring they would only show the facets.
    const std::uint8_t lateral = n < 5 ? kAcGiVisible : kAcGiInvisible;
    for (int k = 0; k < n; ++k) {
        const int a = k, b = (k + 1) % n;
        // Each quad joins neighbours k and k+1 on both rings. With n = 4, k = 1 gives 2, 1, 5, 6,
        // and the closing quad gives 0, 3, 7, 4.
        if (k + 1 < n)
            faces.insert(faces.end(), {4, b, a, n + a, n + b});
        else
            faces.insert(faces.end(), {4, 0, n - 1, 2 * n - 1, n});
        edges.insert(edges.end(), {kAcGiVisible, lateral, kAcGiVisible, lateral});
    }
    stream.pushLinetype(duct->linetypeId());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(m_lineWeight));
    stream.pushTrueColor(duct->entityColor());
    if (thickness != 0.0) {
        // The sign of the thickness selects the insulation record: positive the duct's outer one,
        // negative the inner one. Without a readable record the duct's own properties stay in
        // force.
        const AcDbObjectId isoId = thickness > 0.0 ? duct->getIsoRecordId() : duct->getInnenIsoRecordId();
        AcDbObjectPointer<qenIsoDictRec> iso(isoId, AcDb::kForRead);
        if (!isoId.isNull() && iso.openStatus() == Acad::eOk) {
            stream.pushLinetype(iso->linetypeId());
            stream.pushLineWeight(iso->lineWeight());
            stream.pushTrueColor(iso->color().entityColor());
            const qenVpDispCfg* vp = stream.vpDispCfg();
            if (stream.m_regenType != 3 && vp != nullptr && vp->bauteilDisplayMode() == 1 &&
                stream.commonDraw() != nullptr)
                stream.commonDraw()->subEntityTraits().setMaterial(iso->materialId());
        }
    }
    // The shell is sent only if both rings delivered the same number of points; otherwise the face
    // indices would point past the array.
    if (!faces.empty() && rings.length() == 2 * n) {
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges.data());
        stream.shell(static_cast<std::uint32_t>(rings.length()), rings.asArrayPtr(),
                     static_cast<std::uint32_t>(faces.size()), faces.data(), &edgeData);
    }
    return 0;
}
