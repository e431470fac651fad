#pragma once
// The host's view of the current drawing. The host has no screen: its one view is the plan view
// of model space, kept as the viewport table record "*Active".
#include <acad/AcDbObjectId.h>

// The "*Active" viewport table record of the working database; the null id when there is no
// working database or no such record.
ACAD_API AcDbObjectId acedActiveViewportId();

// Writes the views on screen to the viewport table. With no screen there is nothing to write:
// eOk, or eNoDatabase without a working database.
ACAD_API Acad::ErrorStatus acedVports2VportTableRecords();
