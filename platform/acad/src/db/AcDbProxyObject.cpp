/*
 * Carries objects through a read and a write by keeping data that only their original class can
 * interpret. On input the base class reads its own fields and the items left in the memory stream
 * go into m_data; on output the base fields are written first and m_data is appended behind them.
 * The object and entity versions share two templates and differ only in the base class, and both
 * refuse to be cloned.
 */
#include <acad/AcDbProxyObject.h>

#include <acad/AcDbDwgMemoryFiler.h>

ACRX_CONS_DEFINE_MEMBERS(AcDbProxyObject, AcDbObject, 0)
ACRX_CONS_DEFINE_MEMBERS(AcDbProxyEntity, AcDbEntity, 0)

#include "DbInternal.h"

namespace {

// The stream of the original class after the base fields is kept as it is.
template <class Base>
Acad::ErrorStatus proxyIn(Base* self, AcDbDwgFiler* filer, std::vector<std::uint8_t>& data) {
  // The Base:: qualifier makes this a non-virtual call. A virtual one would come back to the
  // proxy's own dwgInFields() and recurse without end.
  if (const Acad::ErrorStatus es = self->Base::dwgInFields(filer); es != Acad::eOk) return es;
  auto* stream = AcDbDwgMemoryFiler::cast(filer);
  if (!stream) return Acad::eNotApplicable;
  // The base fields must be consumed by now, since whatever is left is taken as the unknown part.
  data = stream->takeRemainingItems();
  return Acad::eOk;
}

template <class Base>
Acad::ErrorStatus proxyOut(const Base* self, AcDbDwgFiler* filer, const std::vector<std::uint8_t>& data) {
  if (const Acad::ErrorStatus es = self->Base::dwgOutFields(filer); es != Acad::eOk) return es;
  auto* stream = AcDbDwgMemoryFiler::cast(filer);
  if (!stream) return Acad::eNotApplicable;
  // Same position as on input: directly behind the base fields.
  stream->appendItems(data);
  return stream->filerStatus();
}

}  // namespace

AcDbProxyObject::AcDbProxyObject() { AcDbInternals::setMore(this, kMoreProxy, true); }
AcDbProxyObject::~AcDbProxyObject() = default;

Acad::ErrorStatus AcDbProxyObject::dwgInFields(AcDbDwgFiler* filer) {
  return proxyIn<AcDbObject>(this, filer, m_data);
}
Acad::ErrorStatus AcDbProxyObject::dwgOutFields(AcDbDwgFiler* filer) const {
  return proxyOut<AcDbObject>(this, filer, m_data);
}
// Refuses every clone request and nulls the output, so the caller never keeps a stale pointer.
Acad::ErrorStatus AcDbProxyObject::subDeepClone(AcDbObject*, AcDbObject*& clone, AcDbIdMapping&, bool) const {
  clone = nullptr;
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbProxyObject::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&, bool) const {
  clone = nullptr;
  return Acad::eNotApplicable;
}

AcDbProxyEntity::AcDbProxyEntity() { AcDbInternals::setMore(this, kMoreProxy, true); }
AcDbProxyEntity::~AcDbProxyEntity() = default;

Acad::ErrorStatus AcDbProxyEntity::dwgInFields(AcDbDwgFiler* filer) {
  return proxyIn<AcDbEntity>(this, filer, m_data);
}
Acad::ErrorStatus AcDbProxyEntity::dwgOutFields(AcDbDwgFiler* filer) const {
  return proxyOut<AcDbEntity>(this, filer, m_data);
}
Acad::ErrorStatus AcDbProxyEntity::subDeepClone(AcDbObject*, AcDbObject*& clone, AcDbIdMapping&, bool) const {
  clone = nullptr;
  return Acad::eNotApplicable;
}
Acad::ErrorStatus AcDbProxyEntity::subWblockClone(AcRxObject*, AcDbObject*& clone, AcDbIdMapping&, bool) const {
  clone = nullptr;
  return Acad::eNotApplicable;
}
