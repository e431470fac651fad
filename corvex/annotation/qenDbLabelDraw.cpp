// What a label shows: its content built from the block's templates, its graphics with the
// pointer and glyph, its explosion into a block reference, its extents.
#include "corvex/annotation/qenDbLabel.h"

#include "halvik/GeometryUtils.h"
#include "halvik/qenGroupUtil.h"

#include <acad/AcDbAttributeDefinition.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDimension.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHatch.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLayoutManager.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbMText.h>
#include <acad/AcDbPoint.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbText.h>
#include <acad/AcDbViewport.h>
#include <acad/AcGeLineSeg3d.h>
#include <acad/AcGiCommonDraw.h>
#include <acad/AcGiContext.h>
#include <acad/AcGiGeometry.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGiViewportDraw.h>
#include <acad/AcGiWorldDraw.h>
#include <halcore/CTranslationManager.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

constexpr double kBoxGrowth = 0.1;

// Opens the block for read for the span of a scope.
struct OpenBlock {
    // A null id and a failed open both end with a null block, so a caller has just one test to
    // make before using it.
    explicit OpenBlock(const AcDbObjectId& id)
    {
        if (id.isNull() || acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk)
            block = nullptr;
    }
    ~OpenBlock()
    {
        if (block != nullptr)
            block->close();
    }
    // A copy would close the same record a second time.
    OpenBlock(const OpenBlock&) = delete;
    OpenBlock& operator=(const OpenBlock&) = delete;
    AcDbBlockTableRecord* block = nullptr;
};

// Calls visit with each live entity of the block, open for read.
template <class Visit>
void forEachEntity(const AcDbBlockTableRecord* block, Visit visit)
{
    // The caller owns the iterator that newIterator hands out, hence the unique_ptr right after
    // the check.
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (block->newIterator(raw) != Acad::eOk)
        return;
    const std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step()) {
        AcDbEntity* entity = nullptr;
        if (it->getEntity(entity, AcDb::kForRead) != Acad::eOk)
            continue;
        // The visitor must neither close the entity nor keep its pointer, because it is closed
        // right after. A return inside a visitor ends the visit of this one entity; the loop goes
        // on.
        visit(entity);
        entity->close();
    }
}

// Recognised by the DXF name, so the wipeout class itself is not needed here. A class may have no
// DXF name, hence the null test.
bool isWipeout(const AcDbEntity* entity)
{
    const wchar_t* dxf = entity->isA()->dxfName();
    return dxf != nullptr && CString(dxf).CompareNoCase(L"WIPEOUT") == 0;
}

// The content's print language for the span of a scope.
struct PrintLanguage {
    // The language is switched globally on the translation manager, so the object must live as
    // long as texts are being expanded, and the destructor resets it on every way out.
    PrintLanguage()
    {
        CTranslationManager* manager = CTranslationManager::GetInstance();
        manager->SetLanguage(manager->GetActualPrintLanguage());
    }
    ~PrintLanguage() { CTranslationManager::GetInstance()->ResetLanguage(); }
};

}  // namespace

// Points, extents and the last line and circle of a label block, in block coordinates unless
// a mapping was given.
struct qenDbLabel::BlockGeometry {
    std::vector<AcGePoint3d> points;
    // Meaningful only while hasBox is true.
    AcDbExtents box;
    bool hasBox = false;
    // attachPoint uses the last line or circle only when this count is exactly 1; the "last" one
    // is then the only one.
    int linesAndCircles = 0;
    bool lastIsLine = false;
    AcGeLineSeg3d lastLine;
    AcGePoint3d circleCenter;
    double circleRadius = 0.0;
    AcGeVector3d circleNormal = AcGeVector3d::kZAxis;

