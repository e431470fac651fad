#pragma once
// Block references inserted into a space with their attribute references, and attribute
// references added to or removed from a block reference. A block given by a drawing file is the
// file's short name, loaded quietly (DwgLoad) when the working database lacks it. Failures
// show only in the result (null, the null id, 0).
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/AcGePlane.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/resbuf.h>
#include <mfc/CString.h>

class AcDbBlockReference;
class AcDbBlockTableRecord;

// A new reference outside any database (the caller adds or deletes it) on the layer of that
// name (made with colour 7 when missing), scaled, by layer, with the extended data, carried from
// the world coordinate system onto the plane's.
HALVIK_API AcDbBlockReference* BlockRefErstellen(const CString& file, const CString& layerName, const AcGePlane& plane,
                                                 const AcGeScale3d& scale, const resbuf* xdata);
// BlockRefErstellen added to model space with its attribute references.
HALVIK_API AcDbObjectId BlockRefEinfuegen(const CString& file, const CString& layerName, const AcGePlane& plane,
                                          const AcGeScale3d& scale, const resbuf* xdata);
// A new reference at position with rotation, scale and normal in model space.
HALVIK_API AcDbObjectId BlockRefEinfuegen(const CString& file, const CString& layerName, const AcGePoint3d& position,
                                          double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                          const resbuf* xdata);
// A reference of block on layer appended to space (open for writing by the caller).
HALVIK_API AcDbObjectId qeNtarInsert(const AcDbObjectId& block, const AcDbObjectId& layer, const AcGePoint3d& position,
                                     double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                     AcDbBlockTableRecord* space, const resbuf* xdata);
// The same into the space of that name of the working database.
HALVIK_API AcDbObjectId qeNtarInsert(const AcDbObjectId& block, const AcDbObjectId& layer, const AcGePoint3d& position,
                                     double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                     const wchar_t* spaceName, const resbuf* xdata);
// The file's block on the existing layer of that name (the null layer id when missing) into
// paper space when paperSpace is not 0, else model space.
HALVIK_API AcDbObjectId qeNtarInsert(const CString& file, const CString& layerName, const AcGePoint3d& position,
                                     double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                     int paperSpace, const resbuf* xdata);
HALVIK_API AcDbObjectId qeNtarInsert(const CString& file, const AcDbObjectId& layer, const AcGePoint3d& position,
                                     double rotation, const AcGeScale3d& scale, const AcGeVector3d& normal,
                                     const wchar_t* spaceName, const resbuf* xdata);

// Appends one attribute reference per non-constant attribute definition of the block, placed by
// the block transform; their number.
HALVIK_API int AttributeEinfuegen(AcDbBlockReference* ref);
HALVIK_API int AttributeEinfuegen(const AcDbObjectId& ref);
// Erases the reference's attribute references: 1 when the reference opened and had an attribute
// iterator.
HALVIK_API int AttributeEntfernen(const AcDbObjectId& ref);
