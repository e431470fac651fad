#pragma once
// Look-ups of the drawing-variables store at one state of one drawing: the id of the variables
// dictionary under its key in the named-object dictionary, what getAt answered for the names
// asked in that dictionary, and the integers read from entries. Valid while the drawing's change stamp stays (any change of any object
// drops everything); no two drawings share a stamp, so one made later at the same address starts
// afresh. One for the process: the store runs on the host's main thread only.
#include <acad/AcDbObjectId.h>
#include <acad/AcadErrorStatus.h>
#include <mfc/CString.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

class AcDbDatabase;

class qenVarsLookupCache {
public:
    static qenVarsLookupCache& instance();

    // The dictionary's id under key in db's named-object dictionary; false when not known.
    bool dictId(const AcDbDatabase* db, const CString& key, AcDbObjectId& id);
    void keepDictId(const AcDbDatabase* db, const CString& key, AcDbObjectId id);
    // The status and id getAt answered for name in the dictionary dictId; false when not known.
    bool entry(const AcDbDatabase* db, AcDbObjectId dictId, const CString& name, Acad::ErrorStatus& es,
               AcDbObjectId& id);
    // Keeps an answer of eOk or eKeyNotFound.
    void keepEntry(const AcDbDatabase* db, AcDbObjectId dictId, const CString& name, Acad::ErrorStatus es,
                   AcDbObjectId id);
    // What reading an integer from the entry answered (found) and read; false when not known (it is
    // kept for the entry of the last entry look-up only).
    bool intOf(const AcDbDatabase* db, AcDbObjectId entryId, bool& found, int& value);
    void keepIntOf(const AcDbDatabase* db, AcDbObjectId entryId, bool found, int value);

private:
    struct Entry {
        Acad::ErrorStatus es = Acad::eOk;
        AcDbObjectId id;
        bool intKnown = false;
        bool intFound = false;
        int intValue = 0;
    };
    // Names looked up without a copy of the name.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::wstring_view name) const { return std::hash<std::wstring_view>()(name); }
    };
    struct NameEqual {
        using is_transparent = void;
        bool operator()(std::wstring_view a, std::wstring_view b) const { return a == b; }
    };
    // Whether what is kept describes db now; drops it otherwise.
    bool current(const AcDbDatabase* db);
    void restart(const AcDbDatabase* db);

    const AcDbDatabase* m_db = nullptr;
    std::uint64_t m_stamp = 0;
    CString m_dictKey;
    AcDbObjectId m_dictId;
    AcDbObjectId m_entriesDict;  // the dictionary the entries are of
    std::unordered_map<std::wstring, Entry, NameHash, NameEqual> m_entries;
    Entry* m_last = nullptr;  // of the last entry look-up, null when it went
    std::wstring_view m_lastName;  // its key (the map's own copy)
};
