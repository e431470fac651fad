/*
 * Reduces both box tests to comparing the largest coordinate difference with a radius or a sum of
 * radii.
 */
#include "corvex/display/BoundingBox3d.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kEqual = 1e-10;

bool withinOrEqual(double distance, double limit)
{
    // The second test admits distances just over the limit: for limit 2, 2.00000000005 passes and
    // 2.001 fails.
    return distance < limit || std::fabs(distance - limit) <= kEqual;
}
}  // namespace

BoundingBox3d::BoundingBox3d(const AcGePoint3d& center, double radius)
    : m_center(center), m_radius(std::fabs(radius))
{
}

BoundingBox3d::BoundingBox3d() : m_center(AcGePoint3d::kOrigin) {}

BoundingBox3d::~BoundingBox3d() = default;

void BoundingBox3d::setRadius(double radius) { m_radius = std::fabs(radius); }

double BoundingBox3d::norm(const AcGeVector3d& v)
{
    return std::max({std::fabs(v.x), std::fabs(v.y), std::fabs(v.z)});
}

bool BoundingBox3d::intersectsWith(const BoundingBox3d& other) const
{
    // Centres (0,0,0) and (3,1,0) with radii 1 and 2 touch: 3 against 3.
    return withinOrEqual(norm(other.m_center - m_center), m_radius + other.m_radius);
}

bool BoundingBox3d::isElementOf(const AcGePoint3d& p) const { return withinOrEqual(norm(p - m_center), m_radius); }
