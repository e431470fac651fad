#pragma once
// Loading the drawings of external references, the current drawing's external-reference graph
// and the EXTNAMES setting of a drawing.
//
// A loaded external reference keeps its drawing in a database of its own, owned by the host
// drawing: its graph node (acdbGetHostDwgXrefGraph) answers that database until the host
// drawing goes or the references are unloaded.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

class AcDbDatabase;
class AcDbXrefGraph;

// Reads the file of every live external-reference block of hostDb that is not loaded yet;
// a file that cannot be read leaves its reference unloaded. eNoDatabase, the status of opening
// the block table, or the first read failure (the others are still tried).
ACAD_API Acad::ErrorStatus acdbLoadXrefs(AcDbDatabase* hostDb);
// Drops the loaded drawings of hostDb's external references.
ACAD_API void acdbUnloadXrefs(AcDbDatabase* hostDb);
// The loaded drawing of an external-reference block; null when it is not loaded.
ACAD_API AcDbDatabase* acdbLoadedXrefDatabase(AcDbObjectId xrefBlockId);

// The graph of the current document's drawing (the working database when there is no
// document). eNoDatabase without either.
ACAD_API Acad::ErrorStatus acedGetCurDwgXrefGraph(AcDbXrefGraph& graph, bool includeGhosts = false);

// Whether symbol names of the drawing may be long and hold extended characters (EXTNAMES,
// true in a new drawing); false for null.
ACAD_API bool acdbGetExtnames(AcDbDatabase* db);
ACAD_API Acad::ErrorStatus acdbSetExtnames(AcDbDatabase* db, bool extnames);
