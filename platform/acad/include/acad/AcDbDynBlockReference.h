#pragma once
// Dynamic blocks: a block definition with named numeric properties and their defaults, and
// block references that carry their own values of them. The definition keeps its properties in
// the record "ACAD_ENHANCEDBLOCK" of its extension dictionary, a reference its values in the
// record "AcDbBlockRepresentation" of its own; both are filed with their objects. A reference
// without a value of its own answers the definition's default.
#include <acad/AcDbObjectId.h>
#include <acad/AcRx.h>
#include <acad/AcadErrorStatus.h>

#include <string>
#include <vector>

class ACAD_API AcDbDynBlockReferenceProperty {
public:
  AcDbDynBlockReferenceProperty(AcDbObjectId blockRefId, std::wstring name, double value);
  const ACHAR* propertyName() const { return m_name.c_str(); }
  double value() const { return m_value; }
  // Stores the reference's own value (the reference must open for writing).
  Acad::ErrorStatus setValue(double value);
  AcDbObjectId blockId() const { return m_blockRefId; }

private:
  AcDbObjectId m_blockRefId;
  std::wstring m_name;
  double m_value;
};

using AcDbDynBlockReferencePropertyArray = std::vector<AcDbDynBlockReferenceProperty>;

class ACAD_API AcDbDynBlockTableRecord {
public:
  explicit AcDbDynBlockTableRecord(AcDbObjectId blockTableRecordId);
  // The block has at least one dynamic property.
  bool isDynamicBlock() const;
  AcDbObjectId blockTableRecordId() const { return m_blockId; }
  // Adds the property or changes its default; eInvalidInput for an empty name, or the status
  // of opening the block for writing.
  Acad::ErrorStatus addProperty(const ACHAR* name, double defaultValue);
  // The properties with their defaults, in the order they were added.
  Acad::ErrorStatus getProperties(std::vector<std::pair<std::wstring, double>>& properties) const;

private:
  AcDbObjectId m_blockId;
};

class ACAD_API AcDbDynBlockReference {
public:
  explicit AcDbDynBlockReference(AcDbObjectId blockRefId);
  // Whether the block is a dynamic block.
  static bool isDynamicBlock(AcDbObjectId blockTableRecordId);
  // The reference's block is a dynamic block.
  bool isDynamicBlock() const;
  AcDbObjectId dynamicBlockTableRecord() const;
  // The properties of the block with this reference's values; empty for another reference.
  void getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const;

private:
  AcDbObjectId m_refId;
};
