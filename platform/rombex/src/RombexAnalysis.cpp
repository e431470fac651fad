// The room and component analysis (see <rombex/Rombex.h>).
#include "BoxGrid.h"
#include "Polygon.h"
#include "RombexObject.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>

namespace rombex {

namespace {

// Starts inverted, with lo above hi, so the first point added sets both corners without a special
// case.
struct Box {
  Vec3 lo{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
  Vec3 hi{-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()};
  void add(const Vec3& p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  // An empty box simply takes over b. Otherwise b must not be empty itself, because its inverted
  // corners would stretch this box to the limits of double.
  void add(const Box& b) {
    if (!empty()) {
      add(b.lo);
      add(b.hi);
    } else {
      *this = b;
    }
  }
  // Testing x is enough, since add moves the three axes together.
  bool empty() const { return lo.x > hi.x; }
  // Touching counts as meeting. A box ending at x = 1 and one starting at x = 1.3 meet along x
  // with margin 0.5, since 1.3 <= 1.5, but not with margin 0.2.
  bool meets(const Box& o, double margin) const {
    return lo.x - margin <= o.hi.x && o.lo.x <= hi.x + margin && lo.y - margin <= o.hi.y && o.lo.y <= hi.y + margin &&
           lo.z - margin <= o.hi.z && o.lo.z <= hi.z + margin;
  }
};

// One face with its geometry, in an object that is read.
struct Planar {
  // Indices into the object that was read. For room faces, run later replaces them by the indices
  // of the result.
  std::int32_t space = -1, boundary = -1, face = -1;
  Loop outline;
  std::vector<Loop> holes;
  Vec3 normal;       // unit
  Vec3 centroid;     // of the outline points
  double area = 0.0;  // holes taken off
  double grossArea = 0.0;
  Box box;
};

Loop loopOf(const RombexObject& o, const std::vector<std::int32_t>& vertices) {
  Loop loop;
  loop.reserve(vertices.size());
  for (std::int32_t v : vertices) loop.push_back(o.vertices[v]);
  return loop;
}

Planar planarOf(const RombexObject& o, std::int32_t space, std::int32_t boundary, std::int32_t face) {
  Planar p;
  p.space = space;
  p.boundary = boundary;
  p.face = face;
  const Face& f = o.faces[face];
  p.outline = loopOf(o, f.vertices);
  for (std::int32_t c : f.cutouts) p.holes.push_back(loopOf(o, o.cutouts[c].vertices));
  const Vec3 n = newell(p.outline);
  p.normal = unit(n);
  p.grossArea = 0.5 * length(n);
  p.area = p.grossArea;
  // Each hole is subtracted in full, so holes are expected to lie inside the outline and apart
  // from one another.
  for (const Loop& h : p.holes) p.area -= loopArea(h);
  for (const Vec3& v : p.outline) {
    p.centroid = p.centroid + v;
    p.box.add(v);
  }
  // This is the mean of the corners, not the centre of area. It still lies in the face's plane,
  // which is what the distance tests rely on.
  if (!p.outline.empty()) p.centroid = p.centroid * (1.0 / static_cast<double>(p.outline.size()));
  return p;
}

// Every face of a space, with its boundary.
std::vector<Planar> facesOfSpace(const RombexObject& o, std::int32_t space) {
  std::vector<Planar> out;
  for (std::int32_t b : o.spaces[space].boundaries)
    for (std::int32_t f : o.boundaries[b].faces) out.push_back(planarOf(o, space, b, f));
  return out;
}

// The volume enclosed by the faces (divergence theorem), signed by their orientation.
double divergenceVolume(const std::vector<Planar>& faces) {
  // Each face adds the signed pyramid between it and the origin, and any outline point will do, as
  // its distance along the normal is the same. For a unit cube with one corner at the origin the
  // three far faces add 1/3 each and the others 0, giving 1.
  double v = 0.0;
  for (const Planar& p : faces)
    if (!p.outline.empty()) v += dot(p.outline.front(), p.normal) * p.area / 3.0;
  return v;
}

RombexAreaVariant areaVariant(double area, double width, double length) {
  const double w = std::min(width, length), l = std::max(width, length);
  // The area may differ from width times length by one part in a thousand. For 4 by 2.5 an area of
  // 9.995 still counts as rectangular and 9.98 does not.
  const bool rectangular = w * l > 0.0 && std::fabs(area - w * l) <= 1e-3 * w * l;
  return {area, w, l, static_cast<std::uint8_t>(rectangular ? 1 : 0)};
}

// Width and length of the outline in the face's plane, along its first edge.
RombexAreaVariant faceAreaVariant(const Planar& p, double area) {
  if (p.outline.size() < 2) return areaVariant(area, 0.0, 0.0);
  // The extents follow the first edge, so a rectangle turned in its plane still gives its true
  // sides.
  const Frame frame = frameOf(p.outline.front(), p.normal, p.outline[1] - p.outline[0]);
  double x0 = std::numeric_limits<double>::max(), x1 = -x0, y0 = x0, y1 = -x0;
  for (const Point2& q : project(frame, p.outline)) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return areaVariant(area, x1 - x0, y1 - y0);
}

// 31-bit FNV-1a.
std::int32_t compositionHash(const std::string& ids, const std::vector<double>& thicknesses) {
  // The ids "A;B" with thicknesses 0.2 and 0.1 give the key "A;B;0.200000;0.100000". Layer order
  // matters, and differences that vanish at six decimals do not change the hash.
  std::string key = ids + ";";
  for (std::size_t i = 0; i < thicknesses.size(); ++i) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%s%.6f", i ? ";" : "", thicknesses[i]);
    key += buffer;
  }
  std::uint32_t h = 2166136261u;
  for (unsigned char c : key) {
    h ^= c;
    h *= 16777619u;
  }
  // Clearing the top bit keeps the result from being negative when cast to a signed integer.
  return static_cast<std::int32_t>(h & 0x7fffffffu);
}

// Runs once over one input, which must outlive it because rooms and components are held by
// reference. The faces are collected first and then indexed; after that their vectors must not
// grow, since the grids' face lists point into them.
class Analysis {
public:
  explicit Analysis(const RombexAnalysisInput& in)
      : m_rooms(*in.rooms), m_components(*in.components), m_progress(in.progress) {
    m_eps = std::max(std::fabs(in.settings[0]), 1e-12);
    // The angle tolerance, in radians, is kept as a cosine so that directions can be compared by
    // dot product alone.
    m_cosTol = std::cos(in.settings[3]);
    m_planeDistance = std::max(in.settings[14], 0.0);
    m_ground = in.container->container.groundSoilHeight.value_or(0.0);
  }