    // Entities that cannot give extents are left out. The first box is assigned rather than added,
    // so the default value of the box never takes part.
    void addExtents(const AcDbEntity* entity)
    {
        AcDbExtents extents;
        if (entity->getGeomExtents(extents) != Acad::eOk)
            return;
        if (hasBox)
            box.addExt(extents);
        else
            box = extents;
        hasBox = true;
    }
    // Polylines, arcs and other kinds are not counted; they affect the pointer through the box
    // alone.
    void note(const AcDbEntity* entity)
    {
        if (const auto* line = AcDbLine::cast(entity)) {
            lastLine.set(line->startPoint(), line->endPoint());
            lastIsLine = true;
            ++linesAndCircles;
        } else if (const auto* circle = AcDbCircle::cast(entity)) {
            circleCenter = circle->center();
            circleRadius = circle->radius();
            circleNormal = circle->normal();
            lastIsLine = false;
            ++linesAndCircles;
        }
    }
};

// The cross product of a scaled X and Y is not of unit length: (2.5,0,0) x (0,2.5,0) gives
// (0,0,6.25), normalised to (0,0,1).
AcGeVector3d qenDbLabel::unitNormal() const
{
    const AcGeVector3d n = m_xDir.crossProduct(m_yDir);
    return n.isZeroLength() ? AcGeVector3d::kZAxis : n.normal();
}

// The extra scale multiplies all three axes. With X = (2.5,0,0), Y = (0,2.5,0) and extra scale 2,
// the block point (1,0,0) lands 5 units from the position, and Z is stretched by 5 as well.
// attachPoint inverts this matrix, so the directions and the scale must not be zero.
AcGeMatrix3d qenDbLabel::blockTransform() const
{
    const double e = m_content.extraScale;
    return AcGeMatrix3d::alignCoordSys(AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis,
                                       AcGeVector3d::kZAxis, m_position, m_xDir * e, m_yDir * e,
                                       unitNormal() * (m_xDir.length() * e));
}

// ---- content ----------------------------------------------------------------------------------

bool qenDbLabel::buildContent() const
{
    assertReadEnabled();
    // Clearing comes first so that a repeated call does not double the texts; when the block
    // cannot be opened, the label is left without content.
    clearContent();
    const OpenBlock open(m_block);
    if (open.block == nullptr)
        return false;
    // Must stay alive until the loop below is through, since expand runs inside it.
    const PrintLanguage language;
    // A label that is not yet in a drawing has no database; the alignment of the texts then uses
    // the working one.
    AcDbDatabase* db = database() != nullptr ? database() : acdbHostApplicationServices()->workingDatabase();
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        // Attribute definitions derive from AcDbText, so they must be tested before the plain
        // texts; otherwise their tag would never be looked at.
        if (const auto* definition = AcDbAttributeDefinition::cast(entity)) {
            // The default value is the template when it holds "<<" or starts with "QEN_";
            // otherwise the tag is looked up directly. A definition with the tag NAME and the
            // default "abc" is thus filled from NAME, and "abc" is not shown.
            const CString value(definition->textStringConst());
            const qenLabelTemplate::Result result =
                value.Find(L"<<") >= 0 || value.Left(4) == L"QEN_" ? expand(value, false)
                                                                   : expand(CString(definition->tagConst()), true);
            // An expansion that comes out empty makes no text at all, here and in the two branches
            // below.
            if (!result.text.IsEmpty())
                m_content.texts.push_back(textFromAttributeDefinition(definition, result.text, db));
        } else if (const auto* text = AcDbText::cast(entity)) {
            const qenLabelTemplate::Result result = expand(CString(text->textStringConst()), false);
            if (result.text.IsEmpty())
                return;
            // The clone keeps style, height and placement of the template and stays in block
            // coordinates. It is not added to a database; the content holds it until it is
            // cleared.
            if (auto* copy = AcDbText::cast(text->clone())) {
                copy->setTextString(result.text.GetString());
                // For centred or right-aligned text the start point depends on the width of the
                // string, so it is recomputed after the new string is set.
                copy->adjustAlignment(db);
                m_content.texts.push_back(copy);
            }
        } else if (const auto* multi = AcDbMText::cast(entity)) {
            const qenLabelTemplate::Result result = expand(CString(multi->contentsConst()), false);
            if (result.text.IsEmpty())
                return;
            if (auto* copy = AcDbMText::cast(multi->clone())) {
                copy->setContents(result.text.GetString());
                m_content.mtexts.push_back(copy);
            }
        }
    });
    return !m_content.texts.empty() || !m_content.mtexts.empty();
}

