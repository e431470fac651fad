// The product setup of the sample medium ("Setup.exe" of each product folder): reads its
// selection from the /z command line ("TargetDir:<folder>;SelectedFeatures:<list>;...") and its
// install description through Ostrel, copies the chosen features' files from "Files\<feature>"
// of its folder below the target folder, registers the modules there with the CAD host under a
// registry snapshot, and writes the maker's installation record and log. A path that would
// leave the target folder or the product folder is refused: nothing is registered, the
// snapshot is rolled back and the exit code is 1.
#include <ostrel/IU.h>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Registry.h>
#include <win/ShellApi.h>

#include <mfc/StringConversion.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Walks the tokens by index until IUGetToken finds no more, and answers an empty string when no
// token fits. The colon must follow the name directly and only that one is cut off:
// "TargetDir:C:\App" asked for "TargetDir" gives "C:\App", with the drive's own colon kept. Upper
// and lower case count as different.
std::wstring item(const std::wstring& items, const std::wstring& name)
{
    for (int i = 0;; ++i) {
        std::vector<wchar_t> token(IU_OUT_SIZE, L'\0');
        if (!IUGetToken(items.c_str(), L";", i, token.data()))
            return {};
        const std::wstring t(token.data());
        if (t.size() > name.size() && t.compare(0, name.size(), name) == 0 && t[name.size()] == L':')
            return t.substr(name.size() + 1);
    }
}

// Compares the resolved paths element by element, not as text, so "/opt/app2" does not count as
// below "/opt/app". A path equal to the folder does count. weakly_canonical follows links and
// removes ".." also when the last parts do not exist yet, which is needed for targets still to be
// copied.
bool below(const fs::path& path, const fs::path& folder)
{
    const fs::path p = fs::weakly_canonical(path), f = fs::weakly_canonical(folder);
    auto pi = p.begin();
    for (auto fi = f.begin(); fi != f.end(); ++fi, ++pi) {
        if (fi->empty())
            continue;
        if (pi == p.end() || *pi != *fi)
            return false;
    }
    return true;
}

// A key that cannot be created is passed over in silence, so the installation record has no
// influence on the exit code.
void setValue(const std::wstring& key, const wchar_t* name, const std::wstring& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    // The size is in bytes and includes the terminating null: "1.2" is passed as 4 *
    // sizeof(wchar_t).
    RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

// Takes from each line the text between its first and its last apostrophe, so apostrophes inside a
// name survive. In a line with a single one, both searches give the same position and b > a drops
// the line.
std::vector<std::wstring> selectedFeatures(const std::wstring& listFile)
{
    std::vector<std::wstring> names;
    std::ifstream in(qenwin::toNativePath(listFile));
    for (std::string line; std::getline(in, line);) {
        const size_t a = line.find('\''), b = line.rfind('\'');
        if (a != std::string::npos && b > a)
            names.emplace_back(line.begin() + static_cast<std::ptrdiff_t>(a) + 1,
                               line.begin() + static_cast<std::ptrdiff_t>(b));
    }
    return names;
}

}  // namespace

