// Drawing of duct connection ends: section points shared with the body builder, the connector
// body with its cap, the insulation at the end and the shadow symbol of a cut duct.
#include "dravik/duct/qenDbDuct.h"
#include "dravik/duct/qenDbDuctAnschluss.h"
#include "dravik/duct/qenDuctDrawTraits.h"
#include "dravik/duct/qenDuctShadowBlocks.h"
#include "dravik/duct/DravikModule.h"

#include "corvex/display/QenStreamAcad.h"
#include "corvex/display/qenDbDispCfg.h"
#include "corvex/display/qenVpDispCfg.h"
#include "corvex/framework/CAnschlussGeo.h"
#include "corvex/project/qenFrameworkManager.h"
#include "corvex/project/qenIsoDictRec.h"
#include "corvex/project/qenPartsDataDict.h"
#include "dravik/catalog/qenDuctDataDictRecord.h"

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcGeMatrix3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiEdgeData.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewport.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/acutPrint.h>

#include <cfloat>
#include <cmath>
#include <vector>

namespace {

// Quadrilaterals between two rings of n points (ring-band rule); edges by the rule's visibility.
void ringBand(int a, int b, int n, std::vector<std::int32_t>& faces, std::vector<std::uint8_t>& edges)
{
    // Up to four points the lateral edges are real corners and stay visible. With more points they
    // are mere facets of a curve and would show as stripes along it.
    const std::uint8_t lateral = n < 5 ? kAcGiVisible : kAcGiInvisible;
    auto quad = [&](int p, int q, int r, int s) {
        // A face is its vertex count followed by the indices, while edges holds one entry per side
        // in the same order: p-q on ring a, q-r lateral, r-s on ring b, s-p lateral. Both lists
        // must grow together, or the visibilities slip to other edges.
        faces.insert(faces.end(), {4, p, q, r, s});
        edges.insert(edges.end(), {kAcGiVisible, lateral, kAcGiVisible, lateral});
    };
    // For a = 0, b = 4, n = 4 this gives (1,0,4,5), (2,1,5,6) and (3,2,6,7); the closing quad
    // after the loop adds (0,3,7,4).
    for (int k = 0; k + 1 < n; ++k)
        quad(a + k + 1, a + k, b + k, b + k + 1);
    if (n > 1)
        quad(a, a + n - 1, b + n - 1, b);
}

// Scratch outlines of the end drawing, emptied and reused from draw to draw (main thread, one
// draw at a time): 0 the section outline, 1 the connector rings, 2 the connector body's points.
AcGePoint3dArray& scratch(int which)
{
    // The returned reference is shared: asking for the same slot again empties it under the
    // earlier holder. A caller of the section methods must therefore not pass in the slot that the
    // method uses itself, which is why drawBody collects its points in slot 2.
    static AcGePoint3dArray arrays[3] = {AcGePoint3dArray(0, 64), AcGePoint3dArray(0, 64), AcGePoint3dArray(0, 64)};
    arrays[which].setLogicalLength(0);
    return arrays[which];
}

void drawClosed(QenStreamAcad& stream, const AcGePoint3d* points, int n)
{
    // With no points, points[n - 1] below would read in front of the array.
    if (n <= 0)
        return;
    // The polyline runs from the first to the last point and stays open; the extra line closes it.
    stream.polyline(static_cast<std::uint32_t>(n), points);
    stream.cachedLine(points[n - 1], points[0]);
}

}  // namespace

// ---- point operations ---------------------------------------------------------------------------

int qenDbDuctAnschluss::getAnschlussGripPoints(const qenDbConnectedObject* owner, AcGePoint3dArray& points) const
{
    CAnschlussGeo geo(const_cast<qenDbDuctAnschluss*>(this));
    geo.setUnitFactor(drawingUnit());
    // An end other than the owner's first connection is taken as mirrored; without an owner the
    // points are unmirrored.
    const bool mirrored = owner != nullptr && owner->getAnschlussAt(0) != this;
    geo.getGripPoints(0, points, mirrored);
    // This is the length of the whole array, so points that were in it before the call count as
    // well.
    return points.length();
}

int qenDbDuctAnschluss::getAnschlussOutlinePoints(const qenDbConnectedObject*, AcGePoint3dArray& points) const
{
    CAnschlussGeo geo(const_cast<qenDbDuctAnschluss*>(this));
    geo.setUnitFactor(drawingUnit());
    // The grip points serve as the outline of a round end, unmirrored whatever the owner.
    if (istRund())
        geo.getGripPoints(0, points, false);
    else if (istOval())
        geo.getOvalPoints(0, points);
    else
        geo.getRectPoints(0, points);
    return points.length();
}

