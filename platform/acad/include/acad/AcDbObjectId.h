#pragma once
// Identity of an object inside its database: stable for the database's life.
#include <cstddef>
#include <cstdint>
#include <functional>

#include <acad/AcArray.h>
#include <acad/AcDbHandle.h>
#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

class AcDbDatabase;
class AcDbStub;
class AcRxClass;

class ACAD_API AcDbObjectId {
public:
  constexpr AcDbObjectId() = default;
  constexpr explicit AcDbObjectId(AcDbStub* stub) : m_stub(stub) {}

  static const AcDbObjectId kNull;

  constexpr bool isNull() const { return m_stub == nullptr; }
  constexpr void setNull() { m_stub = nullptr; }
  // Not null and naming an object of a live database.
  bool isValid() const;
  bool isErased() const;
  // The class of the object, without opening it; null for an id that is not valid.
  AcRxClass* objectClass() const;
  // Erased, or owned (directly or further up) by an erased object.
  bool isEffectivelyErased() const;
  // Always false: every object of a database is held in memory.
  bool objectLeftOnDisk() const { return false; }
  AcDbDatabase* database() const;
  AcDbDatabase* originalDatabase() const { return database(); }
  AcDbHandle handle() const;
  AcDbHandle nonForwardedHandle() const { return handle(); }

  constexpr AcDbStub* stub() const { return m_stub; }
  constexpr operator AcDbStub*() const { return m_stub; }
  // The id as a number (entity names carry it) and back.
  std::intptr_t asOldId() const { return reinterpret_cast<std::intptr_t>(m_stub); }
  AcDbObjectId& setFromOldId(std::intptr_t oldId) {
    m_stub = reinterpret_cast<AcDbStub*>(oldId);
    return *this;
  }

  constexpr bool operator==(const AcDbObjectId& other) const { return m_stub == other.m_stub; }
  constexpr bool operator!=(const AcDbObjectId& other) const { return m_stub != other.m_stub; }
  bool operator<(const AcDbObjectId& other) const { return std::less<AcDbStub*>()(m_stub, other.m_stub); }
  bool operator>(const AcDbObjectId& other) const { return other < *this; }
  bool operator<=(const AcDbObjectId& other) const { return !(other < *this); }
  bool operator>=(const AcDbObjectId& other) const { return !(*this < other); }
  constexpr bool operator==(const AcDbStub* stub) const { return m_stub == stub; }
  constexpr bool operator!=(const AcDbStub* stub) const { return m_stub != stub; }

protected:
  AcDbStub* m_stub = nullptr;
};

// The references an object files: ownership (the owner brings the object along when it is
// cloned) or pointer, each hard (keeps the target from being purged) or soft.
class ACAD_API AcDbHardOwnershipId : public AcDbObjectId {
public:
  constexpr AcDbHardOwnershipId() = default;
  constexpr AcDbHardOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class ACAD_API AcDbSoftOwnershipId : public AcDbObjectId {
public:
  constexpr AcDbSoftOwnershipId() = default;
  constexpr AcDbSoftOwnershipId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class ACAD_API AcDbHardPointerId : public AcDbObjectId {
public:
  constexpr AcDbHardPointerId() = default;
  constexpr AcDbHardPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};
class ACAD_API AcDbSoftPointerId : public AcDbObjectId {
public:
  constexpr AcDbSoftPointerId() = default;
  constexpr AcDbSoftPointerId(const AcDbObjectId& id) : AcDbObjectId(id) {}
};

using AcDbObjectIdArray = AcArray<AcDbObjectId>;

template <>
struct std::hash<AcDbObjectId> {
  std::size_t operator()(const AcDbObjectId& id) const noexcept { return std::hash<AcDbStub*>()(id.stub()); }
};

// Entity names (ads_name) carry an object id in their first value.
ACAD_API Acad::ErrorStatus acdbGetAdsName(ads_name name, AcDbObjectId id);
ACAD_API Acad::ErrorStatus acdbGetObjectId(AcDbObjectId& id, const ads_name name);
