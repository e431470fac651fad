/*
 * Maps object ids to id pairs, keeping the pairs in insertion order in m_pairs and each key's
 * position in m_index. The two must change together, or lookups would return the wrong pair.
 */
#include <acad/AcDbIdMapping.h>

AcDbIdMapping::AcDbIdMapping() = default;
AcDbIdMapping::~AcDbIdMapping() = default;

Acad::ErrorStatus AcDbIdMapping::assign(const AcDbIdPair& pair) {
  if (pair.key().isNull()) return Acad::eNullObjectId;
  // A key already present keeps its position and only has its pair replaced.
  auto [it, added] = m_index.try_emplace(pair.key(), m_pairs.size());
  if (added) m_pairs.push_back(pair);
  else m_pairs[it->second] = pair;
  return Acad::eOk;
}

bool AcDbIdMapping::compute(AcDbIdPair& pair) const {
  auto it = m_index.find(pair.key());
  if (it == m_index.end()) return false;
  pair = m_pairs[it->second];
  return true;
}

bool AcDbIdMapping::change(const AcDbIdPair& pair) {
  auto it = m_index.find(pair.key());
  if (it == m_index.end()) return false;
  m_pairs[it->second] = pair;
  return true;
}

bool AcDbIdMapping::del(AcDbObjectId key) {
  auto it = m_index.find(key);
  if (it == m_index.end()) return false;
  const std::size_t i = it->second;
  m_index.erase(it);
  m_pairs.erase(m_pairs.begin() + static_cast<std::ptrdiff_t>(i));
  // The erase moved later pairs down by one, so their positions follow: after deleting position 1,
  // position 2 becomes 1.
  for (auto& [k, index] : m_index)
    if (index > i) --index;
  return true;
}

Acad::ErrorStatus AcDbIdMapping::destDb(AcDbDatabase*& db) const {
  db = m_dest;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbIdMapping::setDestDb(AcDbDatabase* db) {
  m_dest = db;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbIdMapping::origDb(AcDbDatabase*& db) const {
  db = m_orig;
  return Acad::eOk;
}

std::size_t AcDbIdMapping::size() const { return m_pairs.size(); }
// The index is not checked and must be below size().
const AcDbIdPair& AcDbIdMapping::pairAt(std::size_t index) const { return m_pairs[index]; }
