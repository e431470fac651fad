/*
 * Reads VDI 3805 records out of the material library's tables without copying or owning them. The
 * table key supplies fields 1 and 2 and the semicolon-separated value string the rest, so the
 * field readers first decide which of the two sources applies. Moves to a child, sibling or parent
 * go through wrap, which makes a new wrapper for each step and passes a missing table on as a null
 * pointer.
 */
#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"

#include "corvex/vdi/VdiLog.h"

#include <vorimo/CMatManager.h>
#include <vorimo/CMatTable.h>

#include <cerrno>
#include <climits>
#include <cwchar>

CVdi3805TableWrapperMatManagerImpl::CVdi3805TableWrapperMatManagerImpl(CMatTable* table) : m_table(table) {}

Vdi3805TablePtr CVdi3805TableWrapperMatManagerImpl::wrap(CMatTable* table)
{
    if (table == nullptr)
        return nullptr;
    // The wrapper owns nothing of the table: the default deleter frees the wrapper only.
    return std::make_shared<CVdi3805TableWrapperMatManagerImpl>(table);
}

bool CVdi3805TableWrapperMatManagerImpl::isValid() const
{
    return m_table != nullptr;
}

CString CVdi3805TableWrapperMatManagerImpl::getTableName() const
{
    return CMatManager::HdlToKey(m_table);
}

CString CVdi3805TableWrapperMatManagerImpl::getRawStringAt(int field) const
{
    if (field <= 0 || m_table == nullptr)
        return CString();
    // The key is split at its first dash, so "970_01-4" gives "970_01" and "4", and "970_03--2"
    // keeps the sign and gives "-2". A key without a dash is all type and has an empty index.
    if (field <= 2) {
        const CString name = getTableName();
        const int dash = name.Find(L'-');
        if (dash < 0)
            return field == 1 ? name : CString();
        return field == 1 ? name.Left(dash) : name.Mid(dash + 1);
    }
    CString text;
    CMatManager::GetSubString(text, m_table, 0, 0, field - 2, L';');
    return text;
}

int CVdi3805TableWrapperMatManagerImpl::getRawIntAt(int field) const
{
    const CString text = getRawStringAt(field);
    // wcstol sets errno on overflow but does not clear it, so a stale ERANGE would otherwise
    // reject a good number.
    errno = 0;
    const long value = std::wcstol(text.GetString(), nullptr, 10);
    if (errno == ERANGE || value < INT_MIN || value > INT_MAX) {
        writeVdiLog(L"ERROR %s: field %i is no integer in range: %s\r\n", getTableName().GetString(), field,
                    text.GetString());
        return 0;
    }
    return static_cast<int>(value);
}

CString CVdi3805TableWrapperMatManagerImpl::getRawData(int firstField) const
{
    CString text;
    CMatManager::GetStringValue(text, m_table, 0, 0, 0);
    if (firstField <= 2) {
        text = getRawStringAt(2) + L";" + text;
        if (firstField <= 1)
            text = getRawStringAt(1) + L";" + text;
        return text;
    }
    // Each turn cuts one leading part: from field 5 on, "a;b;c;d" loses two and leaves "c;d". Too
    // few parts leave an empty text.
    for (int k = 3; k < firstField; ++k) {
        const int sep = text.Find(L';');
        if (sep < 0) {
            text.Empty();
            break;
        }
        text = text.Mid(sep + 1);
    }
    return text;
}

POSITION CVdi3805TableWrapperMatManagerImpl::getFirstChildPosition() const
{
    return CMatManager::GetHeadTab(m_table);
}

Vdi3805TablePtr CVdi3805TableWrapperMatManagerImpl::getNextChild(POSITION& position) const
{
    if (position == nullptr)
        return nullptr;
    return wrap(CMatManager::GetNextTab(position, m_table));
}

Vdi3805TablePtr CVdi3805TableWrapperMatManagerImpl::getSiblingViaIndex(int index) const
{
    CMatTable* parent = CMatManager::GetOwner(m_table);
    if (parent == nullptr)
        return nullptr;
    CString key;
    key.Format(L"%s-%i", getRawStringAt(1).GetString(), index);
    CMatTable* sibling = nullptr;
    if (CMatManager::FindTable(sibling, parent, key) != 0)
        return nullptr;
    return wrap(sibling);
}

Vdi3805TablePtr CVdi3805TableWrapperMatManagerImpl::getParent() const
{
    return wrap(CMatManager::GetOwner(m_table));
}
