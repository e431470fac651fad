#include <acad/AcDbXrecord.h>

#include <acad/AcDbDwgFiler.h>
#include <acad/AcDbDxfFiler.h>

#include <cstdlib>

#include "DbInternal.h"
#include <acad/DwgItems.h>

ACRX_DXF_DEFINE_MEMBERS(AcDbXrecord, AcDbObject, 0, 0, 0, XRECORD, ObjectDBX)

using I = AcDbInternals;

namespace {

// The chain of a record read from a drawing file lies in its database's read memory, which frees
// it; any other chain is the record's own. A chain of plain values is kept as filed (its items,
// not elements): saving it copies it, rbChain and DXF filing unpack it.
void releaseChain(AcDbXrecord* record, resbuf*& chain) {
  if (!I::more(record, kMoreValuesInReadMemory)) std::free(chain);
  chain = nullptr;
  I::setMore(record, kMoreValuesInReadMemory, false);
  I::setMore(record, kMoreValuesFiled, false);
}

// The items of the record's chain when it stays as filed, else null.
const std::uint8_t* filedChain(const AcDbXrecord* record, const resbuf* chain) {
  return I::more(record, kMoreValuesFiled) ? reinterpret_cast<const std::uint8_t*>(chain) : nullptr;
}

}  // namespace

AcDbXrecord::AcDbXrecord() = default;
AcDbXrecord::~AcDbXrecord() { releaseChain(this, m_chain); }

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** ppRb, AcDbDatabase*) const {
  if (!ppRb) return Acad::eNullObjectPointer;
  assertReadEnabled();
  *ppRb = nullptr;
  if (!m_chain) return Acad::eOk;
  if (const std::uint8_t* filed = filedChain(this, m_chain)) {
    RbChain chain;
    if (const Acad::ErrorStatus es = unpackFiledRbChain(filed, chain); es != Acad::eOk) return es;
    *ppRb = chain.release();
    return Acad::eOk;
  }
  *ppRb = acutDuplicateRbChain(m_chain);
  return *ppRb ? Acad::eOk : Acad::eOutOfMemory;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* pRb, AcDbDatabase*) {
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  for (const resbuf* rb = pRb; rb; rb = rb->rbnext)
    if (acutResbufKind(rb->restype) == AcResbufKind::kUnknown) return Acad::eInvalidInput;
  if (std::uint8_t* filed = fileRbChain(pRb)) {
    assertWriteEnabled();
    releaseChain(this, m_chain);
    I::setMore(this, kMoreValuesFiled, true);
    m_chain = reinterpret_cast<resbuf*>(filed);
    return Acad::eOk;
  }
  PackedRbChain copy;
  if (const Acad::ErrorStatus es = packRbChain(pRb, copy); es != Acad::eOk) return es;
  assertWriteEnabled();
  releaseChain(this, m_chain);
  m_chain = copy.release();
  return Acad::eOk;
}

bool AcDbXrecord::isXlateReferences() const { return m_xlate; }
void AcDbXrecord::setXlateReferences(bool translate) {
  assertWriteEnabled();
  m_xlate = translate;
}
AcDb::DuplicateRecordCloning AcDbXrecord::mergeStyle() const { return m_mergeStyle; }
void AcDbXrecord::setMergeStyle(AcDb::DuplicateRecordCloning style) {
  assertWriteEnabled();
  m_mergeStyle = style;
}

Acad::ErrorStatus AcDbXrecord::dwgOutFields(AcDbDwgFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dwgOutFields(filer); es != Acad::eOk) return es;
  DwgItems out(filer);
  out.write(m_xlate);
  out.write(static_cast<std::int16_t>(m_mergeStyle));
  if (const std::uint8_t* filed = filedChain(this, m_chain)) return writeFiledRbChain(filer, filed);
  return writeRbChain(filer, m_chain);
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  bool xlate = true;
  std::int16_t merge = 0;
  DwgItems in(filer);
  in.read(&xlate);
  in.read(&merge);
  ReadArena* const arena = I::readMemory(filer, this);
  std::uint8_t* filed = in.memory() && isMergeStyle(merge) ? readFiledRbChain(*in.memory(), arena) : nullptr;
  PackedRbChain chain;
  if (!filed)
    if (const Acad::ErrorStatus es = readPackedRbChain(filer, chain, arena); es != Acad::eOk) return es;
  if (!isMergeStyle(merge)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_xlate = xlate;
  m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(merge);
  releaseChain(this, m_chain);
  if (filed) {
    I::setMore(this, kMoreValuesInReadMemory, arena != nullptr);
    I::setMore(this, kMoreValuesFiled, true);
    m_chain = reinterpret_cast<resbuf*>(filed);
    return Acad::eOk;
  }
  I::setMore(this, kMoreValuesInReadMemory, !chain.owned);
  m_chain = chain.release();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbXrecord");
  filer->writeInt16(static_cast<AcDb::DxfCode>(280), static_cast<std::int16_t>(m_mergeStyle));
  PackedRbChain unpacked;
  if (const std::uint8_t* filed = filedChain(this, m_chain))
    if (const Acad::ErrorStatus es = unpackFiledRbChain(filed, unpacked); es != Acad::eOk) return es;
  for (const resbuf* rb = filedChain(this, m_chain) ? unpacked.head : m_chain; rb; rb = rb->rbnext) filer->writeItem(*rb);
  return filer->filerStatus();
}

Acad::ErrorStatus AcDbXrecord::dxfInFields(AcDbDxfFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dxfInFields(filer); es != Acad::eOk) return es;
  if (!filer->atSubclassData(L"AcDbXrecord")) {
    filer->setError(Acad::eBadDxfSequence, L"AcDbXrecord subclass marker missing");
    return Acad::eBadDxfSequence;
  }
  resbuf rb{};
  if (filer->readItem(&rb) == Acad::eOk) {
    if (rb.restype != 280) {
      filer->pushBackItem();
    } else if (!isMergeStyle(rb.resval.rint)) {
      filer->setError(Acad::eInvalidInput, L"invalid merge style");
      return Acad::eInvalidInput;
    } else {
      m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(rb.resval.rint);
    }
  }
  RbChain chain;
  resbuf** tail = &chain.head;
  while (!filer->atEndOfObject() && filer->readItem(&rb) == Acad::eOk) {
    rb.rbnext = nullptr;
    resbuf* copy = acutDuplicateRbChain(&rb);
    if (!copy) return Acad::eOutOfMemory;
    *tail = copy;
    tail = &copy->rbnext;
  }
  PackedRbChain packed;
  if (const Acad::ErrorStatus es = packRbChain(chain.head, packed); es != Acad::eOk) return es;
  releaseChain(this, m_chain);
  m_chain = packed.release();
  return filer->filerStatus();
}
