#pragma once
// The external-reference block of a host drawing whose loaded drawing is db; null when db is the
// host itself, either is missing, or no loaded reference of the host holds db.
#include <acad/AcDbObjectId.h>
#include <acad/AcDbXrefGraph.h>

inline AcDbObjectId xrefBlockIdIn(AcDbDatabase* host, AcDbDatabase* db)
{
    AcDbXrefGraph graph;
    if (host == nullptr || db == nullptr || host == db || acdbGetHostDwgXrefGraph(host, graph) != Acad::eOk)
        return AcDbObjectId::kNull;
    for (int i = 1; i < graph.numNodes(); ++i)
        if (const AcDbXrefGraphNode* node = graph.xrefNode(i); node != nullptr && node->database() == db)
            return node->btrId();
    return AcDbObjectId::kNull;
}
