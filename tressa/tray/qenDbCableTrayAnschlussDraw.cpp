// Drawing of cable-tray connection ends and cut-outs in the body view: end-cap plate, joint
// outline, edges, surface traits and the shadow symbol of an end seen head-on.
#include "tressa/tray/qenDbCableTray.h"
#include "tressa/tray/qenDbCableTrayAnschluss.h"
#include "tressa/tray/qenDbCableTrayAusschnitt.h"

#include "tressa/app/TressaModule.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenSymbolBlockCache.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/QenAppDbx.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenPartsDataDict.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcGeLine3d.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGePlane.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportDraw.h>

#include <cmath>
#include <optional>

namespace {

// Draws a tray end in the body view: cap plate or joint, edges over it, and a symbol when the end
// is seen along its normal. drawBody() and drawJoint() both lead to drawBodyAs(), which takes the
// corners from getAnschlussFacePoints(), sets the owner's traits, draws, and hands uncapped ends
// to drawShadow(). The cut-out's drawBody() sets its own traits and goes straight to drawShadow().
// That method chooses between two blocks, and where to put them, from the view direction and clip
// planes. Traits are set ahead of the geometry they are meant for, so the order of steps matters.
constexpr const wchar_t* kShadowRect = L"q3dshadowRect";
constexpr const wchar_t* kShadowRectI = L"q3dshadowRectI";
// Compared with the stream's regen type; the body traits leave the material alone in that kind of
// regeneration.
constexpr int kRegenHideOrShade = 3;

// The module's shadow blocks, per drawing.
qenSymbolBlockCache& shadowBlocks()
{
    // Created on first use and then shared by every end and cut-out drawn through this module; the
    // database passed to blockId() tells the drawings apart.
    static qenSymbolBlockCache cache;
    return cache;
}

CString symbolFolder()
{
    const QenAppDbx* app = tressaApp();
    return app != nullptr ? app->Get(DllModule::eBlockFolder) : CString();
}

AcDbObjectId globalMaterial(const QenStreamAcad& stream)
{
    // A stream without a database gives the null id.
    return stream.m_pDb != nullptr ? stream.m_pDb->globalMaterial() : AcDbObjectId::kNull;
}

void setMaterial(QenStreamAcad& stream, const AcDbObjectId& material)
{
    // Does nothing when the stream has no common-draw context.
    if (AcGiCommonDraw* draw = stream.commonDraw())
        draw->subEntityTraits().setMaterial(material);
}

bool isByLayerOrBlock(const AcCmColor& color)
{
    // Index 0 is ByBlock and 256 is ByLayer, so a colour that carries only the index is caught as
    // well.
    return color.isByLayer() || color.isByBlock() || color.colorIndex() == 0 || color.colorIndex() == 256;
}

// The point where the line through p along d meets the plane, if it does.
std::optional<AcGePoint3d> meet(const AcGePoint3d& p, const AcGeVector3d& d, const AcGePlane& plane)
{
    AcGePoint3d hit;
    if (AcGeLine3d(p, d).intersectWith(plane, hit))
        return hit;
    return std::nullopt;
}

bool onSegment(const AcGePoint3d& p, const AcGePoint3d& a, const AcGePoint3d& b)
{
    const AcGeVector3d ab = b - a;
    const double length = ab.length();
    // A segment of no length is treated as a point, which also keeps the divisions by length below
    // away from zero.
    if (length <= AcGeContext::gTol.equalPoint())
        return p.isEqualTo(a);
    const AcGeVector3d ap = p - a;
    // t is the position along the segment, 0 at a and 1 at b. For a = (0, 0, 0) and b = (10, 0,
    // 0), the point (4, 0, 0) gives 40 / 100 = 0.4 and is accepted, while (12, 0, 0) gives 1.2 and
    // is not.
    const double t = ap.dotProduct(ab) / (length * length);
    // t has no unit, so the point tolerance is divided by the length before it is compared with t;
    // the sideways distance is checked against the unscaled tolerance.
    const double tol = AcGeContext::gTol.equalPoint() / length;
    return t >= -tol && t <= 1.0 + tol && (ap - ab * t).length() <= AcGeContext::gTol.equalPoint();
}

}  // namespace

