/*
 * Gathers entity ids from a block table record and thins out id lists by class, layer, extents,
 * block name or position. The collectors share forEachEntity, whose callbacks open an entity for
 * read, test it and close it before storing the id. The in-place filters set rejected ids to null
 * and let FilterNullIds close the gaps, so they can change the order of a list. A filter list is
 * checked once by wellFormed before passes evaluates it for each entity.
 */
#include "halvik/qenObjectCollect.h"

#include "halvik/qenEntityUtil.h"

#include <acad/AcDb3dPolyline.h>
#include <acad/AcDb3dSolid.h>
#include <acad/AcDbAttribute.h>
#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbCircle.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbExtents.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbLine.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbPolyline.h>
#include <halcore/qenStrUtil.h>
#include <win/CRuntime.h>

#include <cmath>
#include <cwchar>
#include <map>
#include <memory>
#include <vector>

namespace {

enum class FilterToken { Open, Close, Test, Ignored, Bad };

// The group texts are compared exactly, so lower case or another operator such as "<NOT" is Bad
// and makes the whole list unusable. Codes not named here have no effect on the outcome.
FilterToken classify(const resbuf* rb)
{
    switch (rb->restype) {
    case -4: {
        const wchar_t* text = rb->resval.rstring ? rb->resval.rstring : L"";
        if (std::wcscmp(text, L"<AND") == 0 || std::wcscmp(text, L"<OR") == 0)
            return FilterToken::Open;
        if (std::wcscmp(text, L"AND>") == 0 || std::wcscmp(text, L"OR>") == 0)
            return FilterToken::Close;
        return FilterToken::Bad;
    }
    case 0:
    case 2:
    case 8:
    case 10:
        return FilterToken::Test;
    default:
        return FilterToken::Ignored;
    }
}

// An unknown -4 text or a closing text without an open group makes the list unusable.
bool wellFormed(const resbuf* filter)
{
    // Only the depth is tracked, so either closing text ends either kind of group. A group still
    // open at the end is accepted, but passes merges a group only when it closes and so leaves its
    // result out. A null filter is well formed.
    int depth = 0;
    for (const resbuf* rb = filter; rb != nullptr; rb = rb->rbnext) {
        switch (classify(rb)) {
        case FilterToken::Open: ++depth; break;
        case FilterToken::Close:
            if (depth == 0)
                return false;
            --depth;
            break;
        case FilterToken::Bad: return false;
        default: break;
        }
    }
    return true;
}

const wchar_t* text(const resbuf* rb) { return rb->resval.rstring ? rb->resval.rstring : L""; }

// Tests one open entity against single filter items. passes creates one per entity and keeps it
// for the whole list, so several code 2 items read the block name only once. The entity must stay
// open as long as this is used.
class EntityTest {
public:
    explicit EntityTest(const AcDbEntity* entity) : m_entity(entity) {}

