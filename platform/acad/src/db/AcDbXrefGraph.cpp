#include <acad/AcDbXrefGraph.h>

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbXrecord.h>
#include <acad/resbuf.h>

#include <memory>

namespace {

constexpr const wchar_t* kXrefPathKey = L"ACAD_XREF_PATH";

struct RbRelease {
  void operator()(resbuf* rb) const { acutRelRb(rb); }
};
using RbPtr = std::unique_ptr<resbuf, RbRelease>;

// Keeps the path in the block's extension dictionary; the block is open for writing.
Acad::ErrorStatus storePath(AcDbBlockTableRecord* block, const wchar_t* pathName) {
  if (block->extensionDictionary().isNull())
    if (const Acad::ErrorStatus es = block->createExtensionDictionary(); es != Acad::eOk) return es;
  AcDbDictionary* dict = nullptr;
  if (const Acad::ErrorStatus es = acdbOpenObject(dict, block->extensionDictionary(), AcDb::kForWrite);
      es != Acad::eOk)
    return es;
  auto record = std::make_unique<AcDbXrecord>();
  const RbPtr chain(acutBuildList(1, pathName, 0));
  Acad::ErrorStatus es = chain ? record->setFromRbChain(chain.get()) : Acad::eOutOfMemory;
  AcDbObjectId recordId;
  if (es == Acad::eOk) es = dict->setAt(kXrefPathKey, record.get(), recordId);
  if (es == Acad::eOk) record.release()->close();
  dict->close();
  return es;
}

}  // namespace

Acad::ErrorStatus acdbGetXrefPathName(const AcDbBlockTableRecord* block, std::wstring& pathName) {
  pathName.clear();
  if (block == nullptr || block->extensionDictionary().isNull()) return Acad::eNotApplicable;
  AcDbDictionary* dict = nullptr;
  if (acdbOpenObject(dict, block->extensionDictionary(), AcDb::kForRead) != Acad::eOk) return Acad::eNotApplicable;
  AcDbObject* entry = nullptr;
  const Acad::ErrorStatus found = dict->getAt(kXrefPathKey, entry, AcDb::kForRead);
  dict->close();
  if (found != Acad::eOk) return Acad::eNotApplicable;
  Acad::ErrorStatus es = Acad::eNotApplicable;
  if (const AcDbXrecord* record = AcDbXrecord::cast(entry)) {
    resbuf* raw = nullptr;
    if (record->rbChain(&raw) == Acad::eOk) {
      const RbPtr chain(raw);
      if (chain && chain->restype == 1 && chain->resval.rstring != nullptr && *chain->resval.rstring != L'\0') {
        pathName = chain->resval.rstring;
        es = Acad::eOk;
      }
    }
  }
  entry->close();
  return es;
}

bool acdbIsFromExternalReference(const AcDbBlockTableRecord* block) {
  std::wstring pathName;
  return acdbGetXrefPathName(block, pathName) == Acad::eOk;
}

Acad::ErrorStatus acdbAttachXref(AcDbDatabase* hostDb, const wchar_t* fileName, const wchar_t* blockName,
                                 AcDbObjectId& xrefBlockId) {
  xrefBlockId.setNull();
  if (hostDb == nullptr) return Acad::eNoDatabase;
  if (fileName == nullptr || *fileName == L'\0' || blockName == nullptr) return Acad::eInvalidInput;
  AcDbBlockTable* table = nullptr;
  if (const Acad::ErrorStatus es = hostDb->getBlockTable(table, AcDb::kForWrite); es != Acad::eOk) return es;
  auto block = std::make_unique<AcDbBlockTableRecord>();
  Acad::ErrorStatus es = block->setName(blockName);
  AcDbObjectId blockId;
  if (es == Acad::eOk) es = table->add(blockId, block.get());
  table->close();
  if (es != Acad::eOk) return es;
  AcDbBlockTableRecord* added = block.release();
  es = storePath(added, fileName);
  if (es != Acad::eOk) {
    // A block that does not know its file is no reference: take it back.
    added->erase();
    added->close();
    return es;
  }
  added->close();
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
    if (acdbGetXrefPathName(block, pathName) == Acad::eOk) graph.m_nodes.emplace_back(block->name(), id, nullptr, pathName);
    block->close();
  }
  table->close();
  return Acad::eOk;
}
