#include <acad/AcDbObjectIterator.h>

#include <algorithm>

void AcDbObjectIterator::start(bool atEnd) {
  mPos = atEnd ? static_cast<std::ptrdiff_t>(mIds.size()) - 1 : 0;
  skipErased(atEnd);
}

void AcDbObjectIterator::step(bool backwards, bool skipDeleted) {
  if (done()) return;
  mPos += backwards ? -1 : 1;
  if (skipDeleted) skipErased(backwards);
}

bool AcDbObjectIterator::setPosition(AcDbObjectId id) {
  const auto it = std::find(mIds.begin(), mIds.end(), id);
  if (it == mIds.end()) return false;
  mPos = it - mIds.begin();
  return true;
}

void AcDbObjectIterator::skipErased(bool backwards) {
  while (!done() && mIds[static_cast<std::size_t>(mPos)].isErased()) mPos += backwards ? -1 : 1;
}