namespace {

// The quarter radius of an oval end from the part's record; fallback for other records.
double recordViertelRadius(const qenDbConnectedObject* part, const qenDbDuctAnschluss& end, bool smallerFallback)
{
    // Half the shorter side: an oval of 400 x 200 gives 100. Without a part, a fitting record or
    // the field, the result is this value or 0, depending on smallerFallback.
    const double smaller = std::min(end.getBreite(), end.getHoehe()) / 2.0;
    if (part == nullptr)
        return smallerFallback ? smaller : 0.0;
    AcDbObjectPointer<qenPartsDataDictRecord> opened(part->getPartRecId(), AcDb::kForRead);
    // The pointer opens any parts record, and the cast then sorts out those that are no duct
    // records and have no such layout.
    const qenDuctDataDictRecord* record =
        opened.openStatus() == Acad::eOk ? dynamic_cast<const qenDuctDataDictRecord*>(opened.object()) : nullptr;
    if (record == nullptr)
        return smallerFallback ? smaller : 0.0;
    const qenFieldTable::Table& table = record->layout().table;
    const int field = table.indexOf(L"viertelRadius");
    if (field < 0)
        return smallerFallback ? smaller : 0.0;
    // The field is found by name in the record's layout and read from its slot in the opened
    // object.
    const double value = qenFieldTable::number(table.fields[field].slot(*opened.object()));
    // DBL_MAX counts as no value and gives half the shorter side in either mode. A stored 0 does
    // so only with smallerFallback; otherwise it is returned as 0.
    if (value >= DBL_MAX)
        return smaller;
    if (value == 0.0 && smallerFallback)
        return smaller;
    return value;
}

void prepareGeo(CAnschlussGeo& geo, qenDbDuctAnschluss& end, const qenDbConnectedObject* part, bool bodyRule,
                double offset)
{
    // An end on a radius takes its shape from the duct it sits on, so both ends of that partner
    // are passed on. If the partner does not open, the end is computed like an ordinary one.
    if ((end.istRund() || end.istOval()) && end.isOnRadius() && part != nullptr) {
        AcDbObjectPointer<qenDbDuct> partner(end.getConBauteilId(), AcDb::kForRead);
        if (partner.openStatus() == Acad::eOk)
            geo.setOnRadius(end.getOnRadius(), partner->getAnschlussAt(0), partner->getAnschlussAt(1));
    }
    if (end.istOval()) {
        // In millimetres: the geometry object scales it by the drawing unit.
        const double radius = recordViertelRadius(part, end, bodyRule) + (bodyRule ? offset : 0.0);
        geo.setViertelRadius(radius, 0.0, 0.0, 0.0);
    }
}

}  // namespace

int qenDbDuctAnschluss::getAnschlussSectionPoints(const qenDbConnectedObject* part, int count,
                                                  AcGePoint3dArray& points, double shift, double offset)
{
    // The ring is built in a scratch array and then appended, so points may already hold earlier
    // rings; drawIsoBody stacks two of them this way. The result is the count of the new ring, not
    // the length of points.
    CAnschlussGeo geo(this);
    geo.setUnitFactor(drawingUnit());
    prepareGeo(geo, *this, part, false, 0.0);
    const bool mirrored = part != nullptr && part->getAnschlussAt(0) != this;
    AcGePoint3dArray& ring = scratch(0);
    geo.getAnschlussPoints(0, ring, offset, count, mirrored);
    // A positive shift moves the ring back against the normal, a negative one forward along it, as
    // drawIsoBody uses for the insulation in front of a cap.
    const AcGeVector3d back = -getNormal().normal() * shift;
    for (int i = 0; i < ring.length(); ++i)
        points.append(shift != 0.0 ? ring[i] + back : ring[i]);
    m_sectionPointCount = ring.length();
    return ring.length();
}

int qenDbDuctAnschluss::getBodySectionPoints(const qenDbConnectedObject* part, int count, AcGePoint3dArray& points,
                                             double shift, double offset)
{
    // Without an offset the stored m_rahmenbreite decides, and that is the value the last drawBody
    // left there. Any non-zero result makes two rings of equal order, the larger first: 30 gives
    // rings at 30 and 0, -30 gives rings at 0 and -30.
    const double ringOffset = offset != 0.0 ? offset : m_rahmenbreite;
    const bool mirrored = part != nullptr && part->getAnschlussAt(0) != this;
    const AcGeVector3d back = -getNormal().normal() * shift;
    int total = 0;
    {
        CAnschlussGeo geo(this);
        geo.setUnitFactor(drawingUnit());
        // The corner radius is kept in millimetres and scaled later by the geometry object, while
        // offset is in drawing units; the division brings both to one measure. With a drawing unit
        // of 0.001, an offset of 0.03 becomes 30.
        prepareGeo(geo, *this, part, true, offset / drawingUnit());
        AcGePoint3dArray& ring = scratch(1);
        geo.getAnschlussPoints(0, ring, ringOffset > 0.0 ? ringOffset : 0.0, count, mirrored);
        // With a cap the first ring stays at the end's position whatever the shift; the second
        // ring below is shifted in both cases.
        for (int i = 0; i < ring.length(); ++i)
            points.append(shift != 0.0 && !hasDeckel() ? ring[i] + back : ring[i]);
        total += ring.length();
    }
    if (ringOffset != 0.0) {
        CAnschlussGeo geo(this);
        geo.setUnitFactor(drawingUnit());
        prepareGeo(geo, *this, part, true, 0.0);
        AcGePoint3dArray& ring = scratch(1);
        geo.getAnschlussPoints(0, ring, ringOffset < 0.0 ? ringOffset : 0.0, count, mirrored);
        for (int i = 0; i < ring.length(); ++i)
            points.append(shift != 0.0 ? ring[i] + back : ring[i]);
        total += ring.length();
    }
    // Both rings count here. Callers halve the value when there are two rings to get the points
    // per ring.
    m_sectionPointCount = total;
    return total;
}

