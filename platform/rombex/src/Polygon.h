#pragma once
// Plane polygon helpers of the analysis: vector arithmetic, Newell normals and areas, plane
// frames, and the overlap area of two outlines (ear clipping and convex clipping in 2D).
#include "RombexObject.h"

#include <vector>

namespace rombex {

inline Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double length(const Vec3& v);
// The unit vector; the zero vector stays zero.
Vec3 unit(const Vec3& v);

using Loop = std::vector<Vec3>;

// Twice the vector area of the loop (Newell's method).
Vec3 newell(const Loop& loop);
// The loop's area (Newell length / 2).
double loopArea(const Loop& loop);

struct Point2 {
  double x = 0.0, y = 0.0;
};
using Loop2 = std::vector<Point2>;

// An orthonormal frame of a plane: u and v span it, n is its normal.
struct Frame {
  Vec3 origin, u, v, n;
};
// A frame with the normal n (unit) through origin; u along the first direction given when it
// is not parallel to n, else any.
Frame frameOf(const Vec3& origin, const Vec3& n, const Vec3& firstDirection);
Loop2 project(const Frame& frame, const Loop& loop);

double signedArea(const Loop2& loop);
// The area where the two outlines overlap (holes not considered).
double overlapArea(const Loop2& a, const Loop2& b);

}  // namespace rombex
