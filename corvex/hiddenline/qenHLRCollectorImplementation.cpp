/*
 * Stores the captured entities, sub-entities, lines, faces and occluders in flat arrays linked by
 * index, thins them out and walks them for output. Capture runs top down: beginEntity, then
 * beginSubEntity, then addLine and addFace, each attaching to the current owner. Because an owner
 * knows its children only as first index and count, they must be added without those of another
 * owner in between. updateBoxes has to follow the capture, since the removal passes skip whatever
 * its boxes rule out. The walk with the first and next methods moves the same cursors that capture
 * uses, so the two must not be mixed.
 */
#include "corvex/hiddenline/qenHLRCollectorImplementation.h"

#include <acad/AcCmColor.h>
#include <acad/AcDbEntity.h>
#include <acad/AcGiSubEntityTraits.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr std::size_t kEntityGrowth = 100;
constexpr std::size_t kSubEntityGrowth = 1000;
constexpr std::size_t kRecordGrowth = 10000;
constexpr std::size_t kMaxStepBytes = 1024 * 1024;

// Grows by the larger of the growth length and the capacity, the latter capped at 1 MB.
template <class T>
void makeRoom(std::vector<T>& records, std::size_t growth)
{
    // Growing happens before the push, so the reserve below sets the step and not the vector's own
    // growth policy. Occluders take 12 bytes, which caps their step at 87381 records: capacity
    // goes 10000, 20000, 40000, 80000, 160000, then 247381.
    if (records.size() < records.capacity())
        return;
    const std::size_t cap = std::min(records.capacity(), kMaxStepBytes / sizeof(T));
    records.reserve(records.capacity() + std::max(growth, cap));
}

// The shrink between clear and reserve asks for the memory of a large earlier run to be given
// back; clear alone would keep the capacity.
template <class T>
void startEmpty(std::vector<T>& records, std::size_t growth)
{
    records.clear();
    records.shrink_to_fit();
    records.reserve(growth);
}

}  // namespace

bool qenHLRCollSubEntity::sameStyle(const qenHLRCollSubEntity& other) const
{
    return color == other.color && layer == other.layer && linetype == other.linetype &&
           lineWeight == other.lineWeight && std::fabs(linetypeScale - other.linetypeScale) <= 1e-10;
}

qenHLRCollectorImplementation::qenHLRCollectorImplementation() { reset(); }
qenHLRCollectorImplementation::~qenHLRCollectorImplementation() = default;

// The deleted flags are indexed like m_lines and m_faces and must be emptied together with them.
// With the cursors at -1, beginSubEntity, addLine and addFace refuse to store anything until an
// owner has been opened.
void qenHLRCollectorImplementation::reset()
{
    startEmpty(m_entities, kEntityGrowth);
    startEmpty(m_subEntities, kSubEntityGrowth);
    startEmpty(m_lines, kRecordGrowth);
    startEmpty(m_faces, kRecordGrowth);
    startEmpty(m_occluders, kRecordGrowth);
    m_lineDeleted.clear();
    m_faceDeleted.clear();
    m_deletedLineCount = 0;
    m_deletedFaceCount = 0;
    m_currentEntity = m_currentSubEntity = m_currentLine = m_currentFace = m_currentOccluder = -1;
}

// A null entity still gets a record, with the default style and a null object id. Index and
// parentIndex refer to positions in m_entities, which stay fixed because entities are only
// appended.
int qenHLRCollectorImplementation::beginEntity(const AcDbEntity* entity, int parentIndex)
{
    makeRoom(m_entities, kEntityGrowth);
    qenHLRCollEntity record;
    if (entity != nullptr) {
        record.objectId = entity->objectId();
        record.color = entity->color().entityColor();
        record.layer = entity->layerId();
        record.linetype = entity->linetypeId();
        record.linetypeScale = entity->linetypeScale();
        record.lineWeight = entity->lineWeight();
    }
    record.parentIndex = parentIndex;
    m_entities.push_back(record);
    m_currentEntity = static_cast<int>(m_entities.size()) - 1;
    // Without this, lines added before the next beginSubEntity would go to a sub-entity of the
    // previous entity.
    m_currentSubEntity = -1;
    return m_currentEntity;
}

