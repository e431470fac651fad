/*
 * Measures flat polygons in space and intersects their outlines in the plane. A loop's Newell
 * vector yields both normal and area; frameOf and project then carry loops into plane coordinates,
 * where overlapArea cuts one outline by the triangles of the other and sums the pieces. Both
 * outlines must be projected with the same frame, because overlapArea compares bare 2D
 * coordinates. The functions share no state.
 */
#include "Polygon.h"

#include <algorithm>
#include <cmath>

namespace rombex {

double length(const Vec3& v) { return std::sqrt(dot(v, v)); }

Vec3 unit(const Vec3& v) {
  const double l = length(v);
  return l > 0.0 ? v * (1.0 / l) : Vec3{};
}

Vec3 newell(const Loop& loop) {
  Vec3 n;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Vec3& a = loop[i];
    const Vec3& b = loop[(i + 1) % loop.size()];
    // For the unit square (0,0), (1,0), (1,1), (0,1) only the third edge contributes, (1 - 0) * (1
    // + 1) = 2, so n.z is 2 and loopArea gives 1. Reversing the loop flips the sign.
    n.x += (a.y - b.y) * (a.z + b.z);
    n.y += (a.z - b.z) * (a.x + b.x);
    n.z += (a.x - b.x) * (a.y + b.y);
  }
  return n;
}

double loopArea(const Loop& loop) { return 0.5 * length(newell(loop)); }

Frame frameOf(const Vec3& origin, const Vec3& n, const Vec3& firstDirection) {
  Frame f;
  f.origin = origin;
  f.n = n;
  Vec3 u = firstDirection - n * dot(firstDirection, n);
  if (length(u) < 1e-12) {
    // With n.x below 0.9 the x axis cannot be nearly parallel to n; otherwise n.y is at most about
    // 0.44 and the y axis serves, so u keeps a usable length.
    const Vec3 axis = std::fabs(n.x) < 0.9 ? Vec3{1.0, 0.0, 0.0} : Vec3{0.0, 1.0, 0.0};
    u = axis - n * dot(axis, n);
  }
  f.u = unit(u);
  f.v = cross(n, f.u);
  return f;
}

Loop2 project(const Frame& frame, const Loop& loop) {
  Loop2 out;
  out.reserve(loop.size());
  for (const Vec3& p : loop) {
    const Vec3 d = p - frame.origin;
    out.push_back({dot(d, frame.u), dot(d, frame.v)});
  }
  return out;
}

double signedArea(const Loop2& loop) {
  double a = 0.0;
  for (std::size_t i = 0; i < loop.size(); ++i) {
    const Point2& p = loop[i];
    const Point2& q = loop[(i + 1) % loop.size()];
    a += p.x * q.y - q.x * p.y;
  }
  return 0.5 * a;
}

namespace {

double orient(const Point2& a, const Point2& b, const Point2& c) {
  return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool inTriangle(const Point2& p, const Point2& a, const Point2& b, const Point2& c) {
  return orient(a, b, p) >= 0.0 && orient(b, c, p) >= 0.0 && orient(c, a, p) >= 0.0;
}

// Counter-clockwise triangles of a simple polygon (ear clipping); a polygon where no ear is
// found any more is finished as a fan.
std::vector<std::array<Point2, 3>> triangles(Loop2 poly) {
  if (signedArea(poly) < 0.0) std::reverse(poly.begin(), poly.end());
  std::vector<std::array<Point2, 3>> out;
  std::vector<std::size_t> idx(poly.size());
  for (std::size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  while (idx.size() > 3) {
    bool clipped = false;
    for (std::size_t i = 0; i < idx.size(); ++i) {
      const Point2& a = poly[idx[(i + idx.size() - 1) % idx.size()]];
      const Point2& b = poly[idx[i]];
      const Point2& c = poly[idx[(i + 1) % idx.size()]];
      const double o = orient(a, b, c);
      // With the polygon turned counter-clockwise, a negative value marks a reflex corner, which
      // cannot be an ear.
      if (o <= 0.0) {
        if (o == 0.0) {  // a straight or doubled point: drop it
          idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
          clipped = true;
          break;
        }
        continue;
      }
      bool empty = true;
      for (std::size_t j = 0; j < idx.size() && empty; ++j) {
        const Point2& p = poly[idx[j]];
        if (&p == &a || &p == &b || &p == &c) continue;
        if (inTriangle(p, a, b, c)) empty = false;
      }
      if (!empty) continue;
      out.push_back({a, b, c});
      idx.erase(idx.begin() + static_cast<std::ptrdiff_t>(i));
      clipped = true;
      // The scan starts again because idx has changed; poly itself stays untouched, so the stored
      // indices remain right.
      break;
    }
    // A full round without a cut would repeat forever, so the rest goes to the fan below.
    if (!clipped) break;
  }
  if (idx.size() == 3) {
    out.push_back({poly[idx[0]], poly[idx[1]], poly[idx[2]]});
  } else {
    for (std::size_t i = 1; i + 1 < idx.size(); ++i) out.push_back({poly[idx[0]], poly[idx[i]], poly[idx[i + 1]]});
  }
  return out;
}

// Sutherland-Hodgman: the subject clipped by a counter-clockwise triangle.
Loop2 clip(const Loop2& subject, const std::array<Point2, 3>& tri) {
  Loop2 out = subject;
  for (int e = 0; e < 3 && !out.empty(); ++e) {
    const Point2& a = tri[e];
    const Point2& b = tri[(e + 1) % 3];
    Loop2 in;
    in.swap(out);
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Point2& p = in[i];
      const Point2& q = in[(i + 1) % in.size()];
      const double dp = orient(a, b, p), dq = orient(a, b, q);
      if (dp >= 0.0) out.push_back(p);
      if ((dp >= 0.0) != (dq >= 0.0)) {
        // The signs differ here, so the divisor is not zero. With dp = 2 and dq = -2, t is 0.5 and
        // the cut lies halfway along the edge.
        const double t = dp / (dp - dq);
        out.push_back({p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t});
      }
    }
  }
  return out;
}

}  // namespace

double overlapArea(const Loop2& a, const Loop2& b) {
  if (a.size() < 3 || b.size() < 3) return 0.0;
  Loop2 subject = a;
  if (signedArea(subject) < 0.0) std::reverse(subject.begin(), subject.end());
  double area = 0.0;
  // Ears of a simple polygon do not overlap one another, so the clipped pieces add up without
  // counting any area twice.
  for (const auto& tri : triangles(b)) area += std::fabs(signedArea(clip(subject, tri)));
  return area;
}

}  // namespace rombex
