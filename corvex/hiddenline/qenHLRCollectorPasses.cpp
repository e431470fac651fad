// The passes of the hidden-line collector that split, hide and merge lines.
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"
#include "corvex/hiddenline/qenHLRFaceTests.h"

#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>
#include <acad/AcGeVector3d.h>

#include <algorithm>
#include <cmath>

namespace {

// The share of a line's projected length that may stay uncovered while removeSelfHiddenLines still
// deletes it: less than 0.5 of a length of 10.
constexpr double kSelfHiddenRest = 0.05;
// testOcclusion records an occluder once the covering faces together pass this share of the line's
// projected length: more than 1 of a length of 10.
constexpr double kOccludedShare = 0.1;

double length2d(const qenHLRCollLine& line)
{
    return std::hypot(double(line.end.x) - line.start.x, double(line.end.y) - line.start.y);
}

double squared3d(const qenHLRPoint3f& a, const qenHLRPoint3f& b)
{
    const double dx = double(a.x) - b.x, dy = double(a.y) - b.y, dz = double(a.z) - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Where segment p0 p1 meets the face's plane (through A along its normal).
bool piercing(const qenHLRCollFace& face, const AcGePoint3d& p0, const AcGePoint3d& p1, AcGePoint3d& at)
{
    AcGeVector3d normal(face.normal[0], face.normal[1], face.normal[2]);
    const AcGeVector3d along = p1 - p0;
    const double length = along.length();
    const double nl = normal.length();
    if (length <= 0.0 || nl <= 0.0)
        return false;
    const double denominator = normal.dotProduct(along);
    // Divided by both lengths, the product is the sine of the angle between segment and plane, so
    // the parallel test does not depend on how long either vector is.
    if (std::fabs(denominator) / (length * nl) <= AcGeContext::gTol.equalVector())
        return false;
    // Solves for the point of p0 + t * along that lies in the plane. With normal (0, 0, 1), A at z
    // = 5 and a segment from z = 2 to z = 12, t is 3 / 10 = 0.3. The length of the normal cancels
    // out, so it need not be a unit vector.
    const double t = normal.dotProduct(face.a.toPoint() - p0) / denominator;
    // The point tolerance is a distance and t a fraction of the segment, so it is divided by the
    // length before the two are compared.
    const double slack = AcGeContext::gTol.equalPoint() / length;
    if (t < -slack || t > 1.0 + slack)
        return false;
    at = p0 + along * t;
    return true;
}

// Cuts the first piece that holds x (3D) and does not end there (2D) at x.
void cutAt(std::vector<qenHLRCollLine>& pieces, const AcGePoint3d& x)
{
    const qenHLRPoint3f cut(x);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        qenHLRCollLine& piece = pieces[k];
        // The pieces are stretches of one straight line, so the box is enough to find the one that
        // holds x. Skipping a piece that already ends there keeps a repeated crossing from making
        // a piece without length.
        if (!piece.box.contains3d(x) || cut.isEqual2d(piece.start) || cut.isEqual2d(piece.end))
            continue;
        qenHLRCollLine rest = piece;
        rest.start = cut;
        rest.updateBox();
        piece.end = cut;
        piece.updateBox();
        // push_back may move the array and leave the reference piece dangling, so both halves are
        // finished before it and nothing uses piece after it. Cutting 0..10 at 7 and then at 4
        // gives 0..4, 7..10, 4..7: the pieces are not in order along the line.
        pieces.push_back(rest);
        return;
    }
}

// The part of the line that the face covers with the line behind it.
bool coversFromFront(const qenHLRCollFace& face, const qenHLRCollLine& line, qenHLRCoveredPart& part)
{
    // The box test comes first because it is the cheap one. The caller may read part only when the
    // answer is true; a face that covers from the wrong side has filled it too.
    return line.box.overlaps2dAndReaches(face.box) && qenHLRCoveredPartOf(face, line, part) &&
           qenHLRIsBehind(part.e, part.f);
}

}  // namespace

// Boxes go in by object index, those of objects without sub-entities included, so the candidates
// the grid answers can be used directly as indices into m_entities. The grid does not follow later
// changes of the boxes.
qenHLRBoxGrid qenHLRCollectorImplementation::entityGrid() const
{
    std::vector<qenHLRBox3f> boxes;
    boxes.reserve(m_entities.size());
    for (const qenHLRCollEntity& entity : m_entities)
        boxes.push_back(entity.box);
    return qenHLRBoxGrid(boxes);
}

