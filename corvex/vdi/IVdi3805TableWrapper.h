#pragma once
// Access to one VDI 3805 record: fields by number (1 the record type and 2 the index, both from
// the key "970_01-4"; 3 to n the ';'-separated parts of the value string), children, parent and
// siblings of the same record type, a text dump of the record with its descendants and the MD5
// hash of that dump extended by the hashes of the records its "RFER" children reference.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <mfc/Position.h>

#include <memory>

class CORVEX_API IVdi3805TableWrapper {
public:
    IVdi3805TableWrapper() = default;
    virtual ~IVdi3805TableWrapper();

    virtual bool isValid() const = 0;
    virtual CString getTableName() const = 0;
    // The unconverted field text; empty for fields below 1 and fields the record lacks.
    virtual CString getRawStringAt(int field) const = 0;
    // The raw text's leading whole number, 0 when none.
    virtual int getRawIntAt(int field) const = 0;
    // The record as one ';'-separated line from the field on.
    virtual CString getRawData(int firstField) const = 0;
    virtual POSITION getFirstChildPosition() const = 0;
    // The child at the position (advancing it, null after the last); null when there is none.
    virtual std::shared_ptr<IVdi3805TableWrapper> getNextChild(POSITION& position) const = 0;
    // The record of this one's type with that index under the same parent; null when absent.
    virtual std::shared_ptr<IVdi3805TableWrapper> getSiblingViaIndex(int index) const = 0;
    // Null for a top-level table.
    virtual std::shared_ptr<IVdi3805TableWrapper> getParent() const = 0;

    // First child of that key / of that record type (field 1), compared exactly; null when none.
    std::shared_ptr<IVdi3805TableWrapper> getChildViaTableName(const CString& tableName) const;
    std::shared_ptr<IVdi3805TableWrapper> getChildViaType(const CString& recordType) const;
    // Field values through the process-wide Fortran-style value reader (not reentrant): the
    // number of the upper-cased text, or the text itself.
    double getDoubleAt(int field) const;
    int getIntAt(int field) const;
    CString getStringAt(int field) const;
    // The record and its descendants, depth first, one record per line ("\r\n" between lines).
    CString getRawDataRecursively() const;
    // MD5 of the dump followed, for every "RFER" child in order whose referenced record (the
    // sibling of the index in its field 17) exists, by "##" and that record's hash; cached until
    // asked with recompute. A record met again on its own reference path adds nothing more;
    // within one call every record is hashed once.
    CString getMD5hash(bool recompute = false);

protected:
    CString m_md5;
};

using Vdi3805TablePtr = std::shared_ptr<IVdi3805TableWrapper>;
