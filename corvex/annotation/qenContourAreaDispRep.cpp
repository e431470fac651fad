/*
 * Draws a contour area and files the version number of its representation. draw checks the object,
 * sets its traits on the stream and then takes one of two ways: a storey outline goes to
 * drawOutline as lines with a marker where one applies, other types go to drawFaces, which builds
 * one shell with its holes. drawOutline relies on those checks, because it reads the first and
 * last contour point and the common draw context without testing them again. The filing methods
 * let the base representation go first and then handle a single version number.
 */
#include "corvex/annotation/qenContourAreaDispRep.h"

#include "corvex/annotation/qenDbContourArea.h"
#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/CorvexModule.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDwgRecord.h"
#include "corvex/framework/qenDxfRecord.h"
#include "corvex/project/Geschosse.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cstdint>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenContourAreaDispRep, QenDbDispRep, L"qenContourAreaDispRep", L"QENTAR_PLUV_DESCR")
QEN_RX_DECLARE_CLASS(qenContourAreaDispRep, QenDbDispRep, hCorvexInstance);

namespace {

// Writing and reading DXF share this marker; a changed name would no longer match the marker in
// drawings already saved.
constexpr const wchar_t* kClassName = L"qenContourAreaDispRep";
// Colour of the reference marker of a storey outline.
constexpr std::uint16_t kReferenceColor = 40;
// Radii of the markers in millimetres (times the drawing-unit factor).
constexpr double kReferenceRadius = 100.0;
constexpr double kCentreRadius = 500.0;

// One shell of the points with the face list, every edge visible.
void drawShell(QenStreamAcad& stream, const std::vector<AcGePoint3d>& points, const std::vector<std::int32_t>& faces,
               std::size_t edgeCount)
{
    // One visibility byte is needed per edge. A closed loop has as many edges as points, so the
    // callers pass the total number of points, those of the holes included. The vector must
    // outlive the shell call, as the edge data holds just a pointer to it.
    const std::vector<std::uint8_t> visibility(edgeCount, kAcGiVisible);
    AcGiEdgeData edges;
    edges.setVisibility(visibility.data());
    stream.shell(static_cast<std::uint32_t>(points.size()), points.data(), static_cast<std::uint32_t>(faces.size()),
                 faces.data(), &edges);
}

// A room, shaft or roof: the filled face, the holes left open.
void drawFaces(QenStreamAcad& stream, const qenDbContourArea& area)
{
    const qenFlaecheMitPunkten& contour = area.getFlMp();
    const AcGePoint3dArray& outer = contour.getKonturPoints();
    std::vector<AcGePoint3d> points(outer.begin(), outer.end());
    std::vector<std::int32_t> faces;
    // A face is a count followed by that many point indices, and a negative count marks a hole in
    // the face before it. Four outer points and a hole of three give 4, 0, 1, 2, 3, -3, 4, 5, 6
    // over seven points.
    if (contour.hasLoecher()) {
        faces.push_back(static_cast<std::int32_t>(points.size()));
        for (std::size_t i = 0; i < points.size(); ++i)
            faces.push_back(static_cast<std::int32_t>(i));
        for (const qenFlaecheMitPunkten* hole : contour.getLoecher()) {
            const AcGePoint3dArray& holePoints = hole->getKonturPoints();
            // A hole without points would put a count of 0 into the face list, so it is passed
            // over.
            if (holePoints.isEmpty())
                continue;
            faces.push_back(-static_cast<std::int32_t>(holePoints.length()));
            for (int k = 0; k < holePoints.length(); ++k) {
                // The index is taken before the point is appended and so names the place the point
                // is about to get. With the two lines swapped, the hole indices would be one too
                // high.
                faces.push_back(static_cast<std::int32_t>(points.size()));
                points.push_back(holePoints[k]);
            }
        }
        drawShell(stream, points, faces, points.size());
        return;
    }
    // A room whose region cannot be built is drawn without its last point.
    if (area.getType() == qenDbContourArea::eRoomContour && points.size() >= 12 && !contour.isValid())
        points.pop_back();
    faces.push_back(static_cast<std::int32_t>(points.size()));
    for (std::size_t i = 0; i < points.size(); ++i)
        faces.push_back(static_cast<std::int32_t>(i));
    drawShell(stream, points, faces, points.size());
}

// A storey outline: the closed outline and the marker of the reference point or, in half-3D
// without one, of the centre.
void drawOutline(QenStreamAcad& stream, const qenDbContourArea& area)
{
    const qenFlaecheMitPunkten& contour = area.getFlMp();
    const AcGePoint3dArray& outer = contour.getKonturPoints();
    const std::vector<AcGePoint3d> points(outer.begin(), outer.end());
    stream.polyline(static_cast<std::uint32_t>(points.size()), points.data());
    // The polyline ends at the last point, so the closing side is drawn separately. back and front
    // need at least one point, which draw has made sure of.
    stream.line(points.back(), points.front());

    AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
    const double factor = area.objZeinh();
    const AcGeVector3d normal = contour.getNormal();
    if (area.hasRefPoint()) {
        const AcGePoint3d reference = area.getRefPoint();
        traits.setColor(kReferenceColor);
        // The leader runs to a point of the contour itself: getClosestPoint answers with an index
        // into the outer points.
        stream.line(reference, outer[contour.getClosestPoint(reference)]);
        stream.circle(reference, kReferenceRadius * factor, normal);
        // Puts the entity colour back, so the marker colour does not carry over to later geometry.
        traits.setTrueColor(area.entityColor());
    } else if (IsHalf3dDrawingMode()) {
        // draw has set the fill to always; the centre circle must stay open, and the pop below has
        // to match this push.
        stream.pushFillType(kAcGiFillNever);
        const AcGePoint3d centre = contour.getCenterPoint(false);
        // The direction is brought to length 1 before it is scaled, so the stroke reaches exactly
        // one radius to each side of the centre: with a factor of 1 that is 500 each way, 1000 in
        // all.
        const AcGeVector3d u = AcGeVector3d(1.0, 1.0, 0.0).normal() * (kCentreRadius * factor);
        stream.circle(centre, kCentreRadius * factor, normal);
        stream.line(centre - u, centre + u);
        stream.popFillType();
    }
}

}  // namespace

