#pragma once
// The records of one manager's dictionary by name and parent: for each name (ignoring case as
// CString::CompareNoCase does) and parent id, the first record in dictionary order. It is filled
// from one walk over the dictionary and answers only for that database while the database's change
// stamp stays what it was after the walk (any change of any object drops it); a drawing that goes
// drops it too. One index per manager; host main thread only.
#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <cstdint>
#include <string>
#include <unordered_map>

class AcDbDatabase;

class WexloNameIndex : public AcDbDatabaseReactor {
public:
    WexloNameIndex() = default;
    ~WexloNameIndex() override;
    WexloNameIndex(const WexloNameIndex&) = delete;
    WexloNameIndex& operator=(const WexloNameIndex&) = delete;

    // Whether the index answers for db now.
    bool holds(const AcDbDatabase* db) const;
    // The first record of that name and parent; null when there is none (only while holds).
    AcDbObjectId find(const CString& name, AcDbObjectId parentId) const;

    // A new walk over the records of db: forgets what was kept.
    void begin(AcDbDatabase* db);
    // The next record of the walk (a later record of a name and parent already met is not kept).
    void add(const CString& name, AcDbObjectId parentId, AcDbObjectId id);
    // The end of a complete walk begun at stamp: kept when the database has not changed since.
    void end(std::uint64_t stamp);

    void goodbye(const AcDbDatabase* db) override;

private:
    struct Key {
        std::wstring name;  // folded
        AcDbObjectId parent;
        bool operator==(const Key& other) const { return parent == other.parent && name == other.name; }
    };
    struct KeyHash {
        std::size_t operator()(const Key& key) const;
    };
    static std::wstring fold(const CString& name);
    void detach();

    AcDbDatabase* m_db = nullptr;  // the database the reactor is attached to, null when none
    bool m_kept = false;
    std::uint64_t m_stamp = 0;
    std::unordered_map<Key, AcDbObjectId, KeyHash> m_first;
};
