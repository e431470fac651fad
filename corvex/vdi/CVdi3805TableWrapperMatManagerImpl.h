#pragma once
// The table access over the material library's tables; the tables stay the library's.
#include "corvex/framework/CorvexExport.h"
#include "corvex/vdi/IVdi3805TableWrapper.h"

class CMatTable;

class CORVEX_API CVdi3805TableWrapperMatManagerImpl : public IVdi3805TableWrapper {
public:
    explicit CVdi3805TableWrapperMatManagerImpl(CMatTable* table);

    bool isValid() const override;
    CString getTableName() const override;
    CString getRawStringAt(int field) const override;
    int getRawIntAt(int field) const override;
    CString getRawData(int firstField) const override;
    POSITION getFirstChildPosition() const override;
    std::shared_ptr<IVdi3805TableWrapper> getNextChild(POSITION& position) const override;
    std::shared_ptr<IVdi3805TableWrapper> getSiblingViaIndex(int index) const override;
    std::shared_ptr<IVdi3805TableWrapper> getParent() const override;

    CMatTable* table() const noexcept { return m_table; }
    // A shared wrapper of the table; null for a null table.
    static std::shared_ptr<IVdi3805TableWrapper> wrap(CMatTable* table);

private:
    CMatTable* m_table;
};
