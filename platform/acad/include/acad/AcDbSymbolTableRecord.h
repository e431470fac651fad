#pragma once
// Records of the symbol tables: a name (compared ignoring case in its table) and a few values.
#include <string>
#include <vector>

#include <acad/AcCmColor.h>
#include <acad/AcDbEntityTypes.h>
#include <acad/AcDbObject.h>
#include <acad/AcGePoint3d.h>
#include <acad/AcGeVector3d.h>

class AcDbBlockTable;
class AcDbLayerTable;
class AcDbLinetypeTable;
class AcDbTextStyleTable;
class AcDbViewTable;
class AcDbUCSTable;
class AcDbViewportTable;
class AcDbRegAppTable;
class AcDbDimStyleTable;

class ACAD_API AcDbSymbolTableRecord : public AcDbObject {
public:
  ACRX_DECLARE_MEMBERS(AcDbSymbolTableRecord);
  ~AcDbSymbolTableRecord() override;

  // The name; the ACHAR*& form hands out a copy from std::malloc the caller frees.
  Acad::ErrorStatus getName(ACHAR*& name) const;
  Acad::ErrorStatus getName(const ACHAR*& name) const;
  Acad::ErrorStatus getName(std::wstring& name) const;
  const std::wstring& name() const { return m_name; }
  // eInvalidSymbolTableName for an empty name or one with <>/\":;?*|,=`, eDuplicateKey when
  // another record of the table has the name, eWrongObjectType when the owner is no symbol table.
  Acad::ErrorStatus setName(const ACHAR* name);
  bool isDependent() const { return false; }
  bool isResolved() const { return true; }

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  AcDbSymbolTableRecord();

private:
  friend class AcDbSymbolTable;
  std::wstring m_name;
};

// True when the name is a valid symbol name.
ACAD_API bool acdbIsValidSymbolName(const ACHAR* name, bool allowAnonymous = false);

class ACAD_API AcDbLayerTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbLayerTableRecord);
  using TableType = AcDbLayerTable;
  AcDbLayerTableRecord();
  ~AcDbLayerTableRecord() override;

  bool isOff() const;
  void setIsOff(bool off);
  bool isFrozen() const;
  Acad::ErrorStatus setIsFrozen(bool frozen);
  bool isLocked() const;
  void setIsLocked(bool locked);
  AcCmColor color() const;
  void setColor(const AcCmColor& color);
  AcDbObjectId linetypeObjectId() const;
  Acad::ErrorStatus setLinetypeObjectId(AcDbObjectId id);
  // A standard line weight or the default (kLnWtByLwDefault, the weight of a new layer); by
  // layer and by block are eInvalidInput.
  AcDb::LineWeight lineWeight() const;
  Acad::ErrorStatus setLineWeight(AcDb::LineWeight weight);
  // Frozen by default in viewports made from now on (the host's VPDFLT); a new viewport freezes
  // such layers when it is appended to a block.
  bool isVPDFLT() const;
  bool VPDFLT() const { return isVPDFLT(); }
  void setVPDFLT(bool frozen);
  // The layer's render material (null: the drawing's global material).
  AcDbObjectId materialId() const;
  Acad::ErrorStatus setMaterialId(AcDbObjectId id);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  bool m_off = false, m_frozen = false, m_locked = false, m_vpdflt = false;
  AcDbObjectId m_material;
  AcCmColor m_color;
  AcDbObjectId m_linetype;
  AcDb::LineWeight m_lineWeight = AcDb::kLnWtByLwDefault;
};

class ACAD_API AcDbLinetypeTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbLinetypeTableRecord);
  using TableType = AcDbLinetypeTable;
  AcDbLinetypeTableRecord();
  ~AcDbLinetypeTableRecord() override;

  const ACHAR* comments() const;
  Acad::ErrorStatus setComments(const ACHAR* comments);
  double patternLength() const;
  Acad::ErrorStatus setPatternLength(double length);
  // The simple elements of the pattern in order: dashes (> 0), gaps (< 0) and dots (0).
  int numDashes() const;
  // Keeps the first dashes and adds dots up to the count; eInvalidInput for a negative count.
  Acad::ErrorStatus setNumDashes(int count);
  // 0 for an index out of range.
  double dashLengthAt(int index) const;
  // eInvalidIndex for an index out of range, eInvalidInput for a length that is not finite.
  Acad::ErrorStatus setDashLengthAt(int index, double length);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  std::wstring m_comments;
  double m_patternLength = 0.0;
  std::vector<double> m_dashes;
};

