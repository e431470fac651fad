/*
 * Converts values to and from the result buffer chains held by dictionary records. Reading fetches
 * a record's chain and hands it to the decode for the value's type; writing and adding encode a
 * complete chain before they touch a record. The first element's code decides the type, and a
 * mismatch fails without conversion. Containers put a version number in front of their own data.
 */
#include "halvik/QeNtarVarsRecord.h"

#include <acad/AcDbDictionary.h>
#include <acad/AcDbXrecord.h>

#include <cstdint>

namespace qenvars {

bool decode(const resbuf* chain, int& value)
{
    if (!chain || chain->restype != kIntCode)
        return false;
    value = chain->resval.rlong;
    return true;
}

bool decode(const resbuf* chain, double& value)
{
    if (!chain || chain->restype != kDoubleCode)
        return false;
    value = chain->resval.rreal;
    return true;
}

bool decode(const resbuf* chain, CString& value)
{
    if (!chain || chain->restype != kStringCode)
        return false;
    CString text;
    // Strings in a row are joined up to the first other code: "ab", "cd" and then an integer give
    // "abcd".
    for (const resbuf* rb = chain; rb && rb->restype == kStringCode; rb = rb->rbnext)
        if (rb->resval.rstring)
            text += rb->resval.rstring;
    value = text;
    return true;
}

bool encode(RESBUFCLASS& chain, int value) { return chain.Add(kIntCode, static_cast<long>(value)) == RTNORM; }
bool encode(RESBUFCLASS& chain, double value) { return chain.Add(kDoubleCode, value) == RTNORM; }
bool encode(RESBUFCLASS& chain, const CString& value) { return chain.Add(kStringCode, value.GetString()) == RTNORM; }

bool ContainerAccess::decode(RESBUFCLASS& record, qeNtarVarsContainer& value)
{
    resbuf* first = record;
    if (!first || first->restype != kIntCode)
        return false;
    // The version is set before read runs, so the container can consult it while reading its data.
    value.m_storedVersion = static_cast<std::int16_t>(first->resval.rlong);
    // The rest goes to its own wrapper for the read and comes back afterwards, so that every
    // element is released once.
    RESBUFCLASS rest(first->rbnext);
    // Without this cut both wrappers would own the same elements.
    first->rbnext = nullptr;
    const bool ok = value.read(rest);
    record.Empty();
    record = rest.Detach();
    return ok;
}

bool ContainerAccess::encode(RESBUFCLASS& chain, const qeNtarVarsContainer& value)
{
    RESBUFCLASS data;
    if (!value.write(data))
        return false;
    resbuf* version = acutNewRb(kIntCode);
    if (!version)
        return false;
    // The current version is written, not the one the container was loaded with.
    version->resval.rlong = value.m_currentVersion;
    version->rbnext = data.Detach();
    chain.Empty();
    chain = version;
    return true;
}

template <class T>
bool readEntry(const AcDbObject* entry, T& value)
{
    const AcDbXrecord* record = AcDbXrecord::cast(entry);
    if (!record)
        return false;
    resbuf* chain = nullptr;
    if (record->rbChain(&chain) != Acad::eOk)
        return false;
    RESBUFCLASS wrapped(chain);
    return decode(wrapped, value);
}

template <class T>
bool writeEntry(AcDbObject* entry, const T& value)
{
    AcDbXrecord* record = AcDbXrecord::cast(entry);
    if (!record)
        return false;
    RESBUFCLASS chain;
    if (!encode(chain, value))
        return false;
    return record->setFromRbChain(chain) == Acad::eOk;
}

template <class T>
Acad::ErrorStatus addRecord(AcDbDictionary* dict, const CString& name, const T& value)
{
    RESBUFCLASS chain;
    if (!encode(chain, value))
        return Acad::eInvalidInput;
    // Until setAt succeeds the record belongs to this function and is deleted on failure.
    // Afterwards the dictionary owns it, and it must be closed instead.
    auto* record = new AcDbXrecord;
    Acad::ErrorStatus es = record->setFromRbChain(chain);
    AcDbObjectId id;
    if (es == Acad::eOk) {
        es = dict->setAt(name, record, id);
        if (es == Acad::eHandleInUse)
            es = dict->setAt(name, record, id);
    }
    if (es != Acad::eOk) {
        delete record;
        return es;
    }
    record->close();
    return Acad::eOk;
}

// The templates are defined in this source file, so callers elsewhere link against these
// instantiations. A new value type needs its own line below, besides a decode and an encode.
#define QENVARS_INSTANTIATE(T)                                                  \
    template bool readEntry<T>(const AcDbObject*, T&);                          \
    template bool writeEntry<T>(AcDbObject*, const T&);                         \
    template Acad::ErrorStatus addRecord<T>(AcDbDictionary*, const CString&, const T&);

QENVARS_INSTANTIATE(int)
QENVARS_INSTANTIATE(double)
QENVARS_INSTANTIATE(CString)
QENVARS_INSTANTIATE(qeNtarVarsContainer)

#undef QENVARS_INSTANTIATE

}  // namespace qenvars