int main(int argc, char** argv)
{
    // The folder comes from the running program itself, so the setup works from whatever current
    // folder it is started in.
    const fs::path self = fs::canonical("/proc/self/exe");
    const fs::path productFolder = self.parent_path();
    std::wstring items;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // The selection is the rest of the same argument; a later /z replaces an earlier one.
        if (a.rfind("/z", 0) == 0)
            items = std::wstring(a.begin() + 2, a.end());
    }
    // Removes an opening quote, and a closing one only if it is there: both "ab" in quotes (length
    // 4, count 2) and the same without the closing quote (length 3, count 2) give ab.
    if (!items.empty() && items.front() == L'"')
        items = items.substr(1, items.size() - (items.back() == L'"' ? 2 : 1));

    // The product's description: its name is the file's.
    fs::path description;
    // With several descriptions the last one visited wins, and the order of a directory listing is
    // unspecified: the folder should hold just one.
    for (const auto& entry : fs::directory_iterator(productFolder))
        if (entry.path().extension() == ".infx")
            description = entry.path();
    if (description.empty())
        return 1;
    const std::wstring name = description.stem().wstring();
    IUInitLanguage(L"DE");
    if (!IUParseFile(qenwin::toWindowsPath(description.string()).c_str())) {
        IUDestroyParsedInfo();
        return 1;
    }
    // The version is copied into a buffer of our own, because it is still needed for the record
    // after the parsed information is destroyed.
    std::vector<wchar_t> version(IU_OUT_SIZE, L'\0');
    IUGetAttribute(L"INSTALLATION", nullptr, L"Version", version.data());
    IUDestroyParsedInfo();

    const std::wstring target = item(items, L"TargetDir");
    const std::wstring list = item(items, L"SelectedFeatures");
    if (target.empty())
        return 1;
    // From here on two forms of the target are in use: the native one for file work, the one from
    // the command line for the module registration and the record.
    const fs::path targetFolder = qenwin::toNativePath(target);
    // Without a selection list (a product without features): every folder of "Files".
    std::vector<std::wstring> features;
    // The value of SelectedFeatures is the name of a file that holds the list, not the list
    // itself.
    if (!list.empty()) {
        features = selectedFeatures(list);
    } else {
        // With an error code, a missing "Files" folder gives an empty loop instead of an
        // exception.
        std::error_code listError;
        for (const auto& entry : fs::directory_iterator(productFolder / "Files", listError))
            if (entry.is_directory())
                features.push_back(entry.path().filename().wstring());
    }

    // Must come before the modules are registered; each way out below ends the snapshot with
    // either a rollback or a commit.
    IURegRollbackMngr_StoreKey(HKEY_LOCAL_MACHINE, L"Software\\Autodesk\\AutoCAD");
    std::wstring log;
    bool ok = true;
    std::error_code ec;
    fs::create_directories(targetFolder, ec);
    for (const std::wstring& feature : features) {
        std::string relativeName(CW2A(feature.c_str()).str());
        // A nested feature "Base\Extra" has to become "Base/Extra": here a backslash would be an
        // ordinary character of a file name.
        std::replace(relativeName.begin(), relativeName.end(), '\\', '/');  // Windows form
        const fs::path source = productFolder / "Files" / relativeName;
        // Stops a name such as "../x" as well as a feature without a folder.
        if (!below(source, productFolder / "Files") || !fs::is_directory(source, ec)) {
            ok = false;
            break;
        }
        // Once ok is false it stays so: the loop ends, and the loops of later features do not
        // start.
        for (auto it = fs::recursive_directory_iterator(source, ec); ok && it != fs::recursive_directory_iterator();
             ++it) {
            // The feature's own folder name is dropped: "Files/Base/bin/a.dbx" goes to "bin/a.dbx"
            // below the target, and a later feature overwrites the same file of an earlier one.
            const fs::path relative = fs::relative(it->path(), source);
            const fs::path to = targetFolder / relative;
            // Both ends are checked, since a link inside the feature's folder can point elsewhere.
            if (!below(it->path(), productFolder) || !below(to, targetFolder)) {
                ok = false;
            } else if (it->is_directory()) {
                fs::create_directories(to, ec);
            } else {
                fs::create_directories(to.parent_path(), ec);
                ok = fs::copy_file(it->path(), to, fs::copy_options::overwrite_existing, ec) && !ec;
            }
        }
        log += L"<FEATURE>" + feature + L"</FEATURE>\r\n";
    }
    bool modules = false;
    // Looks only at the top level of the target folder; without a .dbx file there, registration is
    // skipped and the setup still succeeds.
    for (const auto& entry : fs::directory_iterator(targetFolder, ec))
        modules = modules || entry.path().extension() == ".dbx";
    if (ok && modules)
        ok = IURegisterAcadEnablers(target.c_str()) != 0;
    if (!ok) {
        // Undoes the registry only; files already copied stay in the target folder.
        IURegRollbackMngr_Rollback();
        std::fprintf(stderr, "setup of %ls refused or failed\n", name.c_str());
        return 1;
    }
    IURegRollbackMngr_Commit();

    const std::wstring record = L"Software\\Wow6432Node\\qeNtar GmbH\\Installations\\" + name;
    setValue(record, L"Version", version.data());
    setValue(record, L"TargetDir", target);
    setValue(record, L"Manufacturer", L"qeNtar GmbH");
    // Each feature gets a subkey with the product's version; a backslash in its name makes nested
    // keys.
    for (const std::wstring& feature : features)
        setValue(record + L"\\Features\\" + feature, L"Version", version.data());
    wchar_t data[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_COMMON_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, data);
    const fs::path logFolder = fs::path(qenwin::toNativePath(data)) / "qeNtar GmbH";
    fs::create_directories(logFolder, ec);
    // Binary mode keeps the line ends as they were put into the log.
    std::ofstream out(logFolder / (description.stem().string() + ".log"), std::ios::binary);
    out << std::string(log.begin(), log.end());
    return 0;
}
