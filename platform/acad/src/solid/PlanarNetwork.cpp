/*
 * Turns loose 3D segments into closed polygons lying in one plane. buildPlanarLoops finds the
 * plane, projects the end points into it and merges near ones through Vertices, after which edges
 * are pairs of vertex indexes. It then takes one of three ways: a chain given in order, separate
 * loops where every vertex has two edges, or traceNetwork for everything else. The first two check
 * their loops with loopIsSound and count the refused ones. Tests run on the 2D points, while the
 * polygons returned are built from the 3D points stored beside them.
 */
#include "PlanarNetwork.h"

#include <acad/AcGeVector3d.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <numeric>
#include <tuple>
#include <unordered_map>
#include <utility>

namespace qenacad::solid {

namespace {

// Coordinates along the u and v axes that buildPlanarLoops sets up, in the same length unit as the
// input.
struct P2 {
  double x = 0.0;
  double y = 0.0;
};

P2 operator-(const P2& a, const P2& b) { return {a.x - b.x, a.y - b.y}; }
// Positive when b lies counter-clockwise of a, zero when they are parallel.
double cross(const P2& a, const P2& b) { return a.x * b.y - a.y * b.x; }
double dot(const P2& a, const P2& b) { return a.x * b.x + a.y * b.y; }
double len(const P2& a) { return std::hypot(a.x, a.y); }

// Points of the plane, merged within the tolerance through a hash grid.
class Vertices {
public:
  explicit Vertices(double tol) : mTol(tol) {}

  // Returns the index of a stored point within the tolerance, or stores p and returns its new
  // index. The result depends on order: with tolerance 0.01, points at 0, 0.009 and 0.018 give two
  // vertices, because the second joins the first and the third is compared with 0.
  int find(const P2& p, const AcGePoint3d& p3) {
    const std::int64_t cx = cell(p.x);
    const std::int64_t cy = cell(p.y);
    // Cells are one tolerance wide, so a match can lie across a border: at tolerance 0.01, x =
    // 0.0199 is in cell 1 and 0.0201 in cell 2. Looking one cell around finds it.
    for (std::int64_t dx = -1; dx <= 1; ++dx)
      for (std::int64_t dy = -1; dy <= 1; ++dy) {
        auto it = mGrid.find(key(cx + dx, cy + dy));
        if (it == mGrid.end()) continue;
        for (int index : it->second)
          if (len(points[index] - p) <= mTol) return index;
      }
    points.push_back(p);
    points3.push_back(p3);
    mGrid[key(cx, cy)].push_back(static_cast<int>(points.size()) - 1);
    return static_cast<int>(points.size()) - 1;
  }

  // points and points3 run in parallel, and entries are added but not moved or removed, so an
  // index stays valid. References into them do not survive a find that adds a point.
  std::vector<P2> points;
  std::vector<AcGePoint3d> points3;

private:
  // floor rather than truncation, which would make the cell around zero twice as wide. The
  // tolerance must be above zero.
  std::int64_t cell(double v) const { return static_cast<std::int64_t>(std::floor(v / mTol)); }
  static std::uint64_t key(std::int64_t x, std::int64_t y) {
    // Two cells may hash to the same key. That costs some extra distance tests but cannot give a
    // wrong match, since find measures every candidate.
    return (static_cast<std::uint64_t>(x) * 0x9E3779B97F4A7C15ull) ^ static_cast<std::uint64_t>(y);
  }

