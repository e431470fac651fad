#pragma once
// The drawing stream through which a display representation draws one entity: it wraps the host's
// draw context for one viewport draw or world draw, forwards geometry to the context's geometry,
// sets sub-entity traits and keeps every trait it set on a stack per trait, keeps the drawing's
// and the viewport's display configuration open for read while it lives, and computes segment
// counts for circles and arcs from the view's deviation.
//
// A pop only shrinks its stack; it does not set the trait back to the value below. A stream made
// with a null draw context draws nothing: its geometry answers true (the draw is aborted) and
// its traits stay unset. Host drawing thread only, one draw at a time.
#include "corvex/display/QenTraitStack.h"
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcGiTypes.h>
#include <acad/AcCmEntityColor.h>

#include <cstdint>
#include <vector>

class AcDbDatabase;
class AcDbEntity;
class AcDbObject;
class AcDbPolyline;
class AcGiCommonDraw;
class AcGiEdgeData;
class AcGiFaceData;
class AcGiGeometry;
class AcGiSubEntityTraits;
class AcGiTextStyle;
class AcGiVertexData;
class AcGiViewportDraw;
class AcGiWorldDraw;
class qenDbDispCfg;
class qenGeoCache;
class qenVpDispCfg;
struct resbuf;

class CORVEX_API QenStreamAcad {
public:
    // A viewport draw of an entity: the database is the context's (else the working database),
    // the viewport the context's viewport object (else the active viewport).
    QenStreamAcad(AcGiViewportDraw* viewportDraw, AcDbObject* object);
    // A world draw of an object: the database is the object's (else the working database), the
    // viewport the active viewport.
    QenStreamAcad(AcGiWorldDraw* worldDraw, AcDbObject* object);
    virtual ~QenStreamAcad();
    QenStreamAcad(const QenStreamAcad&) = delete;
    QenStreamAcad& operator=(const QenStreamAcad&) = delete;

    // The common draw context's deviation of that type at that point.
    virtual double deviation(AcGiDeviationType type, const AcGePoint3d& point) const;
    virtual void setObject(AcDbObject* object);