  RombexAnalysisResult run() {
    auto geometry = std::make_unique<RombexObject>();
    auto properties = std::make_unique<RombexObject>();
    collectComponents();
    collectRooms();
    indexFaces();
    // Rooms are partitioned by the volumes they enclose: with none closed there is nothing to analyse.
    if (!m_roomFaces.empty() &&
        std::none_of(m_roomFaces.begin(), m_roomFaces.end(), [this](const auto& faces) { return closed(faces); })) {
      // This exit hands back two empty objects, not null, so it can be told from a failure.
      if (m_progress) m_progress(100.0);
      return {geometry.release(), properties.release()};
    }
    // Both results keep the rooms' vertices and cut-outs under their indices.
    geometry->vertices = properties->vertices = m_rooms.vertices;
    geometry->cutouts = properties->cutouts = m_rooms.cutouts;
    properties->container.groundSoilHeight = m_ground;

    // Partition items first: the complement of a face may lie in a later room.
    for (std::size_t r = 0; r < m_roomFaces.size(); ++r) {
      Space space;
      const Space& room = m_rooms.spaces[r];
      space.id = room.id;
      space.guid = room.guid;
      space.heatedCategory = room.heatedCategory;
      for (Planar& p : m_roomFaces[r]) {
        const Face& source = m_rooms.faces[p.face];
        Face face;
        face.id = source.id;
        face.vertices = source.vertices;
        face.cutouts = source.cutouts;
        // The face is appended to both results in step, so one index names it in either. Only the
        // properties object receives boundaries and spaces.
        geometry->faces.push_back(face);
        properties->faces.push_back(face);
        // Each room face gets a boundary of its own: a source boundary with three faces becomes
        // three boundaries that carry the same id.
        Boundary b;
        b.id = m_rooms.boundaries[p.boundary].id;
        b.faces = {static_cast<std::int32_t>(properties->faces.size() - 1)};
        properties->boundaries.push_back(b);
        space.boundaries.push_back(static_cast<std::int32_t>(properties->boundaries.size() - 1));
        // From here on the face names its partition items.
        p.space = static_cast<std::int32_t>(r);
        p.boundary = space.boundaries.back();
        // The source indices were needed above, so they are replaced last. The change is made in
        // place, so the pointers used by roomBehind see the new numbers, and the boxes in the grid
        // stay as they were.
        p.face = b.faces.front();
      }
      properties->spaces.push_back(std::move(space));
    }

    Box all;
    double outerArea = 0.0, outerVolume = 0.0;
    for (std::size_t r = 0; r < m_roomFaces.size(); ++r) {
      for (const Planar& p : m_roomFaces[r]) {
        Face& face = properties->faces[p.face];
        analyseFace(p, face);
        // The index is the same in the geometry object, so it names the face there too.
        face.areaGeometryFaces = std::vector<std::int32_t>{p.face};
        // Counts the net area of faces with a component but no room behind them, and of faces on
        // the ground. A face that is both counts once.
        if (face.barrierComponentCategory == 20 || face.groundSoilCategory == 10) outerArea += p.area;
        all.add(p.box);
      }
      Space& space = properties->spaces[r];
      finishSpace(m_roomFaces[r], space);
      // The front entry is the enclosed volume; a room without faces has no variants and adds
      // nothing.
      if (space.volumeVariants) outerVolume += space.volumeVariants->front();
      if (m_progress) m_progress(100.0 * static_cast<double>(r + 1) / static_cast<double>(m_roomFaces.size()));
    }
    if (m_roomFaces.empty() && m_progress) m_progress(100.0);
    for (std::size_t s = 0; s < m_componentSpaces.size(); ++s) {
      for (const Planar& p : m_componentSpaces[s]) all.add(p.box);
      // Components of type 30 are left out, the type that isOpening tests for.
      if (m_components.spaces[s].componentType != 30 && closed(m_componentSpaces[s]))
        outerVolume += std::fabs(divergenceVolume(m_componentSpaces[s]));
    }
    Container& c = properties->container;
    if (!all.empty()) {
      const double dx = all.hi.x - all.lo.x, dy = all.hi.y - all.lo.y;
      c.maxHeight = all.hi.z - all.lo.z;
      // Length is the larger plan extent along the coordinate axes, so a building turned in plan
      // gets larger figures than its own sides.
      c.maxLength = std::max(dx, dy);
      c.maxWidth = std::min(dx, dy);
    }
    c.outerArea = outerArea;
    c.outerVolume = outerVolume;
    return {geometry.release(), properties.release()};
  }

private:
  void collectComponents() {
    // The outer vector gets its full size first. Growing it inside the loop could move the inner
    // vectors and break the pointers taken below.
    m_componentSpaces.resize(m_components.spaces.size());
    for (std::size_t s = 0; s < m_components.spaces.size(); ++s) {
      m_componentSpaces[s] = facesOfSpace(m_components, static_cast<std::int32_t>(s));
      for (const Planar& p : m_componentSpaces[s])
        if (p.grossArea > m_eps * m_eps) m_componentFaces.push_back(&p);
    }
  }

