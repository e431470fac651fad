/*
 * Point lookup through a text hash and a tolerant comparison, which applies only to points whose
 * hashes lead to the same bucket.
 */
#include "corvex/modelimport/Point3dMap.h"

#include <acad/AcGeTol.h>
#include <halcore/CHashing.h>
#include <mfc/CString.h>

std::size_t Point3dMap::Hash::operator()(const AcGePoint3d& p) const
{
    CString text;
    text.Format(L"%f%f%f", p.x, p.y, p.z);
    return static_cast<std::size_t>(static_cast<unsigned int>(CHashing::MurmurHash(text)));
}

bool Point3dMap::Equal::operator()(const AcGePoint3d& a, const AcGePoint3d& b) const
{
    return a.isEqualTo(b, AcGeTol(0.001, 0.001));
}

const int* Point3dMap::find(const AcGePoint3d& point) const
{
    const auto it = m_map.find(point);
    // The pointer leads into the map and stays valid while other points are added.
    return it != m_map.end() ? &it->second : nullptr;
}

// Inserting 5 and then 7 for one point returns 5 both times.
int Point3dMap::insert(const AcGePoint3d& point, int value) { return m_map.try_emplace(point, value).first->second; }

void Point3dMap::assign(const AcGePoint3d& point, int value) { m_map.insert_or_assign(point, value); }
