/*
 * Answers lookups from two process-wide tables that are filled on demand. A GUID lookup passes
 * through guidTableOf, which parses the drawing variable, while ifcGuidsText puts a reactor on the
 * objects that hold it; a notification merely erases the table and the next lookup parses afresh.
 * The classification files have no such watch: what was read stays until resetClassification. The
 * tables are unguarded statics, so calls have to come from one thread.
 */
#include "corvex/attributes/qenCadAttTables.h"

#include "corvex/framework/CApp.h"
#include "halvik/QENTARVARS.h"

#include <acad/AcDbDatabase.h>
#include <acad/AcDbDictionary.h>
#include <acad/AcDbHostApplicationServices.h>
#include <acad/AcDbObjectReactor.h>
#include <halcore/CFindFiles.h>
#include <mfc/CStdioFile.h>

#include <map>
#include <memory>
#include <set>

namespace {

// guidTableOf calls this before the watch exists, so the tables are constructed first and
// destroyed after the reactor that erases from them.
std::map<AcDbDatabase*, std::map<CString, CString>>& guidTables()
{
    static std::map<AcDbDatabase*, std::map<CString, CString>> tables;
    return tables;
}

// Drops a database's GUID table when its variables dictionary or its "IFCGUIDS" record changes
// or leaves memory, so that the next lookup reads the variable again.
class GuidTableWatch : public AcDbObjectReactor {
public:
    static GuidTableWatch& instance()
    {
        static GuidTableWatch watch;
        return watch;
    }

    void watch(const AcDbObjectId& id)
    {
        // An object already watched is passed over, otherwise it would notify twice. One that does
        // not open is not recorded, so a later read tries again.
        if (id.isNull() || m_watched.count(id) != 0)
            return;
        AcDbObject* obj = nullptr;
        if (acdbOpenAcDbObject(obj, id, AcDb::kForRead) != Acad::eOk)
            return;
        obj->addReactor(this);
        obj->close();
        m_watched.insert(id);
    }

    void modified(const AcDbObject* obj) override { drop(obj); }
    void erased(const AcDbObject* obj, bool) override { drop(obj); }
    void goodbye(const AcDbObject* obj) override
    {
        drop(obj);
        // The reactor goes with the object in memory; if the id stayed in the set, the object
        // would go unwatched once loaded again.
        m_watched.erase(obj->objectId());
    }

    ~GuidTableWatch() override
    {
        for (const AcDbObjectId& id : m_watched) {
            AcDbObject* obj = nullptr;
            // Erased objects are opened too, as they can still hold a pointer to this reactor,
            // which is about to end.
            if (acdbOpenAcDbObject(obj, id, AcDb::kForRead, true) != Acad::eOk)
                continue;
            obj->removeReactor(this);
            obj->close();
        }
    }

private:
    GuidTableWatch() = default;
    // The whole map of the database goes, so a reference obtained from guidTableOf must not be
    // kept across a change of the drawing's variables.
    void drop(const AcDbObject* obj) { guidTables().erase(obj->database()); }

