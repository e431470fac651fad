/*
 * Holds heap-allocated faces as raw pointers: addFace allocates them, clearFaces and the
 * destructor delete them, takeLastFace hands one out, and hasFaces is kept in step with the array.
 */
#include "corvex/step/StpGraphicalRepresentationDirect.h"

StpGraphicalRepresentationDirect::StpGraphicalRepresentationDirect() { setGrowLength(100); }

StpGraphicalRepresentationDirect::~StpGraphicalRepresentationDirect() { clearFaces(); }

void StpGraphicalRepresentationDirect::addFace(const AcGePoint3dArray& points)
{
    if (points.length() <= 2)
        return;
    auto* face = new StpPointArray();
    face->setPhysicalLength(points.length());
    for (int i = 0; i < points.length(); ++i)
        face->append(flattening > 0 ? transform * points[i] : points[i]);
    append(face);
    hasFaces = true;
}

StpPointArray* StpGraphicalRepresentationDirect::takeLastFace()
{
    if (isEmpty())
        return nullptr;
    // Removing the entry drops just the pointer, so the caller has to delete the face.
    StpPointArray* face = last();
    removeLast();
    hasFaces = !isEmpty();
    return face;
}

void StpGraphicalRepresentationDirect::clearFaces()
{
    for (int i = 0; i < length(); ++i)
        delete at(i);
    setLogicalLength(0);
    hasFaces = false;
}
