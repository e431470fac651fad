#include "corvex/display/QenStreamAcad.h"

#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenDispCfgManager.h"
#include "corvex/display/qenGeoCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CorvexDbData.h"
#include "corvex/framework/CorvexUiWrapper.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbEntity.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGeTol.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numbers>
#include <utility>

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Segments of a full circle of an object of a drawing, and of any arc.
constexpr int kMaxSegments = 512;
constexpr int kMinCircleSegments = 8;
constexpr int kMinArcSegments = 2;

AcDbDatabase* workingDatabase()
{
    AcDbHostApplicationServices* services = acdbHostApplicationServices();
    return services != nullptr ? services->workingDatabase() : nullptr;
}

}  // namespace

// ---- construction ----

QenStreamAcad::QenStreamAcad(AcGiViewportDraw* viewportDraw, AcDbObject* object)
    : m_pObject(object),
      m_pViewportDraw(viewportDraw),
      m_pCommonDraw(viewportDraw),
      m_lastRadius(DBL_MAX)
{
    if (m_pCommonDraw != nullptr) {
        m_regenType = m_pCommonDraw->regenType();
        if (AcGiContext* context = m_pCommonDraw->context())
            m_pDb = context->database();
    }
    if (m_pDb == nullptr)
        m_pDb = workingDatabase();
    AcDbObjectId viewportId;
    if (m_pViewportDraw != nullptr)
        viewportId = m_pViewportDraw->viewportObjectId();
    if (viewportId.isNull())
        viewportId = CorvexUiWrapper::acedActiveViewportId();
    openConfigurations(viewportId);
}

QenStreamAcad::QenStreamAcad(AcGiWorldDraw* worldDraw, AcDbObject* object)
    : m_pObject(object),
      m_pWorldDraw(worldDraw),
      m_pCommonDraw(worldDraw),
      m_lastRadius(DBL_MAX)
{
    if (m_pCommonDraw != nullptr)
        m_regenType = m_pCommonDraw->regenType();
    if (object != nullptr)
        m_pDb = object->database();
    if (m_pDb == nullptr)
        m_pDb = workingDatabase();
    openConfigurations(CorvexUiWrapper::acedActiveViewportId());
}

void QenStreamAcad::openConfigurations(AcDbObjectId viewportId)
{
    if (m_pDb == nullptr)
        return;
    m_pDbDispCfg = qenDispCfgManager::getDbDispCfg(m_pDb, AcDb::kForRead);
    if (CorvexDbData* state = CorvexDbData::instance(m_pDb))
        m_bHlrActive = state->isHlrCommandActive();
    m_pVpDispCfg = qenDispCfgManager::getVpDispCfg(m_pDb, viewportId, AcDb::kForRead);
}

QenStreamAcad::~QenStreamAcad()
{
    if (m_pDbDispCfg != nullptr)
        m_pDbDispCfg->close();
    if (m_pVpDispCfg != nullptr)
        m_pVpDispCfg->close();
}

double QenStreamAcad::deviation(AcGiDeviationType type, const AcGePoint3d& point) const
{
    return m_pCommonDraw != nullptr ? m_pCommonDraw->deviation(type, point) : 0.0;
}

void QenStreamAcad::setObject(AcDbObject* object) { m_pObject = object; }

AcGiGeometry* QenStreamAcad::geometry() const
{
    return m_pCommonDraw != nullptr ? m_pCommonDraw->rawGeometry() : nullptr;
}

AcGiSubEntityTraits* QenStreamAcad::traits() const
{
    return m_pCommonDraw != nullptr ? &m_pCommonDraw->subEntityTraits() : nullptr;
}

// ---- geometry ----

bool QenStreamAcad::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                          const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                          const AcGiVertexData* vertexData, const resbuf* extraData) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->shell(numVertices, vertices, faceListSize, faceList, edgeData, faceData,
                                               vertexData, extraData, true);
}

bool QenStreamAcad::text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                         double height, double width, double oblique, const wchar_t* message) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->text(position, normal, direction, height, width, oblique, message);
}

bool QenStreamAcad::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                         const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                         const AcGiVertexData* vertexData) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->mesh(rows, columns, vertices, edgeData, faceData, vertexData, true);
}

bool QenStreamAcad::pline(const AcDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->pline(polyline, fromIndex, numSegments);
}

bool QenStreamAcad::circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->circle(first, second, third);
}