// The style is copied from the traits at this moment, so later trait changes affect only
// sub-entities begun afterwards. Returns -1 when no entity is open.
int qenHLRCollectorImplementation::beginSubEntity(int kind, const AcGiSubEntityTraits& traits)
{
    if (m_currentEntity < 0)
        return -1;
    makeRoom(m_subEntities, kSubEntityGrowth);
    qenHLRCollSubEntity record;
    record.entityIndex = m_currentEntity;
    record.kind = kind;
    record.color = traits.trueColor();
    record.layer = traits.layerId();
    record.linetype = traits.lineTypeId();
    record.lineWeight = traits.lineWeight();
    record.linetypeScale = traits.lineTypeScale();
    m_subEntities.push_back(record);
    const int index = static_cast<int>(m_subEntities.size()) - 1;
    qenHLRCollEntity& owner = m_entities[static_cast<std::size_t>(m_currentEntity)];
    // Only the first child sets the start of the range; children 5, 6 and 7 give first 5 and count
    // 3.
    if (owner.firstSubEntity < 0)
        owner.firstSubEntity = index;
    ++owner.subEntityCount;
    m_currentSubEntity = index;
    return index;
}

// Narrows the end points to single precision and returns the index of the line, or -1 when no
// sub-entity is open.
int qenHLRCollectorImplementation::addLine(const AcGePoint3d& start, const AcGePoint3d& end, int flags)
{
    if (m_currentSubEntity < 0)
        return -1;
    makeRoom(m_lines, kRecordGrowth);
    qenHLRCollLine line;
    line.subEntityIndex = m_currentSubEntity;
    line.start = qenHLRPoint3f(start);
    line.end = qenHLRPoint3f(end);
    line.flags = flags;
    line.updateBox();
    m_lines.push_back(line);
    // One flag per line keeps both arrays the same length, as isLineDeleted looks up by line
    // index.
    m_lineDeleted.push_back(false);
    const int index = static_cast<int>(m_lines.size()) - 1;
    qenHLRCollSubEntity& owner = m_subEntities[static_cast<std::size_t>(m_currentSubEntity)];
    if (owner.firstLine < 0)
        owner.firstLine = index;
    ++owner.lineCount;
    m_currentLine = index;
    return index;
}

// The normal is stored as passed, without being checked against the corners or turned, so the
// caller has to supply it pointing away from the viewer.
int qenHLRCollectorImplementation::addFace(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& c,
                                           const AcGeVector3d& normal)
{
    if (m_currentSubEntity < 0)
        return -1;
    makeRoom(m_faces, kRecordGrowth);
    qenHLRCollFace face;
    face.subEntityIndex = m_currentSubEntity;
    face.a = qenHLRPoint3f(a);
    face.b = qenHLRPoint3f(b);
    face.c = qenHLRPoint3f(c);
    face.normal[0] = normal.x;
    face.normal[1] = normal.y;
    face.normal[2] = normal.z;
    face.box.extend(face.a);
    face.box.extend(face.b);
    face.box.extend(face.c);
    m_faces.push_back(face);
    m_faceDeleted.push_back(false);
    const int index = static_cast<int>(m_faces.size()) - 1;
    qenHLRCollSubEntity& owner = m_subEntities[static_cast<std::size_t>(m_currentSubEntity)];
    if (owner.firstFace < 0)
        owner.firstFace = index;
    ++owner.faceCount;
    m_currentFace = index;
    return index;
}

// Takes the line by index and not from the cursor, and does not check it. All occluders of one
// line must be added in a row, or its range would take in those of another line. A single occluder
// is enough to make isVisible return false.
int qenHLRCollectorImplementation::addOccluder(int lineIndex, int subEntityIndex, float nearDepth, float farDepth)
{
    makeRoom(m_occluders, kRecordGrowth);
    m_occluders.push_back({nearDepth, farDepth, subEntityIndex});
    const int index = static_cast<int>(m_occluders.size()) - 1;
    qenHLRCollLine& line = m_lines[static_cast<std::size_t>(lineIndex)];
    if (line.firstOccluder < 0)
        line.firstOccluder = index;
    ++line.occluderCount;
    m_currentOccluder = index;
    return index;
}

bool qenHLRCollectorImplementation::firstEntity()
{
    m_currentEntity = m_entities.empty() ? -1 : 0;
    m_currentSubEntity = m_currentLine = -1;
    return m_currentEntity >= 0;
}

bool qenHLRCollectorImplementation::nextEntity()
{
    // The inner cursors belong to the entity being left, so they are dropped even when there is no
    // next one.
    m_currentSubEntity = m_currentLine = -1;
    if (m_currentEntity < 0 || m_currentEntity + 1 >= entityCount()) {
        m_currentEntity = -1;
        return false;
    }
    ++m_currentEntity;
    return true;
}