    bool matches(const resbuf* rb)
    {
        switch (rb->restype) {
        case 0: {
            const wchar_t* dxf = m_entity->isA()->dxfName();
            return dxf != nullptr && std::wcscmp(dxf, text(rb)) == 0;
        }
        case 8: {
            const CString pattern(text(rb));
            const CString layer(m_entity->layer() ? m_entity->layer() : L"");
            // Only a ? turns on wildcard matching for layers, and the name is then taken after its
            // first |: for layer "Plan|W1" the pattern "W?" is held against "W1". Without a ? the
            // whole name must equal the pattern, case included.
            if (pattern.Find(L'?') >= 0) {
                const int bar = layer.Find(L'|');
                const CString local = bar >= 0 ? layer.Mid(bar + 1) : layer;
                return qenStrUtil::MatchesWildcardPattern(local, pattern, true);
            }
            return layer == pattern;
        }
        case 2: {
            const auto* ref = AcDbBlockReference::cast(m_entity);
            if (ref == nullptr)
                return false;
            if (!m_blockNameRead) {
                m_blockName = getBlockname(ref);
                m_blockNameRead = true;
            }
            const CString pattern(text(rb));
            // For block names it is the * that turns on wildcard matching; a pattern with only a ?
            // is compared literally.
            if (pattern.Find(L'*') >= 0)
                return qenStrUtil::MatchesWildcardPattern(m_blockName, pattern, true);
            return m_blockName == pattern;
        }
        default:
            return true;
        }
    }

private:
    const AcDbEntity* m_entity;
    bool m_blockNameRead = false;
    CString m_blockName;
};

bool passes(const AcDbEntity* entity, const resbuf* filter)
{
    struct Group {
        bool isOr;
        bool result;
    };
    // The bottom group is an AND that starts true, so tests outside any group must all hit. An AND
    // starts true and falls on a miss; an OR starts false and rises on a hit. For a circle on
    // layer A, the list <OR, LINE, CIRCLE, OR>, layer A sets the OR to true at CIRCLE, leaves the
    // bottom group true on closing, and stays true at the layer.
    std::vector<Group> groups{{false, true}};
    EntityTest test(entity);
    for (const resbuf* rb = filter; rb != nullptr; rb = rb->rbnext) {
        switch (classify(rb)) {
        case FilterToken::Open:
            groups.push_back(std::wcscmp(text(rb), L"<OR") == 0 ? Group{true, false} : Group{false, true});
            break;
        case FilterToken::Close: {
            if (groups.size() == 1)
                return groups.front().result;
            // The closed group counts in its parent like a single test. An OR group without a hit,
            // even an empty one, is false and fails a surrounding AND.
            const Group inner = groups.back();
            groups.pop_back();
            Group& outer = groups.back();
            if (inner.result && outer.isOr)
                outer.result = true;
            if (!inner.result && !outer.isOr)
                outer.result = false;
            break;
        }
        case FilterToken::Bad: return groups.front().result;
        case FilterToken::Test: {
            Group& g = groups.back();
            // A true OR or a false AND cannot change any more, so its tests are skipped. Group
            // texts are still handled, which keeps the stack in step with the list.
            if (g.isOr == g.result)
                break;  // decided already
            const bool hit = test.matches(rb);
            if (hit && g.isOr)
                g.result = true;
            if (!hit && !g.isOr)
                g.result = false;
            break;
        }
        case FilterToken::Ignored: break;
        }
    }
    return groups.front().result;
}

// Walks the live entities of space; visit answers whether to collect the id.
template <class Visit>
bool forEachEntity(const AcDbBlockTableRecord* space, Visit visit)
{
    // False means that no walk took place; CollectObjectsOfClass then returns 0. The ids are
    // stored by visit itself, and its return value is not used.
    if (space == nullptr)
        return false;
    AcDbBlockTableRecordIterator* raw = nullptr;
    if (space->newIterator(raw, true, true) != Acad::eOk || raw == nullptr)
        return false;
    // The caller owns the new iterator, so it has to be deleted here.
    std::unique_ptr<AcDbBlockTableRecordIterator> it(raw);
    for (; !it->done(); it->step(true, true)) {
        AcDbObjectId id;
        if (it->getEntityId(id) == Acad::eOk)
            visit(id);
    }
    return true;
}

// opened tells an object of the wrong class from one that could not be opened, since the in-place
// filter keeps the latter. The smart pointer closes the object on return.
bool isOfClass(const AcDbObjectId& id, const AcRxClass* cls, bool& opened)
{
    AcDbObjectPointer<AcDbObject> object(id, AcDb::kForRead);
    opened = object.openStatus() == Acad::eOk;
    return opened && (cls == nullptr || object->isKindOf(cls));
}

// Removes the ids for which drop answers true; ids that do not open are kept.
template <class Drop>
int removeWhere(AcDbObjectIdArray& ids, Drop drop)
{
    // Rejected ids are only marked here, so the indices stay valid during the loop. The closing
    // FilterNullIds also drops ids that were null on entry.
    for (int i = 0; i < ids.length(); ++i) {
        AcDbEntity* entity = nullptr;
        if (ids[i].isNull() || acdbOpenObject(entity, ids[i], AcDb::kForRead) != Acad::eOk)
            continue;
        const bool remove = drop(entity);
        entity->close();
        if (remove)
            ids[i] = AcDbObjectId::kNull;
    }
    return FilterNullIds(ids);
}

bool onSegment(const AcGePoint3d& a, const AcGePoint3d& b, const AcGePoint3d& p, double tol)
{
    const AcGeVector3d ab = b - a;
    const double len2 = ab.dotProduct(ab);
    // t is the place of p along the segment, 0 at a and 1 at b. Clamping it measures points past
    // an end from that end: from 0 to 10 a point at 12 gives 1.2, clamped to 1, and a distance of
    // 2. Without length t is 0 and a is compared.
    double t = len2 > 0.0 ? (p - a).dotProduct(ab) / len2 : 0.0;
    t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
    return (a + ab * t).distanceTo(p) <= tol;
}

// The arc from a to b whose bulge is the tangent of a quarter of its angle, counter-clockwise
// about normal for a positive bulge.
bool onArc(const AcGePoint3d& a, const AcGePoint3d& b, double bulge, const AcGeVector3d& normal,
           const AcGePoint3d& p, double tol)
{
    const AcGeVector3d chord = b - a;
    const double half = chord.length() / 2.0;
    if (half <= 0.0)
        return a.distanceTo(p) <= tol;
    const AcGeVector3d left = normal.crossProduct(chord).normal();
    // A positive bulge below 1 puts the centre left of the chord and a negative one above -1 puts
    // it right. With bulge 0.5 the offset is 0.75 * half, which makes the radius 1.25 * half; with
    // bulge 1 the centre is the chord's middle. A bulge of 0 would divide by zero, so atPoint
    // sends straight segments to onSegment.
    const AcGePoint3d center = a + chord / 2.0 + left * (half * (1.0 - bulge * bulge) / (2.0 * bulge));
    const double radius = center.distanceTo(a);
    // p in the arc's plane
    const AcGeVector3d toP = (p - center) - normal * (p - center).dotProduct(normal);
    if ((p - (center + toP)).length() > tol)
        return false;
    const AcGeVector3d axis = bulge > 0 ? normal : -normal;
    // The bulge is the tangent of a quarter of the angle: 1 gives 4 * 45° = 180°, a half circle.
    // Turning the axis over for a negative bulge lets the angle from a to p be measured the way
    // the arc runs.
    const double sweep = 4.0 * std::atan(std::fabs(bulge));
    const bool within = toP.length() > 0.0 && (a - center).angleTo(toP, axis) <= sweep;
    if (within)
        return std::fabs(toP.length() - radius) <= tol;
    // Outside the sweep only the ends count. This catches points just before a, whose angle comes
    // out near a full turn, and the centre itself, which has no angle.
    return a.distanceTo(p) <= tol || b.distanceTo(p) <= tol;
}

template <class VertexAt>
bool onPath(unsigned int count, bool closed, VertexAt vertexAt, const AcGePoint3d& p, double tol)
{
    if (count == 0)
        return false;
    if (count == 1)
        return vertexAt(0).distanceTo(p) <= tol;
    // A closed path has one more segment, from the last vertex back to the first: four vertices
    // give four segments closed and three open. The modulo below makes that wrap.
    const unsigned int segments = closed ? count : count - 1;
    for (unsigned int i = 0; i < segments; ++i)
        if (onSegment(vertexAt(i), vertexAt((i + 1) % count), p, tol))
            return true;
    return false;
}

// Decides by entity type whether point counts as on the entity; types without a branch here never
// match. cls matters only for solids at this stage, and the caller applies it to all hits
// afterwards.
bool atPoint(const AcDbEntity* entity, const AcGePoint3d& point, const AcRxClass* cls, int endsOnly,
             const AcGeTol& tol)
{
    if (const auto* line = AcDbLine::cast(entity)) {
        if (endsOnly)
            return line->startPoint().isEqualTo(point, tol) || line->endPoint().isEqualTo(point, tol);
        return onSegment(line->startPoint(), line->endPoint(), point, tol.equalPoint());
    }
    if (const auto* ref = AcDbBlockReference::cast(entity)) {
        // References have no ends, so endsOnly makes no difference: the insertion point or the
        // position of an attribute that opens is a hit.
        if (ref->position().isEqualTo(point, tol))
            return true;
        for (const AcDbObjectId& attId : ref->attributeIds()) {
            AcDbObjectPointer<AcDbAttribute> att(attId, AcDb::kForRead);
            if (att.openStatus() == Acad::eOk && att->position().isEqualTo(point, tol))
                return true;
        }
        return false;
    }
    if (const auto* circle = AcDbCircle::cast(entity)) {
        if (circle->center().isEqualTo(point, tol))
            return true;
        if (endsOnly)
            return false;
        const AcGeVector3d toPoint = point - circle->center();
        // Beyond the centre, the test is for points inside the circle and in its plane, not for
        // points on its circumference. With endsOnly the centre alone counts.
        const bool near = toPoint.length() < circle->radius() || toPoint.length() <= tol.equalPoint();
        return near && toPoint.isPerpendicularTo(circle->normal(), tol);
    }
    if (const auto* pline = AcDbPolyline::cast(entity)) {
        const unsigned int n = pline->numVerts();
        auto vertexAt = [pline](unsigned int i) {
            AcGePoint3d p;
            pline->getPointAt(i, p);
            return p;
        };
        if (endsOnly)
            return n > 0 && (vertexAt(0).isEqualTo(point, tol) || vertexAt(n - 1).isEqualTo(point, tol));
        if (n == 1)
            return vertexAt(0).distanceTo(point) <= tol.equalPoint();
        const unsigned int segments = pline->isClosed() ? n : n - 1;
        for (unsigned int i = 0; i < segments; ++i) {
            // The bulge stored at vertex i belongs to the segment from i to the next vertex.
            // Values below 1e-12 count as straight.
            double bulge = 0.0;
            pline->getBulgeAt(i, bulge);
            const AcGePoint3d a = vertexAt(i), b = vertexAt((i + 1) % n);
            if (std::fabs(bulge) < 1e-12 ? onSegment(a, b, point, tol.equalPoint())
                                         : onArc(a, b, bulge, pline->normal(), point, tol.equalPoint()))
                return true;
        }
        return false;
    }
    if (const auto* poly3d = AcDb3dPolyline::cast(entity)) {
        const unsigned int n = poly3d->numVerts();
        auto vertexAt = [poly3d](unsigned int i) {
            AcGePoint3d p;
            poly3d->getVertexAt(i, p);
            return p;
        };
        if (endsOnly)
            return n > 0 && (vertexAt(0).isEqualTo(point, tol) || vertexAt(n - 1).isEqualTo(point, tol));
        return onPath(n, poly3d->isClosed(), vertexAt, point, tol.equalPoint());
    }
    if (entity->isKindOf(AcDb3dSolid::desc())) {
        // Solids take part only when the caller asks for that class; a null cls or a general
        // entity class leaves them out.
        if (cls == nullptr || !cls->isDerivedFrom(AcDb3dSolid::desc()))
            return false;
        AcDbExtents box;
        if (entity->getGeomExtents(box) != Acad::eOk)
            return false;
        const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
        // The solid's bounding box stands in for its shape. In x and y the point must lie strictly
        // inside, while z includes the faces plus the tolerance: a box from z = 0 to 3 accepts a
        // point at z = 0.
        return point.x > lo.x && point.x < hi.x && point.y > lo.y && point.y < hi.y &&
               point.z >= lo.z - tol.equalPoint() && point.z <= hi.z + tol.equalPoint();
    }
    return false;
}

}  // namespace