  double mTol;
  std::unordered_map<std::uint64_t, std::vector<int>> mGrid;
};

// Indexes into Vertices. The direction from a to b is that of the input segment, and the chain
// test depends on it.
struct Edge {
  int a;
  int b;
};

// Pairs of edges whose boxes share a cell of a uniform grid (each pair once, i < j).
std::vector<std::pair<int, int>> candidatePairs(const std::vector<Edge>& edges, const std::vector<P2>& points,
                                                double tol) {
  std::vector<std::pair<int, int>> pairs;
  if (edges.size() < 2) return pairs;
  double minX = points[edges[0].a].x, maxX = minX, minY = points[edges[0].a].y, maxY = minY, total = 0.0;
  for (const Edge& e : edges) {
    for (int v : {e.a, e.b}) {
      minX = std::min(minX, points[v].x);
      maxX = std::max(maxX, points[v].x);
      minY = std::min(minY, points[v].y);
      maxY = std::max(maxY, points[v].y);
    }
    total += len(points[e.b] - points[e.a]);
  }
  const double extent = std::max({maxX - minX, maxY - minY, tol});
  // A cell is as wide as the average edge, so edges of lengths 1 and 3 give 2. The lower bound of
  // extent / 4096 limits how many cells a long edge can cover when most edges are tiny.
  double size = std::max(total / static_cast<double>(edges.size()), extent / 4096.0);
  size = std::max(size, tol * 4.0);
  std::unordered_map<std::uint64_t, std::vector<int>> grid;
  auto cellOf = [&](double v, double origin) { return static_cast<std::int64_t>(std::floor((v - origin) / size)); };
  for (int i = 0; i < static_cast<int>(edges.size()); ++i) {
    const P2& p = points[edges[i].a];
    const P2& q = points[edges[i].b];
    // Boxes are widened by the tolerance, so edges that only nearly touch still share a cell.
    const std::int64_t x0 = cellOf(std::min(p.x, q.x) - tol, minX), x1 = cellOf(std::max(p.x, q.x) + tol, minX);
    const std::int64_t y0 = cellOf(std::min(p.y, q.y) - tol, minY), y1 = cellOf(std::max(p.y, q.y) + tol, minY);
    for (std::int64_t x = x0; x <= x1; ++x)
      for (std::int64_t y = y0; y <= y1; ++y) grid[(static_cast<std::uint64_t>(x) << 32) ^ static_cast<std::uint64_t>(y)].push_back(i);
  }
  for (auto& [k, list] : grid)
    for (std::size_t m = 0; m < list.size(); ++m)
      for (std::size_t n = m + 1; n < list.size(); ++n)
        pairs.emplace_back(std::min(list[m], list[n]), std::max(list[m], list[n]));
  // Two edges sharing several cells are listed once for each. Sorting also makes the result
  // independent of the order of the hash map.
  std::sort(pairs.begin(), pairs.end());
  pairs.erase(std::unique(pairs.begin(), pairs.end()), pairs.end());
  return pairs;
}

// Parameter of the foot of p on the segment a-b and its distance from the carrying line.
double footParam(const P2& p, const P2& a, const P2& b, double& distance) {
  const P2 d = b - a;
  const double l2 = dot(d, d);
  // Not clamped: for a = (0, 0) and b = (10, 0), the point (3, 4) gives 0.3 at distance 4, and
  // (12, 0) gives 1.2 at distance 0. Callers check the range. A segment of no length gives 0 and
  // the distance to a.
  const double t = l2 > 0.0 ? dot(p - a, d) / l2 : 0.0;
  const P2 foot{a.x + d.x * t, a.y + d.y * t};
  distance = len(p - foot);
  return t;
}

// Whether the segments a-b and c-d share a point (within tol).
bool segmentsMeet(const P2& a, const P2& b, const P2& c, const P2& d, double tol) {
  const P2 r = b - a, s = d - c;
  const double denom = cross(r, s);
  const double lr = len(r), ls = len(s);
  // Divided by both lengths, the cross product is the sine of the angle, so the limit does not
  // depend on scale.
  if (std::fabs(denom) > 1e-12 * lr * ls) {
    const double t = cross(c - a, s) / denom;
    const double u = cross(c - a, r) / denom;
    // Multiplying by the length turns a parameter into a distance comparable with the tolerance.
    // For (0, 0)-(10, 0) and (4, -1)-(4, 1), denom is 20, t = 8 / 20 = 0.4 and u = 10 / 20 = 0.5,
    // so they meet.
    if (t * lr >= -tol && (t - 1.0) * lr <= tol && u * ls >= -tol && (u - 1.0) * ls <= tol) return true;
  }
  // Parallel (or nearly): an end point of one on the other.
  double dist = 0.0;
  // Segments at a shallow angle also arrive here: their lines may cross far away while an end of
  // one lies within the tolerance of the other.
  for (const auto& [p, x, y] : {std::tuple{c, a, b}, std::tuple{d, a, b}, std::tuple{a, c, d}, std::tuple{b, c, d}}) {
    const double t = footParam(p, x, y, dist);
    const double l = len(y - x);
    if (dist <= tol && t * l >= -tol && (t - 1.0) * l <= tol) return true;
  }
  return false;
}

double signedArea(const std::vector<int>& cycle, const std::vector<P2>& points) {
  double area = 0.0;
  // The shoelace sum, positive for a counter-clockwise cycle. An edge walked in both directions
  // cancels out.
  for (std::size_t i = 0; i < cycle.size(); ++i) area += cross(points[cycle[i]], points[cycle[(i + 1) % cycle.size()]]);
  return area * 0.5;
}

std::vector<AcGePoint3d> polygonOf(const std::vector<int>& cycle, const Vertices& vertices) {
  std::vector<AcGePoint3d> polygon;
  polygon.reserve(cycle.size());
  // The first point is not repeated at the end.
  for (int v : cycle) polygon.push_back(vertices.points3[v]);
  return polygon;
}

// A simple loop is refused when it doubles back at a vertex or when two of its edges that are
// not neighbours meet.
bool loopIsSound(const std::vector<int>& cycle, const std::vector<P2>& points, double tol) {
  const std::size_t n = cycle.size();
  if (n < 3) return false;
  for (std::size_t i = 0; i < n; ++i) {
    const P2 in = points[cycle[i]] - points[cycle[(i + n - 1) % n]];
    const P2 out = points[cycle[(i + 1) % n]] - points[cycle[i]];
    // A sine near zero with a negative dot product is a turn back along the same line. Going
    // straight on has a positive one and is allowed.
    if (std::fabs(cross(in, out)) <= 1e-9 * len(in) * len(out) && dot(in, out) < 0.0) return false;
  }
  std::vector<Edge> edges;
  edges.reserve(n);
  for (std::size_t i = 0; i < n; ++i) edges.push_back({cycle[i], cycle[(i + 1) % n]});
  for (const auto& [i, j] : candidatePairs(edges, points, tol)) {
    // Pairs come with i < j, so the last edge and the first differ by n - 1. With four edges, (0,
    // 1) and (0, 3) are neighbours, and (0, 2) is tested.
    const std::size_t gap = static_cast<std::size_t>(j - i);
    if (gap == 1 || gap == n - 1) continue;  // neighbours share their vertex
    if (segmentsMeet(points[edges[i].a], points[edges[i].b], points[edges[j].a], points[edges[j].b], tol))
      return false;
  }
  return true;
}

// Splits the edges where they meet, drops duplicates and dangling pieces, and traces faces.
void traceNetwork(std::vector<Edge> edges, Vertices& vertices, double tol, PlanarLoops& result) {
  // For each edge, the parameters from 0 to 1 at which it has to be cut.
  std::vector<std::vector<double>> splits(edges.size());
  for (const auto& [i, j] : candidatePairs(edges, vertices.points, tol)) {
    const P2 a = vertices.points[edges[i].a], b = vertices.points[edges[i].b];
    const P2 c = vertices.points[edges[j].a], d = vertices.points[edges[j].b];
    const P2 r = b - a, s = d - c;
    const double lr = len(r), ls = len(s);
    const double denom = cross(r, s);
    if (std::fabs(denom) > 1e-12 * lr * ls) {
      const double t = cross(c - a, s) / denom;
      const double u = cross(c - a, r) / denom;
      if (t * lr >= -tol && (t - 1.0) * lr <= tol && u * ls >= -tol && (u - 1.0) * ls <= tol) {
        // A hit within the tolerance may lie slightly outside the edge. Clamping puts it on the
        // end point, where the piece of no length is dropped later.
        splits[i].push_back(std::clamp(t, 0.0, 1.0));
        splits[j].push_back(std::clamp(u, 0.0, 1.0));
      }
      continue;
    }
    double dist = 0.0;
    // Overlapping parallel edges cut each other at their ends. With one from 0 to 10 and another
    // from 4 to 14, the first is cut at 0.4 and the second at 0.6; both then hold the piece from 4
    // to 10, and one copy is kept.
    for (const P2& p : {c, d}) {
      const double t = footParam(p, a, b, dist);
      if (dist <= tol && t > 0.0 && t < 1.0) splits[i].push_back(t);
    }
    for (const P2& p : {a, b}) {
      const double t = footParam(p, c, d, dist);
      if (dist <= tol && t > 0.0 && t < 1.0) splits[j].push_back(t);
    }
  }
  std::vector<std::pair<int, int>> pieces;
  for (std::size_t k = 0; k < edges.size(); ++k) {
    std::vector<double>& ts = splits[k];
    ts.push_back(0.0);
    ts.push_back(1.0);
    std::sort(ts.begin(), ts.end());
    // Copies, not references, because find below may add points and move the storage.
    const P2 a = vertices.points[edges[k].a], b = vertices.points[edges[k].b];
    const AcGePoint3d a3 = vertices.points3[edges[k].a], b3 = vertices.points3[edges[k].b];
    int previous = edges[k].a;
    for (std::size_t m = 1; m < ts.size(); ++m) {
      int next = edges[k].b;
      if (m + 1 < ts.size()) {
        const double t = ts[m];
        // Going through find gives both edges of a crossing the same vertex index, which is what
        // connects them. The last piece ends on the edge's own vertex instead.
        next = vertices.find({a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}, a3 + (b3 - a3) * t);
      }
      // Stored with the smaller index first, so the same piece from two edges compares equal
      // whatever their directions.
      if (next != previous) pieces.emplace_back(std::min(previous, next), std::max(previous, next));
      previous = next;
    }
  }
  std::sort(pieces.begin(), pieces.end());
  pieces.erase(std::unique(pieces.begin(), pieces.end()), pieces.end());

  // Dangling pieces go, until every vertex left has two or more edges.
  const std::size_t vertexCount = vertices.points.size();
  std::vector<int> degree(vertexCount, 0);
  for (const auto& [a, b] : pieces) ++degree[a], ++degree[b];
  std::vector<bool> alive(pieces.size(), true);
  std::vector<std::vector<int>> incident(vertexCount);
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    incident[pieces[k].first].push_back(static_cast<int>(k));
    incident[pieces[k].second].push_back(static_cast<int>(k));
  }
  std::vector<int> stack;
  for (std::size_t v = 0; v < vertexCount; ++v)
    if (degree[v] == 1) stack.push_back(static_cast<int>(v));
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    // A vertex can lose its last piece while waiting on the stack. For a lone piece both ends are
    // pushed; handling one leaves the other with degree 0.
    if (degree[v] != 1) continue;
    for (int k : incident[v]) {
      if (!alive[k]) continue;
      alive[k] = false;
      const int other = pieces[k].first == v ? pieces[k].second : pieces[k].first;
      --degree[v];
      // Removing a piece may leave its far end dangling, so a whole open branch is taken back to
      // where it joins a loop. A piece linking two loops stays, since both its ends keep other
      // pieces.
      if (--degree[other] == 1) stack.push_back(other);
    }
  }

