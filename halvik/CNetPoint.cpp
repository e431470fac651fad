#include "halvik/CNetPoint.h"

namespace {

void removeFirst(CPtrArray& array, const void* pointer)
{
    INT_PTR at = -1;
    if (isPtrInArray(pointer, array, &at))
        array.RemoveAt(at);
}

}  // namespace

int isPtrInArray(const void* pointer, const CPtrArray& array, INT_PTR* index)
{
    for (INT_PTR i = 0; i < array.GetSize(); ++i) {
        if (array[i] == pointer) {
            if (index != nullptr)
                *index = i;
            return 1;
        }
    }
    return 0;
}

CNetPoint::CNetPoint() : position(AcGePoint3d::kOrigin) {}

CNetPoint::CNetPoint(const AcGePoint3d& pos, int num) : position(pos), number(num) {}

CNetPoint::CNetPoint(const CNetPoint& other) : position(other.position)
{
    neighbours.Copy(other.neighbours);
    faces.Copy(other.faces);
}

CNetPoint& CNetPoint::operator=(const CNetPoint& other)
{
    if (this != &other) {
        position = other.position;
        neighbours.RemoveAll();
        faces.RemoveAll();
        neighbours.Copy(other.neighbours);
        faces.Copy(other.faces);
    }
    return *this;
}

CNetPoint& CNetPoint::operator=(const AcGePoint3d& pos)
{
    position = pos;
    return *this;
}

CNetPoint::~CNetPoint()
{
    detach();
    neighbours.RemoveAll();
    faces.RemoveAll();
}

void CNetPoint::detach()
{
    for (INT_PTR i = 0; i < neighbours.GetSize(); ++i)
        if (CNetPoint* n = neighbours[i]; n != nullptr && n != this)
            removeFirst(n->neighbours, this);
    neighbours.RemoveAll();
}

int CNetPoint::melt(CNetPoint* q)
{
    if (q == nullptr || q == this)
        return 0;
    for (INT_PTR i = 0; i < q->neighbours.GetSize(); ++i) {
        CNetPoint* n = q->neighbours[i];
        if (n == nullptr)
            continue;
        if (n == this) {
            removeFirst(neighbours, q);
            continue;
        }
        if (!isPtrInArray(n, neighbours))
            neighbours.Add(n);
        INT_PTR k = -1;
        if (!isPtrInArray(q, n->neighbours, &k))
            continue;
        if (!isPtrInArray(this, n->neighbours))
            n->neighbours.SetAt(k, this);
        else
            n->neighbours.RemoveAt(k);
    }
    // A one-sided link to q would be left dangling.
    removeFirst(neighbours, q);
    q->neighbours.RemoveAll();
    delete q;
    return 1;
}

int CNetPoint::hasArea(const CNetFace& face) const
{
    for (INT_PTR i = 0; i < faces.GetSize(); ++i) {
        const CNetFace* mine = faces[i];
        if (mine == nullptr || mine->GetSize() != face.GetSize())
            continue;
        bool all = true;
        for (INT_PTR j = 0; j < face.GetSize() && all; ++j)
            all = isPtrInArray(face[j], *mine) != 0;
        if (all)
            return 1;
    }
    return 0;
}

int CNet::melt(CNetPoint* p, CNetPoint* q)
{
    if (p == nullptr || q == nullptr || p == q)
        return 0;
    removeFirst(*this, q);
    return p->melt(q);
}
