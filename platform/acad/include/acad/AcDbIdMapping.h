/*
 * Gathers source-to-clone id pairs, each with flags on how the clone was made, and lets callers
 * look them up by source id or walk them in order. A caller puts a key into an AcDbIdPair and has
 * compute fill in the rest, while AcDbIdMappingIter steps through by position using size and
 * pairAt. The clone's context and databases travel with the pairs, so code handed the mapping can
 * read both.
 */
#pragma once
// Pairs of source and clone ids that a deep or wblock clone builds.
#include <memory>
#include <unordered_map>
#include <vector>

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>

class ACAD_API AcDbIdPair {
public:
  AcDbIdPair() = default;
  AcDbIdPair(AcDbObjectId key, AcDbObjectId value, bool isCloned, bool isPrimary = false, bool isOwnerXlated = true)
      : m_key(key), m_value(value), m_cloned(isCloned), m_primary(isPrimary), m_ownerXlated(isOwnerXlated) {}

  AcDbObjectId key() const { return m_key; }
  AcDbObjectId value() const { return m_value; }
  bool isCloned() const { return m_cloned; }
  bool isPrimary() const { return m_primary; }
  bool isOwnerXlated() const { return m_ownerXlated; }
  void setKey(AcDbObjectId key) { m_key = key; }
  void setValue(AcDbObjectId value) { m_value = value; }
  void setIsCloned(bool cloned) { m_cloned = cloned; }
  void setIsPrimary(bool primary) { m_primary = primary; }
  void setIsOwnerXlated(bool xlated) { m_ownerXlated = xlated; }

private:
  AcDbObjectId m_key, m_value;
  // The owner flag starts true, as in the constructor's default; the other two start false.
  bool m_cloned = false, m_primary = false, m_ownerXlated = true;
};

class ACAD_API AcDbIdMapping {
public:
  AcDbIdMapping();
  ~AcDbIdMapping();
  AcDbIdMapping(const AcDbIdMapping&) = delete;
  AcDbIdMapping& operator=(const AcDbIdMapping&) = delete;

  // Adds or replaces the pair of its key.
  Acad::ErrorStatus assign(const AcDbIdPair& pair);
  // Fills the pair of pair.key(); false when the key is not mapped.
  bool compute(AcDbIdPair& pair) const;
  bool change(const AcDbIdPair& pair);
  bool del(AcDbObjectId key);

  Acad::ErrorStatus destDb(AcDbDatabase*& db) const;
  Acad::ErrorStatus setDestDb(AcDbDatabase* db);
  Acad::ErrorStatus origDb(AcDbDatabase*& db) const;
  AcDb::DeepCloneType deepCloneContext() const { return m_context; }
  AcDb::DuplicateRecordCloning duplicateRecordCloning() const { return m_drc; }

  // Pairs in the order they were first assigned.
  std::size_t size() const;
  const AcDbIdPair& pairAt(std::size_t index) const;

  // Set by the database before a clone.
  void setDeepCloneContext(AcDb::DeepCloneType context) { m_context = context; }
  void setDuplicateRecordCloning(AcDb::DuplicateRecordCloning drc) { m_drc = drc; }
  void setOrigDb(AcDbDatabase* db) { m_orig = db; }

private:
  std::vector<AcDbIdPair> m_pairs;
  // Holds a number per key, so a lookup by key need not scan the pairs.
  std::unordered_map<AcDbObjectId, std::size_t> m_index;
  AcDbDatabase* m_dest = nullptr;
  AcDbDatabase* m_orig = nullptr;
  AcDb::DeepCloneType m_context = AcDb::kDcCopy;
  AcDb::DuplicateRecordCloning m_drc = AcDb::kDrcNotApplicable;
};

class ACAD_API AcDbIdMappingIter {
public:
  // Keeps a reference, so the mapping must outlive the iterator.
  explicit AcDbIdMappingIter(const AcDbIdMapping& map) : m_map(map) {}
  void start() { m_pos = 0; }
  // Reads the size afresh on each call, so an empty mapping is done at once.
  bool done() const { return m_pos >= m_map.size(); }
  // With two pairs, the first call moves to position 1 and answers true, the second to 2 and
  // answers false. Call getMap before next, or the first pair is skipped.
  bool next() {
    ++m_pos;
    return !done();
  }
  // Past the end, pair is left untouched; otherwise the caller gets a copy, and editing it does
  // not change the mapping.
  bool getMap(AcDbIdPair& pair) const {
    if (done()) return false;
    pair = m_map.pairAt(m_pos);
    return true;
  }

private:
  const AcDbIdMapping& m_map;
  std::size_t m_pos = 0;
};