// Expands the same kinds of text as templates but builds nothing, so the content stays as it is.
// Attribute definitions are judged by their tag alone.
bool qenDbLabel::checkLabelBlock(bool acceptStatic) const
{
    assertReadEnabled();
    const OpenBlock open(m_block);
    if (open.block == nullptr)
        return false;
    bool accepted = false;
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        // The loop cannot be left early, so the remaining entities are passed over once one has
        // been accepted.
        if (accepted)
            return;
        qenLabelTemplate::Result result;
        if (const auto* definition = AcDbAttributeDefinition::cast(entity))
            result = expand(CString(definition->tagConst()), true);
        else if (const auto* text = AcDbText::cast(entity))
            result = expand(CString(text->textStringConst()), false);
        else if (const auto* multi = AcDbMText::cast(entity))
            result = expand(CString(multi->contentsConst()), false);
        else if (const auto* dimension = AcDbDimension::cast(entity))
            result = expand(CString(dimension->dimensionText()), false);
        else
            return;
        // One fitting text is enough. A block whose only text is a fixed "No." passes with
        // acceptStatic and fails without it.
        accepted = result.found || (acceptStatic && result.isStatic);
    });
    return accepted;
}

// ---- drawing ----------------------------------------------------------------------------------

bool qenDbLabel::subWorldDraw(AcGiWorldDraw* mode)
{
    // Answering false makes AutoCAD call subViewportDraw for each viewport, where isDrawnIn can
    // decide. Proxy graphics are stored once and know no such decision, so everything is drawn
    // here.
    if (mode == nullptr || mode->regenType() != kAcGiSaveWorldDrawForProxy)
        return false;
    assertReadEnabled();
    drawInto(mode);
    return true;
}

// Two different rules: a viewport-dependent label is matched by viewport id, any other label with
// a viewport by whether its anchor lies inside that viewport.
bool qenDbLabel::isDrawnIn(AcGiViewportDraw* mode) const
{
    if (m_content.viewportDependent) {
        if (m_viewport.isNull())
            return false;
        AcDbObjectIdArray drawn;
        drawn.append(mode->viewportObjectId());
        // While plotting, the current viewport of the database is accepted as well as the one
        // being drawn.
        if (mode->context() != nullptr && mode->context()->isPlotGeneration())
            drawn.append(acdbCurrentViewportId(database()));
        AcDbObjectIdArray group;
        AcDbObjectId groupId;
        // Viewports grouped with the label's viewport count as its own: if A is the label's
        // viewport and B is in its group, the label shows in A and B but not in C. Without a group
        // the array stays empty and only A matches.
        if (GetFirstGroupOfEntity(m_viewport, groupId) != 0)
            GetGroupObjects(groupId, AcDbViewport::desc(), group);
        for (const AcDbObjectId& id : drawn) {
            if (id.isNull())
                continue;
            if (id == m_viewport || group.contains(id))
                return true;
        }
        return false;
    }
    AcDbViewport* viewport = nullptr;
    // No viewport, or one that cannot be opened, means no restriction.
    if (m_viewport.isNull() || acdbOpenObject(viewport, m_viewport, AcDb::kForRead) != Acad::eOk)
        return true;
    AcGeMatrix3d toPaper;
    modelSpaceToPaperSpace(viewport, toPaper);
    // With a pointer the aim point decides, even if the label's own position lies outside the
    // viewport; without one the position does.
    const AcGePoint3d anchor = (m_flags & kShowPointer) != 0 ? m_aimPoint : m_position;
    // Evaluated before the close, as the test still reads the open viewport.
    const bool inside = isPspPointInsideViewport(toPaper * anchor, viewport);
    viewport->close();
    return inside;
}