bool qenDbDuctAnschluss::createAnschlussPolyline(AcDbPolyline* polyline, const qenDbConnectedObject* part,
                                                 const CString&, int count, double shift, double offset)
{
    AcGePoint3dArray points;
    getAnschlussSectionPoints(part, count, points, shift, offset);
    const AcGeVector3d n = getNormal().normal();
    const AcGePoint3d origin = getPosition() - n * shift;
    // The plane is laid through the unshifted position, so shifted points get z = -shift there,
    // for example -50 for a shift of 50. The 2D vertices drop that z, and the second transform
    // puts it back by starting from the shifted origin.
    const AcGeMatrix3d toPlane = AcGeMatrix3d::alignCoordSys(getPosition(), getXVec(), getYVec(), n,
                                                             AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                             AcGeVector3d::kYAxis, AcGeVector3d::kZAxis);
    for (int i = 0; i < points.length(); ++i) {
        AcGePoint3d p = points[i];
        p.transformBy(toPlane);
        // Bulge 0 makes straight segments, so round outlines are approximated by count points.
        polyline->addVertexAt(static_cast<unsigned int>(i), AcGePoint2d(p.x, p.y), 0.0, -1.0, -1.0);
    }
    polyline->setClosed(true);
    polyline->transformBy(AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                                      AcGeVector3d::kZAxis, origin, getXVec(), getYVec(), n));
    return true;
}

Acad::ErrorStatus qenDbDuctAnschluss::resetBlockDefIds() { return Acad::eOk; }

// ---- traits -------------------------------------------------------------------------------------

void qenDbDuctAnschluss::setBodyTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner) const
{
    // The owner's traits come first as a base; a colour or material pushed further down takes
    // their place. Where no branch pushes anything, the owner's colour stays in force.
    stream.pushLinetype(owner.linetypeId());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(m_lineWeight));
    stream.pushTrueColor(owner.entityColor());
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const int surface = vp != nullptr ? vp->oberflaecheDisplayMode() : 0;
    // With this regen type the branches below set colours but no material.
    const bool noMaterial = stream.m_regenType == 3;
    const lueftungAnschlussProperty kind = getAnschlussTyp();
    // Connectors have colours of their own: m_color without surface display, otherwise the
    // material with m_secondColor if one is set. A connector without a material keeps the owner's
    // colour in surface display.
    if (kind == eVerbinderDefinition || kind == eRahmenverbinder) {
        if (surface == 0) {
            stream.pushTrueColor(m_color.entityColor());
            if (!noMaterial)
                qenDuctSetMaterial(stream, AcDbObjectId::kNull);
        } else if (!m_materialId.isNull()) {
            if (!m_secondColor.isNone())
                stream.pushTrueColor(m_secondColor.entityColor());
            if (!noMaterial)
                qenDuctSetMaterial(stream, m_materialId);
        }
        return;
    }
    if (surface == 0) {
        if (!noMaterial)
            qenDuctSetMaterial(stream, qenDuctGlobalMaterial(stream));
        return;
    }
    // An alternative material set on the part goes before the one from its parts dictionary.
    if (!owner.getAltMatId().isNull()) {
        stream.pushTrueColor(owner.getAltMatColor().entityColor());
        if (!noMaterial)
            qenDuctSetMaterial(stream, owner.getAltMatId());
        return;
    }
    AcDbObjectPointer<qenPartsDataDict> dict(owner.getPartDictId(), AcDb::kForRead);
    if (dict.openStatus() == Acad::eOk) {
        const AcCmColor color = dict->getMaterialColor();
        if (!color.isNone())
            stream.pushTrueColor(color.entityColor());
        // A dictionary without a material falls back to the global one, while its colour, if set,
        // still applies.
        if (!noMaterial)
            qenDuctSetMaterial(stream, dict->getMaterialId().isNull() ? qenDuctGlobalMaterial(stream) : dict->getMaterialId());
    }
}

