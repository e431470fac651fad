#pragma once
// Walks a list of object ids an entity owns (the attributes of a block reference), skipping
// erased objects. The list is taken when the iterator is made.
#include <acad/AcDbObjectId.h>

#include <vector>

class ACAD_API AcDbObjectIterator {
public:
  explicit AcDbObjectIterator(std::vector<AcDbObjectId> ids) : mIds(std::move(ids)) { start(); }

  // To the first object (or the last when atEnd).
  void start(bool atEnd = false);
  bool done() const { return mPos < 0 || mPos >= static_cast<std::ptrdiff_t>(mIds.size()); }
  void step(bool backwards = false, bool skipDeleted = true);
  // The id at the position; the null id when done.
  AcDbObjectId objectId() const { return done() ? AcDbObjectId() : mIds[static_cast<std::size_t>(mPos)]; }
  // Moves to the id; false (position unchanged) when the list does not hold it.
  bool setPosition(AcDbObjectId id);

private:
  void skipErased(bool backwards);

  std::vector<AcDbObjectId> mIds;
  std::ptrdiff_t mPos = 0;
};
