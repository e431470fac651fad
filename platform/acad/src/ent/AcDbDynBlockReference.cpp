/*
 * Stores named numeric properties for blocks in xrecords kept in extension dictionaries. The block
 * definition holds the property names with their defaults, and a block reference holds only the
 * values set on it. Reading a reference takes the definition's list and lays the reference's own
 * values over it, while setting a value rewrites the reference's record. The classes keep object
 * ids and open the objects for the length of a call.
 */
#include <acad/AcDbDynBlockReference.h>

#include <acad/AcDbBlockReference.h>
#include <acad/AcDbBlockTableRecord.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbObjectPointer.h>
#include <acad/AcDbXrecord.h>
#include <acad/resbuf.h>

#include <utility>

namespace {

// The first key is used on block table records for defaults, the second on block references for
// their own values.
constexpr const wchar_t* kDefinitionKey = L"ACAD_ENHANCEDBLOCK";
constexpr const wchar_t* kValuesKey = L"AcDbBlockRepresentation";

using Properties = std::vector<std::pair<std::wstring, double>>;

// Names (group 300) each followed by its value (group 40).
Properties readRecord(const AcDbObject* owner, const wchar_t* key) {
  Properties out;
  // An object that has no dictionary, no record or cannot be opened gives an empty list, so
  // callers cannot tell these cases apart.
  if (owner == nullptr || owner->extensionDictionary().isNull()) return out;
  AcDbObjectPointer<AcDbDictionary> dict(owner->extensionDictionary(), AcDb::kForRead);
  AcDbObjectId recordId;
  if (dict.openStatus() != Acad::eOk || dict->getAt(key, recordId) != Acad::eOk) return out;
  AcDbObjectPointer<AcDbXrecord> record(recordId, AcDb::kForRead);
  resbuf* chain = nullptr;
  if (record.openStatus() != Acad::eOk || record->rbChain(&chain) != Acad::eOk) return out;
  for (resbuf* rb = chain; rb != nullptr; rb = rb->rbnext) {
    // A name counts only when its value follows directly; other groups are skipped. The groups 300
    // "Width", 40 12.5 give the one pair (Width, 12.5).
    if (rb->restype == 300 && rb->rbnext != nullptr && rb->rbnext->restype == 40) {
      out.emplace_back(rb->resval.rstring ? rb->resval.rstring : L"", rb->rbnext->resval.rreal);
      // Steps onto the value just used, so that the loop increment moves on to the next name.
      rb = rb->rbnext;
    }
  }
  // rbChain hands over an allocated chain, which is the caller's to release.
  acutRelRb(chain);
  return out;
}

// Replaces the whole record, so callers first read the existing list, change it and pass it back
// complete.
Acad::ErrorStatus writeRecord(AcDbObject* owner, const wchar_t* key, const Properties& properties) {
  if (owner->extensionDictionary().isNull())
    if (const Acad::ErrorStatus es = owner->createExtensionDictionary(); es != Acad::eOk) return es;
  AcDbObjectPointer<AcDbDictionary> dict(owner->extensionDictionary(), AcDb::kForWrite);
  if (dict.openStatus() != Acad::eOk) return dict.openStatus();
  resbuf* head = nullptr;
  // Points at the link to be filled next, so the first node needs no special case.
  resbuf** tail = &head;
  for (const auto& [name, value] : properties) {
    *tail = acutNewRb(RTSTR);
    (*tail)->restype = 300;
    (*tail)->resval.rstring = acutNewString(name.c_str());
    tail = &(*tail)->rbnext;
    *tail = acutNewRb(RTREAL);
    (*tail)->restype = 40;
    (*tail)->resval.rreal = value;
    tail = &(*tail)->rbnext;
  }
  AcDbObjectId recordId;
  Acad::ErrorStatus es = Acad::eOk;
  // An existing record is refilled in place and keeps its object id; only a missing one is
  // created.
  if (dict->getAt(key, recordId) == Acad::eOk) {
    AcDbObjectPointer<AcDbXrecord> record(recordId, AcDb::kForWrite);
    es = record.openStatus() == Acad::eOk ? record->setFromRbChain(head) : record.openStatus();
  } else {
    auto* record = new AcDbXrecord();
    record->setFromRbChain(head);
    es = dict->setAt(key, record, recordId);
    // After a successful setAt the dictionary owns the record, which is still open and must be
    // closed. After a failure it has no owner and is deleted.
    if (es == Acad::eOk)
      record->close();
    else
      delete record;
  }
  acutRelRb(head);
  return es;
}

void put(Properties& properties, const std::wstring& name, double value) {
  for (auto& p : properties)
    if (p.first == name) {
      p.second = value;
      return;
    }
  // New names go to the end, so existing properties keep their order.
  properties.emplace_back(name, value);
}

AcDbObjectId blockOf(AcDbObjectId refId) {
  AcDbObjectPointer<AcDbBlockReference> ref(refId, AcDb::kForRead);
  return ref.openStatus() == Acad::eOk ? ref->blockTableRecord() : AcDbObjectId::kNull;
}

}  // namespace

