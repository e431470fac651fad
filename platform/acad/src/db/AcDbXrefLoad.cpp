/*
 * Loads the drawings that a host's block table names as external references and keeps them in
 * memory, beside an extnames setting for each drawing. One StateKeeper maps a drawing to its state
 * and listens to it as a reactor, so the state goes when the drawing does. Loading and setting
 * create state through get(), while lookups and unloading only find what is there.
 */
#include <acad/AcDbXrefLoad.h>

#include <acad/AcApDocManager.h>
#include <acad/AcApDocument.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDatabase.h>
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbSymbolTable.h>
#include <acad/AcDbXrefGraph.h>

#include <map>
#include <memory>

namespace {

// What a drawing keeps beside its objects here; dropped when the drawing says goodbye, so a
// new drawing at the same address starts afresh.
struct DrawingState {
  bool extnames = true;
  std::map<AcDbObjectId, std::unique_ptr<AcDbDatabase>> loaded;
};

class StateKeeper : public AcDbDatabaseReactor {
public:
  DrawingState* find(const AcDbDatabase* db) {
    const auto it = m_states.find(db);
    return it == m_states.end() ? nullptr : &it->second;
  }
  DrawingState& get(AcDbDatabase* db) {
    auto [it, isNew] = m_states.try_emplace(db);
    // The reactor is attached only when the entry is new, so repeated calls leave one registration
    // for goodbye to remove.
    if (isNew) db->addReactor(this);
    return it->second;
  }
  AcDbDatabase* loaded(AcDbObjectId block) {
    if (DrawingState* state = find(block.database()))
      if (const auto it = state->loaded.find(block); it != state->loaded.end()) return it->second.get();
    return nullptr;
  }
  void goodbye(const AcDbDatabase* dwg) override {
    const auto it = m_states.find(dwg);
    if (it == m_states.end()) return;
    // Moving the state out keeps the loaded databases alive until the function returns, so they
    // are destroyed after the map entry and the reactor registration are gone.
    auto state = std::move(it->second);
    m_states.erase(it);
    const_cast<AcDbDatabase*>(dwg)->removeReactor(this);
  }

private:
  std::map<const AcDbDatabase*, DrawingState> m_states;
};

StateKeeper& keeper() {
  static auto* k = new StateKeeper;  // never destroyed: drawings may outlive static objects
  return *k;
}

}  // namespace

Acad::ErrorStatus acdbLoadXrefs(AcDbDatabase* hostDb) {
  if (hostDb == nullptr) return Acad::eNoDatabase;
  AcDbBlockTable* table = nullptr;
  if (const Acad::ErrorStatus es = hostDb->getBlockTable(table, AcDb::kForRead); es != Acad::eOk) return es;
  std::vector<std::pair<AcDbObjectId, std::wstring>> xrefs;
  for (const AcDbObjectId& id : table->recordIds()) {
    AcDbBlockTableRecord* block = nullptr;
    if (acdbOpenObject(block, id, AcDb::kForRead) != Acad::eOk) continue;
    std::wstring path;
    if (acdbGetXrefPathName(block, path) == Acad::eOk) xrefs.emplace_back(id, path);
    block->close();
  }
  table->close();
  Acad::ErrorStatus first = Acad::eOk;
  DrawingState& state = keeper().get(hostDb);
  // A failed read does not stop the loop, and its database is discarded, so a later call tries it
  // again. If the second of three files fails, the first and third are kept and the second's error
  // is returned.
  for (const auto& [id, path] : xrefs) {
    if (state.loaded.count(id) > 0) continue;
    auto xdb = std::make_unique<AcDbDatabase>(false, true);
    const Acad::ErrorStatus es = xdb->readDwgFile(path.c_str(), AcDbDatabase::kForReadAndReadShare);
    if (es == Acad::eOk)
      state.loaded.emplace(id, std::move(xdb));
    else if (first == Acad::eOk)
      first = es;
  }
  return first;
}

// Destroys the loaded databases, so pointers got from acdbLoadedXrefDatabase dangle afterwards;
// the extnames setting stays.
void acdbUnloadXrefs(AcDbDatabase* hostDb) {
  if (DrawingState* state = keeper().find(hostDb)) state->loaded.clear();
}

AcDbDatabase* acdbLoadedXrefDatabase(AcDbObjectId xrefBlockId) {
  return xrefBlockId.isNull() ? nullptr : keeper().loaded(xrefBlockId);
}

Acad::ErrorStatus acedGetCurDwgXrefGraph(AcDbXrefGraph& graph, bool /*includeGhosts*/) {
  AcDbDatabase* db = nullptr;
  if (AcApDocument* doc = acDocManager != nullptr ? acDocManager->curDocument() : nullptr) db = doc->database();
  if (db == nullptr) db = acdbHostApplicationServices()->workingDatabase();
  return acdbGetHostDwgXrefGraph(db, graph);
}

bool acdbGetExtnames(AcDbDatabase* db) {
  if (db == nullptr) return false;
  const DrawingState* state = keeper().find(db);
  // A drawing without state answers true, the default in DrawingState, and gets no state by being
  // asked.
  return state == nullptr || state->extnames;
}

Acad::ErrorStatus acdbSetExtnames(AcDbDatabase* db, bool extnames) {
  if (db == nullptr) return Acad::eNoDatabase;
  keeper().get(db).extnames = extnames;
  return Acad::eOk;
}