void qenHLRCollectorImplementation::splitLine(int lineIndex, const qenHLRBoxGrid& grid,
                                              std::vector<qenHLRCollLine>& pieces) const
{
    const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(lineIndex)];
    // Starts with the whole line and drops the pieces of the previous call, so the caller can
    // reuse one vector.
    pieces.assign(1, line);
    const AcGePoint3d p0 = line.start.toPoint();
    const AcGePoint3d p1 = line.end.toPoint();
    const AcGeVector3d along = p1 - p0;
    std::vector<int> near;
    grid.candidates(line.box, near);
    for (int e : near) {
        const qenHLRCollEntity& entity = m_entities[static_cast<std::size_t>(e)];
        if (entity.subEntityCount <= 0 || !entity.box.overlaps2d(line.box))
            continue;
        for (int s = entity.firstSubEntity; s < entity.firstSubEntity + entity.subEntityCount; ++s) {
            const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
            if (!sub.box.overlaps2d(line.box))
                continue;
            for (int m = sub.firstLine; sub.lineCount > 0 && m < sub.firstLine + sub.lineCount; ++m) {
                // Only the line itself is left out; the other lines of its own sub-entity and
                // object do cut it.
                if (m == lineIndex)
                    continue;
                double t[2];
                const int count = qenHLRIntersect2d(line, m_lines[static_cast<std::size_t>(m)], t);
                // The parameters refer to the whole line, not to a piece, so the point is taken
                // from p0 and along, which the cuts leave unchanged. It lies on this line at its
                // own depth, whatever the depth of the crossing line.
                for (int k = 0; k < count; ++k)
                    cutAt(pieces, p0 + along * t[k]);
            }
            for (int f = sub.firstFace; sub.faceCount > 0 && f < sub.firstFace + sub.faceCount; ++f) {
                const qenHLRCollFace& face = m_faces[static_cast<std::size_t>(f)];
                AcGePoint3d x;
                // A pierced face has to meet the line in space, hence the 3D box test where the
                // crossings above use 2D. Only class 1, strictly inside the triangle, cuts; a hit
                // on an edge or at a vertex does not.
                if (face.box.overlaps3d(line.box) && piercing(face, p0, p1, x) &&
                    qenHLRClassifyPoint(face, AcGePoint2d(x.x, x.y)) == 1)
                    cutAt(pieces, x);
            }
        }
    }
}

void qenHLRCollectorImplementation::appendSplitCopy(const qenHLRCollSubEntity& sub, int newEntityIndex,
                                                    const qenHLRCollectorImplementation& source,
                                                    const qenHLRBoxGrid& sourceGrid)
{
    qenHLRCollSubEntity copy;
    copy.entityIndex = newEntityIndex;
    copy.kind = sub.kind;
    copy.color = sub.color;
    copy.layer = sub.layer;
    copy.linetype = sub.linetype;
    copy.lineWeight = sub.lineWeight;
    copy.linetypeScale = sub.linetypeScale;
    m_subEntities.push_back(copy);
    const int index = static_cast<int>(m_subEntities.size()) - 1;
    qenHLRCollEntity& owner = m_entities[static_cast<std::size_t>(newEntityIndex)];
    // copySplitFrom sets -1 for an object without copies, so the first copy fixes the start of the
    // range. Copies are appended object by object, which keeps each object's sub-entities
    // contiguous, as firstSubEntity plus count requires.
    if (owner.firstSubEntity < 0)
        owner.firstSubEntity = index;
    ++owner.subEntityCount;
    // addLine and addFace take no owner argument, so the cursors must point at the new sub-entity
    // before the loops below.
    m_currentEntity = newEntityIndex;
    m_currentSubEntity = index;

    std::vector<qenHLRCollLine> pieces;
    for (int l = sub.firstLine; sub.lineCount > 0 && l < sub.firstLine + sub.lineCount; ++l) {
        source.splitLine(l, sourceGrid, pieces);
        for (const qenHLRCollLine& piece : pieces) {
            const int added = addLine(piece.start.toPoint(), piece.end.toPoint(), piece.flags);
            const qenHLRBox3f& box = m_lines[static_cast<std::size_t>(added)].box;
            // removeSelfHiddenLines follows this copy without an updateBoxes between them and
            // prunes by the sub-entity boxes, so they have to grow here.
            m_subEntities[static_cast<std::size_t>(index)].box.extend(box);
            owner.box.extend(box);
        }
    }
    for (int f = sub.firstFace; sub.faceCount > 0 && f < sub.firstFace + sub.faceCount; ++f) {
        const qenHLRCollFace& face = source.m_faces[static_cast<std::size_t>(f)];
        const int added = addFace(face.a.toPoint(), face.b.toPoint(), face.c.toPoint(),
                                  AcGeVector3d(face.normal[0], face.normal[1], face.normal[2]));
        const qenHLRBox3f& box = m_faces[static_cast<std::size_t>(added)].box;
        m_subEntities[static_cast<std::size_t>(index)].box.extend(box);
        owner.box.extend(box);
    }
}

