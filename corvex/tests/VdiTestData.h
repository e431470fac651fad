#pragma once
// VDI data sets for the tests: written to a file of the test drive, loaded, found by key.
#include "corvex/vdi/CVdi3805TableWrapperMatManagerImpl.h"
#include "corvex/vdi/VdiLog.h"

#include <halcore/CLogger.h>
#include <halcore/CQeNtarVarsMgr.h>
#include <vorimo/CMatManager.h>
#include <vorimo/Cvdi3805Man.h>

#include <qentest/TestEnv.h>
#include <win/Path.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vditest {

// A geometry record's value string: role, code, origin, axes, fields 14 to 23, material 0 and
// the boundary elements.
inline std::string geometry(const std::string& role, const std::string& code, const std::vector<std::string>& from14,
                            const std::vector<int>& boundaries = {}, const std::string& origin = "0;0;0",
                            const std::string& axes = "1;0;0;0;1;0")
{
    std::string text = role + ";" + code + ";" + origin + ";" + axes;
    for (std::size_t i = 0; i < 10; ++i)
        text += ";" + (i < from14.size() ? from14[i] : std::string());
    text += ";0";
    for (int n : boundaries)
        text += ";" + std::to_string(n);
    return text;
}

// A line record: next element, start and end in the element plane.
inline std::string line(int next, double x1, double y1, double x2, double y2)
{
    return geometry("D", "STRE", {std::to_string(next), std::to_string(x1), std::to_string(y1), std::to_string(x2),
                                  std::to_string(y2)});
}

// A connection record's value string, fields 3 to 27 (unset fields empty); position 100, 0, 0,
// direction +X, second axis +Y unless given.
inline std::string connection(std::map<int, std::string> fields)
{
    const std::map<int, std::string> defaults = {{12, "100"}, {13, "0"},  {14, "0"}, {15, "1"}, {16, "0"},
                                                 {17, "0"},   {18, "0"},  {19, "1"}, {20, "0"}};
    for (const auto& d : defaults)
        fields.emplace(d.first, d.second);
    std::string text;
    for (int f = 3; f <= 27; ++f)
        text += (f > 3 ? ";" : "") + (fields.count(f) ? fields[f] : std::string());
    return text;
}

struct Rec {
    int level;
    std::string key;
    std::string value;
};

// Loads the records as a data set "ZZ\<name>" and answers its table.
inline CMatTable* loadSet(const std::string& name, const std::vector<Rec>& records, const std::string& extra = {})
{
    std::string text = "QENVDI\t1\nSET\tZZ\t" + name + "\n";
    for (const Rec& r : records)
        text += "REC\t" + std::to_string(r.level) + "\t" + r.key + "\t" + r.value + "\n";
    text += extra;
    qentest::writeFile("drive/Vdi/" + name + ".vdi", text);
    const CString key = Cvdi3805Man::loadFile(CString(L"C:\\VDI\\") + CString(name.c_str()) + L".vdi");
    CMatTable* set = nullptr;
    CMatManager::FindTable(set, nullptr, key);
    return set;
}

inline Vdi3805TablePtr table(CMatTable* set, const wchar_t* path)
{
    CMatTable* found = nullptr;
    CMatManager::FindTable(found, set, path);
    return CVdi3805TableWrapperMatManagerImpl::wrap(found);
}

// The VDI log switched on; the text written since the mark.
class LogCapture {
public:
    LogCapture()
    {
        // The log's folder below this test's drive, not the temporary folder tests share.
        std::filesystem::create_directories(qentest::testDir() / "drive" / "Logs");
        CLogger::GetInstance()->SetLogDir(L"C:\\Logs");
        switchLog(1);
        // The first message of the process empties the file: a mark of its own comes first.
        writeVdiLog(L"INFO: mark\r\n");
        m_mark = read().size();
    }
    ~LogCapture()
    {
        switchLog(0);
        CLogger::GetInstance()->SetLogDir(CString());
    }
    static void switchLog(int on)
    {
        CQeNtarVarsMgr* vars = CQeNtarVarsMgr::GetInstance();
        if (!vars->set(L"VDI_LOG_TO_FILE", on))
            vars->make(L"VDI_LOG_TO_FILE", on);
    }
    std::string text() const
    {
        const std::string all = read();
        return all.size() >= m_mark ? all.substr(m_mark) : all;
    }
    static std::string read()
    {
        const CString path = vdiLogFilePath();
        return qentest::readFile(qenwin::toNativePath(std::wstring_view(path.GetString(), path.GetLength())));
    }

private:
    std::size_t m_mark = 0;
};

}  // namespace vditest
