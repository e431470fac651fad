#pragma once
// Extended data of entities, and its tree-node form.
//
// Tree-node form: a node "xData" with one leaf per chain element, in chain order, named by the
// group code ("%d"); values separated by ':':
//   1000, 1001, 1002, 1005   the text as the only value
//   1004                     byte count ("%i"), then the bytes as hexadecimal ("%02X" each)
//   1011                     the three coordinates ("%f" each)
//   1040                     the real ("%f")
//   1070, 1071               the integer ("%i")
//   -3                       the 16-bit integer ("%i"); loads as the extended-data marker
//   any other code           a leaf without value, ignored when loading
#include "halvik/HalvikExport.h"

#include <acad/AcDbObjectId.h>
#include <acad/resbuf.h>
#include <mfc/CString.h>

class CNode;
class RESBUFCLASS;

namespace XData {

// The entity's extended data of the application (all applications for null); the caller
// releases it with acutRelRb. Null when the entity cannot be opened or has no such data.
HALVIK_API resbuf* GetXData(const AcDbObjectId& id, const wchar_t* appName);
// Hands the chain (which stays the caller's) to the entity: 1 when it was taken, else 0.
HALVIK_API int SetXData(const AcDbObjectId& id, const resbuf* chain);
// The chain built from the node (an empty one is handed on as well).
HALVIK_API int SetXData(const AcDbObjectId& id, const CNode* node);
// The node read from a tree text; 0 for the empty text or a text that is no tree.
HALVIK_API int SetXData(const AcDbObjectId& id, const CString& text);
// The extended data of all applications as a new node "xData" the caller deletes; null when
// the entity cannot be opened or has none.
HALVIK_API CNode* SaveToNode(const AcDbObjectId& id);
// Appends one leaf per element of the chain to the node.
HALVIK_API void SaveToNode(const RESBUFCLASS& chain, CNode* node);
// Appends the elements of the node's leaves to the chain: 1 when the chain is not empty
// afterwards, 0 otherwise (and for a null node).
HALVIK_API int LoadFromNode(RESBUFCLASS& chain, const CNode* node);

}  // namespace XData
