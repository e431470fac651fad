#pragma once
// Collecting the entities of a space into id arrays, by class, layer or a selection-style filter
// list, and narrowing id arrays down by class, layer, extents, block name or a picked point.
// Every function opens an object for reading for the span of one test. Objects that cannot be
// opened are never added by a collector and never removed by a filter. Filters that remove ids
// close the holes by FilterNullIds, whose order rule their results follow.
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeTol.h>
#include <acad/resbuf.h>

class AcDbBlockTableRecord;
class AcDbExtents;
class AcRxClass;

// Empties ids and collects the live entities of space that pass the filter list (all of them
// for a null filter); their number. The list is an implicit AND group: -4 "<AND"/"<OR" open a
// group, "AND>"/"OR>" close the innermost one; 0 the DXF class name, 8 the layer name (a
// pattern with "?" is matched against the part after the first "|"), 2 the block name of a
// reference (a pattern with "*" is a wildcard pattern), 10 always matches, other groups are
// ignored. A malformed list (an unknown -4 text, or a closing text without an open group)
// collects nothing. 0 for a null space.
HALVIK_API int CollectObjectsByFilter(AcDbObjectIdArray& ids, const resbuf* filter, const AcDbBlockTableRecord* space);
// Appends the live entities of space that are of cls (or derived) and, unless layer is null,
// lie on that layer; the new length of ids, or 0 for a null space.
HALVIK_API int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const AcDbObjectId& layer,
                                     const AcDbBlockTableRecord* space);
// The same on the block table record of that name in the working database; 0 when it is missing.
HALVIK_API int CollectObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls, const AcDbObjectId& layer,
                                     const wchar_t* spaceName);

// Removes the objects that are not of cls (or derived); the number left.
HALVIK_API int FilterObjectsOfClass(AcDbObjectIdArray& ids, const AcRxClass* cls);
// out (emptied first) gets the ids of in whose objects are of cls, in order; the same array for
// both works as the form above. The length of out.
HALVIK_API int FilterObjectsOfClass(const AcDbObjectIdArray& in, AcDbObjectIdArray& out, const AcRxClass* cls);
// exclude 0 keeps only the entities on layer, any other value removes them.
HALVIK_API int FilterObjectsByLayer(AcDbObjectIdArray& ids, const AcDbObjectId& layer, int exclude);
// Removes the entities whose extents do not touch or overlap box in all three axes.
HALVIK_API int FilterObjectsByExtents(AcDbObjectIdArray& ids, const AcDbExtents& box);
// Block references whose definition's name begins with name (ignoring case): exclude 0 keeps
// only those, another value removes them; other ids stay.
HALVIK_API int FilterBlockRefsByName(AcDbObjectIdArray& ids, const wchar_t* name, int exclude);
// Removes the null ids: each hole, from the front, takes the last non-null id (A, 0, B, 0, C
// becomes A, C, B).
HALVIK_API int FilterNullIds(AcDbObjectIdArray& ids);
// out (emptied first) gets the ids of in whose entities are at point: lines and polylines at an
// end (endsOnly) or anywhere on them, block references at their insertion point or an
// attribute's position, circles at their centre or (not endsOnly) inside them, 3D solids (only
// when cls is given and is the solid class or derived) inside their extents. Then, with cls,
// the objects not of cls are removed. The length of out.
HALVIK_API int FilterObjectsAtPoint(const AcGePoint3d& point, const AcDbObjectIdArray& in, AcDbObjectIdArray& out,
                                    const AcRxClass* cls, int endsOnly, const AcGeTol& tol);
// The one entity FilterObjectsAtPoint finds; the null id for none or several.
HALVIK_API AcDbObjectId FilterSingleObjectAtPoint(const AcGePoint3d& point, const AcDbObjectIdArray& ids,
                                                  const AcRxClass* cls, int endsOnly, const AcGeTol& tol);
