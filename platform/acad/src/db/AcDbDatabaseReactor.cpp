/*
 * Keeps a database's list of reactors and, through sayGoodbye, calls goodbye on those still
 * registered, then empties the list. The list holds plain pointers that nothing here deletes;
 * addReactor ignores null and a reactor already listed.
 */
#include <acad/AcDbDatabaseReactor.h>

#include "DbInternal.h"

#include <algorithm>

AcDbDatabaseReactor::~AcDbDatabaseReactor() = default;

void AcDbDatabaseReactor::goodbye(const AcDbDatabase*) {}

void AcDbDatabase::addReactor(AcDbDatabaseReactor* reactor) {
  if (reactor == nullptr) return;
  std::vector<AcDbDatabaseReactor*>& reactors = m_impl->reactors;
  if (std::find(reactors.begin(), reactors.end(), reactor) == reactors.end()) reactors.push_back(reactor);
}

void AcDbDatabase::removeReactor(AcDbDatabaseReactor* reactor) { std::erase(m_impl->reactors, reactor); }

void AcDbDatabaseImpl::sayGoodbye() {
  // A reactor removed meanwhile gets no call.
  const std::vector<AcDbDatabaseReactor*> told = reactors;
  // The loop walks a copy because goodbye may call removeReactor, which would invalidate iterators
  // into the list.
  for (AcDbDatabaseReactor* reactor : told)
    if (std::find(reactors.begin(), reactors.end(), reactor) != reactors.end()) reactor->goodbye(self);
  reactors.clear();
}
