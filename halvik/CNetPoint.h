#pragma once
// Point nets: 3D points joined by lines, with faces over the points, kept in memory to edit
// triangulated or quadrilateral surfaces. Net points are made one by one on the heap: melting
// deletes the point it absorbs. Merging and detaching keep neighbour links symmetric (if A
// lists B, B lists A); faces are not merged.
#include "halvik/HalvikExport.h"

#include <acad/AcGePoint3d.h>
#include <mfc/CArray.h>
#include <mfc/CTypedPtrArray.h>

class CNetPoint;

// The points of one face, in order.
class HALVIK_API CNetFace : public CTypedPtrArray<CPtrArray, CNetPoint*> {};

class HALVIK_API CNetPoint {
public:
    // At the origin, number 0, no neighbours and no faces.
    CNetPoint();
    CNetPoint(const AcGePoint3d& position, int number);
    // Position and both lists (not the number); the neighbours do not list the copy.
    CNetPoint(const CNetPoint& other);
    CNetPoint& operator=(const CNetPoint& other);
    // Sets the position only.
    CNetPoint& operator=(const AcGePoint3d& position);
    // Detaches the point first.
    virtual ~CNetPoint();

    // Removes this point from every neighbour's list and empties its own; faces stay.
    void detach();
    // Merges q into this point (q's neighbours become this point's, without self or duplicate
    // links) and deletes q; 1. 0 (nothing done) for null or this point itself.
    int melt(CNetPoint* q);
    // 1 when one of this point's faces has as many points as face and holds all of them.
    int hasArea(const CNetFace& face) const;

    AcGePoint3d position;
    CTypedPtrArray<CPtrArray, CNetPoint*> neighbours;
    CTypedPtrArray<CPtrArray, CNetFace*> faces;
    int number = 0;  // not interpreted here
};

// The points of a net (not owned).
class HALVIK_API CNet : public CTypedPtrArray<CPtrArray, CNetPoint*> {
public:
    // Removes the first entry q from the net, then p->melt(q).
    int melt(CNetPoint* p, CNetPoint* q);
};

// 1 when pointer is in the array, with its first position in index when given; else 0.
HALVIK_API int isPtrInArray(const void* pointer, const CPtrArray& array, INT_PTR* index = nullptr);