// ---- traits ---------------------------------------------------------------------------------------

void qenDbCableTrayAnschluss::setBodyTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner)
{
    const qenVpDispCfg* vp = stream.vpDispCfg();
    // Without a viewport configuration mode 0 applies: the owner's own colour and the global
    // material. Mode 1 takes the material traits below, and other modes keep whatever traits the
    // caller has set.
    const int surface = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    const bool noMaterial = stream.m_regenType == kRegenHideOrShade;
    if (surface == 0) {
        stream.pushTrueColor(owner.entityColor());
        if (!noMaterial)
            setMaterial(stream, globalMaterial(stream));
        return;
    }
    if (surface != 1)
        return;
    // Colour and material are settled separately: the owner's alternative wins for each, and the
    // part dictionary fills in only what is still open.
    bool colorSet = false;
    bool materialSet = false;
    const AcCmColor altColor = owner.getAltMatColor();
    if (!altColor.isNone()) {
        stream.pushTrueColor(altColor.entityColor());
        colorSet = true;
    }
    if (!owner.getAltMatId().isNull()) {
        if (!noMaterial)
            setMaterial(stream, owner.getAltMatId());
        // Counts as settled even when the regeneration type suppresses the call, so the dictionary
        // does not replace the alternative material.
        materialSet = true;
    }
    if (colorSet && materialSet)
        return;
    // If the dictionary cannot be opened, the traits set so far stay. In drawBodyAs() that leaves
    // the owner's entity colour, pushed before this method is called.
    AcDbObjectPointer<qenPartsDataDict> dict(owner.getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() != Acad::eOk)
        return;
    if (!colorSet) {
        const AcCmColor color = dict->getMaterialColor();
        stream.pushTrueColor(color.isNone() ? owner.entityColor() : color.entityColor());
    }
    if (!materialSet && !noMaterial)
        setMaterial(stream, dict->getMaterialId().isNull() ? globalMaterial(stream) : dict->getMaterialId());
}

void qenDbCableTrayAnschluss::setEdgeTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner)
{
    setMaterial(stream, globalMaterial(stream));
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (cfg == nullptr)
        return;
    AcCmColor color = cfg->bodyColor;
    // ByLayer and ByBlock have to be turned into a real colour here: index 7 in surface mode 0 or
    // without a viewport configuration, otherwise the owner's colour, and if that is ByLayer too,
    // one looked up from the layer name.
    if (isByLayerOrBlock(color)) {
        const qenVpDispCfg* vp = stream.vpDispCfg();
        if (vp == nullptr || vp->oberflaecheDisplayMode() == 0) {
            color.setColorIndex(7);
        } else {
            color = owner.color();
            if (color.isByLayer())
                qenFrameworkManager::getMediumColor(CString(owner.layer()), color, owner.database() != nullptr
                                                                                       ? owner.database()
                                                                                       : stream.m_pDb);
        }
    }
    stream.pushTrueColor(color.entityColor());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
}

// ---- body -----------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayAnschluss::drawBody(QenStreamAcad& stream, QenDispRepTData& data, double& offset)
{
    return drawBodyAs(stream, data, offset, hasDeckel());
}

Acad::ErrorStatus qenDbCableTrayAnschluss::drawJoint(QenStreamAcad& stream, QenDispRepTData& data, double offset)
{
    // Only the drawing is treated as uncapped. The flag word is untouched, so drawShadow(), which
    // tests it again, still draws no symbol for a capped end.
    return drawBodyAs(stream, data, offset, false);
}

