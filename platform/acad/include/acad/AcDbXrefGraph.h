#pragma once
// External references: block table records that stand for another drawing file, and the graph of
// a drawing's external references. The graph of a drawing is its own node (node 0) with one node
// per external-reference block under it; attaching does not read the referenced drawing
// (acdbLoadXrefs does).
//
// An external-reference block is a block table record with a path name
// (AcDbBlockTableRecord::pathName), filed with the record.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>

#include <string>
#include <vector>

class AcDbDatabase;
class AcDbBlockTableRecord;

// Makes a block table record blockName that refers to the drawing file fileName (not read).
// eNoDatabase, eInvalidInput for an empty file name, eDuplicateKey when the drawing has a block of
// that name, eInvalidSymbolTableName, or the status of opening the block table.
ACAD_API Acad::ErrorStatus acdbAttachXref(AcDbDatabase* hostDb, const wchar_t* fileName, const wchar_t* blockName,
                                          AcDbObjectId& xrefBlockId);

// True when the block (open for reading) refers to a drawing file: its isFromExternalReference.
ACAD_API bool acdbIsFromExternalReference(const AcDbBlockTableRecord* block);
// The file an external-reference block refers to, as it was given (its pathName);
// eNotApplicable for another block or null.
ACAD_API Acad::ErrorStatus acdbGetXrefPathName(const AcDbBlockTableRecord* block, std::wstring& pathName);

class ACAD_API AcDbXrefGraphNode {
public:
  AcDbXrefGraphNode(std::wstring name, AcDbObjectId btrId, AcDbDatabase* database, std::wstring pathName);

  // The block name; for the host node the drawing's file name (empty for a new drawing).
  const wchar_t* name() const { return m_name.c_str(); }
  // The external-reference block; null for the host node.
  AcDbObjectId btrId() const { return m_btrId; }
  // The drawing the node stands for: the host's database for the host node, the loaded drawing
  // of an external reference (null when it is not loaded, acdbLoadXrefs).
  AcDbDatabase* database() const { return m_database; }
  const wchar_t* pathName() const { return m_pathName.c_str(); }

private:
  std::wstring m_name;
  AcDbObjectId m_btrId;
  AcDbDatabase* m_database;
  std::wstring m_pathName;
};

class ACAD_API AcDbXrefGraph {
public:
  int numNodes() const { return static_cast<int>(m_nodes.size()); }
  // Null for an index out of range.
  AcDbXrefGraphNode* xrefNode(int index);
  const AcDbXrefGraphNode* xrefNode(int index) const;
  // The node of an external-reference block; null when there is none.
  AcDbXrefGraphNode* xrefNode(AcDbObjectId btrId);
  // Node 0, the drawing itself; null for an empty graph.
  AcDbXrefGraphNode* hostDwg() { return xrefNode(0); }
  bool isEmpty() const { return m_nodes.empty(); }
  void reset() { m_nodes.clear(); }

private:
  friend ACAD_API Acad::ErrorStatus acdbGetHostDwgXrefGraph(AcDbDatabase*, AcDbXrefGraph&);
  std::vector<AcDbXrefGraphNode> m_nodes;
};

// Fills the graph of the drawing: the host node, then the live external-reference blocks in block
// table order. eNoDatabase, or the status of opening the block table.
ACAD_API Acad::ErrorStatus acdbGetHostDwgXrefGraph(AcDbDatabase* hostDb, AcDbXrefGraph& graph);
