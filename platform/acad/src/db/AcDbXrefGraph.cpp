#include <acad/AcDbXrefGraph.h>

#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbXrefLoad.h>

#include <memory>

Acad::ErrorStatus acdbGetXrefPathName(const AcDbBlockTableRecord* block, std::wstring& pathName) {
  pathName.clear();
  if (!acdbIsFromExternalReference(block)) return Acad::eNotApplicable;
  pathName = block->pathName();
  return Acad::eOk;
}

bool acdbIsFromExternalReference(const AcDbBlockTableRecord* block) {
  return block != nullptr && block->isFromExternalReference();
}

Acad::ErrorStatus acdbAttachXref(AcDbDatabase* hostDb, const wchar_t* fileName, const wchar_t* blockName,
                                 AcDbObjectId& xrefBlockId) {
  xrefBlockId.setNull();
  if (hostDb == nullptr) return Acad::eNoDatabase;
  if (fileName == nullptr || *fileName == L'\0' || blockName == nullptr) return Acad::eInvalidInput;
  auto block = std::make_unique<AcDbBlockTableRecord>();
  Acad::ErrorStatus es = block->setName(blockName);
  if (es == Acad::eOk) es = block->setPathName(fileName);
  if (es != Acad::eOk) return es;
  AcDbBlockTable* table = nullptr;
  if (es = hostDb->getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  AcDbObjectId blockId;
  es = table->add(blockId, block.get());
  table->close();
  if (es != Acad::eOk) return es;
  block.release()->close();
  xrefBlockId = blockId;
  return Acad::eOk;
}

AcDbXrefGraphNode::AcDbXrefGraphNode(std::wstring name, AcDbObjectId btrId, AcDbDatabase* database,
                                     std::wstring pathName)
    : m_name(std::move(name)), m_btrId(btrId), m_database(database), m_pathName(std::move(pathName)) {}

AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(int index) {
  return index >= 0 && index < numNodes() ? &m_nodes[static_cast<std::size_t>(index)] : nullptr;
}
const AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(int index) const {
  return index >= 0 && index < numNodes() ? &m_nodes[static_cast<std::size_t>(index)] : nullptr;
}
AcDbXrefGraphNode* AcDbXrefGraph::xrefNode(AcDbObjectId btrId) {
  if (btrId.isNull()) return nullptr;
  for (AcDbXrefGraphNode& node : m_nodes)
    if (node.btrId() == btrId) return &node;
  return nullptr;
}

Acad::ErrorStatus acdbGetHostDwgXrefGraph(AcDbDatabase* hostDb, AcDbXrefGraph& graph) {
  graph.reset();
  if (hostDb == nullptr) return Acad::eNoDatabase;
  AcDbBlockTable* table = nullptr;
  if (const Acad::ErrorStatus es = hostDb->getBlockTable(table, AcDb::kForRead); es != Acad::eOk) return es;
  const ACHAR* fileName = nullptr;
  hostDb->getFilename(fileName);
  graph.m_nodes.emplace_back(fileName != nullptr ? fileName : L"", AcDbObjectId(), hostDb, fileName != nullptr ? fileName : L"");
  for (const AcDbObjectId& id : table->recordIds()) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) continue;  // erased
    std::wstring pathName;
    if (acdbGetXrefPathName(block, pathName) == Acad::eOk) graph.m_nodes.emplace_back(block->name(), id, acdbLoadedXrefDatabase(id), pathName);
    block->close();
  }
  table->close();
  return Acad::eOk;
}