int CollectObjectsByFilter(AcDbObjectIdArray& ids, const resbuf* filter, const AcDbBlockTableRecord* space)
{
    // The list starts empty on each call, so an unusable filter or a null space leaves it empty
    // and returns 0. Without a filter each entity that opens is collected.
    ids.setLogicalLength(0);
    ids.setGrowLength(1000);
    if (space == nullptr || !wellFormed(filter))
        return 0;
    forEachEntity(space, [&](const AcDbObjectId& id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            return;
        const bool keep = filter == nullptr || passes(entity, filter);
        entity->close();
        if (keep)
            ids.append(id);
    });
    return ids.length();
}

int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const AcDbObjectId& layer,
                          const AcDbBlockTableRecord* space)
{
    // Unlike CollectObjectsByFilter this appends: ids already in the list stay and are included in
    // the returned count. When no walk is possible the result is 0, though the list keeps its
    // content.
    ids.setGrowLength(100);
    const bool walked = forEachEntity(space, [&](const AcDbObjectId& id) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            return;
        // A null class or a null layer id switches off that condition.
        const bool keep = (cls == nullptr || entity->isKindOf(cls)) && (layer.isNull() || entity->layerId() == layer);
        entity->close();
        if (keep)
            ids.append(id);
    });
    return walked ? ids.length() : 0;
}

