// Registry snapshots of a key with 10,000 sub-keys, stored and rolled back after the key was
// deleted; access rights added to a folder tree of 10,000 files.
#include <ostrel/IU.h>

#include <halcore/RegistryUtils.h>
#include <win/Path.h>
#include <win/Registry.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Times a registry store, delete and rollback cycle, and the granting of rights on a folder tree,
// against files in a temporary folder. The folder object sets the environment variables that name
// the registry file, the security file and the drive root, so each benchmark asks for it before
// touching any of them. Test data is prepared outside the timed loops. The rollback puts the keys
// back for the next pass, while the rights benchmark deletes the security file to start afresh.
constexpr int keys = 10000;
constexpr int files = 10000;

// A temporary folder holding the registry and security files and the drive root; removed at exit.
class Scratch {
public:
    Scratch()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        m_root = pattern;
        // Only the drive folder is made here; the two data files are merely named.
        std::filesystem::create_directories(m_root / "drive");
        setenv("QEN_REGISTRY_FILE", (m_root / "registry.dat").c_str(), 1);
        setenv("QEN_SECURITY_FILE", (m_root / "security.dat").c_str(), 1);
        setenv("QEN_DRIVE_ROOT", (m_root / "drive").c_str(), 1);
    }
    ~Scratch() { std::filesystem::remove_all(m_root); }
    const std::filesystem::path& root() const { return m_root; }

private:
    std::filesystem::path m_root;
};

Scratch& scratch()
{
    static Scratch s;
    return s;
}

// Makes "Key 0" to "Key 9999", each with its own index as a DWORD value. RegCreateKeyExW opens a
// key that already exists, so a repeated call writes the same content again.
void fillRegistry()
{
    HKEY base = nullptr;
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Bench", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &base, nullptr);
    for (int i = 0; i < keys; ++i) {
        HKEY key = nullptr;
        const std::wstring name = L"Key " + std::to_wstring(i);
        RegCreateKeyExW(base, name.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr);
        const DWORD value = static_cast<DWORD>(i);
        RegSetValueExW(key, L"LOADCTRLS", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), 4);
        // Closed in each pass, so that 10,000 handles do not pile up.
        RegCloseKey(key);
    }
    RegCloseKey(base);
}

void BM_StoreAndRollBack10000Keys(benchmark::State& state)
{
    // Must precede fillRegistry, so that the environment is set before the first registry call
    // here.
    scratch();
    fillRegistry();
    for (auto _ : state) {
        if (IURegRollbackMngr_StoreKey(HKEY_LOCAL_MACHINE, L"Software\\Bench") != 1)
            state.SkipWithError("not stored");
        // Removes the whole key, so the rollback has to recreate every sub-key and not just
        // compare them.
        RegistryUtils::DeleteKey(HKEY_LOCAL_MACHINE, L"Software\\Bench");
        IURegRollbackMngr_Rollback();
    }
    CStringArray names;
    RegistryUtils::GetSubKeyNames(HKEY_LOCAL_MACHINE, L"Software\\Bench", names);
    // Checked once after the last pass, and by the number of sub-keys alone; their values are not
    // compared.
    if (names.GetSize() != keys)
        state.SkipWithError("not rolled back");
}
BENCHMARK(BM_StoreAndRollBack10000Keys)->Unit(benchmark::kMillisecond);

void BM_AddUsersToATreeOf10000Files(benchmark::State& state)
{
    // Seen through the drive root, this folder is the C:\Tree passed to the call below.
    const std::filesystem::path tree = scratch().root() / "drive" / "Tree";
    for (int d = 0; d < 100; ++d) {
        const std::filesystem::path folder = tree / ("Folder " + std::to_string(d));
        std::filesystem::create_directories(folder);
        // 100 files in each of 100 folders, 10,000 in total.
        for (int f = 0; f < files / 100; ++f)
            std::ofstream(folder / ("File " + std::to_string(f) + ".txt")) << "x";
    }
    for (auto _ : state) {
        // Drops the rights stored by the previous pass, so each pass adds them from nothing. The
        // deletion is part of the measured time.
        std::filesystem::remove(scratch().root() / "security.dat");
        IUAddPredefinedUsergroupToDir(L"C:\\Tree", L"Users", 0xFFFFFFFF);
    }
}
BENCHMARK(BM_AddUsersToATreeOf10000Files)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so only one source linked into the program may contain it.
BENCHMARK_MAIN();