void qenDbLabel::subViewportDraw(AcGiViewportDraw* mode)
{
    assertReadEnabled();
    if (mode != nullptr && isDrawnIn(mode))
        drawInto(mode);
}

void qenDbLabel::drawInto(AcGiCommonDraw* mode) const
{
    // Lazy build. A block that yields no text leaves both lists empty, so it is searched again at
    // each draw.
    if (m_content.texts.empty() && m_content.mtexts.empty())
        buildContent();
    const OpenBlock open(m_block);
    if (open.block == nullptr)
        return;
    AcGiGeometry& geometry = *mode->rawGeometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    const AcGeMatrix3d toWorld = blockTransform();
    const AcCmEntityColor color = entityColor();
    // Up to the matching pop everything is drawn in block coordinates. The returns in between only
    // leave a visitor, so push and pop stay paired; keep it so when adding an exit.
    geometry.pushModelTransform(toWorld);
    // Hatches go first so that lines and texts drawn later lie on top of them.
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        if (AcDbHatch::cast(entity) != nullptr) {
            traits.setTrueColor(color);
            geometry.draw(entity);
        }
    });
    BlockGeometry gathered;
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        traits.setTrueColor(color);
        // The templates themselves must not appear; their filled copies are drawn from the content
        // below.
        if (AcDbHatch::cast(entity) != nullptr || AcDbText::cast(entity) != nullptr ||
            AcDbMText::cast(entity) != nullptr || AcDbDimension::cast(entity) != nullptr)
            return;  // attribute definitions are texts
        // Points are not drawn. They mark where the pointer may attach and do not enlarge the box.
        if (const auto* point = AcDbPoint::cast(entity)) {
            gathered.points.push_back(point->position());
            return;
        }
        geometry.draw(entity);
        gathered.addExtents(entity);
        gathered.note(entity);
    });
    // The filled texts enlarge the box too, so the pointer ends at the edge of what is really
    // shown.
    for (AcDbText* text : m_content.texts) {
        geometry.draw(text);
        gathered.addExtents(text);
    }
    for (AcDbMText* text : m_content.mtexts) {
        geometry.draw(text);
        gathered.addExtents(text);
    }
    // The pointer is given in world coordinates and must be drawn without the block's transform.
    geometry.popModelTransform();

    if ((m_flags & kShowPointer) == 0)
        return;
    if (gathered.hasBox) {
        const AcGeVector3d growth(kBoxGrowth, kBoxGrowth, 0.0);
        // Grown in the block's plane only: a box from (0,0) to (10,4) becomes (-0.1,-0.1) to
        // (10.1,4.1), with z unchanged.
        gathered.box.set(gathered.box.minPoint() - growth, gathered.box.maxPoint() + growth);
    }
    const AcGePoint3d attach = attachPoint(gathered, toWorld, m_aimPoint);
    if (attach.isEqualTo(AcGePoint3d::kOrigin))
        return;
    drawPointer(mode, attach);
}