bool qenHLRCollectorImplementation::firstSubEntity()
{
    m_currentLine = -1;
    // The cursor is tested first because currentEntity indexes the array without a check.
    if (m_currentEntity < 0 || currentEntity().subEntityCount <= 0) {
        m_currentSubEntity = -1;
        return false;
    }
    m_currentSubEntity = currentEntity().firstSubEntity;
    return true;
}

bool qenHLRCollectorImplementation::nextSubEntity()
{
    m_currentLine = -1;
    if (m_currentSubEntity < 0)
        return false;
    const qenHLRCollEntity& owner = currentEntity();
    // With first 5 and count 3 the last index is 7; from there 8 >= 8 ends the walk, and the
    // cursor at -1 makes further calls return false too.
    if (m_currentSubEntity + 1 >= owner.firstSubEntity + owner.subEntityCount) {
        m_currentSubEntity = -1;
        return false;
    }
    ++m_currentSubEntity;
    return true;
}

bool qenHLRCollectorImplementation::firstLine()
{
    m_currentLine = -1;
    if (m_currentSubEntity < 0)
        return false;
    const qenHLRCollSubEntity& sub = currentSubEntity();
    // An empty range has first -1, so the count is tested before the index is used.
    for (int i = sub.firstLine; sub.lineCount > 0 && i < sub.firstLine + sub.lineCount; ++i)
        if (!isLineDeleted(i)) {
            m_currentLine = i;
            return true;
        }
    return false;
}

bool qenHLRCollectorImplementation::nextLine()
{
    if (m_currentLine < 0)
        return false;
    const qenHLRCollSubEntity& sub = currentSubEntity();
    for (int i = m_currentLine + 1; i < sub.firstLine + sub.lineCount; ++i)
        if (!isLineDeleted(i)) {
            m_currentLine = i;
            return true;
        }
    m_currentLine = -1;
    return false;
}

// This and the accessors below index by cursor without a check, so call them only after the
// matching first or next method has returned true.
const qenHLRCollEntity& qenHLRCollectorImplementation::currentEntity() const
{
    return m_entities[static_cast<std::size_t>(m_currentEntity)];
}

const qenHLRCollSubEntity& qenHLRCollectorImplementation::currentSubEntity() const
{
    return m_subEntities[static_cast<std::size_t>(m_currentSubEntity)];
}

// Drops the depth: the result is the position in the view plane.
AcGePoint2d qenHLRCollectorImplementation::lineStart() const
{
    const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(m_currentLine)];
    return {line.start.x, line.start.y};
}

AcGePoint2d qenHLRCollectorImplementation::lineEnd() const
{
    const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(m_currentLine)];
    return {line.end.x, line.end.y};
}

bool qenHLRCollectorImplementation::lineIsVisible() const
{
    return m_lines[static_cast<std::size_t>(m_currentLine)].isVisible();
}

bool qenHLRCollectorImplementation::lineIsMarker() const
{
    return (m_lines[static_cast<std::size_t>(m_currentLine)].flags & qenHLRCollLine::kMarker) != 0;
}

// Counts reserved capacity, not records in use; the deleted flags are taken as one bit each.
std::size_t qenHLRCollectorImplementation::memoryBytes() const
{
    return m_entities.capacity() * sizeof(qenHLRCollEntity) + m_subEntities.capacity() * sizeof(qenHLRCollSubEntity) +
           m_lines.capacity() * sizeof(qenHLRCollLine) + m_faces.capacity() * sizeof(qenHLRCollFace) +
           m_occluders.capacity() * sizeof(qenHLRCollOccluder) + (m_lineDeleted.capacity() + m_faceDeleted.capacity()) / 8;
}

void qenHLRCollectorImplementation::deleteLine(int index)
{
    qenHLRCollLine& line = m_lines[static_cast<std::size_t>(index)];
    qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(line.subEntityIndex)];
    const int last = sub.firstLine + sub.lineCount - 1;
    if (sub.lineCount >= 2 && index >= sub.firstLine && index < last) {
        line = m_lines[static_cast<std::size_t>(last)];
        m_lineDeleted[static_cast<std::size_t>(last)] = true;
    } else {
        m_lineDeleted[static_cast<std::size_t>(index)] = true;
    }
    ++m_deletedLineCount;
    // An emptied range returns to (-1, 0), the form the loops over ranges expect.
    if (--sub.lineCount == 0)
        sub.firstLine = -1;
}