bool QenStreamAcad::circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->circle(center, radius, normal);
}

bool QenStreamAcad::circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                                AcGiArcType arcType) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->circularArc(start, point, end, arcType);
}

bool QenStreamAcad::circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                                const AcGeVector3d& startVector, double sweepAngle, AcGiArcType arcType) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->circularArc(center, radius, normal, startVector, sweepAngle, arcType);
}

bool QenStreamAcad::polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal,
                             AcGsMarker baseSubEntMarker) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->polyline(numPoints, points, normal, baseSubEntMarker);
}

bool QenStreamAcad::polygon(std::uint32_t numPoints, const AcGePoint3d* points) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->polygon(numPoints, points);
}

bool QenStreamAcad::mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                         const AcGiEdgeData* edgeData, const AcGiFaceData* faceData, const AcGiVertexData* vertexData)
{
    return std::as_const(*this).mesh(rows, columns, vertices, edgeData, faceData, vertexData);
}

bool QenStreamAcad::shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                          const std::int32_t* faceList, const AcGiEdgeData* edgeData, const AcGiFaceData* faceData,
                          const AcGiVertexData* vertexData, const resbuf* extraData)
{
    return std::as_const(*this).shell(numVertices, vertices, faceListSize, faceList, edgeData, faceData, vertexData,
                                      extraData);
}

bool QenStreamAcad::text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                         double height, double width, double oblique, const wchar_t* message)
{
    return std::as_const(*this).text(position, normal, direction, height, width, oblique, message);
}

bool QenStreamAcad::text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                         const wchar_t* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->text(position, normal, direction, message, length, raw, textStyle);
}

bool QenStreamAcad::xline(const AcGePoint3d& first, const AcGePoint3d& second) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->xline(first, second);
}

bool QenStreamAcad::ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const
{
    AcGiGeometry* g = geometry();
    return g == nullptr || g->ray(basePoint, throughPoint);
}

bool QenStreamAcad::pline(const AcDbPolyline& polyline, std::uint32_t fromIndex, std::uint32_t numSegments)
{
    return std::as_const(*this).pline(polyline, fromIndex, numSegments);
}

bool QenStreamAcad::line(const AcGePoint3d& first, const AcGePoint3d& second) const
{
    const AcGePoint3d points[2] = {first, second};
    AcGiGeometry* g = geometry();
    return g == nullptr || g->polyline(2, points, nullptr, -1);
}

bool QenStreamAcad::cachedLine(const AcGePoint3d& first, const AcGePoint3d& second) const
{
    if (first.isEqualTo(second))
        return true;
    AcGiGeometry* g = geometry();
    if (g == nullptr)
        return true;
    qenPointBuffer points(new AcGePoint3d[2]{first, second});
    return qenGeoCache::polyline(m_pGeoCache, *g, 2, std::move(points), nullptr, -1);
}

// ---- traits ----

template <class S>
int QenStreamAcad::pop(S& stack)
{
    stack.pop();
    return stack.size();
}

void QenStreamAcad::setTraitsFromEntity(const AcDbEntity* entity)
{
    if (entity == nullptr)
        return;
    pushLayer(entity->layerId());
    pushTrueColor(entity->entityColor());
    pushLinetype(entity->linetypeId());
    pushLineWeight(entity->lineWeight());
    pushLinetypeScale(entity->linetypeScale());
}

void QenStreamAcad::popTraitsFromEntity()
{
    popLayer();
    popTrueColor();
    popLinetype();
    popLineWeight();
    popLinetypeScale();
}

void QenStreamAcad::pushLayer(AcDbObjectId layerId)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setLayer(layerId);
    m_layers.push(layerId);
}
int QenStreamAcad::popLayer() { return pop(m_layers); }

void QenStreamAcad::pushColor(std::uint16_t colorIndex)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setColor(colorIndex);
    m_colors.push(colorIndex);
}
int QenStreamAcad::popColor() { return pop(m_colors); }

void QenStreamAcad::pushTrueColor(const AcCmEntityColor& color)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setTrueColor(color);
    m_trueColors.push(color);
}
int QenStreamAcad::popTrueColor() { return pop(m_trueColors); }

void QenStreamAcad::pushLinetype(AcDbObjectId linetypeId)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setLineType(linetypeId);
    m_linetypes.push(linetypeId);
}
int QenStreamAcad::popLinetype() { return pop(m_linetypes); }