// Tries three sources in order: the points of the block, a lone line or circle, the edges of the
// box. The result is in the target system of toWorld, and aimPoint must be in it too; subExplode
// passes the identity and so works wholly in block coordinates.
AcGePoint3d qenDbLabel::attachPoint(const BlockGeometry& geometry, const AcGeMatrix3d& toWorld, const AcGePoint3d& aimPoint)
{
    if (!geometry.points.empty()) {
        // The aim point is brought into the block once instead of mapping each point out. At equal
        // distance the earlier point in the block wins.
        const AcGePoint3d aim = toWorld.inverse() * aimPoint;
        const AcGePoint3d* nearest = &geometry.points.front();
        for (const AcGePoint3d& point : geometry.points)
            if (point.distanceTo(aim) < nearest->distanceTo(aim))
                nearest = &point;
        return toWorld * *nearest;
    }
    // Texts do not prevent this case, since only lines and circles are counted. The line is a
    // bounded segment: from (0,0) to (10,0), the aim (4,5) attaches at (4,0) and the aim (12,5) at
    // the end (10,0).
    if (geometry.linesAndCircles == 1) {
        if (geometry.lastIsLine)
            return AcGeLineSeg3d(toWorld * geometry.lastLine.startPoint(), toWorld * geometry.lastLine.endPoint())
                .closestPointTo(aimPoint);
        // On the circle in block coordinates, towards the aim point seen in them.
        const AcGePoint3d aim = toWorld.inverse() * aimPoint;
        const AcGeVector3d n = geometry.circleNormal.normal();
        // The part along the normal is removed to stay in the circle's plane. With centre (0,0,0),
        // radius 5 and aim (30,40,7), the radial becomes (30,40,0) and the attach point (3,4,0).
        AcGeVector3d radial = aim - geometry.circleCenter;
        radial -= n * radial.dotProduct(n);
        // An aim point straight above the centre gives no direction, so some direction in the
        // plane is taken.
        if (radial.isZeroLength())
            radial = n.perpVector();
        return toWorld * (geometry.circleCenter + radial.normal() * geometry.circleRadius);
    }
    if (!geometry.hasBox)
        return AcGePoint3d::kOrigin;
    const AcGePoint3d lo = geometry.box.minPoint(), hi = geometry.box.maxPoint();
    const double z = lo.z;
    // Counter-clockwise from the lower left, all at the lowest z, so the box is treated as a flat
    // rectangle.
    const AcGePoint3d corners[4] = {{lo.x, lo.y, z}, {hi.x, lo.y, z}, {hi.x, hi.y, z}, {lo.x, hi.y, z}};
    // Bottom, left, top, right.
    const std::pair<int, int> edges[4] = {{0, 1}, {3, 0}, {2, 3}, {1, 2}};
    AcGePoint3d best;
    double bestDistance = std::numeric_limits<double>::max();
    for (const auto& [from, to] : edges) {
        // Corners are mapped before measuring, so the distance is the true one in the target
        // system.
        const AcGePoint3d candidate =
            AcGeLineSeg3d(toWorld * corners[from], toWorld * corners[to]).closestPointTo(aimPoint);
        const double distance = candidate.distanceTo(aimPoint);
        // The strict comparison settles ties by the order of the edges: an aim point in the middle
        // of a square attaches to the bottom.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = candidate;
        }
    }
    return best;
}

void qenDbLabel::drawPointer(AcGiCommonDraw* mode, const AcGePoint3d& attach) const
{
    AcGiGeometry& geometry = *mode->rawGeometry();
    AcGiSubEntityTraits& traits = mode->subEntityTraits();
    traits.setTrueColor(entityColor());
    traits.setLineWeight(lineWeight());
    const AcGePoint3d pointer[2] = {m_aimPoint, attach};
    geometry.polyline(2, pointer);

    // The glyph grows with the length of X but not with the extra scale: length 2.5 and factor 1.8
    // give 4.5.
    const double s = m_xDir.length() * m_glyphSize;
    const AcGeVector3d toAim = m_aimPoint - attach;
    // Without a direction the glyph cannot be oriented, and normalising a zero vector must be
    // avoided.
    if (toAim.isZeroLength())
        return;
    const AcGeVector3d d = toAim.normal();
    const AcGeVector3d n = unitNormal();
    // rotateBy changes the vector it is called on, hence the copy.
    auto turned = [&](const AcGeVector3d& v, double degrees) { return AcGeVector3d(v).rotateBy(degrees * M_PI / 180.0, n); };
    const bool filled = m_glyph == kFilledArrow || m_glyph == kFilledCircle || m_glyph == kFilledSquare;
    traits.setFillType(filled ? kAcGiFillAlways : kAcGiFillNever);
    switch (m_glyph) {
    case kFilledArrow:
    case kArrow: {
        // The direction runs from the label to the aim point, so 135 and 225 degrees point back
        // along the pointer, 45 degrees to either side. For direction (1,0) and s = 4.5 the rear
        // corners lie at about (-3.18, 3.18) and (-3.18, -3.18) from the tip.
        const AcGePoint3d triangle[3] = {m_aimPoint, m_aimPoint + turned(d, 135.0) * s, m_aimPoint + turned(d, 225.0) * s};
        geometry.polygon(3, triangle);
        break;
    }
    case kFilledCircle:
    case kCircle: {
        // The stem runs on past the aim point, away from the label; the circle of diameter s is
        // centred on the aim point.
        const AcGePoint3d stem[2] = {m_aimPoint, m_aimPoint + d * s};
        geometry.polyline(2, stem);
        geometry.circle(m_aimPoint, s / 2.0, n);
        break;
    }
    case kFilledSquare:
    case kSquare: {
        // Half sides along and across the pointer: the square has side s, is centred on the aim
        // point and turns with the pointer.
        const AcGeVector3d a = d * (s / 2.0), b = n.crossProduct(d) * (s / 2.0);
        const AcGePoint3d square[4] = {m_aimPoint - a - b, m_aimPoint + a - b, m_aimPoint + a + b, m_aimPoint - a + b};
        geometry.polygon(4, square);
        break;
    }
    case kTick: {
        const AcGeVector3d p = d * s;
        // The first stroke extends the pointer by s; the 45 and 225 degree strokes are opposite
        // and form one slanted line of length 2s through the aim point.
        for (double degrees : {0.0, 45.0, 225.0}) {
            const AcGePoint3d tick[2] = {m_aimPoint, m_aimPoint + turned(p, degrees)};
            geometry.polyline(2, tick);
        }
        break;
    }
    default:
        break;
    }
    // The traits outlive this call, so a fill left on would affect what is drawn next.
    traits.setFillType(kAcGiFillNever);
}