    // Geometry, forwarded to the common draw context's geometry; each answers the geometry's
    // answer (true: stop drawing). Shells and meshes are drawn with normal generation on.
    virtual bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                       const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
                       const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
                       const resbuf* extraData = nullptr) const;
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const wchar_t* message) const;
    virtual bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                      const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                      const AcGiVertexData* vertexData = nullptr) const;
    // Segments fromIndex .. fromIndex + numSegments - 1 of a lightweight polyline (numSegments 0:
    // up to its end): runs of straight segments as polylines, arc segments as arcs.
    virtual bool pline(const AcDbPolyline& polyline, std::uint32_t fromIndex = 0, std::uint32_t numSegments = 0) const;
    virtual bool circle(const AcGePoint3d& first, const AcGePoint3d& second, const AcGePoint3d& third) const;
    virtual bool circle(const AcGePoint3d& center, double radius, const AcGeVector3d& normal) const;
    virtual bool circularArc(const AcGePoint3d& start, const AcGePoint3d& point, const AcGePoint3d& end,
                             AcGiArcType arcType = kAcGiArcSimple) const;
    virtual bool circularArc(const AcGePoint3d& center, double radius, const AcGeVector3d& normal,
                             const AcGeVector3d& startVector, double sweepAngle,
                             AcGiArcType arcType = kAcGiArcSimple) const;
    virtual bool polyline(std::uint32_t numPoints, const AcGePoint3d* points, const AcGeVector3d* normal = nullptr,
                          AcGsMarker baseSubEntMarker = -1) const;
    virtual bool polygon(std::uint32_t numPoints, const AcGePoint3d* points) const;
    // Second entry points of mesh, shell and text: as the first ones.
    virtual bool mesh(std::uint32_t rows, std::uint32_t columns, const AcGePoint3d* vertices,
                      const AcGiEdgeData* edgeData = nullptr, const AcGiFaceData* faceData = nullptr,
                      const AcGiVertexData* vertexData = nullptr);
    virtual bool shell(std::uint32_t numVertices, const AcGePoint3d* vertices, std::uint32_t faceListSize,
                       const std::int32_t* faceList, const AcGiEdgeData* edgeData = nullptr,
                       const AcGiFaceData* faceData = nullptr, const AcGiVertexData* vertexData = nullptr,
                       const resbuf* extraData = nullptr);
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      double height, double width, double oblique, const wchar_t* message);
    virtual bool text(const AcGePoint3d& position, const AcGeVector3d& normal, const AcGeVector3d& direction,
                      const wchar_t* message, std::int32_t length, bool raw, const AcGiTextStyle& textStyle) const;
    virtual bool xline(const AcGePoint3d& first, const AcGePoint3d& second) const;
    virtual bool ray(const AcGePoint3d& basePoint, const AcGePoint3d& throughPoint) const;
    // Second entry point of pline: as the first one.
    virtual bool pline(const AcDbPolyline& polyline, std::uint32_t fromIndex = 0, std::uint32_t numSegments = 0);
    // A polyline of two points, no normal, marker -1.
    virtual bool line(const AcGePoint3d& first, const AcGePoint3d& second) const;
    // As line, through the geometry cache (recorded when the stream has one); two equal points
    // draw nothing and answer true.
    virtual bool cachedLine(const AcGePoint3d& first, const AcGePoint3d& second) const;

    // Layer, true colour, linetype, line weight and linetype scale of the entity, pushed; and
    // those five popped.
    virtual void setTraitsFromEntity(const AcDbEntity* entity);
    virtual void popTraitsFromEntity();

    // Trait stacks: a push sets the trait and stacks the value; a pop answers the new depth.
    virtual void pushLayer(AcDbObjectId layerId);
    virtual int popLayer();
    virtual void pushColor(std::uint16_t colorIndex);
    virtual int popColor();
    virtual void pushTrueColor(const AcCmEntityColor& color);
    virtual int popTrueColor();
    virtual void pushLinetype(AcDbObjectId linetypeId);
    virtual int popLinetype();
    virtual void pushLineWeight(AcDb::LineWeight lineWeight);
    virtual int popLineWeight();
    virtual void pushLinetypeScale(double scale);
    virtual int popLinetypeScale();
    virtual void pushFillType(AcGiFillType fillType);
    virtual int popFillType();
    virtual void pushSelectionMarker(AcGsMarker marker);
    virtual int popSelectionMarker();

    // The unit view direction in the model coordinates of the geometry: from the camera target to
    // the camera of the viewport (its view direction when they coincide); for a world draw the
    // world Z axis. Answers result.
    virtual AcGeVector3d& viewDirection(AcGeVector3d& result) const;

    virtual void* spare() const { return m_pSpare; }
    virtual qenDbDispCfg* dbDispCfg() const { return m_pDbDispCfg; }
    virtual qenVpDispCfg* vpDispCfg() const { return m_pVpDispCfg; }
    // The sub-entity thickness (not stacked).
    virtual double thickness() const;
    virtual void setThickness(double thickness);
    virtual AcGiViewportDraw* viewportDraw() const { return m_pViewportDraw; }
    virtual AcGiWorldDraw* worldDraw() const { return m_pWorldDraw; }
    virtual AcGiCommonDraw* commonDraw() const { return m_pCommonDraw; }

    // Segments of a full circle of the radius about the centre, a multiple of 4 from 8 up to the
    // cap (512 for an object of a drawing, 16 while jigging, at most the viewport configuration's
    // restricted count when its restriction is on), and the step angle between them. A repeated
    // radius answers the last result without asking the deviation again (never before a first
    // result was computed).
    void calcSegments(const AcGePoint3d& center, double radius, int& segments, double& step);
    // Segments of an arc of the sweep: an even count of at least 2 (at most 512) from the circle's
    // step angle; the arc result is not kept as the last one.
    void calcSegments(const AcGePoint3d& center, double radius, double sweep, int& segments, double& step);

    // Trait stack depths.
    int layerDepth() const { return m_layers.size(); }
    int colorDepth() const { return m_colors.size(); }
    int trueColorDepth() const { return m_trueColors.size(); }
    int linetypeDepth() const { return m_linetypes.size(); }
    int lineWeightDepth() const { return m_lineWeights.size(); }
    int linetypeScaleDepth() const { return m_linetypeScales.size(); }
    int fillTypeDepth() const { return m_fillTypes.size(); }
    int selectionMarkerDepth() const { return m_selectionMarkers.size(); }

    // Read directly by the representations.
    AcDbObject* m_pObject = nullptr;
    AcDbDatabase* m_pDb = nullptr;
    // A hidden-line view generation runs for the database.
    bool m_bHlrActive = false;
    // Set by callers that draw through a geometry cache; null at first.
    qenGeoCache* m_pGeoCache = nullptr;
    int m_regenType = 0;
    // Inserted blocks are drawn entity by entity (layer "0" taking the entity's layer) rather
    // than as one block.
    bool m_bSeparateBlockEntities = false;

private:
    void openConfigurations(AcDbObjectId viewportId);
    // The common draw context's geometry and sub-entity traits; null without a context.
    AcGiGeometry* geometry() const;
    AcGiSubEntityTraits* traits() const;
    template <class S>
    static int pop(S& stack);

    AcGiViewportDraw* m_pViewportDraw = nullptr;
    AcGiWorldDraw* m_pWorldDraw = nullptr;
    AcGiCommonDraw* m_pCommonDraw = nullptr;
    qenDbDispCfg* m_pDbDispCfg = nullptr;
    qenVpDispCfg* m_pVpDispCfg = nullptr;
    void* m_pSpare = nullptr;

    bool m_hasLast = false;
    double m_lastRadius;
    int m_lastSegments = 0;
    double m_lastStep = 0.0;

    QenTraitStack<AcDbObjectId> m_layers;
    QenTraitStack<std::uint16_t> m_colors;
    QenTraitStack<AcCmEntityColor> m_trueColors;
    QenTraitStack<AcDbObjectId> m_linetypes;
    QenTraitStack<AcDb::LineWeight> m_lineWeights;
    QenTraitStack<double> m_linetypeScales;
    QenTraitStack<AcGiFillType> m_fillTypes;
    QenTraitStack<AcGsMarker> m_selectionMarkers;
};