  // Room faces, turned outwards when the room's faces enclose a negative volume.
  void collectRooms() {
    m_roomFaces.resize(m_rooms.spaces.size());
    for (std::size_t r = 0; r < m_rooms.spaces.size(); ++r) {
      auto& faces = m_roomFaces[r] = facesOfSpace(m_rooms, static_cast<std::int32_t>(r));
      // Only the normals are turned; outlines and areas stay. A room whose loops all run inwards
      // gives a negative sum, and without the turn its floor would look like a ceiling.
      if (divergenceVolume(faces) < 0.0)
        for (Planar& p : faces) p.normal = p.normal * -1.0;
    }
  }

  // The plan grids over the component faces and over all room faces (rooms in order).
  void indexFaces() {
    std::vector<const Box*> boxes;
    for (const Planar* c : m_componentFaces) boxes.push_back(&c->box);
    m_componentGrid = std::make_unique<BoxGrid<Box>>(boxes);
    boxes.clear();
    for (const std::vector<Planar>& faces : m_roomFaces)
      for (const Planar& q : faces) {
        // The grid answers positions in the list it was built from, so this list and boxes must be
        // filled in the same order.
        m_allRoomFaces.push_back(&q);
        boxes.push_back(&q.box);
      }
    m_roomGrid = std::make_unique<BoxGrid<Box>>(boxes);
  }

  // A component space encloses a volume when each of its faces has a neighbour in every
  // direction; here: at least four faces whose normals sum to nearly zero (area-weighted).
  bool closed(const std::vector<Planar>& faces) const {
    // Four is the least number of flat faces that can enclose a volume.
    if (faces.size() < 4) return false;
    Vec3 sum;
    double total = 0.0;
    for (const Planar& p : faces) {
      sum = sum + p.normal * p.area;
      total += p.area;
    }
    // The limit grows with the surface. A unit cube sums to 0 over a total of 6; without its top
    // the sum has length 1, far above 0.000006.
    return total > 0.0 && length(sum) <= 1e-6 * total;
  }

