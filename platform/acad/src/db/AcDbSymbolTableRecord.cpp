/*
 * Implements the named records that symbol tables hold: the shared name handling, and the
 * properties and filing of each record kind. Every dwgOutFields() and dwgInFields() calls its base
 * class first and then handles its own fields in one fixed order, so a change to one side needs
 * the same change to the other. Setters that can reject a value do so before assertWriteEnabled(),
 * which leaves the record untouched on failure. Renaming an owned record, or reading any record,
 * also tells the tables that their name indexes are out of date.
 */
#include <acad/AcDbSymbolTable.h>

#include <acad/AcDbDwgFiler.h>

#include <cmath>
#include <cwchar>

#include "DbInternal.h"
#include "../ent/EntFiling.h"

// The classes declared without a constructor cannot be created through their AcRxClass; they serve
// only as bases. The concrete records are registered together with their DXF name.
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbSymbolTableRecord, AcDbObject)
ACRX_DXF_DEFINE_MEMBERS(AcDbLayerTableRecord, AcDbSymbolTableRecord, 0, 0, 0, LAYER, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbLinetypeTableRecord, AcDbSymbolTableRecord, 0, 0, 0, LTYPE, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbTextStyleTableRecord, AcDbSymbolTableRecord, 0, 0, 0, STYLE, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbRegAppTableRecord, AcDbSymbolTableRecord, 0, 0, 0, APPID, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbDimStyleTableRecord, AcDbSymbolTableRecord, 0, 0, 0, DIMSTYLE, ObjectDBX)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbAbstractViewTableRecord, AcDbSymbolTableRecord)
ACRX_DXF_DEFINE_MEMBERS(AcDbViewTableRecord, AcDbAbstractViewTableRecord, 0, 0, 0, VIEW, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbUCSTableRecord, AcDbAbstractViewTableRecord, 0, 0, 0, UCS, ObjectDBX)
ACRX_DXF_DEFINE_MEMBERS(AcDbViewportTableRecord, AcDbAbstractViewTableRecord, 0, 0, 0, VPORT, ObjectDBX)

bool acdbIsValidSymbolName(const ACHAR* name, bool allowAnonymous) {
  // Names of 1 to 255 characters pass. The empty name must be refused before the next line, which
  // reads the last character at length minus one.
  if (!name || !*name || std::wcslen(name) > 255) return false;
  if (name[0] == L' ' || name[std::wcslen(name) - 1] == L' ') return false;
  for (const ACHAR* p = name; *p; ++p) {
    // Refuses control characters and the characters reserved in symbol names.
    if (*p < 0x20 || std::wcschr(L"<>/\\\":;?|,=`", *p)) return false;
    // An asterisk may stand only in first place, and alone only when anonymous names are allowed.
    // "*U" and "*U12" pass in either case, "A*B" never does, and "*" depends on allowAnonymous.
    if (*p == L'*' && !(p == name && (allowAnonymous || name[1] != 0))) return false;
  }
  return true;
}

AcDbSymbolTableRecord::AcDbSymbolTableRecord() = default;
AcDbSymbolTableRecord::~AcDbSymbolTableRecord() = default;

