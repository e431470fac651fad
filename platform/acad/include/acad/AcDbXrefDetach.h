#pragma once
// Detaching an external reference: the block and every reference to it go.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;

// Erases every live block reference to the external-reference block xrefBlockId in hostDb (in
// every block), then the block itself, and drops its loaded drawing. eNoDatabase for a null
// database, eWrongDatabase for a block of another drawing, eNotApplicable for a block that is
// not an external reference, the status of opening the block or a reference otherwise; when a
// reference cannot be erased nothing further is erased.
ACAD_API Acad::ErrorStatus acdbDetachXref(AcDbDatabase* hostDb, const AcDbObjectId& xrefBlockId);