Acad::ErrorStatus qenDbCableTrayAnschluss::drawBodyAs(QenStreamAcad& stream, QenDispRepTData& data, double offset,
                                                      bool capped)
{
    const qenDbConnectedObject* owner =
        stream.m_pObject != nullptr ? qenDbConnectedObject::cast(stream.m_pObject) : nullptr;
    if (owner == nullptr)
        return Acad::eNotApplicable;
    // Taken from the base rule, so neither the cap nor an active object snap changes which symbol
    // is chosen later.
    const bool free = QenAnschluss::isFree();
    AcGePoint3dArray points;
    // With a cap the plate distance replaces the offset: at a unit factor of 0.001 the points lie
    // 20 * 0.001 = 0.02 inside the end. Joint and edges below use these same points.
    getAnschlussFacePoints(owner, points, capped ? kDeckelAbstand * unit() : offset);

    stream.pushLinetype(owner->linetypeId());
    stream.pushLineWeight(owner->lineWeight());
    stream.pushTrueColor(owner->entityColor());
    setBodyTraits(stream, *owner);

    const int n = points.length();
    if (capped && n > 0) {
        // A shell face is listed as its corner count followed by the corner indices, here 4, 0, 1,
        // 2, 3 for four points, with one visibility entry per edge.
        std::vector<std::int32_t> faces{n};
        std::vector<std::uint8_t> edges;
        for (int i = 0; i < n; ++i) {
            faces.push_back(i);
            edges.push_back(kAcGiVisible);
        }
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges.data());
        stream.shell(static_cast<std::uint32_t>(n), points.asArrayPtr(), static_cast<std::uint32_t>(faces.size()),
                     faces.data(), &edgeData);
    }
    const qenDbCableTray* tray = qenDbCableTray::cast(owner);
    // Brings any index into 0 to 3, negative ones included: -1 becomes 3 and 5 becomes 1. For an
    // owner that is not a tray, -1 matches no side, so the edge loop leaves none out.
    const int open = tray != nullptr ? ((tray->getIndexOpenSide() % 4) + 4) % 4 : -1;
    if (offset > 0.0 && tray != nullptr && n == 4) {
        // The joint between two sections: an open outline that leaves out the open side.
        const AcGePoint3d joint[4] = {points[(open + 1) % 4], points[(open + 2) % 4], points[(open + 3) % 4],
                                      points[open]};
        stream.polyline(4, joint, nullptr, -1);
    }
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (vp != nullptr && vp->showEdgesMode() != 0 && n == 4) {
        // Set only now, after plate and joint, because those are meant to carry the body traits.
        setEdgeTraits(stream, *owner);
        for (int side = 0; side < 4; ++side) {
            if (side != open)
                stream.line(points[side], points[(side + 1) % 4]);
        }
    }
    if (!capped && getShadows() != 0)
        return drawShadow(stream, data, owner, free, false);
    return Acad::eOk;
}

