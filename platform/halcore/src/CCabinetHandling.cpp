/*
 * Turns a path that may name a cabinet into the path of a readable plain file. Anything that is
 * not a cabinet is handed back as it came, while from a cabinet one member is picked and unpacked
 * through libmspack. Each unpacking gets a numbered folder of its own below a folder named after
 * the process id, and the list of these folders is what destroy works through. One mutex guards
 * the counter and the list. Paths handed out for unpacked members are good only until destroy
 * runs.
 */
#include <halcore/CCabinetHandling.h>

#include <halcore/CFilePath.h>
#include <halcore/CLogger.h>

#include "detail/Text.h"

#include <win/CodePage.h>
#include <win/FileApi.h>
#include <win/Path.h>

#include <mspack.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using halcore::detail::view;

namespace {

std::mutex& cabMutex()
{
    static std::mutex m;
    return m;
}

// Read and raised only under cabMutex. Numbers are not reused within the process, so two members
// with the same name land in different folders.
unsigned& extractCounter()
{
    static unsigned n = 0;
    return n;
}

// Every folder made for unpacked files, removed by destroy.
std::vector<fs::path>& extractFolders()
{
    static std::vector<fs::path> folders;
    return folders;
}

bool fail(const CString& path, const wchar_t* why)
{
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, CString(why) + L": " + path);
    return false;
}

// The folder that holds this process's unpacked files.
fs::path extractRoot()
{
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
    // A result as large as the buffer is the length that would have been needed, not text, so it
    // is treated like a failure.
    const std::string temp = n > 0 && n < std::size(buffer) ? qenwin::toNativePath(std::wstring_view(buffer, n))
                                                            : std::string("/tmp");
    return fs::path(temp) / ("HalcoreCab-" + std::to_string(::getpid()));
}

// Decides by the first four bytes alone. A file that cannot be opened or is shorter than that
// counts as no cabinet.
bool isCabinet(const std::string& native)
{
    std::FILE* f = std::fopen(native.c_str(), "rbe");
    if (!f)
        return false;
    char sig[4] = {};
    const bool ok = std::fread(sig, 1, 4, f) == 4 && sig[0] == 'M' && sig[1] == 'S' && sig[2] == 'C' && sig[3] == 'F';
    std::fclose(f);
    return ok;
}

// A member's name without its folders; empty when nothing usable is left.
std::wstring memberName(const mscabd_file* file)
{
    const std::string_view raw(file->filename ? file->filename : "");
    // The attribute flag tells how the name is stored; without it the bytes are read as code page
    // 1252.
    const std::wstring name = (file->attribs & MSCAB_ATTRIB_UTF_NAME) ? qenwin::codePageToWide(raw, CP_UTF8)
                                                                      : qenwin::codePageToWide(raw, 1252);
    // Either kind of slash ends a folder, so "x\y/a.dll" gives "a.dll" and the target lies
    // directly in its own folder.
    const std::size_t cut = name.find_last_of(L"\\/");
    std::wstring base = cut == std::wstring::npos ? name : name.substr(cut + 1);
    if (base == L"." || base == L"..")
        base.clear();
    return base;
}

// Owns the decompressor and the opened cabinet. The cabinet has to be closed first, because
// closing it needs the decompressor.
struct Decompressor {
    mscab_decompressor* d = mspack_create_cab_decompressor(nullptr);
    mscabd_cabinet* cab = nullptr;
    ~Decompressor()
    {
        if (d && cab)
            d->close(d, cab);
        if (d)
            mspack_destroy_cab_decompressor(d);
    }
};

}  // namespace

// On true, outPath is the path itself or the unpacked member. On false it is empty, except that a
// missing file gets its own path back.
bool CCabinetHandling::getUncabedPathName(const CString& path, CString& outPath)
{
    outPath.Empty();
    const std::string native = qenwin::toNativePath(view(path));
    std::error_code ec;
    if (path.IsEmpty() || !fs::is_regular_file(native, ec)) {
        outPath = path;
        return fail(path, L"File is missing");
    }
    const CFilePath filePath(path);
    // The content decides, not the extension: a cabinet with another extension is still unpacked,
    // and only a file called .cab without the signature is refused.
    if (!isCabinet(native)) {
        if (filePath.IsFileExt(L"cab"))
            return fail(path, L"File is no cabinet file");
        outPath = path;
        return true;
    }

    Decompressor dec;
    if (!dec.d)
        return fail(path, L"Cabinet files cannot be read");
    dec.cab = dec.d->open(dec.d, native.c_str());
    if (!dec.cab)
        return fail(path, dec.d->last_error(dec.d) == MSPACK_ERR_SIGNATURE ? L"File is no cabinet file"
                                                                            : L"Cabinet file is damaged");

    const std::wstring fileName(view(filePath.GetFileName()));
    const std::wstring shortName(view(filePath.GetShortFileName()));
    // An equal full name wins over an equal name without extension, and within each kind the first
    // match counts. For "setup.cab" holding "readme.txt" and "setup.dll", the second is taken by
    // its short name.
    mscabd_file* chosen = nullptr;
    mscabd_file* sameShort = nullptr;
    int members = 0;
    for (mscabd_file* f = dec.cab->files; f; f = f->next) {
        ++members;
        const std::wstring name = memberName(f);
        if (!chosen && halcore::detail::equalsNoCase(name, fileName))
            chosen = f;
        if (!sameShort && halcore::detail::equalsNoCase(CFilePath(CString(name)).GetShortFileName().GetString(), shortName))
            sameShort = f;
    }
    if (!chosen)
        chosen = sameShort;
    // A lone member is taken whatever it is called.
    if (!chosen && members == 1)
        chosen = dec.cab->files;
    const std::wstring name = chosen ? memberName(chosen) : std::wstring();
    if (name.empty())
        return fail(path, L"Cabinet file holds no fitting file");

    fs::path folder;
    {
        // The folder is noted before it exists, so destroy also clears up after a failed
        // unpacking. The lock ends here, so unpacking does not hold up other threads.
        std::lock_guard lock(cabMutex());
        folder = extractRoot() / std::to_string(++extractCounter());
        extractFolders().push_back(folder);
    }
    fs::create_directories(folder, ec);
    const fs::path target = folder / halcore::detail::toUtf8(name);
    if (ec || dec.d->extract(dec.d, chosen, target.c_str()) != MSPACK_ERR_OK) {
        // Removes what a broken extraction may have left; the folder itself stays until destroy.
        fs::remove(target, ec);
        return fail(path, L"Cabinet file is damaged");
    }
    outPath = CString(qenwin::toWindowsPath(target.string()));
    return true;
}

void CCabinetHandling::destroy()
{
    std::lock_guard lock(cabMutex());
    std::error_code ec;
    for (const fs::path& folder : extractFolders()) {
        fs::remove_all(folder, ec);
        fs::remove(folder.parent_path(), ec);  // the process's folder, once it is empty
    }
    extractFolders().clear();
}