Acad::ErrorStatus AcDbSymbolTableRecord::getName(ACHAR*& name) const {
  assertReadEnabled();
  // This overload hands out a fresh copy that the caller has to free.
  name = acutNewString(m_name.c_str());
  return name ? Acad::eOk : Acad::eOutOfMemory;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(const ACHAR*& name) const {
  assertReadEnabled();
  // Points into the record's own string, so it is good only until the name changes or the record
  // goes away.
  name = m_name.c_str();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::getName(std::wstring& name) const {
  assertReadEnabled();
  name = m_name;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::setName(const ACHAR* name) {
  // A record that is not in a database yet has no open state to respect, so the test applies to
  // database residents only.
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  // Anonymous requests ("*U") are resolved by the table when the record is added.
  if (!acdbIsValidSymbolName(name, ownerId().isNull())) return Acad::eInvalidSymbolTableName;
  if (AcDbStub* owner = ownerId().stub(); owner && owner->object) {
    // A record owned by anything but a symbol table (a damaged file) is not renamed.
    const auto* table = AcDbSymbolTable::cast(owner->object);
    if (!table) return Acad::eWrongObjectType;
    AcDbObjectId other;
    // Finding the record itself is no conflict. As the lookup ignores case, this is what lets
    // "door" be renamed to "Door".
    if (table->getAt(name, other) == Acad::eOk && other != objectId()) return Acad::eDuplicateKey;
  }
  assertWriteEnabled();
  m_name = name;
  // A record without an owner is in no table's index; AcDbSymbolTable::add() enters its name
  // later.
  if (!ownerId().isNull()) AcDbSymbolTable::namesChanged();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  // The name comes directly after the AcDbObject fields and before those of any derived record.
  filer->writeString(m_name);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbSymbolTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  // An index built earlier may hold the old name, or none at all if the record was not loaded
  // then.
  AcDbSymbolTable::namesChanged();
  return filer->readString(m_name);
}

// ---- layer ------------------------------------------------------------------------------------

AcDbLayerTableRecord::AcDbLayerTableRecord() { m_color.setColorIndex(7); }
AcDbLayerTableRecord::~AcDbLayerTableRecord() = default;
bool AcDbLayerTableRecord::isOff() const { return m_off; }
// Like the other layer setters without a check, it takes any value and only requires the record to
// be open for write.
void AcDbLayerTableRecord::setIsOff(bool off) {
  assertWriteEnabled();
  m_off = off;
}
bool AcDbLayerTableRecord::isFrozen() const { return m_frozen; }
Acad::ErrorStatus AcDbLayerTableRecord::setIsFrozen(bool frozen) {
  assertWriteEnabled();
  m_frozen = frozen;
  return Acad::eOk;
}
bool AcDbLayerTableRecord::isLocked() const { return m_locked; }
void AcDbLayerTableRecord::setIsLocked(bool locked) {
  assertWriteEnabled();
  m_locked = locked;
}
AcCmColor AcDbLayerTableRecord::color() const { return m_color; }
void AcDbLayerTableRecord::setColor(const AcCmColor& color) {
  assertWriteEnabled();
  m_color = color;
}
AcDbObjectId AcDbLayerTableRecord::linetypeObjectId() const { return m_linetype; }
Acad::ErrorStatus AcDbLayerTableRecord::setLinetypeObjectId(AcDbObjectId id) {
  assertWriteEnabled();
  m_linetype = id;
  return Acad::eOk;
}

namespace {
// One rule for both setLineWeight() and dwgInFields(), so a weight that can be set can also be
// read back.
bool isLayerLineWeight(int weight) { return weight == AcDb::kLnWtByLwDefault || qenacad::isStandardLineWeight(weight); }
}  // namespace

AcDb::LineWeight AcDbLayerTableRecord::lineWeight() const { return m_lineWeight; }
Acad::ErrorStatus AcDbLayerTableRecord::setLineWeight(AcDb::LineWeight weight) {
  if (!isLayerLineWeight(weight)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_lineWeight = weight;
  return Acad::eOk;
}

bool AcDbLayerTableRecord::isVPDFLT() const { return m_vpdflt; }
void AcDbLayerTableRecord::setVPDFLT(bool frozen) {
  assertWriteEnabled();
  m_vpdflt = frozen;
}

Acad::ErrorStatus AcDbLayerTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeBool(m_off);
  filer->writeBool(m_frozen);
  filer->writeBool(m_locked);
  m_color.dwgOut(filer);
  filer->writeHardPointerId(m_linetype);
  // Stored as a 16-bit integer; dwgInFields() reads the same width and checks the number before
  // turning it back into the enum.
  filer->writeInt16(static_cast<std::int16_t>(m_lineWeight));
  filer->writeBool(m_vpdflt);
  // The material follows; records written before it had none.
  filer->writeHardPointerId(m_material);
  return filer->filerStatus();
}

AcDbObjectId AcDbLayerTableRecord::materialId() const { return m_material; }

Acad::ErrorStatus AcDbLayerTableRecord::setMaterialId(AcDbObjectId id) {
  assertWriteEnabled();
  m_material = id;
  return Acad::eOk;
}

// Reads the fields in the order of dwgOutFields(), with the material as an optional last one.
Acad::ErrorStatus AcDbLayerTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readBool(&m_off);
  filer->readBool(&m_frozen);
  filer->readBool(&m_locked);
  m_color.dwgIn(filer);
  AcDbHardPointerId linetype;
  filer->readHardPointerId(&linetype);
  m_linetype = linetype;
  std::int16_t lineWeight = AcDb::kLnWtByLwDefault;
  filer->readInt16(&lineWeight);
  filer->readBool(&m_vpdflt);
  // Checked before the material is read. From here on, an end-of-object result can only mean that
  // the material is absent, not that an earlier field was cut off.
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  // An unknown number fails the whole read, so m_lineWeight never receives a value that
  // setLineWeight() would refuse.
  if (!isLayerLineWeight(lineWeight)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_lineWeight = static_cast<AcDb::LineWeight>(lineWeight);
  AcDbHardPointerId material;
  // The record ends here when it was written without a material. That is no error, so the filer's
  // status is reset; otherwise the return below would report a failure. The id becomes null.
  if (filer->readHardPointerId(&material) == Acad::eEndOfObject) {
    filer->resetFilerStatus();
    material = AcDbHardPointerId();
  }
  // Assigned in both cases, so reading over an existing record also clears a material it had
  // before.
  m_material = material;
  return filer->filerStatus();
}

// ---- linetype -------------------------------------------------------------------------------------

AcDbLinetypeTableRecord::AcDbLinetypeTableRecord() = default;
AcDbLinetypeTableRecord::~AcDbLinetypeTableRecord() = default;
const ACHAR* AcDbLinetypeTableRecord::comments() const { return m_comments.c_str(); }
Acad::ErrorStatus AcDbLinetypeTableRecord::setComments(const ACHAR* comments) {
  assertWriteEnabled();
  // Null is taken as empty text, since a std::wstring cannot be assigned from a null pointer.
  m_comments = comments ? comments : L"";
  return Acad::eOk;
}
double AcDbLinetypeTableRecord::patternLength() const { return m_patternLength; }
Acad::ErrorStatus AcDbLinetypeTableRecord::setPatternLength(double length) {
  // Zero is accepted; only negative lengths are refused.
  if (length < 0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  m_patternLength = length;
  return Acad::eOk;
}
int AcDbLinetypeTableRecord::numDashes() const { return static_cast<int>(m_dashes.size()); }
Acad::ErrorStatus AcDbLinetypeTableRecord::setNumDashes(int count) {
  if (count < 0) return Acad::eInvalidInput;
  assertWriteEnabled();
  // Existing dashes keep their values. Shrinking {1, -0.5, 2} to two leaves {1, -0.5}, and growing
  // that to four gives {1, -0.5, 0, 0}.
  m_dashes.resize(static_cast<std::size_t>(count), 0.0);
  return Acad::eOk;
}
// An index out of range gives 0.0, which cannot be told from a dash of zero length; compare with
// numDashes() where that matters.
double AcDbLinetypeTableRecord::dashLengthAt(int index) const {
  return index >= 0 && index < numDashes() ? m_dashes[static_cast<std::size_t>(index)] : 0.0;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::setDashLengthAt(int index, double length) {
  if (index < 0 || index >= numDashes()) return Acad::eInvalidIndex;
  // Negative lengths are allowed here, unlike in setPatternLength(); only infinities and NaN are
  // refused.
  if (!std::isfinite(length)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_dashes[static_cast<std::size_t>(index)] = length;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(m_comments);
  filer->writeDouble(m_patternLength);
  // The count goes first because the reader has no other sign of where the dashes end.
  filer->writeUInt32(static_cast<std::uint32_t>(m_dashes.size()));
  for (const double dash : m_dashes) filer->writeDouble(dash);
  return filer->filerStatus();
}
Acad::ErrorStatus AcDbLinetypeTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  filer->readString(m_comments);
  filer->readDouble(&m_patternLength);
  // Starts at 0 so that a failed read of the count leaves the loop below with nothing to do.
  std::uint32_t count = 0;
  filer->readUInt32(&count);
  // Read one by one: a damaged count ends at the end of the stream, not in a huge allocation.
  std::vector<double> dashes;
  for (std::uint32_t i = 0; i < count && filer->filerStatus() == Acad::eOk; ++i) {
    double dash = 0.0;
    filer->readDouble(&dash);
    dashes.push_back(dash);
  }
  // A dash whose read failed was still pushed, but the local list is dropped here and m_dashes
  // keeps its old content.
  if (filer->filerStatus() != Acad::eOk) return filer->filerStatus();
  m_dashes = std::move(dashes);
  return Acad::eOk;
}

// ---- text style -------------------------------------------------------------------------------------

AcDbTextStyleTableRecord::AcDbTextStyleTableRecord() = default;
AcDbTextStyleTableRecord::~AcDbTextStyleTableRecord() = default;
const ACHAR* AcDbTextStyleTableRecord::fileName() const { return m_fileName.c_str(); }
Acad::ErrorStatus AcDbTextStyleTableRecord::setFileName(const ACHAR* fileName) {
  assertWriteEnabled();
  m_fileName = fileName ? fileName : L"";
  return Acad::eOk;
}
double AcDbTextStyleTableRecord::textSize() const { return m_textSize; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setTextSize(double size) {
  if (size < 0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  m_textSize = size;
  return Acad::eOk;
}
double AcDbTextStyleTableRecord::xScale() const { return m_xScale; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setXScale(double scale) {
  // Written as a negation so that NaN is refused along with zero and negative scales; "scale <= 0"
  // would let NaN through.
  if (!(scale > 0)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_xScale = scale;
  return Acad::eOk;
}
const ACHAR* AcDbTextStyleTableRecord::bigFontFileName() const { return m_bigFontFileName.c_str(); }
Acad::ErrorStatus AcDbTextStyleTableRecord::setBigFontFileName(const ACHAR* fileName) {
  assertWriteEnabled();
  m_bigFontFileName = fileName ? fileName : L"";
  return Acad::eOk;
}
double AcDbTextStyleTableRecord::obliquingAngle() const { return m_obliquingAngle; }
Acad::ErrorStatus AcDbTextStyleTableRecord::setObliquingAngle(double angle) {
  // Any finite angle is stored as given, without being brought into a range.
  if (!std::isfinite(angle)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_obliquingAngle = angle;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  // These five fields carry no tags, so the reader matches them by position alone.
  filer->writeString(m_fileName);
  filer->writeDouble(m_textSize);
  filer->writeDouble(m_xScale);
  filer->writeString(m_bigFontFileName);
  filer->writeDouble(m_obliquingAngle);
  return filer->filerStatus();
}
Acad::ErrorStatus AcDbTextStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  // Same order as in dwgOutFields(). Failures are not checked one by one; the filer's status at
  // the end stands for all five reads.
  filer->readString(m_fileName);
  filer->readDouble(&m_textSize);
  filer->readDouble(&m_xScale);
  filer->readString(m_bigFontFileName);
  filer->readDouble(&m_obliquingAngle);
  return filer->filerStatus();
}

// ---- regapp, dimension style ----------------------------------------------------------------------

AcDbRegAppTableRecord::AcDbRegAppTableRecord() = default;
AcDbRegAppTableRecord::~AcDbRegAppTableRecord() = default;

AcDbDimStyleTableRecord::AcDbDimStyleTableRecord() = default;
AcDbDimStyleTableRecord::~AcDbDimStyleTableRecord() = default;
double AcDbDimStyleTableRecord::dimscale() const { return m_dimscale; }
Acad::ErrorStatus AcDbDimStyleTableRecord::setDimscale(double scale) {
  // Zero is a permitted scale; only negative values are refused.
  if (scale < 0) return Acad::eNegativeValueNotAllowed;
  assertWriteEnabled();
  m_dimscale = scale;
  return Acad::eOk;
}
Acad::ErrorStatus AcDbDimStyleTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writeDouble(m_dimscale);
  return filer->filerStatus();
}
Acad::ErrorStatus AcDbDimStyleTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  // Reads straight into the member; the filer's status tells whether it worked.
  filer->readDouble(&m_dimscale);
  return filer->filerStatus();
}

// ---- views, coordinate systems, viewports ----------------------------------------------------------

AcDbAbstractViewTableRecord::AcDbAbstractViewTableRecord() = default;
AcDbAbstractViewTableRecord::~AcDbAbstractViewTableRecord() = default;
AcGePoint3d AcDbAbstractViewTableRecord::origin() const { return m_origin; }
void AcDbAbstractViewTableRecord::setOrigin(const AcGePoint3d& origin) {
  assertWriteEnabled();
  m_origin = origin;
}
AcGeVector3d AcDbAbstractViewTableRecord::xAxis() const { return m_xAxis; }
AcGeVector3d AcDbAbstractViewTableRecord::yAxis() const { return m_yAxis; }
// Both axes are replaced in one call and kept as given: they are neither normalised nor made
// perpendicular.
void AcDbAbstractViewTableRecord::setAxes(const AcGeVector3d& xAxis, const AcGeVector3d& yAxis) {
  assertWriteEnabled();
  m_xAxis = xAxis;
  m_yAxis = yAxis;
}
Acad::ErrorStatus AcDbAbstractViewTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  // Shared by the view, coordinate system and viewport records. A field added here would shift
  // everything that the viewport record writes behind it.
  filer->writePoint3d(m_origin);
  filer->writeVector3d(m_xAxis);
  filer->writeVector3d(m_yAxis);
  return filer->filerStatus();
}
Acad::ErrorStatus AcDbAbstractViewTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbSymbolTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  // Must leave the filer exactly behind the y axis, where the viewport record goes on reading.
  filer->readPoint3d(&m_origin);
  filer->readVector3d(&m_xAxis);
  filer->readVector3d(&m_yAxis);
  return filer->filerStatus();
}

AcDbViewTableRecord::AcDbViewTableRecord() = default;
AcDbViewTableRecord::~AcDbViewTableRecord() = default;
AcDbUCSTableRecord::AcDbUCSTableRecord() = default;
AcDbUCSTableRecord::~AcDbUCSTableRecord() = default;
AcDbViewportTableRecord::AcDbViewportTableRecord() = default;
AcDbViewportTableRecord::~AcDbViewportTableRecord() = default;
AcGePoint3d AcDbViewportTableRecord::target() const {
  assertReadEnabled();
  return m_target;
}
Acad::ErrorStatus AcDbViewportTableRecord::setTarget(const AcGePoint3d& target) {
  assertWriteEnabled();
  m_target = target;
  return Acad::eOk;
}
AcGeVector3d AcDbViewportTableRecord::viewDirection() const {
  assertReadEnabled();
  return m_viewDirection;
}
Acad::ErrorStatus AcDbViewportTableRecord::setViewDirection(const AcGeVector3d& direction) {
  // A zero vector gives no direction to look in. dwgInFields() keeps to the same rule by replacing
  // one.
  if (direction.isZeroLength()) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_viewDirection = direction;
  return Acad::eOk;
}
double AcDbViewportTableRecord::viewTwist() const {
  assertReadEnabled();
  return m_viewTwist;
}
Acad::ErrorStatus AcDbViewportTableRecord::setViewTwist(double angle) {
  assertWriteEnabled();
  m_viewTwist = angle;
  return Acad::eOk;
}
// Writes the complete set of fields. The reader takes them in two groups: target, direction and
// twist, then the clip values.
Acad::ErrorStatus AcDbViewportTableRecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbAbstractViewTableRecord::dwgOutFields(filer); es != Acad::eOk) return es;
  filer->writePoint3d(m_target);
  filer->writeVector3d(m_viewDirection);
  filer->writeDouble(m_viewTwist);
  filer->writeBool(m_frontClip);
  filer->writeBool(m_backClip);
  filer->writeDouble(m_frontClipDistance);
  filer->writeDouble(m_backClipDistance);
  return filer->filerStatus();
}
Acad::ErrorStatus AcDbViewportTableRecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbAbstractViewTableRecord::dwgInFields(filer); es != Acad::eOk) return es;
  // The format number decides how many fields follow the base part. Below 3 there are none, 3 has
  // target, direction and twist, and from 4 on the clip flags and distances come as well.
  const std::uint32_t format = qenacad::ent::drawingFileFormat(filer);
  // The viewport's own members keep the values they had, as the stream says nothing about them.
  if (format < 3) return filer->filerStatus();
  // Everything is read into locals first, so a stream that breaks off midway does not leave the
  // view half replaced.
  AcGePoint3d target;
  AcGeVector3d direction;
  double twist = 0.0;
  filer->readPoint3d(&target);
  filer->readVector3d(&direction);
  filer->readDouble(&twist);
  // These defaults are what a format 3 drawing ends up with: both clips off and both distances 0.
  bool frontClip = false, backClip = false;
  double front = 0.0, back = 0.0;
  if (format >= 4) {
    filer->readBool(&frontClip);
    filer->readBool(&backClip);
    filer->readDouble(&front);
    filer->readDouble(&back);
  }
  if (const Acad::ErrorStatus es = filer->filerStatus(); es != Acad::eOk) return es;
  m_target = target;
  // Bad values are repaired here where the setters would refuse them, so one damaged number does
  // not make the record unreadable. A zero direction becomes the Z axis.
  m_viewDirection = direction.isZeroLength() ? AcGeVector3d::kZAxis : direction;
  m_viewTwist = twist;
  m_frontClip = frontClip;
  m_backClip = backClip;
  // A distance that is infinite or NaN becomes 0.0, while the clip flag stays as it was read.
  m_frontClipDistance = std::isfinite(front) ? front : 0.0;
  m_backClipDistance = std::isfinite(back) ? back : 0.0;
  return Acad::eOk;
}
bool AcDbViewportTableRecord::frontClipEnabled() const {
  assertReadEnabled();
  return m_frontClip;
}
// Switches the flag only; the stored distance survives turning the clip off and on again.
Acad::ErrorStatus AcDbViewportTableRecord::setFrontClipEnabled(bool enabled) {
  assertWriteEnabled();
  m_frontClip = enabled;
  return Acad::eOk;
}
double AcDbViewportTableRecord::frontClipDistance() const {
  assertReadEnabled();
  return m_frontClipDistance;
}
Acad::ErrorStatus AcDbViewportTableRecord::setFrontClipDistance(double distance) {
  // Zero and negative distances are accepted; only infinities and NaN are refused.
  if (!std::isfinite(distance)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_frontClipDistance = distance;
  return Acad::eOk;
}
bool AcDbViewportTableRecord::backClipEnabled() const {
  assertReadEnabled();
  return m_backClip;
}
// Independent of the front clip: each has its own flag and distance.
Acad::ErrorStatus AcDbViewportTableRecord::setBackClipEnabled(bool enabled) {
  assertWriteEnabled();
  m_backClip = enabled;
  return Acad::eOk;
}
double AcDbViewportTableRecord::backClipDistance() const {
  assertReadEnabled();
  return m_backClipDistance;
}
Acad::ErrorStatus AcDbViewportTableRecord::setBackClipDistance(double distance) {
  // Same rule as for the front distance. The two are not compared with each other, so no order
  // between them is enforced.
  if (!std::isfinite(distance)) return Acad::eInvalidInput;
  assertWriteEnabled();
  m_backClipDistance = distance;
  return Acad::eOk;
}
