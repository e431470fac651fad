/*
 * Holds what is needed to show one editable dimension and write its value back: the dimension
 * pointer, an owner id, a word of flags, an opaque application pointer and two function pointers.
 * The inline members only store and return these; none of them calls the functions or opens the
 * owner. The named flag accessors and the raw bitFlags pair work on the same word, so a change
 * through one is seen through the other.
 */
#pragma once
// One dynamic dimension the host shows while a grip is dragged: the dimension entity (outside
// any database), the entity it belongs to, its flags and the functions that apply an edited
// value. The record owns its dimension: deleting the record deletes it. Not copyable.
#include <acad/AcDbGripData.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcRx.h>

// A pointer needs only the name, but deleting through it needs the full type, so code that deletes
// the dimension must include AcDbDimension.h.
class AcDbDimension;
class AcDbEntity;

// Applies a new value of the dimension to the entity; answers the offset the dragged point
// moves by.
using DimDataSetValueFuncPtr = AcGeVector3d (*)(AcDbDimData* dimData, AcDbEntity* entity, double newValue,
                                                const AcGeVector3d& offset);
// Applies a text typed into the dimension.
using DimDataSetCustomStringFuncPtr = AcGeVector3d (*)(AcDbDimData* dimData, AcDbEntity* entity,
                                                       const ACHAR* text, const AcGeVector3d& offset);

class ACAD_API AcDbDimData {
public:
  // Each value is a separate bit, so flags combine with |: kDimEditable and kDimFocal together are
  // 0x5. Nothing makes the length, angle and radius kinds exclusive; setting one leaves the others
  // as they were. kDimEmptyData has no named accessor and is reached through bitFlags and
  // setBitFlags.
  enum DimDataFlags : unsigned {
    kDimEditable = 0x1,
    kDimInvisible = 0x2,
    kDimFocal = 0x4,
    kDimHideIfValueIsZero = 0x8,
    kDimEmptyData = 0x10,
    kDimResultantLength = 0x20,
    kDimDeltaLength = 0x40,
    kDimResultantAngle = 0x80,
    kDimDeltaAngle = 0x100,
    kDimRadius = 0x200,
    kDimCustomValue = 0x400,
    kDimConstrain = 0x800,
    kDimCustomString = 0x1000
  };

  // Starts with no dimension, no flags and null functions, so dimension() and both function
  // getters can answer null.
  AcDbDimData() = default;
  // Takes the dimension.
  explicit AcDbDimData(AcDbDimension* dimension, const AcDbObjectId& ownerId = AcDbObjectId::kNull,
                       unsigned bitFlags = 0, void* appData = nullptr, DimDataSetValueFuncPtr setValue = nullptr,
                       DimDataSetCustomStringFuncPtr setCustomString = nullptr);
  ~AcDbDimData();
  // A copy would hold the same owned pointer and the dimension would be deleted twice. Deleting
  // the copies also leaves the class without a move, so records are handed around by pointer or
  // reference.
  AcDbDimData(const AcDbDimData&) = delete;
  AcDbDimData& operator=(const AcDbDimData&) = delete;

  // The pointer is lent: the record still owns the dimension, and the pointer is stale after
  // setDimension replaces it or the record is deleted.
  AcDbDimension* dimension() const { return mDimension; }
  // Takes the dimension; the one held before is deleted.
  void setDimension(AcDbDimension* dimension);
  AcDbObjectId ownerId() const { return mOwnerId; }
  void setOwnerId(const AcDbObjectId& ownerId) { mOwnerId = ownerId; }

  unsigned bitFlags() const { return mBitFlags; }
  // Replaces the whole word, clearing every flag not in the argument; the named setters change one
  // bit and keep the rest.
  void setBitFlags(unsigned flags) { mBitFlags = flags; }
  bool isDimFocal() const { return has(kDimFocal); }
  void setDimFocal(bool on) { set(kDimFocal, on); }
  bool isDimEditable() const { return has(kDimEditable); }
  void setDimEditable(bool on) { set(kDimEditable, on); }
  bool isDimInvisible() const { return has(kDimInvisible); }
  void setDimInvisible(bool on) { set(kDimInvisible, on); }
  bool isDimHideIfValueIsZero() const { return has(kDimHideIfValueIsZero); }
  void setDimHideIfValueIsZero(bool on) { set(kDimHideIfValueIsZero, on); }
  bool isDimResultantLength() const { return has(kDimResultantLength); }
  void setDimResultantLength(bool on) { set(kDimResultantLength, on); }
  bool isDimDeltaLength() const { return has(kDimDeltaLength); }
  void setDimDeltaLength(bool on) { set(kDimDeltaLength, on); }
  bool isDimResultantAngle() const { return has(kDimResultantAngle); }
  void setDimResultantAngle(bool on) { set(kDimResultantAngle, on); }
  bool isDimDeltaAngle() const { return has(kDimDeltaAngle); }
  void setDimDeltaAngle(bool on) { set(kDimDeltaAngle, on); }
  bool isDimRadius() const { return has(kDimRadius); }
  void setDimRadius(bool on) { set(kDimRadius, on); }
  bool isCustomDimValue() const { return has(kDimCustomValue); }
  void setCustomDimValue(bool on) { set(kDimCustomValue, on); }
  bool isConstrain() const { return has(kDimConstrain); }
  void setConstrain(bool on) { set(kDimConstrain, on); }
  bool isCustomString() const { return has(kDimCustomString); }
  // Sets the flag only; the function that takes the text is stored separately by
  // setCustomStringFunc.
  void setCustomString(bool on) { set(kDimCustomString, on); }

  // The record knows no type for this pointer, so it cannot run a destructor on the data; whoever
  // supplies the data manages its lifetime.
  void* appData() const { return mAppData; }
  void setAppData(void* appData) { mAppData = appData; }
  // May be null, so test it before the call. The function receives the record itself and can reach
  // appData() and ownerId() through it.
  DimDataSetValueFuncPtr dimValueFunc() const { return mSetValue; }
  void setDimValueFunc(DimDataSetValueFuncPtr function) { mSetValue = function; }
  DimDataSetCustomStringFuncPtr customStringFunc() const { return mSetCustomString; }
  void setCustomStringFunc(DimDataSetCustomStringFuncPtr function) { mSetCustomString = function; }

private:
  bool has(unsigned flag) const { return (mBitFlags & flag) != 0; }
  // Turning a flag off masks out its bit alone: with 0x5 held, set(kDimFocal, false) computes 0x5
  // & ~0x4 and leaves 0x1.
  void set(unsigned flag, bool on) { mBitFlags = on ? (mBitFlags | flag) : (mBitFlags & ~flag); }

  AcDbDimension* mDimension = nullptr;
  AcDbObjectId mOwnerId;
  unsigned mBitFlags = 0;
  void* mAppData = nullptr;
  DimDataSetValueFuncPtr mSetValue = nullptr;
  DimDataSetCustomStringFuncPtr mSetCustomString = nullptr;
};
