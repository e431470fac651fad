#pragma once
// Filing of objects as (group code, value) items: DXF files, bags of values, copies and undo.
#include <string>

#include <acad/AcDb.h>
#include <acad/AcDbObjectId.h>
#include <acad/AcGePoint2d.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeScale3d.h>
#include <acad/AcGeVector3d.h>
#include <acad/AcRxObject.h>
#include <acad/AcadErrorStatus.h>
#include <acad/resbuf.h>

#include <mfc/Format.h>

class AcDbDatabase;

class ACAD_API AcDbDxfFiler : public AcRxObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbDxfFiler);
  ~AcDbDxfFiler() override = default;

  virtual AcDb::FilerType filerType() const = 0;
  virtual Acad::ErrorStatus filerStatus() const = 0;
  virtual void resetFilerStatus() = 0;
  virtual AcDbDatabase* database() const = 0;

  // The next item: its code and value (texts and chunks stay the filer's). eEndOfFile at the end.
  virtual Acad::ErrorStatus readItem(resbuf* item) = 0;
  virtual Acad::ErrorStatus writeItem(const resbuf& item) = 0;
  // The item read last is read again by the next readItem.
  virtual Acad::ErrorStatus pushBackItem() = 0;
  // True (and the marker consumed) when the next item is the subclass marker (100) of that name;
  // otherwise nothing is read.
  virtual bool atSubclassData(const ACHAR* subClassName) = 0;
  virtual bool atEOF() = 0;
  // The next item begins another object (group 0) or extended data (-3, 1001): nothing is read.
  virtual bool atEndOfObject() = 0;
  virtual bool atExtendedData() = 0;

  // Records the status and message of a failed read; filerStatus answers it afterwards.
  virtual void setError(Acad::ErrorStatus status, const ACHAR* message) = 0;
  template <class... A>
  void setError(Acad::ErrorStatus status, const ACHAR* format, const A&... args) {
    setError(status, qenmfc::format(format, args...).c_str());
  }
  virtual const ACHAR* errorMessage() const = 0;

  // Typed writers.
  Acad::ErrorStatus writeString(AcDb::DxfCode code, const ACHAR* text);
  Acad::ErrorStatus writeInt8(AcDb::DxfCode code, std::int8_t value);
  Acad::ErrorStatus writeInt16(AcDb::DxfCode code, std::int16_t value);
  Acad::ErrorStatus writeInt32(AcDb::DxfCode code, std::int32_t value);
  Acad::ErrorStatus writeUInt32(AcDb::DxfCode code, std::uint32_t value) { return writeInt32(code, static_cast<std::int32_t>(value)); }
  Acad::ErrorStatus writeInt64(AcDb::DxfCode code, std::int64_t value);
  Acad::ErrorStatus writeBool(AcDb::DxfCode code, bool value);
  Acad::ErrorStatus writeDouble(AcDb::DxfCode code, double value, int precision = -1);
  Acad::ErrorStatus writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int precision = -1);
  Acad::ErrorStatus writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int precision = -1);
  Acad::ErrorStatus writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int precision = -1);
  Acad::ErrorStatus writeScale3d(AcDb::DxfCode code, const AcGeScale3d& value, int precision = -1);
  Acad::ErrorStatus writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id);
  Acad::ErrorStatus writeBinaryChunk(AcDb::DxfCode code, const ads_binary& chunk);

protected:
  AcDbDxfFiler() = default;
};