    std::set<AcDbObjectId> m_watched;
};

// The text of "IFCGUIDS"; the variables dictionary and the variable's record are watched.
CString ifcGuidsText(AcDbDatabase* db)
{
    std::unique_ptr<QENTARVARS> own;
    QENTARVARS* vars = GetQeNtarVarsPtr();
    if (db != acdbHostApplicationServices()->workingDatabase()) {
        own = std::make_unique<QENTARVARS>(db);
        vars = own.get();
    }
    AcDbDictionary* dict = nullptr;
    if (vars->openDict(dict, AcDb::kForRead) == Acad::eOk && dict != nullptr) {
        AcDbObjectId record;
        if (dict->getAt(L"IFCGUIDS", record) != Acad::eOk)
            record.setNull();
        const AcDbObjectId dictId = dict->objectId();
        dict->close();
        // The dictionary is closed before it is opened again for the reactor. Watching it as well
        // as the record also catches an "IFCGUIDS" that is added later; a null record is ignored
        // by watch.
        GuidTableWatch::instance().watch(dictId);
        GuidTableWatch::instance().watch(record);
    }
    CString text;
    vars->get(L"IFCGUIDS", text, eVarSaveDwgOrCfg);
    return text;
}

// The database's GUID table, read from "IFCGUIDS" when it has none or an empty one.
const std::map<CString, CString>& guidTableOf(AcDbDatabase* db)
{
    auto known = guidTables().find(db);
    if (known != guidTables().end() && !known->second.empty())
        return known->second;
    const CString text = ifcGuidsText(db);
    std::map<CString, CString>& guids = guidTables()[db];
    guids.clear();
    // Handles and GUIDs alternate: "1A:g1:2B:g2" first gives 1A with g1 and moves pos to 6, then
    // 2B with g2, which ends the loop. A last handle without a colon is dropped; an empty handle
    // is skipped together with its value, so the pairs stay aligned.
    int pos = 0;
    while (pos <= text.GetLength()) {
        const int colon = text.Find(L':', pos);
        if (colon < 0)
            break;
        const CString handle = text.Mid(pos, colon - pos);
        const int next = text.Find(L':', colon + 1);
        const CString value = next < 0 ? text.Mid(colon + 1) : text.Mid(colon + 1, next - colon - 1);
        if (!handle.IsEmpty())
            guids.emplace(handle, value);
        if (next < 0)
            break;
        pos = next + 1;
    }
    return guids;
}

struct Classification {
    bool read = false;
    std::map<CString, CString> classes;
    std::set<CString> withoutClass;
};

Classification& classification()
{
    static Classification table;
    return table;
}

CString classificationFolder()
{
    const CApp* app = corvexApplication();
    return app != nullptr ? app->Get(DllModule::eDataFolder) + L"Classification\\" : CString();
}

void readClassificationFiles(Classification& table)
{
    // Set before anything can fail, so a missing folder is not searched again on every lookup.
    table.read = true;
    const CString folder = classificationFolder();
    if (folder.IsEmpty())
        return;
    const CFindFiles files(folder, L"*.csv");
    for (int i = 0; i < files.GetCount(); ++i) {
        if (files.IsDirectory(i))
            continue;
        CString prefix = files.GetFileName(i).Left(2);
        if (prefix.CompareNoCase(L"GL") == 0)
            prefix.Empty();
        CStdioFile file;
        if (!file.Open(files.GetFilePath(i).GetString(), CFile::modeRead | CFile::typeText))
            continue;
        file.SetCodePage(1252);
        CString line;
        while (file.ReadString(line)) {
            const int first = line.Find(L';');
            const int second = first >= 0 ? line.Find(L';', first + 1) : -1;
            if (second < 0)
                continue;
            const int third = line.Find(L';', second + 1);
            // In a file "HT1.csv" the line "A;12;IfcPipe;x" stores IfcPipe under "hta12"; in a
            // file starting with GL the key would be "a12". An entry repeated in another file does
            // not replace the one read first.
            CString key = prefix + line.Left(first) + line.Mid(first + 1, second - first - 1);
            key.MakeLower();
            const CString ifcClass = third >= 0 ? line.Mid(second + 1, third - second - 1) : line.Mid(second + 1);
            table.classes.emplace(key, ifcClass);
        }
        file.Close();
    }
}

}  // namespace

namespace qenCadAttTables {

bool ifcGuidFor(AcDbDatabase* db, const CString& handleText, CString& guid)
{
    if (db == nullptr)
        return false;
    const std::map<CString, CString>& guids = guidTableOf(db);
    auto found = guids.find(handleText);
    if (found == guids.end())
        return false;
    guid = found->second;
    return true;
}

CString classify(const CString& tradeCode, const CString& classKey1, const CString& classKey2)
{
    Classification& table = classification();
    if (!table.read)
        readClassificationFiles(table);
    CString key = tradeCode + classKey1 + classKey2;
    key.MakeLower();
    auto found = table.classes.find(key);
    if (found == table.classes.end())
        found = table.classes.find(classKey1);
    return found != table.classes.end() ? found->second : CString();
}

bool isWithoutClass(const CString& lookupKey) { return classification().withoutClass.count(lookupKey) != 0; }

void noteWithoutClass(const CString& lookupKey) { classification().withoutClass.insert(lookupKey); }

void resetClassification() { classification() = Classification(); }

}  // namespace qenCadAttTables

const std::map<CString, CString>& getIfcGuidsMap()
{
    // A static empty map, so that the returned reference stays valid without a working drawing.
    static const std::map<CString, CString> none;
    AcDbDatabase* db = acdbHostApplicationServices()->workingDatabase();
    return db != nullptr ? guidTableOf(db) : none;
}
