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
// it; any other chain is the record's own.
void releaseChain(AcDbXrecord* record, resbuf*& chain) {
  if (!I::more(record, kMoreValuesInReadMemory)) std::free(chain);
  chain = nullptr;
  I::setMore(record, kMoreValuesInReadMemory, false);
}

}  // namespace

AcDbXrecord::AcDbXrecord() = default;
AcDbXrecord::~AcDbXrecord() { releaseChain(this, m_chain); }

Acad::ErrorStatus AcDbXrecord::rbChain(resbuf** ppRb, AcDbDatabase*) const {
  if (!ppRb) return Acad::eNullObjectPointer;
  assertReadEnabled();
  *ppRb = nullptr;
  if (!m_chain) return Acad::eOk;
  *ppRb = acutDuplicateRbChain(m_chain);
  return *ppRb ? Acad::eOk : Acad::eOutOfMemory;
}

Acad::ErrorStatus AcDbXrecord::setFromRbChain(const resbuf* pRb, AcDbDatabase*) {
  if (database() && !isWriteEnabled()) return Acad::eNotOpenForWrite;
  for (const resbuf* rb = pRb; rb; rb = rb->rbnext)
    if (acutResbufKind(rb->restype) == AcResbufKind::kUnknown) return Acad::eInvalidInput;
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
  return writeRbChain(filer, m_chain);
}

Acad::ErrorStatus AcDbXrecord::dwgInFields(AcDbDwgFiler* filer) {
  if (const Acad::ErrorStatus es = AcDbObject::dwgInFields(filer); es != Acad::eOk) return es;
  bool xlate = true;
  std::int16_t merge = 0;
  DwgItems in(filer);
  in.read(&xlate);
  in.read(&merge);
  PackedRbChain chain;
  if (const Acad::ErrorStatus es = readPackedRbChain(filer, chain, I::readMemory(filer, this)); es != Acad::eOk)
    return es;
  if (!isMergeStyle(merge)) {
    filer->setFilerStatus(Acad::eFilerError);
    return Acad::eFilerError;
  }
  m_xlate = xlate;
  m_mergeStyle = static_cast<AcDb::DuplicateRecordCloning>(merge);
  releaseChain(this, m_chain);
  I::setMore(this, kMoreValuesInReadMemory, !chain.owned);
  m_chain = chain.release();
  return Acad::eOk;
}

Acad::ErrorStatus AcDbXrecord::dxfOutFields(AcDbDxfFiler* filer) const {
  if (const Acad::ErrorStatus es = AcDbObject::dxfOutFields(filer); es != Acad::eOk) return es;
  filer->writeString(AcDb::kDxfSubclass, L"AcDbXrecord");
  filer->writeInt16(static_cast<AcDb::DxfCode>(280), static_cast<std::int16_t>(m_mergeStyle));
  for (const resbuf* rb = m_chain; rb; rb = rb->rbnext) filer->writeItem(*rb);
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
