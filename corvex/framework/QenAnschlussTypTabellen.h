#pragma once
// Usage tables of connections: which usage keys exist per trade (heating, sanitary,
// ventilation) and how they are shown. Loaded once per process from "HzAnsTypen",
// "SanAnsTypen" and "LuAnsTypen" in a folder: the tree file (".prd": the root's children are
// the entries, the child's name the key, its leaf "Name" the display text, translated) or else
// the text file (".dat": key and display name on alternate lines, used as they are).
#include "corvex/framework/CorvexExport.h"

#include <acad/AcArray.h>
#include <mfc/CString.h>

struct CORVEX_API AnschlussTyp {
    CString key;
    CString name;  // the display name, already translated

    bool operator==(const AnschlussTyp&) const = default;
};

using AnschlussTypArray = AcArray<AnschlussTyp>;

// The three tables of one folder. The process-wide tables are instance(), loaded once by
// QenAnschlussBauteilData::initStaticData.
class CORVEX_API QenAnschlussTypTabellen {
public:
    static QenAnschlussTypTabellen& instance();

    // Reads each table that is still empty: the tree file, else the text file. folder ends
    // with a path separator (the file names are appended to it). Missing or unreadable files
    // leave their table empty.
    void load(const CString& folder);
    void clear();

    AnschlussTypArray* hz() { return &m_hz; }
    AnschlussTypArray* san() { return &m_san; }
    AnschlussTypArray* lu() { return &m_lu; }

    // The display name of the first entry with that key, searching heating, sanitary, then
    // ventilation; null when no table has it.
    const CString* findName(const CString& key) const;

private:
    AnschlussTypArray m_hz;
    AnschlussTypArray m_san;
    AnschlussTypArray m_lu;
};