  // Distance of the other face's plane in front of p (along p's normal).
  double ahead(const Planar& p, const Planar& other) const { return dot(other.centroid - p.centroid, p.normal); }

  bool opposite(const Planar& p, const Planar& other, double maxDistance) const {
    // Facing surfaces have opposed normals, so their dot product must be near -1, within the angle
    // tolerance.
    if (dot(p.normal, other.normal) > -m_cosTol) return false;
    const double d = ahead(p, other);
    // The other plane may lie up to maxDistance ahead. With 0.5 allowed, a face 0.3 in front
    // passes and one 0.1 behind does not, beyond the small tolerance.
    if (d < -m_eps || d > maxDistance + m_eps) return false;
    if (!p.box.meets(other.box, maxDistance + m_eps)) return false;
    // Needs at least two outline points, which analyseFace ensures before any call.
    const Frame frame = frameOf(p.centroid, p.normal, p.outline[1] - p.outline[0]);
    const double overlap = overlapArea(project(frame, other.outline), project(frame, p.outline));
    // Faces that merely share an edge overlap by almost nothing, and this threshold drops them.
    return overlap > std::max(m_eps * m_eps, 1e-9 * p.grossArea);
  }

  bool isOpening(std::int32_t componentSpace) const { return m_components.spaces[componentSpace].componentType == 30; }

  // The extent of a component's vertices along the direction.
  double thickness(std::int32_t componentSpace, const Vec3& direction) const {
    // A wall reaching from x = 2 to x = 2.3 has thickness 0.3 along (1, 0, 0). A component without
    // faces gives 0.
    double lo = std::numeric_limits<double>::max(), hi = -lo;
    for (const Planar& p : m_componentSpaces[componentSpace])
      for (const Vec3& v : p.outline) {
        lo = std::min(lo, dot(v, direction));
        hi = std::max(hi, dot(v, direction));
      }
    return hi >= lo ? hi - lo : 0.0;
  }

  // The first face of another room opposite p, up to the distance; null when none.
  const Planar* roomBehind(const Planar& p, double maxDistance) const {
    std::vector<std::int32_t> near;
    // The margin matches the box test in opposite, so the grid leaves out no face that would pass.
    // Candidates come in ascending order, so the match in the lowest room wins, not the nearest
    // one.
    m_roomGrid->candidates(p.box, maxDistance + m_eps, near);
    for (std::int32_t i : near) {
      const Planar& q = *m_allRoomFaces[static_cast<std::size_t>(i)];
      if (q.space != p.space && opposite(p, q, maxDistance)) return &q;
    }
    return nullptr;
  }

