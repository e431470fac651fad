/*
 * Turns the raw field texts of a record into values and builds its dump, its child lookups and its
 * hash on top of the virtual accessors that a concrete table class supplies. The value getters
 * share one reader object, each overwriting it with the field's text before evaluating. The hash
 * takes the recursive dump, then follows references from record to record, with a walk state that
 * lives for one call.
 */
#include "corvex/vdi/IVdi3805TableWrapper.h"

#include "corvex/vdi/VdiLog.h"

#include <halcore/CFortranString.h>
#include <halcore/CHashing.h>

#include <map>
#include <set>

namespace {

// Created on first use and not deleted, so it outlives static destruction. The getters overwrite
// its text, so a result has to be taken out before another field is read.
CFortranString& valueReader()
{
    static auto* reader = new CFortranString(L"%.10f");
    return *reader;
}

struct HashWalk {
    std::set<CString> onPath;
    std::map<CString, CString> done;
};

CString hashOf(const IVdi3805TableWrapper& record, HashWalk& walk)
{
    const CString name = record.getTableName();
    const auto memo = walk.done.find(name);
    if (memo != walk.done.end())
        return memo->second;
    walk.onPath.insert(name);
    CString text = record.getRawDataRecursively();
    POSITION pos = record.getFirstChildPosition();
    while (pos != nullptr) {
        const Vdi3805TablePtr child = record.getNextChild(pos);
        if (!child || child->getRawStringAt(4) != L"RFER")
            continue;
        // The index is resolved among the siblings of the record being hashed, not of the child:
        // in "970-3" a reference to 5 leads to "970-5". If A references B and B references A, B
        // skips A because A is still on the path, which ends the recursion.
        const Vdi3805TablePtr referenced = record.getSiblingViaIndex(child->getIntAt(17));
        if (!referenced || walk.onPath.count(referenced->getTableName()) != 0)
            continue;
        text += L"##";
        text += hashOf(*referenced, walk);
    }
    walk.onPath.erase(name);
    const CString hash = CHashing::md5(text);
    walk.done[name] = hash;
    return hash;
}

}  // namespace

IVdi3805TableWrapper::~IVdi3805TableWrapper() = default;

Vdi3805TablePtr IVdi3805TableWrapper::getChildViaTableName(const CString& tableName) const
{
    POSITION pos = getFirstChildPosition();
    while (pos != nullptr) {
        Vdi3805TablePtr child = getNextChild(pos);
        if (child && child->getTableName() == tableName)
            return child;
    }
    return nullptr;
}

Vdi3805TablePtr IVdi3805TableWrapper::getChildViaType(const CString& recordType) const
{
    POSITION pos = getFirstChildPosition();
    while (pos != nullptr) {
        Vdi3805TablePtr child = getNextChild(pos);
        if (child && child->getStringAt(1) == recordType)
            return child;
    }
    return nullptr;
}

double IVdi3805TableWrapper::getDoubleAt(int field) const
{
    CFortranString& reader = valueReader();
    reader = getRawStringAt(field);
    reader.MakeUpper();
    return reader.Value();
}

int IVdi3805TableWrapper::getIntAt(int field) const
{
    CFortranString& reader = valueReader();
    reader = getRawStringAt(field);
    reader.MakeUpper();
    const int value = reader.Int();
    if (reader.IntOutOfRange())
        writeVdiLog(L"ERROR %s: field %i is no integer in range: %s\r\n", getTableName().GetString(), field,
                    reader.GetText().GetString());
    return value;
}

CString IVdi3805TableWrapper::getStringAt(int field) const
{
    CFortranString& reader = valueReader();
    reader = getRawStringAt(field);
    return reader.StringValue();
}

CString IVdi3805TableWrapper::getRawDataRecursively() const
{
    CString text = getRawData(1);
    POSITION pos = getFirstChildPosition();
    while (pos != nullptr) {
        const Vdi3805TablePtr child = getNextChild(pos);
        if (child)
            text.AppendFormat(L"\r\n%s", child->getRawDataRecursively().GetString());
    }
    return text;
}

CString IVdi3805TableWrapper::getMD5hash(bool recompute)
{
    // The cache does not notice changed table data. Only the starting record keeps its hash; those
    // of referenced records go with the walk.
    if (!recompute && !m_md5.IsEmpty())
        return m_md5;
    HashWalk walk;
    m_md5 = hashOf(*this, walk);
    return m_md5;
}
