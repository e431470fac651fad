/*
 * Implements the area marker on top of the base area: its version record in DWG and DXF, its
 * summary line and its snapping. Reading and writing let the base level go first and then handle
 * the marker's own version, so both directions must keep that order. A version reaches m_version
 * only after it was read successfully.
 */
#include "wexlo/marker/qenDbMarkerArea.h"

#include "wexlo/app/WexloModule.h"
#include "wexlo/records/WexloRecordFields.h"

#include "corvex/annotation/QenDesc.h"
#include "corvex/framework/QenRxClassDecorator.h"
#include "corvex/framework/qenDxfRecord.h"

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

QEN_RX_DXF_DEFINE_MEMBERS(qenDbMarkerArea, qenDbBaseArea, L"qenDbMarkerArea", wexloMarkerAppDescription())

namespace {
// Writing and reading DXF share this text, so the two sides cannot drift apart.
constexpr const wchar_t* kClassName = L"qenDbMarkerArea";
}

qenDbMarkerArea::qenDbMarkerArea() = default;

qenDbMarkerArea::~qenDbMarkerArea() = default;

int qenDbMarkerArea::CurrentVersion() const { return kCurrentVersion; }
int qenDbMarkerArea::BirthVersion() const { return kCurrentVersion; }

int qenDbMarkerArea::markerVersion() const
{
    assertReadEnabled();
    return m_version;
}

CString qenDbMarkerArea::getName() const
{
    // The static keeps the first translation, so a translation module set later does not change
    // the name.
    static const CString name = wexloTranslate(L"Flächenmarkierung");
    return name;
}

void qenDbMarkerArea::summaryInfo(QenDesc* desc) const
{
    assertReadEnabled();
    if (desc == nullptr)
        return;
    qenDbBaseArea::summaryInfo(desc);
    const double zeinh = objZeinh();
    // The area is divided by the square of objZeinh() times one million: at 1, an area of
    // 12,500,000 shows as 12.50; at 0.001 the divisor is 1 and an area of 12.5 shows as 12.50.
    desc->streamDouble(wexloTranslate(L"Fläche (m²)"), getFlMp().getArea(true) / (zeinh * zeinh * 1e6), 2);
}

Acad::ErrorStatus qenDbMarkerArea::subGetOsnapPoints(AcDb::OsnapMode osnapMode, AcGsMarker /*gsSelectionMark*/,
                                                     const AcGePoint3d& /*pickPoint*/,
                                                     const AcGePoint3d& /*lastPoint*/,
                                                     const AcGeMatrix3d& /*viewXform*/, AcGePoint3dArray& snapPoints,
                                                     AcDbIntArray& /*geomIds*/) const
{
    assertReadEnabled();
    if (osnapMode != AcDb::kOsModeEnd)
        return Acad::eNotApplicable;
    // The pick point plays no part, so the contour points are not narrowed to the nearest one.
    snapPoints.append(getFlMp().getKonturPoints());
    return Acad::eOk;
}

Acad::ErrorStatus qenDbMarkerArea::subGetStretchPoints(AcGePoint3dArray& /*points*/) const { return Acad::eOk; }

Acad::ErrorStatus qenDbMarkerArea::subMoveStretchPointsAt(const AcDbIntArray& /*indices*/,
                                                          const AcGeVector3d& /*offset*/)
{
    return Acad::eOk;
}

Acad::ErrorStatus qenDbMarkerArea::dwgOutFields(AcDbDwgFiler* filer) const
{
    assertReadEnabled();
    const Acad::ErrorStatus es = qenDbBaseArea::dwgOutFields(filer);
    if (es != Acad::eOk)
        return es;
    // Writes the current version, not m_version, which keeps telling what was last read.
    filer->writeInt32(kCurrentVersion);
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbMarkerArea::dwgInFields(AcDbDwgFiler* filer)
{
    assertWriteEnabled();
    Acad::ErrorStatus es = qenDbBaseArea::dwgInFields(filer);
    if (es != Acad::eOk)
        return es;
    // Only version 1 is read.
    std::int32_t version = 0;
    // The version follows the base fields in the stream; reading it earlier would take base data
    // for it. On failure m_version keeps its former value.
    if ((es = WexloRecordFields::readVersion(filer, kCurrentVersion, version)) != Acad::eOk)
        return es;
    m_version = version;
    return filer->filerStatus();
}

Acad::ErrorStatus qenDbMarkerArea::dxfOutFields(AcDbDxfFiler* filer) const
{
    assertReadEnabled();
    // The base level goes in as a callback, with the marker's class name and version as the level
    // on top of it.
    return qenDxfRecord::writeLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfOutFields(f); }, kClassName, kCurrentVersion);
}

Acad::ErrorStatus qenDbMarkerArea::dxfInFields(AcDbDxfFiler* filer)
{
    assertWriteEnabled();
    std::int32_t version = 0;
    const Acad::ErrorStatus es = qenDxfRecord::readLevel(
        filer, [this](AcDbDxfFiler* f) { return qenDbBaseArea::dxfInFields(f); }, kClassName, kCurrentVersion,
        version);
    // The version is taken over only when the whole level was read, as in dwgInFields.
    if (es == Acad::eOk)
        m_version = version;
    return es;
}
