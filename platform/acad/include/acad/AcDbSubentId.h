#pragma once
// Names of sub-entities: a kind and an index inside one entity (AcDbSubentId), and the path of
// object ids from the outermost block reference down to that entity (AcDbFullSubentPath).
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObjectId.h>

class ACAD_API AcDbSubentId {
public:
  constexpr AcDbSubentId() = default;
  constexpr AcDbSubentId(AcDb::SubentType type, std::intptr_t index) : mType(type), mIndex(index) {}

  constexpr AcDb::SubentType type() const { return mType; }
  constexpr void setType(AcDb::SubentType type) { mType = type; }
  constexpr std::intptr_t index() const { return mIndex; }
  constexpr void setIndex(std::intptr_t index) { mIndex = index; }

  constexpr bool operator==(const AcDbSubentId& other) const { return mType == other.mType && mIndex == other.mIndex; }
  constexpr bool operator!=(const AcDbSubentId& other) const { return !(*this == other); }

private:
  AcDb::SubentType mType = AcDb::kNullSubentType;
  std::intptr_t mIndex = 0;
};

// The null sub-entity: the entity as a whole.
inline constexpr AcDbSubentId kNullSubentId{};

class ACAD_API AcDbFullSubentPath {
public:
  AcDbFullSubentPath() = default;
  AcDbFullSubentPath(AcDb::SubentType type, std::intptr_t index) : mSubentId(type, index) {}
  AcDbFullSubentPath(AcDbObjectId entity, AcDb::SubentType type, std::intptr_t index) : mSubentId(type, index) {
    mIds.append(entity);
  }
  AcDbFullSubentPath(AcDbObjectId entity, AcDbSubentId subentId) : mSubentId(subentId) { mIds.append(entity); }
  AcDbFullSubentPath(const AcDbObjectIdArray& objectIds, AcDbSubentId subentId)
      : mIds(objectIds), mSubentId(subentId) {}

  // Outermost reference first, the entity last.
  void objectIds(AcDbObjectIdArray& objectIds) const { objectIds = mIds; }
  AcDbObjectIdArray& objectIds() { return mIds; }
  const AcDbSubentId& subentId() const { return mSubentId; }
  AcDbSubentId& subentId() { return mSubentId; }

  bool operator==(const AcDbFullSubentPath& other) const {
    if (mSubentId != other.mSubentId || mIds.length() != other.mIds.length()) return false;
    for (int i = 0; i < mIds.length(); ++i)
      if (mIds[i] != other.mIds[i]) return false;
    return true;
  }
  bool operator!=(const AcDbFullSubentPath& other) const { return !(*this == other); }

private:
  AcDbObjectIdArray mIds;
  AcDbSubentId mSubentId;
};