int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const AcDbObjectId& layer,
                          const wchar_t* spaceName)
{
    AcDbBlockTableRecord* space =
        GetSpaceRecord(acdbHostApplicationServices()->workingDatabase(), spaceName, AcDb::kForRead);
    if (space == nullptr)
        return 0;
    const int n = CollectObjectsOfClass(ids, cls, layer, space);
    // The record was opened here, so it is closed here once the walk is over; the overload called
    // above leaves that to its caller.
    space->close();
    return n;
}

int FilterObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls)
{
    for (int i = 0; i < ids.length(); ++i) {
        bool opened = false;
        // isOfClass has to run before opened is read, which the order of the && ensures. Ids that
        // do not open are kept.
        if (!ids[i].isNull() && !isOfClass(ids[i], cls, opened) && opened)
            ids[i] = AcDbObjectId::kNull;
    }
    return FilterNullIds(ids);
}

int FilterObjectsOfClass(const AcDbObjectIdArray& in, AcDbObjectIdArray& out, const AcRxClass* cls)
{
    if (&in == &out)
        return FilterObjectsOfClass(out, cls);
    out.setLogicalLength(0);
    for (const AcDbObjectId& id : in) {
        bool opened = false;
        // Here ids that do not open are left out, unlike in the in-place version, and the order of
        // in is kept.
        if (isOfClass(id, cls, opened))
            out.append(id);
    }
    return out.length();
}