class ACAD_API AcDbTextStyleTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbTextStyleTableRecord);
  using TableType = AcDbTextStyleTable;
  AcDbTextStyleTableRecord();
  ~AcDbTextStyleTableRecord() override;

  const ACHAR* fileName() const;
  Acad::ErrorStatus setFileName(const ACHAR* fileName);
  double textSize() const;
  Acad::ErrorStatus setTextSize(double size);
  double xScale() const;
  Acad::ErrorStatus setXScale(double scale);
  // The font file for Asian characters; empty for none.
  const ACHAR* bigFontFileName() const;
  Acad::ErrorStatus setBigFontFileName(const ACHAR* fileName);
  // Slant in radians (0 upright).
  double obliquingAngle() const;
  Acad::ErrorStatus setObliquingAngle(double angle);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  std::wstring m_fileName;
  std::wstring m_bigFontFileName;
  double m_textSize = 0.0, m_xScale = 1.0, m_obliquingAngle = 0.0;
};

class ACAD_API AcDbRegAppTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbRegAppTableRecord);
  using TableType = AcDbRegAppTable;
  AcDbRegAppTableRecord();
  ~AcDbRegAppTableRecord() override;
};

class ACAD_API AcDbDimStyleTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbDimStyleTableRecord);
  using TableType = AcDbDimStyleTable;
  AcDbDimStyleTableRecord();
  ~AcDbDimStyleTableRecord() override;

  double dimscale() const;
  Acad::ErrorStatus setDimscale(double scale);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  double m_dimscale = 1.0;
};

// Records with an origin and two axes: views, user coordinate systems and viewports.
class ACAD_API AcDbAbstractViewTableRecord : public AcDbSymbolTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbAbstractViewTableRecord);
  ~AcDbAbstractViewTableRecord() override;

  AcGePoint3d origin() const;
  void setOrigin(const AcGePoint3d& origin);
  AcGeVector3d xAxis() const;
  AcGeVector3d yAxis() const;
  void setAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis);

  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

protected:
  AcDbAbstractViewTableRecord();

private:
  AcGePoint3d m_origin;
  AcGeVector3d m_xAxis{1, 0, 0}, m_yAxis{0, 1, 0};
};

class ACAD_API AcDbViewTableRecord : public AcDbAbstractViewTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbViewTableRecord);
  using TableType = AcDbViewTable;
  AcDbViewTableRecord();
  ~AcDbViewTableRecord() override;
};

class ACAD_API AcDbUCSTableRecord : public AcDbAbstractViewTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbUCSTableRecord);
  using TableType = AcDbUCSTable;
  AcDbUCSTableRecord();
  ~AcDbUCSTableRecord() override;
};

class ACAD_API AcDbViewportTableRecord : public AcDbAbstractViewTableRecord {
public:
  ACRX_DECLARE_MEMBERS(AcDbViewportTableRecord);
  using TableType = AcDbViewportTable;
  AcDbViewportTableRecord();
  ~AcDbViewportTableRecord() override;

  // The view: the model-space target, the direction from the target to the camera (not zero;
  // the Z axis by default) and the twist about it. A zero direction is eInvalidInput.
  AcGePoint3d target() const;
  Acad::ErrorStatus setTarget(const AcGePoint3d& target);
  AcGeVector3d viewDirection() const;
  Acad::ErrorStatus setViewDirection(const AcGeVector3d& direction);
  double viewTwist() const;
  Acad::ErrorStatus setViewTwist(double angle);
  // Front and back clipping planes: distances from the target along the view direction, each
  // enabled or not (not by default). A distance that is not finite is eInvalidInput.
  bool frontClipEnabled() const;
  Acad::ErrorStatus setFrontClipEnabled(bool enabled);
  double frontClipDistance() const;
  Acad::ErrorStatus setFrontClipDistance(double distance);
  bool backClipEnabled() const;
  Acad::ErrorStatus setBackClipEnabled(bool enabled);
  double backClipDistance() const;
  Acad::ErrorStatus setBackClipDistance(double distance);

  // The view is filed after the base fields (read from drawing files of format 3 on), the
  // clipping after it (format 4 on).
  Acad::ErrorStatus dwgInFields(AcDbDwgFiler* filer) override;
  Acad::ErrorStatus dwgOutFields(AcDbDwgFiler* filer) const override;

private:
  AcGePoint3d m_target;
  AcGeVector3d m_viewDirection{0, 0, 1};
  double m_viewTwist = 0.0;
  bool m_frontClip = false;
  bool m_backClip = false;
  double m_frontClipDistance = 0.0;
  double m_backClipDistance = 0.0;
};