// ---- explode, extents -------------------------------------------------------------------------

Acad::ErrorStatus qenDbLabel::subExplode(AcDbVoidPtrArray& entitySet) const
{
    assertReadEnabled();
    const OpenBlock open(m_block);
    if (open.block == nullptr)
        return Acad::eInvalidInput;
    // The new block is added to the drawing that holds the label block.
    AcDbDatabase* blockDb = open.block->database();
    AcDbDatabase* working = acdbHostApplicationServices()->workingDatabase();
    const double xLength = m_xDir.length();
    const double scale = xLength * m_content.extraScale;
    // Written as a negation so that a NaN is refused too. The scale is a divisor below, and a zero
    // X direction has no normalised form.
    if (!(scale > 0.0))
        return Acad::eInvalidInput;
    // Placement without scale. The pieces keep block coordinates, and the block reference carries
    // the scale in its own factors.
    const AcGeMatrix3d unscaled = AcGeMatrix3d::alignCoordSys(
        AcGePoint3d::kOrigin, AcGeVector3d::kXAxis, AcGeVector3d::kYAxis, AcGeVector3d::kZAxis, m_position,
        m_xDir.normal(), m_yDir.isZeroLength() ? AcGeVector3d::kYAxis : m_yDir.normal(), unitNormal());

    // Owns the pieces until the new block takes them over, so the early returns below free them.
    std::vector<std::unique_ptr<AcDbEntity>> pieces;
    // Taken in a pass of their own and appended first, so they lie beneath the other pieces of the
    // new block.
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        if (AcDbHatch::cast(entity) != nullptr || isWipeout(entity))
            if (auto* copy = AcDbEntity::cast(entity->clone()))
                pieces.emplace_back(copy);
    });
    BlockGeometry gathered;
    forEachEntity(open.block, [&](AcDbEntity* entity) {
        if (AcDbHatch::cast(entity) != nullptr || isWipeout(entity))
            return;
        // As in the drawing, points only offer attach places and give no piece.
        if (const auto* point = AcDbPoint::cast(entity)) {
            gathered.points.push_back(point->position());
            return;
        }
        AcDbEntity* piece = nullptr;
        if (const auto* definition = AcDbAttributeDefinition::cast(entity)) {
            const CString value(definition->textStringConst());
            const qenLabelTemplate::Result result =
                value.Find(L"<<") >= 0 || value.Left(4) == L"QEN_" ? expand(value, false)
                                                                   : expand(CString(definition->tagConst()), true);
            piece = textFromAttributeDefinition(definition, result.text, working);
        } else if (const auto* text = AcDbText::cast(entity)) {
            if (auto* copy = AcDbText::cast(text->clone())) {
                copy->setTextString(expand(CString(text->textStringConst()), false).text.GetString());
                piece = copy;
            }
        } else if (const auto* multi = AcDbMText::cast(entity)) {
            if (auto* copy = AcDbMText::cast(multi->clone())) {
                copy->setContents(expand(CString(multi->contentsConst()), false).text.GetString());
                piece = copy;
            }
        } else if (const auto* dimension = AcDbDimension::cast(entity)) {
            if (auto* copy = AcDbDimension::cast(dimension->clone())) {
                copy->setDimensionText(expand(CString(dimension->dimensionText()), false).text.GetString());
                piece = copy;
            }
        } else {
            piece = AcDbEntity::cast(entity->clone());
            // Only the remaining kinds can be the lone line or circle; texts and dimensions count
            // through the box.
            gathered.note(entity);
        }
        if (piece != nullptr) {
            // Measured on the filled copy, as its extents differ from those of the template.
            gathered.addExtents(piece);
            pieces.emplace_back(piece);
        }
    });
    if ((m_flags & kShowPointer) != 0) {
        // In the block's coordinates: the aim point seen from the reference.
        const AcGePoint3d aimInBlock =
            AcGePoint3d::kOrigin + (unscaled.inverse() * m_aimPoint - AcGePoint3d::kOrigin) / scale;
        const AcGePoint3d attach = attachPoint(gathered, AcGeMatrix3d::kIdentity, aimInBlock);
        if (!(unscaled * attach).isEqualTo(AcGePoint3d::kOrigin)) {
            auto* line = new AcDbLine(aimInBlock, attach);
            // Entities on layer 0 inside a block take the layer of the block reference, so the
            // pointer follows the label's layer.
            line->setLayer(L"0");
            pieces.emplace_back(line);
        }
    }

    AcDbBlockTable* table = nullptr;
    if (blockDb == nullptr || blockDb->getBlockTable(table, AcDb::kForWrite) != Acad::eOk)
        return Acad::eInvalidInput;
    auto* record = new AcDbBlockTableRecord();
    // AutoCAD completes "*U" to a unique anonymous name when the record is added.
    record->setName(L"*U");
    AcDbObjectId recordId;
    Acad::ErrorStatus es = table->add(recordId, record);
    table->close();
    // A record that was not added still belongs to this method and must be deleted here.
    if (es != Acad::eOk) {
        delete record;
        return es;
    }
    for (std::unique_ptr<AcDbEntity>& piece : pieces) {
        // Once appended, the entity belongs to the database: it is closed, not deleted, and the
        // unique_ptr lets go. A piece that was refused stays owned and is freed with the vector.
        if (record->appendAcDbEntity(piece.get()) == Acad::eOk) {
            piece->close();
            piece.release();
        }
    }
    record->close();

    auto* reference = new AcDbBlockReference(AcGePoint3d::kOrigin, recordId);
    reference->setPropertiesFrom(this);
    // The scale is set while the reference is still at the origin; the transform then only turns
    // and moves it. The reference is in no database yet, and the caller takes it over through
    // entitySet.
    reference->setScaleFactors(AcGeScale3d(scale, scale, scale));
    reference->transformBy(unscaled);
    entitySet.append(reference);
    return Acad::eOk;
}

Acad::ErrorStatus qenDbLabel::subGetGeomExtents(AcDbExtents& extents) const
{
    assertReadEnabled();
    if (extents.minPoint().isEqualTo(AcGePoint3d::kOrigin) && extents.maxPoint().isEqualTo(AcGePoint3d::kOrigin))
        extents.set(AcGePoint3d(-1, -1, -1), AcGePoint3d(1, 1, 1));
    // Only the position is added to the box passed in; the block's graphics and the pointer do not
    // count, so nothing has to be opened or built here.
    extents.addPoint(m_position);
    return Acad::eOk;
}