qenContourAreaDispRep::qenContourAreaDispRep() = default;

qenContourAreaDispRep::~qenContourAreaDispRep() = default;

int qenContourAreaDispRep::BirthVersion() const { return kCurrentVersion; }
int qenContourAreaDispRep::CurrentVersion() const { return kCurrentVersion; }

AcRxClass* qenContourAreaDispRep::getEntityClass() const { return qenDbContourArea::desc(); }

bool qenContourAreaDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbContourArea* area =
        stream.m_pObject != nullptr ? qenDbContourArea::cast(stream.m_pObject) : nullptr;
    if (area == nullptr || stream.commonDraw() == nullptr)
        return false;
    AcGiSubEntityTraits& traits = stream.commonDraw()->subEntityTraits();
    // Traits apply to the primitives sent after them, so they are set before either helper draws.
    traits.setLineType(area->linetypeId());
    traits.setLineWeight(area->lineWeight());
    traits.setMaterial(area->materialId());
    traits.setFillType(kAcGiFillAlways);
    traits.setTrueColor(area->entityColor());
    // An outline without points draws nothing.
    if (area->getFlMp().getKonturPoints().isEmpty())
        return true;
    if (area->getType() == qenDbContourArea::eStoreyOutline)
        drawOutline(stream, *area);
    else
        drawFaces(stream, *area);
    return true;
}

Acad::ErrorStatus qenContourAreaDispRep::audit(AcDbAuditInfo* auditInfo) { return QenDbDispRep::audit(auditInfo); }

Acad::ErrorStatus qenContourAreaDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The own version follows the base record; dwgInFields reads in the same order.
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenContourAreaDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    std::int32_t version = 0;
    if ((es = filer->readInt32(&version)) != Acad::eOk)
        return es;
    // Stored before the comparison, so ownVersion also tells the number that led to the proxy
    // answer.
    m_ownVersion = version;
    return version == kCurrentVersion ? filer->filerStatus() : Acad::eMakeMeProxy;
}

Acad::ErrorStatus qenContourAreaDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenContourAreaDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // Unlike the DWG path, a failed read leaves the earlier version number in place.
    if (es == Acad::eOk)
        m_ownVersion = version;
    return es;
}
