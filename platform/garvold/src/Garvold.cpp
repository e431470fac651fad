/*
 * Answers queries for names, type records and parameters from one process-wide table parsed from a
 * tree file. The queries reach it through loadedTable, which reads the file on first use and does
 * not look at it again. Only resetProject compares the file's path, size and write time with the
 * stored stamp and reloads on a difference. A reload replaces the whole table, which ends the life
 * of the records and arrays handed out before. Call counts are kept apart from the table, so a
 * reload does not clear them.
 */
#include <garvold/Garvold.h>

#include <halcore/CFilePath.h>
#include <halcore/CLeaf.h>
#include <halcore/TreeItems.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace {

struct FileStamp {
    std::string path;
    std::uintmax_t size = 0;
    std::filesystem::file_time_type time{};
    bool operator==(const FileStamp&) const = default;
};

struct Table {
    // Also true after a load that found no file, so that queries do not try to read again.
    bool loaded = false;
    FileStamp stamp;
    // Module type -> handle text -> name. (A pair with a CString would order by the strings'
    // addresses in C++20, through their conversion to pointers.)
    std::map<int, std::map<CString, CString>> inserts;
    // Kept in file order, so the first of several matching records wins. The unique_ptr keeps a
    // record's address fixed while the vector grows, as callers hold plain pointers to it.
    std::vector<std::pair<int, std::unique_ptr<TecInfo>>> tecInfos;
    // Handle text -> group -> parameters in file order.
    std::map<CString, std::map<int, std::unique_ptr<CArray<qenAttribute>>>> parameters;
    // Owns the unit settings, to which the attributes hold only plain pointers.
    std::vector<std::unique_ptr<qenUnitSetting>> settings;
};

struct Counters {
    std::map<std::string, int> calls;
    CADWrapper::enModuletype lastType = CADWrapper::eModuleNone;
};

Table& table()
{
    static Table t;
    return t;
}

Counters& counters()
{
    static Counters c;
    return c;
}

void count(const char* function) { ++counters().calls[function]; }

void count(const char* function, CADWrapper::enModuletype type)
{
    count(function);
    counters().lastType = type;
}

FileStamp currentStamp()
{
    FileStamp stamp;
    const char* path = std::getenv("QEN_GARVOLD_TABLE");
    if (!path || !*path)
        return stamp;
    stamp.path = path;
    std::error_code ec;
    // The error_code overloads report a missing file without throwing. Its size and time are then
    // set to zero but the path stays, so a file that appears later gives a different stamp.
    stamp.size = std::filesystem::file_size(stamp.path, ec);
    if (ec)
        stamp.size = 0;
    stamp.time = std::filesystem::last_write_time(stamp.path, ec);
    if (ec)
        stamp.time = {};
    return stamp;
}

// Leaf values are counted from 1, the returned vector from 0: v[0] is the first field after the
// '='.
std::vector<CString> values(const CLeaf* leaf)
{
    std::vector<CString> out;
    const int count = leaf->GetValueCount();
    for (int i = 1; i <= count; ++i) {
        CString v;
        leaf->GetValue(i, v);
        out.push_back(v);
    }
    return out;
}

// Text that does not start with a number gives 0, and anything after the digits is ignored.
int toInt(const CString& text) { return static_cast<int>(std::wcstol(text.GetString(), nullptr, 10)); }
double toDouble(const CString& text) { return std::wcstod(text.GetString(), nullptr); }

void addParameter(Table& t, const std::vector<CString>& v)
{
    if (v.size() < 11 || v[0].IsEmpty())
        return;
    qenAttribute a;
    a.key = v[2];
    a.valueKind = toInt(v[3]);
    a.textValue = v[4];
    a.numberValue = toDouble(v[5]);
    a.intValue = toInt(v[6]);
    a.numberUnit = static_cast<enUnit>(toInt(v[7]));
    a.unit = static_cast<enUnit>(toInt(v[8]));
    a.precision = toInt(v[9]);
    a.editHasImpact = toInt(v[10]) != 0 ? 1 : 0;
    // A unit setting needs all four trailing fields, 11 + 4 = 15. With 12 to 14 fields they are
    // ignored and unitSetting stays null.
    if (v.size() >= 15) {
        t.settings.push_back(std::make_unique<qenUnitSetting>(static_cast<enUnit>(toInt(v[11])),
                                                              static_cast<enUnit>(toInt(v[12])),
                                                              static_cast<enUnitFormat>(toInt(v[13])), toInt(v[14])));
        a.unitSetting = t.settings.back().get();
    }
    // The lookups create missing entries, so a new group arrives here with a null array.
    auto& array = t.parameters[v[0]][toInt(v[1])];
    if (!array)
        array = std::make_unique<CArray<qenAttribute>>();
    array->Add(a);
}

