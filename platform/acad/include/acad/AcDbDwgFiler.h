/*
 * Defines the abstract stream that objects write their fields to and read them back from; it holds
 * no data itself, and a derived filer supplies the storage. The stream carries no field names, so
 * a reader must make the matching typed reads in the same order as the writes. Calls answer a
 * status, and the filer also keeps one that can be asked for, set or reset. The filer's type and
 * database influence how object ids are stored.
 */
#pragma once
// Binary filing of objects: DWG files, copies, undo records and clones all go through it.
#include <cstdint>
#include <string>

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGeVector2d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcRxObject.h>
#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

class AcDbDatabase;

class ACAD_API AcDbDwgFiler : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbDwgFiler);
  ~AcDbDwgFiler() override = default;

  // In AcDbDwgMemoryFiler the first failure sticks: later reads answer the same status and zero
  // values. A run of reads can therefore be followed by one check here, before the values are
  // used.
  virtual Acad::ErrorStatus filerStatus() const = 0;
  virtual AcDb::FilerType filerType() const = 0;
  // Lets the code being filed stop the stream itself: with a status other than eOk,
  // AcDbDwgMemoryFiler's scalar writes append nothing and its scalar reads do not advance.
  virtual void setFilerStatus(Acad::ErrorStatus status) = 0;
  // In AcDbDwgMemoryFiler this clears the status and leaves the position alone. A failed scalar
  // read does not move past its item, so the next read meets that same item again.
  virtual void resetFilerStatus() = 0;
  // The database ids are read into and written from; null for a filer without one.
  virtual AcDbDatabase* database() const = 0;

  // The four kinds of reference are separate item types in AcDbDwgMemoryFiler, so an id must be
  // read back by the call of the kind that wrote it; a soft pointer read as a hard one fails with
  // eFilerError.
  virtual Acad::ErrorStatus readHardOwnershipId(AcDbHardOwnershipId* id) = 0;
  // A file filer of AcDbDwgMemoryFiler that has a database and no translator stores handle 0 for a
  // null id and for an id of another database, so such a reference does not survive the file.
  virtual Acad::ErrorStatus writeHardOwnershipId(const AcDbHardOwnershipId& id) = 0;
  virtual Acad::ErrorStatus readSoftOwnershipId(AcDbSoftOwnershipId* id) = 0;
  virtual Acad::ErrorStatus writeSoftOwnershipId(const AcDbSoftOwnershipId& id) = 0;
  virtual Acad::ErrorStatus readHardPointerId(AcDbHardPointerId* id) = 0;
  virtual Acad::ErrorStatus writeHardPointerId(const AcDbHardPointerId& id) = 0;
  virtual Acad::ErrorStatus readSoftPointerId(AcDbSoftPointerId* id) = 0;
  virtual Acad::ErrorStatus writeSoftPointerId(const AcDbSoftPointerId& id) = 0;

  // A text read is allocated with std::malloc: the caller releases it with std::free.
  virtual Acad::ErrorStatus readString(ACHAR** text) = 0;
  virtual Acad::ErrorStatus writeString(const ACHAR* text) = 0;
  // Fills the caller's string, so there is no buffer to release, unlike the overload above.
  virtual Acad::ErrorStatus readString(std::wstring& text) = 0;
  virtual Acad::ErrorStatus writeString(const std::wstring& text) = 0;
  // A chunk read is allocated with std::malloc: the caller releases buf with std::free.
  virtual Acad::ErrorStatus readBChunk(ads_binary* chunk) = 0;
  virtual Acad::ErrorStatus writeBChunk(const ads_binary& chunk) = 0;
  virtual Acad::ErrorStatus readAcDbHandle(AcDbHandle* handle) = 0;
  virtual Acad::ErrorStatus writeAcDbHandle(const AcDbHandle& handle) = 0;

  // Width and sign both belong to the item type in AcDbDwgMemoryFiler: a value written with
  // writeInt32 cannot be read with readUInt32, although both take four bytes. Changing a field's
  // integer type therefore means changing its read and write together.
  virtual Acad::ErrorStatus readInt64(std::int64_t* value) = 0;
  virtual Acad::ErrorStatus writeInt64(std::int64_t value) = 0;
  virtual Acad::ErrorStatus readInt32(std::int32_t* value) = 0;
  virtual Acad::ErrorStatus writeInt32(std::int32_t value) = 0;
  virtual Acad::ErrorStatus readInt16(std::int16_t* value) = 0;
  virtual Acad::ErrorStatus writeInt16(std::int16_t value) = 0;
  virtual Acad::ErrorStatus readInt8(std::int8_t* value) = 0;
  virtual Acad::ErrorStatus writeInt8(std::int8_t value) = 0;
  virtual Acad::ErrorStatus readUInt64(std::uint64_t* value) = 0;
  virtual Acad::ErrorStatus writeUInt64(std::uint64_t value) = 0;
  virtual Acad::ErrorStatus readUInt32(std::uint32_t* value) = 0;
  virtual Acad::ErrorStatus writeUInt32(std::uint32_t value) = 0;
  virtual Acad::ErrorStatus readUInt16(std::uint16_t* value) = 0;
  virtual Acad::ErrorStatus writeUInt16(std::uint16_t value) = 0;
  virtual Acad::ErrorStatus readUInt8(std::uint8_t* value) = 0;
  virtual Acad::ErrorStatus writeUInt8(std::uint8_t value) = 0;
  virtual Acad::ErrorStatus readBool(bool* value) = 0;
  virtual Acad::ErrorStatus writeBool(bool value) = 0;
  // Not virtual: this pair forwards to readBool and writeBool, so a derived filer overrides only
  // those.
  Acad::ErrorStatus readBoolean(bool* value) { return readBool(value); }
  Acad::ErrorStatus writeBoolean(bool value) { return writeBool(value); }

  virtual Acad::ErrorStatus readDouble(double* value) = 0;
  virtual Acad::ErrorStatus writeDouble(double value) = 0;
  virtual Acad::ErrorStatus readPoint2d(AcGePoint2d* value) = 0;
  virtual Acad::ErrorStatus writePoint2d(const AcGePoint2d& value) = 0;
  virtual Acad::ErrorStatus readPoint3d(AcGePoint3d* value) = 0;
  virtual Acad::ErrorStatus writePoint3d(const AcGePoint3d& value) = 0;
  // Points and vectors have item types of their own in AcDbDwgMemoryFiler, so a vector cannot be
  // read back as a point of the same dimension.
  virtual Acad::ErrorStatus readVector2d(AcGeVector2d* value) = 0;
  virtual Acad::ErrorStatus writeVector2d(const AcGeVector2d& value) = 0;
  virtual Acad::ErrorStatus readVector3d(AcGeVector3d* value) = 0;
  virtual Acad::ErrorStatus writeVector3d(const AcGeVector3d& value) = 0;
  virtual Acad::ErrorStatus readScale3d(AcGeScale3d* value) = 0;
  virtual Acad::ErrorStatus writeScale3d(const AcGeScale3d& value) = 0;
  // Raw bytes: the read must ask for exactly as many bytes as were written.
  virtual Acad::ErrorStatus readBytes(void* buffer, std::size_t count) = 0;
  virtual Acad::ErrorStatus writeBytes(const void* buffer, std::size_t count) = 0;

  // In AcDbDwgMemoryFiler the method is SEEK_SET, SEEK_CUR or SEEK_END and the target must begin
  // an item. A 16-bit item there takes three bytes, one for the type and two for the value, so
  // after one at offset 0 the next valid position is 3. A position kept from tell() is the simple
  // way to come back.
  virtual Acad::ErrorStatus seek(std::int64_t offset, int method) = 0;
  // AcDbDwgMemoryFiler answers the read position; its writes go to the end of the stream and do
  // not move it.
  virtual std::int64_t tell() const = 0;

protected:
  AcDbDwgFiler() = default;
};