// Same scheme as deleteLine: the face at the index may be a different one afterwards.
void qenHLRCollectorImplementation::deleteFace(int index)
{
    qenHLRCollFace& face = m_faces[static_cast<std::size_t>(index)];
    qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(face.subEntityIndex)];
    const int last = sub.firstFace + sub.faceCount - 1;
    if (sub.faceCount >= 2 && index >= sub.firstFace && index < last) {
        face = m_faces[static_cast<std::size_t>(last)];
        m_faceDeleted[static_cast<std::size_t>(last)] = true;
    } else {
        m_faceDeleted[static_cast<std::size_t>(index)] = true;
    }
    ++m_deletedFaceCount;
    if (--sub.faceCount == 0)
        sub.firstFace = -1;
}

// Works upwards, sub-entities from their faces and lines, then entities from their sub-entities,
// so the order of the two loops matters. A nested entity does not enlarge the box of its parent.
// Later deletions leave the boxes too large, which costs extra tests but loses no match.
void qenHLRCollectorImplementation::updateBoxes()
{
    for (qenHLRCollSubEntity& sub : m_subEntities) {
        sub.box.reset();
        for (int f = sub.firstFace; sub.faceCount > 0 && f < sub.firstFace + sub.faceCount; ++f)
            sub.box.extend(m_faces[static_cast<std::size_t>(f)].box);
        for (int l = sub.firstLine; sub.lineCount > 0 && l < sub.firstLine + sub.lineCount; ++l)
            sub.box.extend(m_lines[static_cast<std::size_t>(l)].box);
    }
    for (qenHLRCollEntity& entity : m_entities) {
        entity.box.reset();
        for (int s = entity.firstSubEntity; entity.subEntityCount > 0 && s < entity.firstSubEntity + entity.subEntityCount;
             ++s)
            entity.box.extend(m_subEntities[static_cast<std::size_t>(s)].box);
    }
}

// Compares lines within one entity, across its sub-entities, and keeps the one with the lowest
// index. Style is not compared, so the survivor's sub-entity decides how the line is drawn.
void qenHLRCollectorImplementation::removeDuplicateLines()
{
    for (int i = 0; i < static_cast<int>(m_lines.size()); ++i) {
        if (isLineDeleted(i))
            continue;
        const qenHLRCollEntity& owner =
            m_entities[static_cast<std::size_t>(m_subEntities[static_cast<std::size_t>(m_lines[i].subEntityIndex)].entityIndex)];
        for (int s = owner.firstSubEntity; s >= 0 && s < owner.firstSubEntity + owner.subEntityCount; ++s) {
            const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
            if (sub.lineCount <= 0 || !sub.box.overlaps3d(m_lines[i].box))
                continue;
            // Starting after i tests each pair once and never moves slot i. For i = 12, a range 10
            // to 15 starts at 13, and a range 0 to 9 is passed over.
            for (int j = std::max(i + 1, sub.firstLine); j < sub.firstLine + sub.lineCount;) {
                qenHLRCollLine& a = m_lines[static_cast<std::size_t>(i)];
                const qenHLRCollLine& b = m_lines[static_cast<std::size_t>(j)];
                // A line drawn the other way round counts as the same.
                const bool same = a.box.equals(b.box) && ((a.start.isEqual3d(b.start) && a.end.isEqual3d(b.end)) ||
                                                          (a.start.isEqual3d(b.end) && a.end.isEqual3d(b.start)));
                if (!same) {
                    ++j;
                    continue;
                }
                // Must come before deleteLine, which may overwrite slot j with another line.
                if (b.flags & qenHLRCollLine::kSilhouette)
                    a.flags |= qenHLRCollLine::kSilhouette;
                // j stays put, because the former last line of the range may now be in this slot
                // and has not been compared yet.
                deleteLine(j);
                if (sub.lineCount <= 0)
                    break;
            }
        }
    }
}