void load(const FileStamp& stamp)
{
    Table& t = table();
    t = Table();
    // Set before the early returns, so that an unset path or an unreadable file counts as loaded
    // and empty.
    t.loaded = true;
    t.stamp = stamp;
    if (stamp.path.empty())
        return;
    std::unique_ptr<CNode> root(TreeItems::ReadFromFile(CFilePath(CString(stamp.path.c_str()))));
    if (!root)
        return;
    POSITION pos = root->GetFirstLeafPos();
    while (pos) {
        CLeaf* leaf = root->GetNextLeaf(pos);
        const CString name = leaf->GetName();
        const std::vector<CString> v = values(leaf);
        if (name == L"Insert" && v.size() >= 3) {
            // A repeated module type and handle text overwrites the earlier name.
            t.inserts[toInt(v[0])][v[1]] = v[2];
        } else if (name == L"TecInfo" && v.size() >= 9) {
            auto info = std::make_unique<TecInfo>();
            info->name = v[1];
            info->identifier = v[2];
            info->classKey1 = v[3];
            info->classKey2 = v[4];
            info->typeName = v[5];
            info->group = v[6];
            info->subgroup = v[7];
            info->tradeNumber = toInt(v[8]);
            t.tecInfos.emplace_back(toInt(v[0]), std::move(info));
        } else if (name == L"Parameter") {
            addParameter(t, v);
        }
    }
}

Table& loadedTable()
{
    if (!table().loaded)
        load(currentStamp());
    return table();
}

}  // namespace

void CBlockNameMapper::resetProject(CADWrapper::enModuletype moduleType)
{
    count("resetProject", moduleType);
    const FileStamp stamp = currentStamp();
    // With an unchanged file the table stays, and so do the pointers already handed out.
    if (!table().loaded || !(stamp == table().stamp))
        load(stamp);
}

CString CBlockNameMapper::getInsertNameOrTecId(CADWrapper::enModuletype moduleType, const CString& handleText)
{
    count("getInsertNameOrTecId", moduleType);
    const Table& t = loadedTable();
    // The entry for the exact module type wins over the one for any type (0).
    for (int type : {static_cast<int>(moduleType), 0}) {
        auto names = t.inserts.find(type);
        if (names == t.inserts.end())
            continue;
        auto found = names->second.find(handleText);
        if (found != names->second.end())
            return found->second;
    }
    return CString();
}

TecInfo* TecUtils::getTecInfoFor(CADWrapper::enModuletype moduleType, const CString& name)
{
    count("getTecInfoFor", moduleType);
    if (name.IsEmpty())
        return nullptr;
    const Table& t = loadedTable();
    // Names are searched through the whole table before identifiers, so a name match wins even
    // over an identifier match that stands earlier in the file. Type 0 has no special meaning
    // here.
    for (const auto& [type, info] : t.tecInfos)
        if (type == moduleType && info->name == name)
            return info.get();
    for (const auto& [type, info] : t.tecInfos)
        if (type == moduleType && info->identifier == name)
            return info.get();
    return nullptr;
}

int ParameterExport::exportParameter(const CString& handleText, std::map<int, CArray<qenAttribute>*>& result)
{
    count("exportParameter");
    Table& t = loadedTable();
    auto found = t.parameters.find(handleText);
    if (found == t.parameters.end())
        return 0;
    int handedOut = 0;
    for (auto& [group, array] : found->second) {
        // Replaces the entry of the same group and leaves other groups in the caller's map alone.
        // The pointer remains the table's property.
        result[group] = array.get();
        handedOut += static_cast<int>(array->GetSize());
    }
    return handedOut;
}

int garvoldCallCount(const char* function)
{
    // A null name becomes an empty text, since a std::string cannot be built from null. Using find
    // keeps a query from adding an entry.
    auto found = counters().calls.find(function ? function : "");
    return found == counters().calls.end() ? 0 : found->second;
}

int garvoldLastModuleType() { return counters().lastType; }

void garvoldResetCounts() { counters() = Counters(); }