// ---- shadow ---------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayAnschluss::drawShadow(QenStreamAcad& stream, QenDispRepTData&,
                                                      const qenDbConnectedObject* owner, bool isFree, bool isCutOut)
{
    if (owner == nullptr || hasDeckel())
        return Acad::eOk;
    const qenDbCableTray* tray = qenDbCableTray::cast(owner);
    const bool straight = tray != nullptr && tray->isKanal() != 0;
    // A part that is not a straight tray gets a symbol at free ends only; a straight tray goes on
    // even when joined, since a clip plane may cut through it.
    if (!straight && !isFree)
        return Acad::eOk;
    AcGeVector3d view;
    stream.viewDirection(view);
    const AcGeVector3d normal = getNormal().normal();
    const double c = normal.dotProduct(view);
    // For a unit view vector, 0.95 allows about 18 degrees between view and normal, in either
    // sense. Written as a negation, the test also turns away a value that is not a number.
    if (!(c > 0.95 || c < -0.95))
        return Acad::eOk;
    const bool facing = c > 0.9;
    AcGePoint3d insertion = getPosition();
    // These choices stand unless both clip planes are active and the cases below replace them.
    const wchar_t* name = facing && isFree ? kShadowRect : kShadowRectI;
    bool draw = true;

    AcGiViewportDraw* vpd = stream.viewportDraw();
    bool clipFront = false, clipBack = false;
    double front = 0.0, back = 0.0;
    if (vpd != nullptr && vpd->viewport().getFrontAndBackClipValues(clipFront, clipBack, front, back) && clipFront &&
        clipBack) {
        AcGePoint3d camera, target;
        vpd->viewport().getCameraLocation(camera);
        vpd->viewport().getCameraTarget(target);
        const AcGeVector3d toTarget = target - camera;
        if (!toTarget.isZeroLength()) {
            const AcGeVector3d d = toTarget.normal();
            // Clip distances count from the target towards the camera. With the target at the
            // origin and the camera at (0, 0, 100), d is (0, 0, -1), so front 10 and back -10 give
            // planes at z = 10 and z = -10.
            const AcGePlane frontPlane(target - d * front, d);
            const AcGePlane backPlane(target - d * back, -d);
            const std::optional<AcGePoint3d> f = meet(getPosition(), normal, frontPlane);
            const std::optional<AcGePoint3d> b = meet(getPosition(), normal, backPlane);
            // Needs two distinct points: the stretch from f to b is the visible slice along the
            // end's normal, and u, its direction from front to back, cannot be formed from a zero
            // length.
            if (f && b && !f->isEqualTo(*b)) {
                const AcGeVector3d u = (*b - *f).normal();
                if (straight) {
                    const AcGePoint3d start = tray->startpoint();
                    const AcGePoint3d end = tray->endpoint();
                    const bool startOn = onSegment(start, *f, *b);
                    const bool endOn = onSegment(end, *f, *b);
                    if (isCutOut) {
                        draw = isFree;
                        name = facing ? kShadowRect : kShadowRectI;
                    } else if (startOn && endOn) {
                        // The whole tray lies in the slice, so only the facing end draws; two ends
                        // with opposite normals would otherwise both put a symbol in the view.
                        draw = facing;
                        name = isFree ? kShadowRect : kShadowRectI;
                    } else if (startOn || endOn) {
                        const AcGePoint3d other = startOn ? end : start;
                        // Tells which plane cuts the tray. With f at z = 10, b at z = -10 and u =
                        // (0, 0, -1), an outer end at z = 50 gives 40, so the front plane cuts and
                        // the symbol goes to z = 9. An outer end at z = -50 gives -60, and it goes
                        // to z = -9. The step of one unit along u keeps it inside the slice rather
                        // than on the plane.
                        if ((*f - other).dotProduct(u) > 0.0) {
                            name = kShadowRect;
                            insertion = *f + u;
                        } else {
                            name = kShadowRectI;
                            insertion = *b - u;
                        }
                    } else if (onSegment(*f, start, end)) {
                        name = kShadowRect;
                        insertion = *f + u;
                    } else {
                        draw = false;
                    }
                } else if (owner->getAnschlussCount(false) > 1) {
                    const int self = getSwpNr();
                    const int count = owner->getAnschlussCount(false);
                    // Ends pair up as 0 with 1, and 2 with 3 only when there are exactly four; the
                    // third end of a three-way part has no partner and keeps the choices made
                    // above.
                    const int partner = self == 0 ? 1 : self == 1 ? 0 : (count == 4 && self == 2) ? 3
                                                                         : (count == 4 && self == 3) ? 2 : -1;
                    const QenAnschluss* other = partner >= 0 ? owner->getAnschluss(partner) : nullptr;
                    if (other != nullptr && owner->getAnschluss(self) == this && isFluchtendTo(*other, true)) {
                        draw = facing;
                        name = isFree ? kShadowRect : kShadowRectI;
                    }
                }
            }
        }
    }
    if (!draw)
        return Acad::eOk;

    AcDbDatabase* db = owner->database() != nullptr ? owner->database() : stream.m_pDb;
    const AcDbObjectId blockId = shadowBlocks().blockId(db, name, symbolFolder());
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    // A block that cannot be found or opened means no symbol, not an error, so the rest of the
    // body still draws.
    if (blockId.isNull() || block.openStatus() != Acad::eOk)
        return Acad::eOk;
    AcGiCommonDraw* context = stream.commonDraw();
    if (context == nullptr || context->rawGeometry() == nullptr)
        return Acad::eOk;

    const double f = unit();
    AcGeMatrix3d scale;
    // The block is stretched to the section in drawing units: a width of 300 at a factor of 0.001
    // scales x by 0.3. The z scale stays 1.
    scale(0, 0) = getBreite() * f;
    scale(1, 1) = getHoehe() * f;
    const double sign = facing ? 1.0 : -1.0;
    // For an end facing the other way both the x axis and the normal are reversed. Turning two
    // axes keeps the handedness, so the block is rotated and not mirrored.
    const AcGeMatrix3d align =
        AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                    AcGeVector3d::kZAxis, insertion, getXVec() * sign, getYVec(), normal * sign);
    AcGiGeometry& geometry = *context->rawGeometry();
    // When exploding, the symbol is handed over as a block reference on the owner's layer;
    // otherwise the block's contents are drawn under a pushed transform that must be popped again.
    // In both cases the scale applies first, then the placement.
    if (stream.m_regenType == kAcGiForExplode) {
        AcDbBlockReference reference(insertion, blockId);
        reference.setBlockTransform(align * scale);
        reference.setLayer(owner->layerId());
        geometry.draw(&reference);
    } else {
        geometry.pushModelTransform(align * scale);
        geometry.draw(block.object());
        geometry.popModelTransform();
    }
    // Leaves filling off for geometry that follows in the same context.
    context->subEntityTraits().setFillType(kAcGiFillNever);
    return Acad::eOk;
}