AcDbDynBlockReferenceProperty::AcDbDynBlockReferenceProperty(AcDbObjectId blockRefId, std::wstring name, double value)
    : m_blockRefId(blockRefId), m_name(std::move(name)), m_value(value) {}

Acad::ErrorStatus AcDbDynBlockReferenceProperty::setValue(double value) {
  AcDbObjectPointer<AcDbBlockReference> ref(m_blockRefId, AcDb::kForWrite);
  if (ref.openStatus() != Acad::eOk) return ref.openStatus();
  // The other values of this reference are read back first, as writeRecord would otherwise drop
  // them.
  Properties own = readRecord(ref.object(), kValuesKey);
  put(own, m_name, value);
  const Acad::ErrorStatus es = writeRecord(ref.object(), kValuesKey, own);
  // The cached value follows only a successful write, so it does not run ahead of the drawing.
  if (es == Acad::eOk) m_value = value;
  return es;
}

AcDbDynBlockTableRecord::AcDbDynBlockTableRecord(AcDbObjectId blockTableRecordId) : m_blockId(blockTableRecordId) {}

bool AcDbDynBlockTableRecord::isDynamicBlock() const {
  Properties properties;
  // A block counts as dynamic once its definition record holds at least one property.
  return getProperties(properties) == Acad::eOk && !properties.empty();
}

Acad::ErrorStatus AcDbDynBlockTableRecord::addProperty(const ACHAR* name, double defaultValue) {
  if (name == nullptr || *name == L'\0') return Acad::eInvalidInput;
  AcDbObjectPointer<AcDbBlockTableRecord> block(m_blockId, AcDb::kForWrite);
  if (block.openStatus() != Acad::eOk) return block.openStatus();
  Properties properties = readRecord(block.object(), kDefinitionKey);
  put(properties, name, defaultValue);
  return writeRecord(block.object(), kDefinitionKey, properties);
}

Acad::ErrorStatus AcDbDynBlockTableRecord::getProperties(Properties& properties) const {
  properties.clear();
  AcDbObjectPointer<AcDbBlockTableRecord> block(m_blockId, AcDb::kForRead);
  if (block.openStatus() != Acad::eOk) return block.openStatus();
  properties = readRecord(block.object(), kDefinitionKey);
  // A block without a record is a success with an empty list; only a block that cannot be opened
  // is an error.
  return Acad::eOk;
}

AcDbDynBlockReference::AcDbDynBlockReference(AcDbObjectId blockRefId) : m_refId(blockRefId) {}

bool AcDbDynBlockReference::isDynamicBlock(AcDbObjectId blockTableRecordId) {
  return AcDbDynBlockTableRecord(blockTableRecordId).isDynamicBlock();
}

bool AcDbDynBlockReference::isDynamicBlock() const { return isDynamicBlock(blockOf(m_refId)); }

AcDbObjectId AcDbDynBlockReference::dynamicBlockTableRecord() const { return blockOf(m_refId); }

void AcDbDynBlockReference::getBlockProperties(AcDbDynBlockReferencePropertyArray& properties) const {
  properties.clear();
  Properties defaults;
  if (AcDbDynBlockTableRecord(blockOf(m_refId)).getProperties(defaults) != Acad::eOk) return;
  AcDbObjectPointer<AcDbBlockReference> ref(m_refId, AcDb::kForRead);
  if (ref.openStatus() != Acad::eOk) return;
  const Properties own = readRecord(ref.object(), kValuesKey);
  ref.close();
  // The definition decides names and order. With defaults Width 10 and Height 5 and an own value
  // Width 12, the result is 12 and 5; own values whose name is not in the definition are left out.
  for (const auto& [name, value] : defaults) {
    double v = value;
    for (const auto& [ownName, ownValue] : own)
      if (ownName == name) v = ownValue;
    properties.emplace_back(m_refId, name, v);
  }
}