int FilterObjectsByLayer(AcDbObjectIdArray& ids, const AcDbObjectId& layer, int exclude)
{
    // With exclude 0 the entities on the layer stay and the others go; with another value it is
    // the reverse.
    return removeWhere(ids, [&](const AcDbEntity* e) { return (e->layerId() == layer) != (exclude == 0); });
}

int FilterObjectsByExtents(AcDbObjectIdArray& ids, const AcDbExtents& box)
{
    const AcGePoint3d lo = box.minPoint(), hi = box.maxPoint();
    return removeWhere(ids, [&](const AcDbEntity* e) {
        AcDbExtents ext;
        // An entity without extents cannot be placed and is dropped. Touching counts as overlap:
        // for a box from x = 0 to 10, an entity from 10 to 12 stays.
        if (e->getGeomExtents(ext) != Acad::eOk)
            return true;
        const AcGePoint3d a = ext.minPoint(), b = ext.maxPoint();
        return a.x > hi.x || b.x < lo.x || a.y > hi.y || b.y < lo.y || a.z > hi.z || b.z < lo.z;
    });
}

int FilterBlockRefsByName(AcDbObjectIdArray& ids, const wchar_t* name, int exclude)
{
    const std::size_t n = name ? std::wcslen(name) : 0;
    // References to the same definition share one answer, so the name is read and compared once
    // per definition.
    std::map<AcDbObjectId, bool> matched;  // per block definition
    return removeWhere(ids, [&](const AcDbEntity* e) {
        const auto* ref = AcDbBlockReference::cast(e);
        // Entities that are not block references stay in the list whatever exclude says.
        if (ref == nullptr)
            return false;
        auto [it, isNew] = matched.try_emplace(ref->blockTableRecord(), false);
        if (isNew) {
            const CString blockName = getBlockname(ref);
            // The name is compared as a prefix without regard to case: "tor" matches "Tor_90". A
            // null or empty name has n = 0 and matches each block.
            it->second = static_cast<std::size_t>(blockName.GetLength()) >= n &&
                         _wcsnicmp(blockName.GetString(), name ? name : L"", n) == 0;
        }
        return it->second != (exclude == 0);
    });
}

int FilterNullIds(AcDbObjectIdArray& ids)
{
    int end = ids.length();
    for (int i = 0; i < end; ++i) {
        if (!ids[i].isNull())
            continue;
        // Nulls at the end are cut off first, so the id moved into the gap is a valid one. [A,
        // null, B, null] shrinks to three entries, then B moves into the gap, leaving [A, B] and a
        // result of 2. Moving the last id keeps the work low but not the order: [null, A, B]
        // becomes [B, A].
        while (end > i + 1 && ids[end - 1].isNull())
            --end;
        // Nothing valid follows the gap, so the list ends before it.
        if (end == i + 1) {
            end = i;
            break;
        }
        ids[i] = ids[end - 1];
        --end;
    }
    ids.setLogicalLength(end);
    return end;
}

int FilterObjectsAtPoint(const AcGePoint3d& point, const AcDbObjectIdArray& in, AcDbObjectIdArray& out,
                         const AcRxClass* cls, int endsOnly, const AcGeTol& tol)
{
    // in and out may be the same array. Clearing out would then empty the input, so a copy is
    // walked instead.
    const AcDbObjectIdArray source = &in == &out ? AcDbObjectIdArray(in) : AcDbObjectIdArray();
    const AcDbObjectIdArray& from = &in == &out ? source : in;
    out.setLogicalLength(0);
    for (const AcDbObjectId& id : from) {
        AcDbEntity* entity = nullptr;
        if (acdbOpenObject(entity, id, AcDb::kForRead) != Acad::eOk)
            continue;
        const bool hit = atPoint(entity, point, cls, endsOnly, tol);
        entity->close();
        if (hit)
            out.append(id);
    }
    // The class is checked on the hits alone. This in-place filter can reorder out when it removes
    // some of them.
    if (cls != nullptr)
        FilterObjectsOfClass(out, cls);
    return out.length();
}

AcDbObjectId FilterSingleObjectAtPoint(const AcGePoint3d& point, const AcDbObjectIdArray& ids, const AcRxClass* cls,
                                       int endsOnly, const AcGeTol& tol)
{
    AcDbObjectIdArray found;
    // The answer has to be unique: no hit and several hits both give the null id.
    return FilterObjectsAtPoint(point, ids, found, cls, endsOnly, tol) == 1 ? found[0] : AcDbObjectId::kNull;
}