void qenHLRCollectorImplementation::copySplitFrom(const qenHLRCollectorImplementation& source)
{
    // This empties the collector before the source is read, so the source must be another
    // collector.
    reset();
    m_entities = source.m_entities;
    for (qenHLRCollEntity& entity : m_entities) {
        // Objects keep their source indices, but the copied ranges would still point into the
        // source's sub-entity array.
        entity.firstSubEntity = -1;
        entity.subEntityCount = 0;
    }
    const qenHLRBoxGrid sourceGrid = source.entityGrid();
    for (int e = 0; e < source.entityCount(); ++e) {
        const qenHLRCollEntity& entity = source.m_entities[static_cast<std::size_t>(e)];
        for (int s = entity.firstSubEntity; entity.subEntityCount > 0 && s < entity.firstSubEntity + entity.subEntityCount;
             ++s) {
            const qenHLRCollSubEntity& sub = source.m_subEntities[static_cast<std::size_t>(s)];
            // Sub-entities without lines and faces are dropped, so sub-entity indices may differ
            // from the source's.
            if (sub.lineCount > 0 || sub.faceCount > 0)
                appendSplitCopy(sub, e, source, sourceGrid);
        }
    }
    m_currentEntity = m_currentSubEntity = m_currentLine = m_currentFace = -1;
}

// Subtracts from 1 the share of the line that each covering face of its own object hides. A length
// of 10 with stretches of 6 and 3.7 covered leaves 0.03 and the line goes; with 6 and 3 it keeps
// 0.1 and stays. A line seen end on has no projected length, so it keeps the full rest and is not
// deleted.
void qenHLRCollectorImplementation::removeSelfHiddenLines()
{
    for (int i = 0; i < static_cast<int>(m_lines.size());) {
        // Deleted records stay in the array behind the live ones of their range, so a scan over
        // the whole array has to step over them.
        if (isLineDeleted(i)) {
            ++i;
            continue;
        }
        const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(i)];
        const double length = length2d(line);
        double rest = 1.0;
        if (length > 0.0) {
            const qenHLRCollEntity& owner = m_entities[static_cast<std::size_t>(
                m_subEntities[static_cast<std::size_t>(line.subEntityIndex)].entityIndex)];
            for (int s = owner.firstSubEntity; s >= 0 && s < owner.firstSubEntity + owner.subEntityCount; ++s) {
                const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
                if (sub.faceCount <= 0 || !sub.box.overlaps2d(line.box))
                    continue;
                for (int f = sub.firstFace; f < sub.firstFace + sub.faceCount; ++f) {
                    const qenHLRCollFace& face = m_faces[static_cast<std::size_t>(f)];
                    qenHLRCoveredPart part;
                    if (coversFromFront(face, line, part))
                        rest -= part.length() / length;
                }
            }
        }
        if (rest < kSelfHiddenRest)
            deleteLine(i);  // another line moved into position i: look at it again
        else
            ++i;
    }
}

// Adds up, over the faces of every candidate object including the line's own, the share of the
// line they cover. Lines are not deleted or changed here; the result is the occluder records.
void qenHLRCollectorImplementation::testOcclusion()
{
    const qenHLRBoxGrid grid = entityGrid();
    std::vector<int> near;
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        if (isLineDeleted(i))
            continue;
        const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(i)];
        const double length = length2d(line);
        if (length <= 0.0)
            continue;
        double covered = 0.0;
        grid.candidates(line.box, near);
        for (int e : near) {
            const qenHLRCollEntity& entity = m_entities[static_cast<std::size_t>(e)];
            if (entity.subEntityCount <= 0 || !entity.box.overlaps2d(line.box))
                continue;
            for (int s = entity.firstSubEntity; s < entity.firstSubEntity + entity.subEntityCount; ++s) {
                const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
                if (sub.faceCount <= 0 || !sub.box.overlaps2d(line.box))
                    continue;
                for (int f = sub.firstFace; f < sub.firstFace + sub.faceCount; ++f) {
                    const qenHLRCollFace& face = m_faces[static_cast<std::size_t>(f)];
                    qenHLRCoveredPart part;
                    if (!coversFromFront(face, line, part))
                        continue;
                    covered += part.length() / length;
                    // With shares 0.06, 0.03 and 0.05 the third face brings the sum to 0.14, and
                    // its sub-entity is recorded with the depths of that face alone.
                    if (covered > kOccludedShare) {
                        addOccluder(i, s, static_cast<float>(std::min(part.e, part.f)),
                                    static_cast<float>(std::max(part.e, part.f)));
                        // Leaves only this sub-entity's faces. The sum is kept, so in each later
                        // sub-entity the first covering face already records an occluder.
                        break;
                    }
                }
            }
        }
    }
}