void qenDbDuctAnschluss::setEdgeTraits(QenStreamAcad& stream, const qenDbConnectedObject& owner) const
{
    // Puts the global material back first, so that the edges do not carry on with the material
    // setBodyTraits chose for the faces.
    qenDuctSetMaterial(stream, qenDuctGlobalMaterial(stream));
    const qenDbDispCfg* cfg = stream.dbDispCfg();
    if (cfg == nullptr)
        return;
    AcCmColor color = cfg->bodyColor;
    if (color.isByBlock() || color.isByLayer()) {
        const qenVpDispCfg* vp = stream.vpDispCfg();
        // ByBlock and ByLayer have to become a real colour here. Without surface display that is
        // index 7; otherwise the owner's colour is assigned in the condition itself, and if that
        // is ByLayer too, the layer is looked up in the working database.
        if (vp == nullptr || vp->oberflaecheDisplayMode() == 0)
            color.setColorIndex(7);
        else if (color = owner.color(); color.isByLayer())
            qenFrameworkManager::getMediumColor(CString(owner.layer()), color,
                                                acdbHostApplicationServices()->workingDatabase());
    }
    stream.pushTrueColor(color.entityColor());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
}

// ---- body ---------------------------------------------------------------------------------------

int qenDbDuctAnschluss::drawBody(QenStreamAcad& stream, QenDispRepTData& data, int count, double shift)
{
    const qenDbConnectedObject* owner =
        stream.m_pObject != nullptr ? qenDbConnectedObject::cast(stream.m_pObject) : nullptr;
    // 2 tells the caller that nothing was drawn, 0 that the end has been handled.
    if (owner == nullptr)
        return 2;
    const lueftungAnschlussProperty kind = getAnschlussTyp();
    bool free = QenAnschluss::isFree();
    const bool capped = hasDeckel();
    // A round end without diameter is drawn with its DN: getDurchmesser answers it.
    if (capped && !free) {
        const AcGePoint3d& p = getPosition();
        acutPrintf(dravikTranslateFormat(L"\nFehler: Ungültiger Deckel oder Boden in Position %.f,%.f,%.f").GetString(),
                   p.x, p.y, p.z);
        // A cap on a connected end contradicts itself. It is reported with its position and then
        // drawn like a free end, so the fault stays visible in the drawing.
        free = true;
    }
    const qenVpDispCfg* vp = stream.vpDispCfg();
    const bool showConnector = vp != nullptr && vp->bauteilDisplayMode() == 1 && !m_recIdVerbinder.isNull() &&
                               (free || kind == eMuffe);
    const qenDbDuct* duct = qenDbDuct::cast(owner);
    double ringOffset = 0.0;
    double extension = 0.0;
    // A sleeve widens the section by connector length 2 and reaches out by connector length 1, but
    // on a double-sleeve duct it gets no extension.
    if (kind == eMuffe && (showConnector || capped)) {
        ringOffset = m_laenge2;
        if (duct == nullptr || !duct->isDoppelmuffe())
            extension = m_laenge1;
    } else if (kind == eSchaft && free && (showConnector || capped)) {
        // The negative offset puts the spigot ring inside the section, so the spigot fits into a
        // sleeve. A connected spigot is not drawn.
        ringOffset = -m_laenge2;
        extension = m_laenge1;
    } else if ((kind == eVerbinderDefinition || kind == eRahmenverbinder) && m_rahmenbreite != 0.0) {
        ringOffset = m_rahmenbreite;
    }
    // The offset is stored because later steps read it from the member: the set-back outline
    // below, the silhouettes, and getBodySectionPoints when drawIsoBody calls it without a
    // thickness. A hidden sleeve or spigot thus resets it to 0; frame connectors keep their value.
    m_rahmenbreite = ringOffset;
    AcGePoint3dArray& points = scratch(2);
    const int total = getBodySectionPoints(owner, count, points, shift, ringOffset);
    const int rings = ringOffset != 0.0 ? 2 : 1;
    // points now holds whole rings one after the other: a rectangle with a frame has total 8, so
    // rings is 2 and n is 4, with indices 0-3 for the first ring and 4-7 for the second.
    const int n = rings > 0 ? total / rings : 0;
    const AcGeVector3d normal = getNormal().normal();
    if (kind == eMuffe && extension > 0.0) {
        // The sleeve ring: the first ring moved by connector length 1 along the normal.
        for (int i = 0; i < n; ++i)
            points.append(points[i] + normal * (extension * drawingUnit()));
    } else if (kind == eSchaft && extension > 0.0 && rings == 2) {
        // The spigot grows out of the second, inner ring, hence the index n + i, whereas the
        // sleeve above starts from the first.
        for (int i = 0; i < n; ++i)
            points.append(points[n + i] + normal * (extension * drawingUnit()));
    }

    // Static to keep their memory between draws, so they must be emptied before each use.
    static std::vector<std::int32_t> faces;
    static std::vector<std::uint8_t> edges;
    faces.clear();
    edges.clear();
    if (rings == 2 && n > 0) {
        // The frame of a rectangle lies flat between its two rings. Its lateral edges would be
        // diagonals across the corners, so they are hidden here, while ringBand would show them
        // for four points.
        if (n == 4) {
            const int quads[4][4] = {{0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
            for (const auto& q : quads) {
                faces.insert(faces.end(), {4, q[0], q[1], q[2], q[3]});
                edges.insert(edges.end(), {kAcGiVisible, kAcGiInvisible, kAcGiVisible, kAcGiInvisible});
            }
        } else {
            ringBand(0, n, n, faces, edges);
        }
    }
    // Points beyond the rings exist only if an extension was appended. For a sleeve with n = 12
    // the rings take 0-23 and the extension 24-35, which gives ringBand(0, 24, 12).
    if (points.length() > rings * n && n > 0) {
        // The extension ring joined to the ring it was made from.
        ringBand(kind == eMuffe ? 0 : n, rings * n, n, faces, edges);
    }
    // The cap is a single face over the second ring if there are two, else over the only one. Its
    // edges are hidden because the outlines are drawn separately below.
    if (capped && n > 0) {
        const int plain = rings == 2 ? n : 0;
        faces.push_back(n);
        for (int i = 0; i < n; ++i) {
            faces.push_back(plain + i);
            edges.push_back(kAcGiInvisible);
        }
    }
    // Traits act on what is drawn after them, so they must be set before the shell.
    setBodyTraits(stream, *owner);
    if (!faces.empty()) {
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges.data());
        stream.shell(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(),
                     static_cast<std::uint32_t>(faces.size()), faces.data(), &edgeData);
    }
    // The extra outline lies m_rahmenbreite behind the end, for example 30 back for a frame of 30.
    // It needs four corner points and is left out when the end is shifted.
    if (istRechteckig() && getPasslaenge() > 0.0 && shift == 0.0 && n >= 4) {
        if (const qenDbDispCfg* cfg = stream.dbDispCfg()) {
            stream.pushColor(static_cast<std::uint16_t>(cfg->bodyColor.colorIndex()));
            stream.pushLineWeight(static_cast<AcDb::LineWeight>(cfg->bodyLineWeight));
            const AcGeVector3d back = -normal * m_rahmenbreite;
            for (int i = 0; i < 4; ++i)
                stream.line(points[i] + back, points[(i + 1) % 4] + back);
        }
    }
    // The outlines below are drawn in either case; this setting only decides whether they get
    // traits of their own.
    if (vp != nullptr && vp->showEdgesMode() != 0)
        setEdgeTraits(stream, *owner);
    if (n > 0) {
        drawClosed(stream, points.asArrayPtr(), n);
        if (rings == 2)
            drawClosed(stream, points.asArrayPtr() + n, n);
    }
    // Rectangles have fixed corner lines to the extension. Round and oval ends have none, so their
    // side lines are worked out from the view direction.
    if (m_laenge1 > 0.0 && extension > 0.0 && n > 0) {
        if (istRechteckig() && n == 4 && points.length() >= rings * n + 4) {
            const int ext = rings * n;
            for (int i = 0; i < 4; ++i) {
                stream.line(points[i], points[ext + i]);
                stream.line(points[ext + i], points[ext + (i + 1) % 4]);
            }
        } else if (!istRechteckig()) {
            drawSilhouettes(stream, shift, m_rahmenbreite);
        }
    }
    // free decides in drawShadow whether parts other than channels get a symbol at all, and which
    // of the two symbols a channel gets.
    if (!capped && getShadows())
        drawShadow(stream, data, owner, free, false);
    return 0;
}

void qenDbDuctAnschluss::drawSilhouettes(QenStreamAcad& stream, double shift, double frameWidth) const
{
    const double f = drawingUnit();
    const AcGeVector3d n = getNormal().normal();
    const AcGePoint3d base = getPosition() - n * shift;
    const AcGeVector3d along = n * (m_laenge1 * f);
    AcGeVector3d view;
    stream.viewDirection(view);
    // The cross product is perpendicular to both the axis and the line of sight, so it points to
    // the two sides where a cylinder's outline appears.
    const AcGeVector3d across = n.crossProduct(view);
    // Looking along the axis, the cylinder shows just its circle; there are no side lines, and a
    // zero vector could not be normalised.
    if (across.isZeroLength() || across.length() < 1e-10)
        return;
    AcGeVector3d side = across.normal();
    if (istRund()) {
        const double r = getDurchmesser() / 2.0 * f + frameWidth;
        stream.line(base + side * r, base + side * r + along);
        stream.line(base - side * r, base - side * r + along);
        return;
    }
    const bool wide = getBreite() >= getHoehe();
    const double r = std::min(getBreite(), getHoehe()) / 2.0 * f + frameWidth;
    // An oval is two half circles joined by straight sides. For 400 x 200 the radius is 100, and
    // the centres lie 100 to either side of the middle along the longer axis.
    const AcGeVector3d larger = (wide ? getXVec() : getYVec()) * (std::fabs(getBreite() - getHoehe()) / 2.0 * f);
    const AcGeVector3d smaller = wide ? getYVec() : getXVec();
    if (side.dotProduct(smaller) < 0.0)
        side = -side;
    const AcGePoint3d c1 = base + larger;
    const AcGePoint3d c2 = base - larger;
    stream.line(c1 + side * r, c1 + side * r + along);
    stream.line(c2 - side * r, c2 - side * r + along);
}

int qenDbDuctAnschluss::drawIsoBody(QenStreamAcad& stream, QenDispRepTData&, int count, double thickness,
                                    double shift)
{
    const qenDbDuct* duct = stream.m_pObject != nullptr ? qenDbDuct::cast(stream.m_pObject) : nullptr;
    if (duct == nullptr)
        return 2;
    AcGePoint3dArray points;
    std::vector<std::int32_t> faces;
    std::vector<std::uint8_t> edges;
    int n = 0;
    if (hasDeckel()) {
        // In front of a cap the insulation is a solid plate: the first ring lies thickness ahead
        // along the normal, the second at the end itself. The face closes the front and ringBand
        // the rim.
        n = getAnschlussSectionPoints(duct, count, points, -thickness, 0.0);
        getAnschlussSectionPoints(duct, count, points, 0.0, 0.0);
        faces.push_back(n);
        for (int i = 0; i < n; ++i) {
            faces.push_back(i);
            edges.push_back(kAcGiVisible);
        }
        ringBand(0, n, n, faces, edges);
    } else {
        const int total = getBodySectionPoints(duct, count, points, shift, thickness);
        // The condition repeats the one by which getBodySectionPoints makes two rings. The two
        // must stay in step, or n would be half or double a ring.
        n = thickness != 0.0 || m_rahmenbreite != 0.0 ? total / 2 : total;
        faces.push_back(n);
        for (int i = 0; i < n; ++i) {
            faces.push_back(i);
            edges.push_back(kAcGiVisible);
        }
        if (total > n) {
            // A negative count marks a hole in the face before it, which turns the two outlines
            // into a flat ring. For n = 4 the list reads 4,0,1,2,3,-4,4,5,6,7, and the edges of
            // the hole need their visibility entries too.
            faces.push_back(-(total - n));
            for (int i = n; i < total; ++i) {
                faces.push_back(i);
                edges.push_back(kAcGiVisible);
            }
        }
    }
    stream.pushLinetype(duct->linetypeId());
    stream.pushLineWeight(static_cast<AcDb::LineWeight>(m_lineWeight));
    stream.pushTrueColor(duct->entityColor());
    AcDbObjectId materialId;
    bool insulated = false;
    if (thickness != 0.0) {
        // The sign of thickness tells the two insulations apart: positive is the outer one,
        // negative the inner one.
        const AcDbObjectId isoId = thickness > 0.0 ? duct->getIsoRecordId() : duct->getInnenIsoRecordId();
        AcDbObjectPointer<qenIsoDictRec> iso(isoId, AcDb::kForRead);
        // Without an insulation record the duct's own line type, colour and weight from above stay
        // in force.
        if (!isoId.isNull() && iso.openStatus() == Acad::eOk) {
            insulated = true;
            stream.pushLinetype(iso->linetypeId());
            stream.pushTrueColor(iso->color().entityColor());
            stream.pushLineWeight(iso->lineWeight());
            const qenVpDispCfg* vp = stream.vpDispCfg();
            if (stream.m_regenType != 3 && vp != nullptr && vp->bauteilDisplayMode() == 1)
                qenDuctSetMaterial(stream, iso->materialId());
        }
    }
    if (!faces.empty()) {
        AcGiEdgeData edgeData;
        edgeData.setVisibility(edges.data());
        stream.shell(static_cast<std::uint32_t>(points.length()), points.asArrayPtr(),
                     static_cast<std::uint32_t>(faces.size()), faces.data(), &edgeData);
    }
    const qenVpDispCfg* vp = stream.vpDispCfg();
    if (vp != nullptr && vp->showEdgesMode() != 0 && n > 0) {
        setEdgeTraits(stream, *duct);
        // With a negative thickness and no cap, the first ring is the section at offset 0 and not
        // an edge of the insulation, so it is left out.
        if (thickness > 0.0)
            drawClosed(stream, points.asArrayPtr(), n);
        // A single ring has no second outline; without the check the call would read past the end
        // of points.
        if (points.length() >= 2 * n)
            drawClosed(stream, points.asArrayPtr() + n, n);
        if (insulated) {
            AcDbObjectPointer<qenIsoDictRec> iso(thickness > 0.0 ? duct->getIsoRecordId() : duct->getInnenIsoRecordId(),
                                                 AcDb::kForRead);
            if (iso.openStatus() == Acad::eOk) {
                stream.pushTrueColor(iso->color().entityColor());
                stream.pushLineWeight(iso->lineWeight());
            }
        }
    }
    return 0;
}

// ---- shadow -------------------------------------------------------------------------------------

int qenDbDuctAnschluss::drawShadow(QenStreamAcad& stream, QenDispRepTData&, const qenDbConnectedObject* owner,
                                   bool flag, bool secondFlag)
{
    if (owner == nullptr || hasDeckel())
        return 0;
    const qenDbDuct* duct = qenDbDuct::cast(owner);
    // A channel gets a symbol at each uncapped end, other parts only if flag is set.
    if (!(duct != nullptr && duct->isKanal()) && !flag)
        return 0;
    AcGeVector3d view;
    stream.viewDirection(view);
    const AcGeVector3d normal = getNormal().normal();
    const double c = normal.dotProduct(view);
    // The symbol makes sense only when looking nearly along the axis: 0.95 allows about 18 degrees
    // of tilt to either side. Written as a negation, the test also leaves on a NaN.
    if (!(std::fabs(c) > 0.95))
        return 0;
    // The normal must point along the view direction and not against it; after the test above 0.9
    // only settles the sign.
    const bool outer = c > 0.9 && flag;
    AcGePoint3d place = getPosition();

    bool clipFront = false, clipBack = false;
    double front = 0.0, back = 0.0;
    AcGiViewportDraw* vpd = stream.viewportDraw();
    if (vpd != nullptr && vpd->viewport().getFrontAndBackClipValues(clipFront, clipBack, front, back) &&
        (clipFront || clipBack) && !secondFlag) {
        AcGePoint3d target;
        vpd->viewport().getCameraTarget(target);
        // Signed position along the view direction; the planes bound the visible slab.
        const double low = clipBack ? -back : -DBL_MAX;
        // A plane that is switched off leaves its side unbounded. With front 500 and back 300,
        // both on, the visible slab runs from -300 to 500 measured from the camera target.
        const double high = clipFront ? front : DBL_MAX;
        const auto along = [&](const AcGePoint3d& p) { return (p - target).dotProduct(view); };
        const auto inside = [&](const AcGePoint3d& p) { return along(p) >= low && along(p) <= high; };
        // a and b span the axis that the clip planes may cut: start and end of a channel, or this
        // end and the first other connection in line with it.
        AcGePoint3d a = getPosition();
        AcGePoint3d b;
        bool hasOther = false;
        if (duct != nullptr && duct->isKanal() && duct->getAnschlussCount(false) > 1) {
            a = duct->startPoint();
            b = duct->endPoint();
            hasOther = true;
        } else if (owner->getAnschlussCount(false) > 1) {
            for (int i = 0; i < owner->getAnschlussCount(false); ++i) {
                const QenAnschluss* other = owner->getAnschlussAt(i);
                if (other != nullptr && other != this && isFluchtendTo(*other, true)) {
                    b = other->getPosition();
                    hasOther = true;
                    break;
                }
            }
        }
        // With clipping on but no second point there is no axis to cut, and no symbol is drawn.
        if (!hasOther)
            return 0;
        const double sa = along(a), sb = along(b);
        const auto planePoint = [&](AcGePoint3d& out) {
            // Both points lie at the same depth, so no plane can cut between them and the division
            // below would be by zero.
            if (std::fabs(sb - sa) < 1e-12)
                return false;
            // The front plane is tried first and wins if both planes cut the axis. With sa = -100,
            // sb = 700 and high = 500, t is 600 / 800 = 0.75, so the symbol sits three quarters of
            // the way from a to b.
            for (double level : {high, low}) {
                if (std::fabs(level) == DBL_MAX)
                    continue;
                const double t = (level - sa) / (sb - sa);
                if (t >= 0.0 && t <= 1.0) {
                    out = a + (b - a) * t;
                    return true;
                }
            }
            return false;
        };
        const bool ia = inside(a), ib = inside(b);
        // If the whole axis is visible, the symbol stays at the end. Otherwise it moves to the
        // cut, and an axis that misses both planes lies outside the slab and gets none.
        if (!(ia && ib)) {
            AcGePoint3d hit;
            if (!planePoint(hit))
                return 0;
            place = hit;
        }
    }

    // Block numbers go in pairs: 0 and 1 rectangular, 2 and 3 round, 4 and 5 oval, with the even
    // number for outer. qenDuctShadowBlocks must use the same order.
    const int profile = istRund() ? 2 : (istOval() ? 4 : 0);
    const int index = profile + (outer ? 0 : 1);
    // An owner that is not in a database yet borrows the one of the stream.
    AcDbDatabase* db = owner->database() != nullptr ? owner->database() : stream.m_pDb;
    const AcDbObjectId blockId = qenDuctShadowBlocks::blockId(db, index);
    if (blockId.isNull())
        return 0;

    const double f = drawingUnit();
    double sx = 1.0, sy = 1.0;
    AcGePoint3d insertion = place;
    if (istRund()) {
        sx = sy = getDurchmesser() * f;
    } else if (istOval()) {
        sx = sy = std::min(getBreite(), getHoehe()) * f;
        const AcGeVector3d larger = getBreite() >= getHoehe() ? getXVec() : getYVec();
        // The oval symbol is scaled by the shorter side and inserted off centre by half the
        // difference of the sides: for 400 x 200 that is 100 along the longer axis, forward for
        // outer and backward otherwise.
        insertion += larger * ((outer ? 1.0 : -1.0) * std::fabs(getBreite() - getHoehe()) / 2.0 * f);
    } else {
        sx = getBreite() * f;
        sy = getHoehe() * f;
    }
    AcGeVector3d xAxis = getXVec();
    AcGeVector3d zAxis = normal;
    // Seen from behind, x and z are both reversed. This is a half turn about y, so the symbol
    // faces the viewer and the axes stay right-handed; y comes out the same.
    if (normal.dotProduct(view) < 0.0) {
        xAxis = -xAxis;
        zAxis = -zAxis;
    }
    const AcGeVector3d yAxis = zAxis.crossProduct(xAxis).normal();
    const AcGeMatrix3d place3d = AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis,
                                                             AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, insertion,
                                                             xAxis, yAxis, zAxis);
    AcGeMatrix3d scale;
    scale(0, 0) = sx;
    scale(1, 1) = sy;
    scale(2, 2) = sx;
    // Order matters: the scale acts first, in the block's own axes, and the placement then turns
    // and moves the result.
    const AcGeMatrix3d xform = place3d * scale;
    AcGiCommonDraw* draw = stream.commonDraw();
    if (draw == nullptr)
        return 0;
    AcGiGeometry* raw = draw->rawGeometry();
    if (raw == nullptr)
        return 0;
    AcGiGeometry& geometry = *raw;
    const bool uniform = std::fabs(sx - sy) <= 1e-10;
    // A block scaled equally in x and y can be drawn whole. With unequal factors and
    // m_bSeparateBlockEntities set, the loop further down draws its entities one by one.
    if (uniform || !stream.m_bSeparateBlockEntities) {
        // Exploding should yield a block reference on the owner's layer and not loose geometry, so
        // a temporary reference is drawn instead of the block's contents.
        if (stream.m_regenType == kAcGiForExplode) {
            AcDbBlockReference reference(insertion, blockId);
            reference.setLayer(owner->layerId());
            // If the matrix is refused, the reference is built from its parts instead: normal,
            // scale factors and position, with rotation 0.
            if (reference.setBlockTransform(xform) != Acad::eOk) {
                reference.setNormal(zAxis);
                reference.setScaleFactors(AcGeScale3d(sx, sy, sx));
                reference.setPosition(insertion);
                reference.setRotation(0.0);
            }
            geometry.draw(&reference);
        } else {
            AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
            if (block.openStatus() == Acad::eOk) {
                // Each push needs its pop, or what is drawn next would inherit the symbol's
                // transform.
                geometry.pushModelTransform(xform);
                geometry.draw(block.object());
                geometry.popModelTransform();
            }
        }
        return 0;
    }
    AcDbObjectPointer<AcDbBlockTableRecord> block(blockId, AcDb::kForRead);
    if (block.openStatus() != Acad::eOk)
        return 0;
    AcDbBlockTableRecordIterator* it = nullptr;
    if (block->newIterator(it) != Acad::eOk || it == nullptr)
        return 0;
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk || entity == nullptr)
            continue;
        bool skip = false;
        bool layerZero = false;
        {
            AcDbObjectPointer<AcDbLayerTableRecord> layer(entity->layerId(), AcDb::kForRead);
            if (layer.openStatus() == Acad::eOk) {
                // The entities are drawn singly here, so the state of their own layers has to be
                // checked by hand.
                skip = layer->isOff() || layer->isFrozen();
                std::wstring name;
                layer->getName(name);
                layerZero = name == L"0";
            }
        }
        if (!skip) {
            // Entities on layer 0 of a block take the layer of its reference. There is no
            // reference here, so the owner's layer is pushed for them and popped again after the
            // entity.
            if (layerZero)
                stream.pushLayer(owner->layerId());
            // Lines are transformed point by point and go through the stream; other entities draw
            // themselves under the pushed transform.
            if (const AcDbLine* line = AcDbLine::cast(entity)) {
                AcGePoint3d p = line->startPoint(), q = line->endPoint();
                p.transformBy(xform);
                q.transformBy(xform);
                stream.line(p, q);
            } else {
                geometry.pushModelTransform(xform);
                geometry.draw(entity);
                geometry.popModelTransform();
            }
            if (layerZero)
                stream.popLayer();
        }
        // getEntity() opened the entity for read; left open, it would block a later open for
        // write.
        entity->close();
    }
    // newIterator() hands the iterator over to the caller, who has to delete it.
    delete it;
    return 0;
}
