#pragma once
// A table of a material database: a key, rows of text and the tables below it. Tables belong
// to the material library for the life of the process: a reloaded or unloaded database's tables
// are no longer found but stay valid.
#include <vorimo/VorimoExport.h>

#include <mfc/CString.h>

#include <memory>
#include <vector>

class VORIMO_API CMatTable {
public:
    explicit CMatTable(const CString& key, CMatTable* owner = nullptr) : m_key(key), m_owner(owner) {}
    CMatTable(const CMatTable&) = delete;
    CMatTable& operator=(const CMatTable&) = delete;

    const CString& GetKey() const noexcept { return m_key; }
    CMatTable* GetOwner() const noexcept { return m_owner; }
    int GetRowCount() const noexcept { return static_cast<int>(m_rows.size()); }
    // The row's text; the empty text outside the rows.
    CString GetRow(int row) const;
    int GetChildCount() const noexcept { return static_cast<int>(m_children.size()); }
    CMatTable* GetChild(int index) const;
    // The first child of that key (exact), or null.
    CMatTable* FindChild(const CString& key) const;

    // A VDI 3805 record: its one row is the record's value string (fields 3 to n, ';'-separated),
    // answered whole by CMatManager::GetStringValue.
    bool IsVdiRecord() const noexcept { return m_vdiRecord; }
    void SetVdiRecord(bool record) noexcept { m_vdiRecord = record; }

    void AddRow(const CString& text) { m_rows.push_back(text); }
    CMatTable* AddChild(const CString& key);

private:
    CString m_key;
    CMatTable* m_owner;
    bool m_vdiRecord = false;
    std::vector<CString> m_rows;
    std::vector<std::unique_ptr<CMatTable>> m_children;
};