  void analyseFace(const Planar& p, Face& face) {
    face.normal = p.normal;
    face.zoneCategory = 0;
    face.signedDistanceToGroundSoil = p.centroid.z - m_ground;
    // Category 10 needs both a normal pointing down and a centroid at or below ground level; all
    // other faces get 20.
    face.groundSoilCategory = (p.normal.z <= -m_cosTol && p.centroid.z <= m_ground + m_eps) ? 10 : 20;
    // The net area comes first and the gross area second, both with the extents of the outline.
    face.areaVariants = std::vector<RombexAreaVariant>{faceAreaVariant(p, p.area), faceAreaVariant(p, p.grossArea)};

    RoomAndComponentIds ids;
    for (RombexIdTriple& t : ids.triples) t = {-1, -1, -1};
    ids.triples[0] = {p.space, p.boundary, p.face};
    const Planar* barrier = nullptr;
    const Planar* wall = nullptr;
    bool opening = false;
    std::set<std::int32_t> components;
    if (p.outline.size() >= 3) {
      std::vector<std::int32_t> near;
      m_componentGrid->candidates(p.box, m_planeDistance + m_eps, near);
      for (std::int32_t i : near) {
        const Planar* c = m_componentFaces[static_cast<std::size_t>(i)];
        if (!opposite(p, *c, m_planeDistance)) continue;
        ids.pairs.push_back({c->space, c->face});
        // The set counts components, not faces, so a component that matches with two faces still
        // counts once below.
        components.insert(c->space);
        if (!barrier) barrier = c;
        if (isOpening(c->space))
          opening = true;
        else if (!wall)
          wall = c;
      }
    }
    const Planar* behind = nullptr;
    if (p.outline.size() >= 3) {
      // The face of the next room lies beyond the component, so the reach grows by its thickness:
      // 0.05 plus a wall of 0.3 looks 0.35 ahead. When an opening and a wall both match, the
      // wall's thickness is used.
      const double reach = m_planeDistance + (barrier ? thickness(wall ? wall->space : barrier->space, p.normal) : 0.0);
      behind = roomBehind(p, reach);
    }
    if (behind) ids.triples[3] = {behind->space, behind->boundary, behind->face};
    if (barrier) {
      ids.triples[4] = {barrier->space, barrier->boundary, barrier->face};
      // 10 means another room lies behind the component and 20 that none was found. Without a
      // component the category stays unset.
      face.barrierComponentCategory = behind ? 10 : 20;
    }
    // An opening outranks the count of components, so a wall with a window gives 30 and not 1000.
    if (opening) {
      face.roomSegmentCategory = 30;
      if (wall) ids.triples[1] = {wall->space, wall->boundary, wall->face};
    } else if (components.size() == 1) {
      face.roomSegmentCategory = 10;
    } else if (components.size() > 1) {
      face.roomSegmentCategory = 1000;
    } else {
      // No component matched: 40 when another room faces this one directly, 20 when nothing does.
      face.roomSegmentCategory = behind ? 40 : 20;
    }
    for (const RombexComponentPair& pair : ids.pairs) {
      const Boundary& b = m_components.boundaries[boundaryOfFace(pair)];
      if (b.layerThicknesses && b.layersMaterialsIds) {
        face.layersThicknesses = b.layerThicknesses;
        face.layersMaterialsIds = b.layersMaterialsIds;
        face.layersCompositionsHash = compositionHash(*b.layersMaterialsIds, *b.layerThicknesses);
        // Stopping at the first boundary that has both lists keeps ids, thicknesses and hash from
        // the same source.
        break;
      }
    }
    face.roomAndComponentIds = std::move(ids);
  }

  // The pair holds only component and face, so the boundary is looked up again; a face listed in
  // several boundaries answers the first.
  std::int32_t boundaryOfFace(const RombexComponentPair& pair) const {
    for (const Planar& p : m_componentSpaces[pair.component])
      if (p.face == pair.face) return p.boundary;
    return -1;
  }

  void finishSpace(const std::vector<Planar>& faces, Space& space) const {
    // A room without faces keeps its properties unset, which run checks before it adds the volume.
    if (faces.empty()) return;
    Box box;
    Box floor;
    double floorArea = 0.0, floorGross = 0.0;
    for (const Planar& p : faces) {
      box.add(p.box);
      // Normals point outwards by now, so the floor is whatever points down.
      if (p.normal.z <= -m_cosTol) {
        floorArea += p.area;
        floorGross += p.grossArea;
        floor.add(p.box);
      }
    }
    space.signedDistanceToGroundSoil = box.lo.z - m_ground;
    const double dx = floor.empty() ? 0.0 : floor.hi.x - floor.lo.x;
    const double dy = floor.empty() ? 0.0 : floor.hi.y - floor.lo.y;
    space.floorAreaVariants = std::vector<RombexAreaVariant>{areaVariant(floorArea, dx, dy), areaVariant(floorGross, dx, dy)};
    // The first volume is the enclosed one, the second floor area times full height. With a floor
    // of 20 under a roof sloping evenly from 2 to 4 they are 60 and 80.
    space.volumeVariants = std::vector<double>{std::fabs(divergenceVolume(faces)), floorArea * (box.hi.z - box.lo.z)};
  }

  const RombexObject& m_rooms;
  const RombexObject& m_components;
  RombexProgress m_progress;
  double m_eps = 1e-6;
  double m_cosTol = 1.0;
  double m_planeDistance = 0.0;
  double m_ground = 0.0;
  std::vector<std::vector<Planar>> m_componentSpaces;
  std::vector<const Planar*> m_componentFaces;
  std::vector<std::vector<Planar>> m_roomFaces;
  std::vector<const Planar*> m_allRoomFaces;
  std::unique_ptr<BoxGrid<Box>> m_componentGrid;
  std::unique_ptr<BoxGrid<Box>> m_roomGrid;
};

}  // namespace

// The settings array must hold at least 15 entries, as index 14 is read and its length cannot be
// checked here.
RombexAnalysisResult analyse(const RombexAnalysisInput& in) {
  if (!in.settings || !in.rooms || !in.components || !in.container) return {nullptr, nullptr};
  return Analysis(in).run();
}

}  // namespace rombex
