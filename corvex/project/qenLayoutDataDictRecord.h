#pragma once
// The shape the trade modules' catalogue records share on top of the parts-data record (the
// duct and the pipe parts records): one layout per record class, answered by layout(), and the
// record's own version (0 until read). The layout's field table gives the current version; its
// numericField (-1: none, 0.0) the field getNumericValue answers. The four level operations
// read the leaf through Derived::readLeaf(level, leaf, type, blockFolder, dict) (the scratch
// list unused). Derived files its version into m_version.
#include "corvex/project/qenPartsDataDictRecord.h"

#include "corvex/framework/qenFieldTable.h"

#include <cstddef>
#include <cstdint>

template <class Derived, class Layout>
class qenLayoutDataDictRecord : public qenPartsDataDictRecord {
public:
    virtual const Layout& layout() const = 0;

    int CurrentVersion() const override { return layout().table.current(); }

    bool setLevel1FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict,
                           CStringList&) override
    {
        return self().readLeaf(1, leaf, type, blockFolder, dict);
    }
    bool setLevel2FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict,
                           CStringList&) override
    {
        return self().readLeaf(2, leaf, type, blockFolder, dict);
    }
    bool setLevel3FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict,
                           CStringList&) override
    {
        return self().readLeaf(3, leaf, type, blockFolder, dict);
    }
    bool setLevel4FromLeaf(CLeaf* leaf, const CString& type, const CString& blockFolder, qenPartsDataDict* dict,
                           CStringList&) override
    {
        return self().readLeaf(4, leaf, type, blockFolder, dict);
    }

    double getNumericValue() override
    {
        assertReadEnabled();
        const Layout& rows = layout();
        if (rows.numericField < 0)
            return 0.0;
        return qenFieldTable::number(rows.table.fields[static_cast<std::size_t>(rows.numericField)].slot(*this));
    }

    // The version last read (0 in a new record).
    int ownVersion() const { return m_version; }

protected:
    // A size name bound to a level value of the base.
    double& level(int n) { return levelRef(n); }

    std::int32_t m_version = 0;

private:
    Derived& self() { return static_cast<Derived&>(*this); }
};