  // Half edges 2k (first to second) and 2k+1 (back), sorted counter-clockwise at each vertex.
  std::vector<std::vector<int>> out(vertexCount);
  // This numbering makes h / 2 the piece and h ^ 1 the same piece in the other direction.
  auto origin = [&](int h) { return h % 2 == 0 ? pieces[h / 2].first : pieces[h / 2].second; };
  auto target = [&](int h) { return h % 2 == 0 ? pieces[h / 2].second : pieces[h / 2].first; };
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    if (!alive[k]) continue;
    out[pieces[k].first].push_back(static_cast<int>(2 * k));
    out[pieces[k].second].push_back(static_cast<int>(2 * k + 1));
  }
  // The place of each half edge in the sorted list at its origin, so the tracing below need not
  // search for it.
  std::vector<int> position(pieces.size() * 2, -1);
  for (std::size_t v = 0; v < vertexCount; ++v) {
    auto angle = [&](int h) {
      const P2 d = vertices.points[target(h)] - vertices.points[v];
      return std::atan2(d.y, d.x);
    };
    std::sort(out[v].begin(), out[v].end(), [&](int x, int y) { return angle(x) < angle(y); });
    for (std::size_t m = 0; m < out[v].size(); ++m) position[out[v][m]] = static_cast<int>(m);
  }
  std::vector<int> component(vertexCount);
  std::iota(component.begin(), component.end(), 0);
  // Union-find with path compression: vertices joined by surviving pieces end up with the same
  // root.
  std::function<int(int)> root = [&](int v) { return component[v] == v ? v : component[v] = root(component[v]); };
  for (std::size_t k = 0; k < pieces.size(); ++k)
    if (alive[k]) component[root(pieces[k].first)] = root(pieces[k].second);

  struct Cycle {
    std::vector<int> vertices;
    double area;
    int component;
  };
  std::vector<Cycle> cycles;
  std::vector<bool> used(pieces.size() * 2, false);
  // Each live half edge falls into exactly one cycle. A square with one diagonal has 5 pieces and
  // 10 half edges: two triangles of 3 and an outline of 4.
  for (std::size_t h0 = 0; h0 < used.size(); ++h0) {
    if (!alive[h0 / 2] || used[h0]) continue;
    Cycle cycle;
    int h = static_cast<int>(h0);
    while (!used[h]) {
      used[h] = true;
      cycle.vertices.push_back(origin(h));
      const int v = target(h);
      const int twin = h ^ 1;
      const int deg = static_cast<int>(out[v].size());
      // Takes the next half edge clockwise from the way back, which keeps the face on the left.
      // Enclosed faces therefore come out counter-clockwise with positive area, and the outside of
      // a part with negative area. Adding deg keeps the index from going negative at position 0.
      h = out[v][(position[twin] - 1 + deg) % deg];
    }
    cycle.area = signedArea(cycle.vertices, vertices.points);
    cycle.component = root(cycle.vertices.front());
    cycles.push_back(std::move(cycle));
  }
  std::vector<int> order;
  for (const Cycle& c : cycles)
    if (std::find(order.begin(), order.end(), c.component) == order.end()) order.push_back(c.component);
  for (int comp : order) {
    // A part that encloses one face only is just that face.
    const auto faces = std::count_if(cycles.begin(), cycles.end(),
                                     [&](const Cycle& c) { return c.component == comp && c.area > 0.0; });
    for (Cycle& c : cycles)
      if (c.component == comp && c.area < 0.0 && faces > 1) {
        // The outside was traced clockwise; reversing it gives it the same turn as the faces. It
        // goes in before them, so the square with a diagonal yields its outline and then two
        // triangles.
        std::reverse(c.vertices.begin(), c.vertices.end());
        result.polygons.push_back(polygonOf(c.vertices, vertices));
      }
    for (const Cycle& c : cycles)
      if (c.component == comp && c.area > 0.0) result.polygons.push_back(polygonOf(c.vertices, vertices));
  }
}

}  // namespace