void QenStreamAcad::pushLineWeight(AcDb::LineWeight lineWeight)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setLineWeight(lineWeight);
    m_lineWeights.push(lineWeight);
}
int QenStreamAcad::popLineWeight() { return pop(m_lineWeights); }

void QenStreamAcad::pushLinetypeScale(double scale)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setLineTypeScale(scale);
    m_linetypeScales.push(scale);
}
int QenStreamAcad::popLinetypeScale() { return pop(m_linetypeScales); }

void QenStreamAcad::pushFillType(AcGiFillType fillType)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setFillType(fillType);
    m_fillTypes.push(fillType);
}
int QenStreamAcad::popFillType() { return pop(m_fillTypes); }

void QenStreamAcad::pushSelectionMarker(AcGsMarker marker)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setSelectionMarker(marker);
    m_selectionMarkers.push(marker);
}
int QenStreamAcad::popSelectionMarker() { return pop(m_selectionMarkers); }

double QenStreamAcad::thickness() const
{
    const AcGiSubEntityTraits* t = traits();
    return t != nullptr ? t->thickness() : 0.0;
}

void QenStreamAcad::setThickness(double thickness)
{
    if (AcGiSubEntityTraits* t = traits())
        t->setThickness(thickness);
}

// ---- view ----

AcGeVector3d& QenStreamAcad::viewDirection(AcGeVector3d& result) const
{
    result = AcGeVector3d::kZAxis;
    if (m_pViewportDraw != nullptr) {
        const AcGiViewport& viewport = m_pViewportDraw->viewport();
        AcGePoint3d camera;
        AcGePoint3d target;
        viewport.getCameraLocation(camera);
        viewport.getCameraTarget(target);
        result = (camera - target).normal();
        if (result.isZeroLength())
            result = viewport.viewDir().normal();
    }
    AcGeMatrix3d worldToModel;
    if (AcGiGeometry* g = geometry())
        g->getWorldToModelTransform(worldToModel);
    result.transformBy(worldToModel);
    result.normalize();
    return result;
}

// ---- segment counts ----

void QenStreamAcad::calcSegments(const AcGePoint3d& center, double radius, int& segments, double& step)
{
    if (m_hasLast && radius == m_lastRadius) {
        segments = m_lastSegments;
        step = m_lastStep;
        return;
    }
    int cap = (m_pObject != nullptr && !m_pObject->objectId().isNull()) ? kMaxSegments
                                                                          : qenDispCfgManager::maxSegmentsForJigging();
    if (m_pVpDispCfg != nullptr && m_pVpDispCfg->isSegmentRestrictionActive() != 0 &&
        cap >= m_pVpDispCfg->getRestrictedSegments())
        cap = m_pVpDispCfg->getRestrictedSegments();

    // Half the segments whose chords stay within the deviation, in floating point so that a zero
    // deviation (angle 0) or a degenerate radius never reaches the integer conversion unbounded.
    double half = cap;
    if (radius > 0.0 && std::isfinite(radius)) {
        const double d = deviation(kAcGiMaxDevForFacet, center);
        const double angle = std::acos(std::max(radius - d, DBL_MIN) / radius);
        if (angle > 0.0)  // false for NaN too
            half = std::floor(std::ceil(kTwoPi / angle) / 2.0);
    } else {
        half = 0.0;
    }
    const double limited = std::min(half, static_cast<double>(cap));
    int count = static_cast<int>(std::ceil(std::max(limited, 0.0) * 0.25)) * 4;
    count = std::max(count, kMinCircleSegments);

    segments = count;
    step = kTwoPi / count;
    m_hasLast = true;
    m_lastRadius = radius;
    m_lastSegments = segments;
    m_lastStep = step;
}

void QenStreamAcad::calcSegments(const AcGePoint3d& center, double radius, double sweep, int& segments,
                                 double& step)
{
    int circleSegments = 0;
    double circleStep = 0.0;
    calcSegments(center, radius, circleSegments, circleStep);
    double count = circleStep > 0.0 ? 2.0 * std::ceil(sweep / circleStep * 0.5) : kMinArcSegments;
    if (!(count >= kMinArcSegments))  // also NaN
        count = kMinArcSegments;
    segments = static_cast<int>(std::min(count, static_cast<double>(kMaxSegments)));
    step = sweep / segments;
}