void qenHLRCollectorImplementation::removeDuplicateFaces()
{
    // Checks both directions, as one is not enough with repeated corners: P,P,Q finds all its
    // corners in P,Q,R, but R is missing from the first. Corner order and normal play no part.
    const auto samePoints = [](const qenHLRCollFace& a, const qenHLRCollFace& b) {
        const qenHLRPoint3f* pa[3] = {&a.a, &a.b, &a.c};
        const qenHLRPoint3f* pb[3] = {&b.a, &b.b, &b.c};
        for (const qenHLRPoint3f* p : pa)
            if (!p->isEqual3d(*pb[0]) && !p->isEqual3d(*pb[1]) && !p->isEqual3d(*pb[2]))
                return false;
        for (const qenHLRPoint3f* p : pb)
            if (!p->isEqual3d(*pa[0]) && !p->isEqual3d(*pa[1]) && !p->isEqual3d(*pa[2]))
                return false;
        return true;
    };
    for (int i = 0; i < static_cast<int>(m_faces.size()); ++i) {
        if (isFaceDeleted(i))
            continue;
        const qenHLRCollEntity& owner =
            m_entities[static_cast<std::size_t>(m_subEntities[static_cast<std::size_t>(m_faces[i].subEntityIndex)].entityIndex)];
        // Searches the whole entity, so the same triangle in two sub-entities is kept only in the
        // one that comes first in the face array.
        for (int s = owner.firstSubEntity; s >= 0 && s < owner.firstSubEntity + owner.subEntityCount; ++s) {
            const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
            if (sub.faceCount <= 0 || !sub.box.overlaps3d(m_faces[i].box))
                continue;
            for (int j = std::max(i + 1, sub.firstFace); j < sub.firstFace + sub.faceCount;) {
                const qenHLRCollFace& a = m_faces[static_cast<std::size_t>(i)];
                const qenHLRCollFace& b = m_faces[static_cast<std::size_t>(j)];
                if (a.box.equals(b.box) && samePoints(a, b)) {
                    deleteFace(j);
                    if (sub.faceCount <= 0)
                        break;
                } else {
                    ++j;
                }
            }
        }
    }
}

// Removes a line when another one, from whichever entity, has the same two ends in the view plane
// and lies nearer to the viewer. Partial overlaps do not count. The grid is built once; it stays
// usable because deletions never make an entity reach further.
void qenHLRCollectorImplementation::removeCoveredLines()
{
    const qenHLRBoxGrid grid = entityGrid();
    std::vector<int> near;
    for (int i = 0; i < static_cast<int>(m_lines.size());) {
        // Also steps past a line just deleted as the last of its range, where nothing moved into
        // the slot.
        if (isLineDeleted(i)) {
            ++i;
            continue;
        }
        const qenHLRCollLine& line = m_lines[static_cast<std::size_t>(i)];
        bool covered = false;
        grid.candidates(line.box, near);
        for (int e : near) {
            const qenHLRCollEntity& entity = m_entities[static_cast<std::size_t>(e)];
            if (!entity.box.overlaps2d(line.box))
                continue;
            for (int s = entity.firstSubEntity; s >= 0 && s < entity.firstSubEntity + entity.subEntityCount && !covered;
                 ++s) {
                const qenHLRCollSubEntity& sub = m_subEntities[static_cast<std::size_t>(s)];
                if (sub.lineCount <= 0 || !sub.box.overlaps2d(line.box))
                    continue;
                for (int l = sub.firstLine; l < sub.firstLine + sub.lineCount; ++l) {
                    if (l == i)
                        continue;
                    const qenHLRCollLine& other = m_lines[static_cast<std::size_t>(l)];
                    if (!other.box.overlaps2d(line.box))
                        continue;
                    // Larger z is nearer, and one nearer end is enough: depths 2 and 0 cover 0 and
                    // 0. Lines of equal depth both stay. If each is nearer at one end, the one
                    // visited first goes, and since it is deleted at once the other survives.
                    bool nearer = false;
                    if (other.start.isEqual2d(line.start) && other.end.isEqual2d(line.end))
                        nearer = double(other.start.z) - line.start.z > 0.0 || double(other.end.z) - line.end.z > 0.0;
                    else if (other.start.isEqual2d(line.end) && other.end.isEqual2d(line.start))
                        nearer = double(other.start.z) - line.end.z > 0.0 || double(other.end.z) - line.start.z > 0.0;
                    if (nearer) {
                        covered = true;
                        break;
                    }
                }
            }
            if (covered)
                break;
        }
        if (covered)
            deleteLine(i);  // another line moved into position i: look at it again
        else
            ++i;
    }
}

// Discards the depth, so removeCoveredLines has to run earlier; afterwards no line is nearer than
// another. Sub-entity and entity boxes keep their old depth until updateBoxes is called again.
void qenHLRCollectorImplementation::flattenLines()
{
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        if (m_lineDeleted[i])
            continue;
        m_lines[i].start.z = 0.0f;
        m_lines[i].end.z = 0.0f;
        // The box is derived from the end points, so it is renewed after both have changed.
        m_lines[i].updateBox();
    }
}
