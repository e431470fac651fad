/*
 * Turns typed DXF writes into resbuf items and keeps them in memory so they can be read back. The
 * typed write calls of the base filer fill one resbuf and end in writeItem, which the memory filer
 * answers by appending its own copy to m_items. Reading walks that list with m_pos, which writing
 * does not move. A failed write is kept in m_status and blocks further writes until
 * resetFilerStatus, rewind or setItems clears it.
 */
#include <acad/AcDbDxfMemoryFiler.h>

#include <cstdlib>
#include <cstring>

ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDxfFiler, AcRxObject)
ACRX_NO_CONS_DEFINE_MEMBERS(AcDbDxfMemoryFiler, AcDbDxfFiler)

namespace {

resbuf item(AcDb::DxfCode code) {
  resbuf rb{};
  rb.restype = static_cast<short>(code);
  return rb;
}

// A single-element copy of rb (texts and chunks copied); null when memory is missing.
resbuf* copyItem(const resbuf& rb) {
  // The link is cut on a local struct because acutDuplicateRbChain follows rbnext and would
  // otherwise copy the rest of the chain too.
  resbuf single = rb;
  single.rbnext = nullptr;
  return acutDuplicateRbChain(&single);
}

}  // namespace

// Null text is written as an empty string. The const_cast only satisfies the field's type;
// writeItem takes the item as const.
Acad::ErrorStatus AcDbDxfFiler::writeString(AcDb::DxfCode code, const ACHAR* text) {
  resbuf rb = item(code);
  rb.resval.rstring = const_cast<ACHAR*>(text ? text : L"");
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt8(AcDb::DxfCode code, std::int8_t value) { return writeInt16(code, value); }
Acad::ErrorStatus AcDbDxfFiler::writeInt16(AcDb::DxfCode code, std::int16_t value) {
  resbuf rb = item(code);
  rb.resval.rint = value;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt32(AcDb::DxfCode code, std::int32_t value) {
  resbuf rb = item(code);
  rb.resval.rlong = value;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeInt64(AcDb::DxfCode code, std::int64_t value) {
  resbuf rb = item(code);
  rb.resval.mnInt64 = value;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeBool(AcDb::DxfCode code, bool value) { return writeInt16(code, value ? 1 : 0); }
// The unnamed int is ignored, so the value is stored unrounded.
Acad::ErrorStatus AcDbDxfFiler::writeDouble(AcDb::DxfCode code, double value, int) {
  resbuf rb = item(code);
  rb.resval.rreal = value;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writePoint2d(AcDb::DxfCode code, const AcGePoint2d& value, int) {
  resbuf rb = item(code);
  rb.resval.rpoint[0] = value.x;
  rb.resval.rpoint[1] = value.y;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writePoint3d(AcDb::DxfCode code, const AcGePoint3d& value, int) {
  resbuf rb = item(code);
  rb.resval.rpoint[0] = value.x;
  rb.resval.rpoint[1] = value.y;
  rb.resval.rpoint[2] = value.z;
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeVector3d(AcDb::DxfCode code, const AcGeVector3d& value, int) {
  return writePoint3d(code, AcGePoint3d(value.x, value.y, value.z));
}
Acad::ErrorStatus AcDbDxfFiler::writeScale3d(AcDb::DxfCode code, const AcGeScale3d& value, int) {
  return writePoint3d(code, AcGePoint3d(value.sx, value.sy, value.sz));
}
Acad::ErrorStatus AcDbDxfFiler::writeObjectId(AcDb::DxfCode code, const AcDbObjectId& id) {
  resbuf rb = item(code);
  rb.resval.rlname[0] = id.asOldId();
  return writeItem(rb);
}
Acad::ErrorStatus AcDbDxfFiler::writeBinaryChunk(AcDb::DxfCode code, const ads_binary& chunk) {
  resbuf rb = item(code);
  rb.resval.rbinary = chunk;
  return writeItem(rb);
}

AcDbDxfMemoryFiler::AcDbDxfMemoryFiler(AcDb::FilerType type, AcDbDatabase* db) : m_type(type), m_db(db) {}

AcDbDxfMemoryFiler::~AcDbDxfMemoryFiler() {
  for (resbuf* rb : m_items) acutRelRb(rb);
}

void AcDbDxfMemoryFiler::resetFilerStatus() {
  m_status = Acad::eOk;
  m_message.clear();
}

void AcDbDxfMemoryFiler::rewind() {
  m_pos = 0;
  m_canPushBack = false;
  resetFilerStatus();
}

// The value is copied shallowly: a string or chunk in out still points into the filer's item, so
// the caller must not release it or use it after setItems or destruction. A null out skips the
// item.
Acad::ErrorStatus AcDbDxfMemoryFiler::readItem(resbuf* out) {
  if (m_pos >= m_items.size()) {
    m_canPushBack = false;
    return Acad::eEndOfFile;
  }
  const resbuf* rb = m_items[m_pos++];
  if (out) {
    out->restype = rb->restype;
    out->resval = rb->resval;
  }
  m_canPushBack = true;
  return Acad::eOk;
}

Acad::ErrorStatus AcDbDxfMemoryFiler::writeItem(const resbuf& rb) {
  if (m_status != Acad::eOk) return m_status;
  // The group code decides which member of resval is valid, so a code of unknown kind cannot be
  // copied and is refused.
  if (acutResbufKind(rb.restype) == AcResbufKind::kUnknown) return m_status = Acad::eInvalidInput;
  resbuf* copy = copyItem(rb);
  if (!copy) return m_status = Acad::eOutOfMemory;
  m_items.push_back(copy);
  return Acad::eOk;
}

// Allows one step back per successful read. With m_pos at 1 after a first read, the call returns
// it to 0, and a second call gives eInvalidInput until something is read again.
Acad::ErrorStatus AcDbDxfMemoryFiler::pushBackItem() {
  if (!m_canPushBack || m_pos == 0) return Acad::eInvalidInput;
  --m_pos;
  m_canPushBack = false;
  return Acad::eOk;
}

// Consumes the marker only when the name matches exactly, case included; otherwise the position
// stays put and the caller can try another name.
bool AcDbDxfMemoryFiler::atSubclassData(const ACHAR* name) {
  if (m_pos >= m_items.size() || !name) return false;
  const resbuf* rb = m_items[m_pos];
  if (rb->restype != AcDb::kDxfSubclass || !rb->resval.rstring || std::wcscmp(rb->resval.rstring, name) != 0)
    return false;
  ++m_pos;
  m_canPushBack = true;
  return true;
}

bool AcDbDxfMemoryFiler::atEndOfObject() {
  return m_pos >= m_items.size() || m_items[m_pos]->restype == AcDb::kDxfStart || atExtendedData();
}

bool AcDbDxfMemoryFiler::atExtendedData() {
  if (m_pos >= m_items.size()) return false;
  const short code = m_items[m_pos]->restype;
  return code == AcDb::kDxfXDataStart || code == AcDb::kDxfRegAppName;
}

void AcDbDxfMemoryFiler::setError(Acad::ErrorStatus status, const ACHAR* message) {
  m_status = status;
  m_message = message ? message : L"";
}

// Returns a newly linked chain that the caller must release with acutRelRb. Null means either that
// there are no items or that a copy failed.
resbuf* AcDbDxfMemoryFiler::items() const {
  resbuf* head = nullptr;
  resbuf** tail = &head;
  for (const resbuf* rb : m_items) {
    resbuf* copy = copyItem(*rb);
    if (!copy) {
      acutRelRb(head);
      return nullptr;
    }
    *tail = copy;
    tail = &copy->rbnext;
  }
  return head;
}

// The old items are released before chain is read, so chain must not refer to text or chunks this
// filer still owns.
void AcDbDxfMemoryFiler::setItems(const resbuf* chain) {
  for (resbuf* rb : m_items) acutRelRb(rb);
  m_items.clear();
  for (; chain; chain = chain->rbnext)
    if (resbuf* copy = copyItem(*chain)) m_items.push_back(copy);
  rewind();
}