// Joins line j with another line of the same object, style and visibility that shares an end with
// it and runs in line with it. Line j takes the joined span and the other is deleted. The scan
// advances only when j finds no partner, so a chain of segments grows into one line; each merge
// removes a line, so the loop ends.
void qenHLRCollectorImplementation::mergeAlignedLines()
{
    for (int j = 0; j < static_cast<int>(m_lines.size());) {
        if (isLineDeleted(j)) {
            ++j;
            continue;
        }
        bool merged = false;
        const qenHLRCollSubEntity& own = m_subEntities[static_cast<std::size_t>(m_lines[j].subEntityIndex)];
        const qenHLRCollEntity& owner = m_entities[static_cast<std::size_t>(own.entityIndex)];
        for (int s = owner.firstSubEntity; !merged && s >= 0 && s < owner.firstSubEntity + owner.subEntityCount; ++s) {
            const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
            if (sub.lineCount <= 0 || !sub.box.overlaps2d(m_lines[j].box) || !sub.sameStyle(own))
                continue;
            for (int i = sub.firstLine; i < sub.firstLine + sub.lineCount; ++i) {
                if (i == j)
                    continue;
                qenHLRCollLine& lj = m_lines[static_cast<std::size_t>(j)];
                const qenHLRCollLine& li = m_lines[static_cast<std::size_t>(i)];
                if (!li.box.overlaps2d(lj.box) || li.isVisible() != lj.isVisible())
                    continue;
                AcGeVector2d dj(double(lj.end.x) - lj.start.x, double(lj.end.y) - lj.start.y);
                AcGeVector2d di(double(li.end.x) - li.start.x, double(li.end.y) - li.start.y);
                if (dj.length() <= 0.0 || di.length() <= 0.0)
                    continue;
                dj /= dj.length();
                di /= di.length();
                // The cross product of two unit vectors is the sine of their angle, so up to about
                // 0.57 degrees counts as aligned. The absolute value lets lines drawn in opposite
                // directions merge.
                if (std::fabs(dj.x * di.y - dj.y * di.x) > 0.01)
                    continue;
                // The free ends must span at least 99% of lj's squared length, so a merge cannot
                // noticeably shorten lj. For lj from 0 to 10, li from 0 to 4 leaves a span of 6,
                // and 36 < 99 refuses it; li from 0 to -4 gives 14, and 196 passes.
                const double least = 0.99 * squared3d(lj.start, lj.end);
                qenHLRPoint3f from, to;
                // One case for each pair of ends that can coincide in projection; from and to
                // become the two free ends, ordered so that lj keeps its direction.
                if (lj.start.isEqual2d(li.start) && squared3d(li.end, lj.end) >= least) {
                    from = li.end;
                    to = lj.end;
                } else if (lj.end.isEqual2d(li.start) && squared3d(li.end, lj.start) >= least) {
                    from = lj.start;
                    to = li.end;
                } else if (lj.start.isEqual2d(li.end) && squared3d(li.start, lj.end) >= least) {
                    from = li.start;
                    to = lj.end;
                } else if (lj.end.isEqual2d(li.end) && squared3d(li.start, lj.start) >= least) {
                    from = lj.start;
                    to = li.start;
                } else {
                    continue;
                }
                lj.start = from;
                lj.end = to;
                lj.updateBox();
                // Must come after lj is written: the deletion can move the record of j into
                // position i.
                deleteLine(i);
                // If i lies before j, the scan goes back to it, because the line swapped in there,
                // possibly the merged one, needs a new look.
                j = std::min(i, j);
                merged = true;
                break;
            }
        }
        if (!merged)
            ++j;
    }
}