// Results are added only after every point has passed the plane test, so a non-planar answer
// carries no polygons. Input that is empty, within the tolerance of one point or on one line gives
// an empty result without clearing planar.
PlanarLoops buildPlanarLoops(const std::vector<Segment3d>& segments, double tol) {
  PlanarLoops result;
  if (segments.empty()) return result;
  // Tested before anything else, because converting a non-finite coordinate to a grid cell is
  // undefined.
  for (const Segment3d& s : segments)
    for (const AcGePoint3d& p : {s.a, s.b})
      if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z)) {
        result.planar = false;  // no plane holds such a point
        return result;
      }
  // The plane: the first point, the point farthest from it, the point farthest off that line.
  const AcGePoint3d p0 = segments.front().a;
  AcGePoint3d p1 = p0;
  double far = 0.0, size = 0.0;
  for (const Segment3d& s : segments)
    for (const AcGePoint3d& p : {s.a, s.b}) {
      const double d = p.distanceTo(p0);
      if (d > far) far = d, p1 = p;
      size = std::max({size, std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)});
    }
  if (far <= tol) return result;
  const AcGeVector3d u = (p1 - p0) / far;
  AcGeVector3d normal;
  double best = 0.0;
  for (const Segment3d& s : segments)
    for (const AcGePoint3d& p : {s.a, s.b}) {
      const AcGeVector3d c = u.crossProduct(p - p0);
      // u has length one, so the length of the cross product is the distance of p from the line.
      if (c.length() > best) best = c.length(), normal = c;
    }
  if (best <= tol) return result;  // all on one line: nothing encloses an area
  normal /= best;
  // u, v and normal form a right-handed set, so counter-clockwise in 2D means counter-clockwise
  // about normal. Which side normal points to depends on the input.
  const AcGeVector3d v = normal.crossProduct(u);
  // Both tolerances grow with the coordinates, where rounding alone would exceed a small tol: at
  // size 1e7 and tol 1e-6, points may lie 1e-5 off the plane.
  const double planeTol = std::max(tol, size * 1e-12);
  Vertices vertices(std::max(tol, size * 1e-13));
  std::vector<Edge> edges;
  edges.reserve(segments.size());
  for (const Segment3d& s : segments) {
    int ends[2];
    int k = 0;
    for (const AcGePoint3d& p : {s.a, s.b}) {
      if (std::fabs((p - p0).dotProduct(normal)) > planeTol) {
        result.planar = false;
        return result;
      }
      ends[k++] = vertices.find({(p - p0).dotProduct(u), (p - p0).dotProduct(v)}, p);
    }
    // A segment whose ends merged into one vertex has no direction and would upset the walks
    // below.
    if (ends[0] != ends[1]) edges.push_back({ends[0], ends[1]});
  }
  // Pieces given end to end, closing onto the first, are one loop, whatever else they touch.
  bool chain = edges.size() >= 2 && edges.back().b == edges.front().a;
  for (std::size_t k = 1; chain && k < edges.size(); ++k) chain = edges[k].a == edges[k - 1].b;
  if (chain) {
    std::vector<int> cycle;
    for (const Edge& e : edges) cycle.push_back(e.a);
    if (loopIsSound(cycle, vertices.points, tol))
      result.polygons.push_back(polygonOf(cycle, vertices));
    else
      ++result.refused;
    return result;
  }
  std::vector<std::vector<int>> adjacent(vertices.points.size());
  for (std::size_t k = 0; k < edges.size(); ++k) {
    adjacent[edges[k].a].push_back(static_cast<int>(k));
    adjacent[edges[k].b].push_back(static_cast<int>(k));
  }
  // Only shared vertices count, not crossings: two overlapping squares with no common vertex stay
  // two loops. A vertex left without edges by a dropped segment also leads to traceNetwork.
  const bool simple = std::all_of(adjacent.begin(), adjacent.end(), [](const auto& list) { return list.size() == 2; });
  if (!simple) {
    traceNetwork(std::move(edges), vertices, tol, result);
    return result;
  }
  std::vector<bool> visited(edges.size(), false);
  for (std::size_t start = 0; start < edges.size(); ++start) {
    if (visited[start]) continue;
    std::vector<int> cycle;
    int edge = static_cast<int>(start);
    int vertex = edges[start].a;
    while (!visited[edge]) {
      visited[edge] = true;
      cycle.push_back(vertex);
      vertex = edges[edge].a == vertex ? edges[edge].b : edges[edge].a;
      const auto& list = adjacent[vertex];
      // Each vertex has exactly two edges, so leaving by the one not arrived on leads around the
      // loop and back to the start. Two edges over the same pair of vertices give a cycle of two,
      // which loopIsSound refuses.
      edge = list[0] == edge ? list[1] : list[0];
    }
    // A refused loop does not stop the others from being returned.
    if (loopIsSound(cycle, vertices.points, tol))
      result.polygons.push_back(polygonOf(cycle, vertices));
    else
      ++result.refused;
  }
  return result;
}

}  // namespace qenacad::solid