// ---- cut-out --------------------------------------------------------------------------------------

Acad::ErrorStatus qenDbCableTrayAusschnitt::drawBody(QenStreamAcad& stream, QenDispRepTData& data, int&, double&)
{
    const qenDbCableTray* tray = stream.m_pObject != nullptr ? qenDbCableTray::cast(stream.m_pObject) : nullptr;
    if (tray == nullptr)
        return Acad::eNotApplicable;
    const bool free = isFree();
    // An occupied cut-out sets no traits and draws nothing.
    if (free) {
        AcGePoint3dArray points;
        getAnschlussFacePoints(tray, points, 0.0);
        stream.pushLinetype(tray->linetypeId());
        stream.pushLineWeight(m_bodyLineWeight);
        stream.pushTrueColor(tray->entityColor());
        const qenVpDispCfg* vp = stream.vpDispCfg();
        const int surface = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
        const bool noMaterial = stream.m_regenType == kRegenHideOrShade;
        if (surface == 0) {
            stream.pushTrueColor(m_bodyColor.entityColor());
            if (!noMaterial)
                setMaterial(stream, AcDbObjectId::kNull);
        } else if (surface == 1) {
            // A colour of none leaves the tray's entity colour, pushed above, in force.
            if (!m_materialColor.isNone())
                stream.pushTrueColor(m_materialColor.entityColor());
            if (!tray->getAltMatId().isNull() && !noMaterial)
                setMaterial(stream, m_materialId);
        }
        // In show-edges mode the configured body colour and lineweight come last and so take the
        // place of those set above.
        if (vp != nullptr && vp->showEdgesMode() != 0) {
            if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
                stream.pushTrueColor(cfg->bodyColor.entityColor());
                stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
            }
        }
    }
    // Passed as free and as a cut-out, so with both clip planes active a straight tray keeps the
    // symbol at the cut-out's own position.
    if (free && getShadows() != 0)
        return drawShadow(stream, data, tray, true, true);
    return Acad::eOk;
}
