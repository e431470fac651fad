// A product setup for the installer's tests and the sample medium (its host bootstrapper,
// "DXSetup.exe" and "MsiExec.exe"): does what the plan file beside it says
// ("<program file>.plan", one command a line, its words separated by '|'):
//   reg|<key>|<name>|<value>   a string value below HKEY_LOCAL_MACHINE (the key is created)
//   unreg|<key>                deletes the key below HKEY_LOCAL_MACHINE with everything below it
//   file|<path>|<text>         writes a file (a Windows-form path; its folders are created)
//   pending|<text>             one more "PendingFileRenameOperations" entry
//   sleep|<ms>
//   unpack                     a bootstrapper: copies itself with the rest of the plan into a new
//                              folder "_AI<pid>" of the temporary folder, starts the copy and ends
//   exit|<code>
#include <win/Path.h>
#include <win/Process.h>
#include <win/Registry.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

std::wstring wide(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

void writeValue(const std::string& key, const std::string& name, const std::string& value)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, wide(key).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle,
                        nullptr) != ERROR_SUCCESS)
        return;
    const std::wstring data = wide(value);
    RegSetValueExW(handle, wide(name).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                   static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(handle);
}

void addPending(const std::string& text)
{
    HKEY handle = nullptr;
    const wchar_t* key = L"System\\CurrentControlSet\\Control\\Session Manager";
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, key, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    std::vector<wchar_t> data(8192, L'\0');
    DWORD size = static_cast<DWORD>(data.size() * sizeof(wchar_t)), type = 0;
    size_t used = 0;
    if (RegQueryValueExW(handle, L"PendingFileRenameOperations", nullptr, &type, reinterpret_cast<BYTE*>(data.data()),
                         &size) == ERROR_SUCCESS &&
        type == REG_MULTI_SZ) {
        used = size / sizeof(wchar_t);
        while (used > 0 && data[used - 1] == L'\0')
            --used;
        if (used > 0)
            ++used;  // keep the zero after the last entry
    }
    std::vector<wchar_t> out(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(used));
    for (char c : text)
        out.push_back(static_cast<wchar_t>(c));
    out.push_back(L'\0');
    out.push_back(L'\0');
    RegSetValueExW(handle, L"PendingFileRenameOperations", 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(out.data()),
                   static_cast<DWORD>(out.size() * sizeof(wchar_t)));
    RegCloseKey(handle);
}

}  // namespace

int main(int, char** argv)
{
    const std::filesystem::path self = std::filesystem::canonical("/proc/self/exe");
    std::ifstream plan(self.string() + ".plan");
    std::string line;
    while (std::getline(plan, line)) {
        std::vector<std::string> words;
        std::istringstream split(line);
        for (std::string word; std::getline(split, word, '|');)
            words.push_back(word);
        words.resize(std::max<size_t>(words.size(), 4));
        const std::string& verb = words[0];
        if (verb == "reg") {
            writeValue(words[1], words[2], words[3]);
        } else if (verb == "unreg") {
            RegDeleteTreeW(HKEY_LOCAL_MACHINE, wide(words[1]).c_str());
        } else if (verb == "file") {
            const std::filesystem::path file = qenwin::toNativePath(wide(words[1]));
            std::error_code ec;
            std::filesystem::create_directories(file.parent_path(), ec);
            std::ofstream(file, std::ios::binary) << words[2];
        } else if (verb == "pending") {
            addPending(words[1]);
        } else if (verb == "sleep") {
            std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(words[1].c_str())));
        } else if (verb == "exit") {
            return std::atoi(words[1].c_str());
        } else if (verb == "unpack") {
            wchar_t temp[1024] = {};
            GetTempPathW(1024, temp);
            const std::filesystem::path folder =
                std::filesystem::path(qenwin::toNativePath(temp)) / ("_AI" + std::to_string(::getpid()));
            std::filesystem::create_directories(folder);
            const std::filesystem::path copy = folder / self.filename();
            std::filesystem::copy_file(self, copy, std::filesystem::copy_options::overwrite_existing);
            std::ofstream rest(copy.string() + ".plan");
            while (std::getline(plan, line))
                rest << line << "\n";
            rest.close();
            HANDLE child = qenwin::spawnProcess(copy.wstring(), {copy.wstring()}, std::wstring());
            if (child)
                CloseHandle(child);
            return child ? 0 : 1;
        }
    }
    (void)argv;
    return 0;
}
