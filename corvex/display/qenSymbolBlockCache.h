#pragma once
// The symbol blocks a module draws, per drawing: a block is found by name in the drawing, or
// loaded into it from the symbol drawing of the same name (folder + name + ".dwg"). A symbol
// drawing that cannot be loaded is remembered as missing for that drawing and not tried again,
// and an erased block is looked up anew. Entries go with their drawing (a database reactor), so a
// new drawing at an old one's address starts empty. One cache per module; host main thread only.
#include "corvex/framework/CorvexExport.h"

#include <acad/AcDbDatabaseReactor.h>
#include <acad/AcDbObjectId.h>
#include <mfc/CString.h>

#include <map>
#include <string>

class AcDbDatabase;

class CORVEX_API qenSymbolBlockCache : public AcDbDatabaseReactor {
public:
    qenSymbolBlockCache() = default;
    ~qenSymbolBlockCache() override;
    qenSymbolBlockCache(const qenSymbolBlockCache&) = delete;
    qenSymbolBlockCache& operator=(const qenSymbolBlockCache&) = delete;

    // The block of db, or null when it is neither there nor loadable from folder (which ends
    // with a separator).
    AcDbObjectId blockId(AcDbDatabase* db, const CString& name, const CString& folder);
    // Drawings with entries.
    int cachedDatabaseCount() const { return static_cast<int>(m_entries.size()); }

    void goodbye(const AcDbDatabase* db) override;

private:
    struct Entry {
        AcDbObjectId id;
        bool missing = false;
    };
    std::map<const AcDbDatabase*, std::map<std::wstring, Entry>> m_entries;
};
