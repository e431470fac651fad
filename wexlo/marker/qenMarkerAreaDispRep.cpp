/*
 * Draws an area marker as one filled shell and stores the representation's own version record.
 * draw first checks the entity, then sets the traits, then turns the contour and its holes into a
 * vertex list and a face list, and hands both to the stream in a single call. The filing methods
 * run the base level before their own version, in the same order for reading and writing.
 */
#include "wexlo/marker/qenMarkerAreaDispRep.h"

#include "wexlo/app/WexloModule.h"
#include "wexlo/records/WexloRecordFields.h"
#include "wexlo/marker/qenDbMarkerArea.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiSubEntityTraits.h>

#include <cstdint>
#include <vector>

QEN_RX_DXF_DEFINE_MEMBERS(qenMarkerAreaDispRep, QenDbDispRep, L"qenMarkerAreaDispRep", wexloMarkerAppDescription())

namespace {

constexpr const wchar_t* kClassName = L"qenMarkerAreaDispRep";

// Appends one loop of the shell: its point count (negated for a hole), then its vertex indices.
void appendLoop(const AcGePoint3dArray& points, bool hole, std::vector<AcGePoint3d>& vertices,
                std::vector<std::int32_t>& faces)
{
    // The sign of the count tells the shell whether a loop is a face or a hole in the face before
    // it, so the outer contour has to be appended first.
    faces.push_back(hole ? -points.length() : points.length());
    for (int i = 0; i < points.length(); ++i) {
        // The index is the vertex count before the push, so it names the point added next and goes
        // on counting across loops.
        faces.push_back(static_cast<std::int32_t>(vertices.size()));
        vertices.push_back(points[i]);
    }
}

}  // namespace

qenMarkerAreaDispRep::qenMarkerAreaDispRep() = default;

qenMarkerAreaDispRep::~qenMarkerAreaDispRep() = default;

int qenMarkerAreaDispRep::BirthVersion() const { return kCurrentVersion; }
int qenMarkerAreaDispRep::CurrentVersion() const { return kCurrentVersion; }

// Names the entity class this representation is for; draw still checks the object itself with a
// cast.
AcRxClass* qenMarkerAreaDispRep::getEntityClass() const { return qenDbMarkerArea::desc(); }

Acad::ErrorStatus qenMarkerAreaDispRep::getLogicalOsnapPoints(
    const qenVpDispCfg* /*vpDispCfg*/, const AcDbEntity* /*entity*/, AcDb::OsnapMode /*osnapMode*/,
    AcGsMarker /*gsSelectionMark*/, const AcGePoint3d& /*pickPoint*/, const AcGePoint3d& /*lastPoint*/,
    const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& /*snapPoints*/, AcDbIntArray& /*geomIds*/) const
{
    return Acad::eOk;
}

bool qenMarkerAreaDispRep::draw(QenStreamAcad& stream, QenDispRepTData& /*data*/)
{
    const qenDbMarkerArea* marker = stream.m_pObject != nullptr ? qenDbMarkerArea::cast(stream.m_pObject) : nullptr;
    if (marker == nullptr)
        return false;
    // Traits apply to what is drawn after them, so they are set before the shell. A stream without
    // a common draw skips them and still gets the geometry.
    if (AcGiCommonDraw* draw = stream.commonDraw()) {
        AcGiSubEntityTraits& traits = draw->subEntityTraits();
        traits.setLineType(marker->linetypeId());
        traits.setLineWeight(marker->lineWeight());
        traits.setMaterial(marker->materialId());
        traits.setFillType(kAcGiFillAlways);
        traits.setTrueColor(marker->entityColor());
    }
    const qenFlaecheMitPunkten& area = marker->getFlMp();
    // Two points or fewer enclose no area. The traits may be set by then, but no geometry has been
    // sent.
    if (area.getKonturPoints().length() <= 2)
        return false;

    std::vector<AcGePoint3d> vertices;
    std::vector<std::int32_t> faces;
    // A contour of 4 points with a hole of 3 gives 7 vertices and the face list 4, 0, 1, 2, 3, -3,
    // 4, 5, 6.
    appendLoop(area.getKonturPoints(), false, vertices, faces);
    for (const qenFlaecheMitPunkten* hole : area.getLoecher()) {
        // A hole of fewer than three points bounds nothing (and a count of 0 would end the list).
        if (hole != nullptr && hole->getKonturPoints().length() > 2)
            appendLoop(hole->getKonturPoints(), true, vertices, faces);
    }
    // One edge per vertex: every loop closes on itself.
    const std::vector<std::uint8_t> visibility(vertices.size(), kAcGiVisible);
    AcGiEdgeData edges;
    // The edge data refers to this array rather than copying it, so visibility has to live until
    // the shell call returns. For the 4 and 3 point loops it holds 7 entries, matching the 4 + 3
    // edges.
    edges.setVisibility(visibility.data());
    stream.shell(static_cast<std::uint32_t>(vertices.size()), vertices.data(),
                 static_cast<std::uint32_t>(faces.size()), faces.data(), &edges);
    return true;
}

Acad::ErrorStatus qenMarkerAreaDispRep::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = QenDbDispRep::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // The version written is the constant, so a representation that was never read, with
    // m_ownVersion still 0, also stores a version that dwgInFields accepts.
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenMarkerAreaDispRep::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = QenDbDispRep::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // Only version 1 is read.
    std::int32_t version = 0;
    // A rejected version returns before m_ownVersion is touched, although the base fields have
    // been read by then.
    if ((es = WexloRecordFields::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_ownVersion = version;
    return filer->filerStatus();
}

Acad::ErrorStatus qenMarkerAreaDispRep::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenMarkerAreaDispRep::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return QenDbDispRep::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // m_ownVersion changes only on success; a failed read leaves the former value in place and
    // passes its status to the caller.
    if (es == Acad::eOk)
        m_ownVersion = version;
    return es;
}
