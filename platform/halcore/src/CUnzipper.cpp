/*
 * Unpacks ZIP archives through libzip into a given folder or a private temporary one. OpenZip
 * checks the entries' names, kinds and declared sizes first and refuses the whole archive at the
 * first bad one, so unzip works only on entries that passed. unzip then walks down from the target
 * folder by directory descriptors, writes to a temporary file and renames it into place. The
 * position in Impl's entry list is also libzip's entry index. CloseZip drops archive and list but
 * keeps the target.
 */
#include <halcore/CUnzipper.h>

#include <halcore/CLogger.h>

#include "detail/Text.h"

#include <win/FileApi.h>
#include <win/Path.h>

#include <zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using halcore::detail::view;

namespace {

bool fail(const CString& what, const CString& path)
{
    CLogger::GetInstance()->Write(L"ERROR", __FILE__, __LINE__, what + L": " + path);
    return false;
}

// Both slashes count, whatever system wrote the archive; a backslash would otherwise become part
// of a file name here.
bool isSeparator(char c) { return c == '/' || c == '\\'; }

// The name's components without empty and "." ones.
std::vector<std::string> components(std::string_view name)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = start;
        while (end < name.size() && !isSeparator(name[end]))
            ++end;
        const std::string_view part = name.substr(start, end - start);
        // "a//./b\c" comes out as a, b, c, and "./" as no parts at all.
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = end + 1;
    }
    return parts;
}

// Why an entry of that name may not be unpacked; null when it may.
const wchar_t* unsafeName(std::string_view name)
{
    if (name.empty())
        return L"ZIP entry without name";
    const bool drive = name.size() >= 2 && name[1] == ':' &&
                       ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    if (isSeparator(name[0]) || drive)
        return L"ZIP entry named absolute";
    // A step of dots and blanks alone is ".." where trailing dots and blanks are dropped.
    for (const std::string& part : components(name))
        if (part.find_first_not_of(". ") == std::string::npos)
            return L"ZIP entry with a \"..\" step";
    // Names such as "./" are not empty yet leave no component; unzip relies on at least one, as it
    // takes parts.back() and parts.size() - 1.
    if (components(name).empty())
        return L"ZIP entry without name";
    return nullptr;
}

bool isLink(zip_t* archive, zip_uint64_t index)
{
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (zip_file_get_external_attributes(archive, index, 0, &opsys, &attributes) != 0)
        return false;
    // Unix keeps the file mode in the upper 16 bits of the external attributes, so the shift
    // brings the type bits under S_IFMT.
    return opsys == ZIP_OPSYS_UNIX && ((attributes >> 16) & S_IFMT) == S_IFLNK;
}

// Sole owner of a file descriptor, which is closed on every way out; -1 means none. Copying is off
// because two owners would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    int get() const { return m_fd; }
    // Gives the descriptor up without closing it, for a caller that needs close's own result.
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }

private:
    int m_fd;
};

// Opens (making it when missing) the folder part below dir, never through a link.
int openFolderBelow(int dir, const std::string& part)
{
    int fd = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    // Only a missing folder is made; a link or plain file of that name fails with another errno
    // and leaves fd at -1. The second open applies the same flags to what mkdirat made.
    if (fd < 0 && errno == ENOENT && ::mkdirat(dir, part.c_str(), 0777) == 0)
        fd = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        // write may take less than asked: if it accepts 4096 of 65536 bytes, the loop goes on with
        // the other 61440.
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

struct CUnzipper::Impl {
    struct Entry {
        std::string name;  // UTF-8
        // Unpacked size as the archive declares it; unzip holds the data to exactly this number.
        std::uint64_t size = 0;
        bool folder = false;
    };

    zip_t* archive = nullptr;
    CString path;
    std::vector<Entry> entries;
    std::uint64_t maxEntrySize = MaxEntrySize;
    std::uint64_t maxTotalSize = MaxTotalSize;
    // Native target folder; empty while the private one is not made.
    std::string target;
    // The same folder in Windows form, kept with a backslash at the end so that names can be
    // appended directly.
    CString targetWindows;

    const Entry* entry(int index) const
    {
        return index >= 0 && index < static_cast<int>(entries.size()) ? &entries[static_cast<std::size_t>(index)]
                                                                       : nullptr;
    }

    // Leaves the object as if nothing were open, so an archive refused halfway exposes none of its
    // entries.
    bool refuse(const CString& why)
    {
        zip_discard(archive);
        archive = nullptr;
        entries.clear();
        return fail(why, path);
    }

    bool makePrivateTarget()
    {
        wchar_t buffer[MAX_PATH * 4];
        const DWORD n = GetTempPathW(static_cast<DWORD>(std::size(buffer)), buffer);
        const std::string temp =
            n > 0 && n < std::size(buffer) ? qenwin::toNativePath(std::wstring_view(buffer, n)) : std::string("/tmp");
        std::error_code ec;
        fs::create_directories(temp, ec);
        std::string pattern = (fs::path(temp) / "HalcoreZip-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in pattern, so the string must be writable
        // and holds the real folder afterwards.
        if (!::mkdtemp(pattern.data()))
            return fail(L"No private folder for unpacking", CString(qenwin::toWindowsPath(temp)));
        setTarget(pattern);
        return true;
    }

    void setTarget(const std::string& native)
    {
        target = native;
        // The size test keeps "/" from being stripped to an empty string, which would mean that no
        // target is set.
        while (target.size() > 1 && target.back() == '/')
            target.pop_back();
        targetWindows = CString(qenwin::toWindowsPath(target));
        if (targetWindows.IsEmpty() || targetWindows[targetWindows.GetLength() - 1] != L'\\')
            targetWindows += L'\\';
    }

    bool unzip(int index)
    {
        const Entry* e = entry(index);
        if (!archive || !e)
            return false;
        // The private folder is made at the first unpacking and then kept for later entries and
        // archives.
        if (target.empty() && !makePrivateTarget())
            return false;
        const CString where = path + L" (" + halcore::detail::fromUtf8(e->name).c_str() + L")";

        std::error_code ec;
        fs::create_directories(target, ec);
        Fd dir(::open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (dir.get() < 0)
            return fail(L"Target folder cannot be opened", targetWindows);
        const std::vector<std::string> parts = components(e->name);
        // For "a/b/c.txt" the loop enters a and b and leaves c.txt as the leaf; for "a/b/" it
        // enters both and is done.
        const std::size_t folders = e->folder ? parts.size() : parts.size() - 1;
        for (std::size_t i = 0; i < folders; ++i) {
            const int sub = openFolderBelow(dir.get(), parts[i]);
            if (sub < 0)
                return fail(L"Folder of a ZIP entry cannot be made", where);
            dir.reset(sub);
        }
        if (e->folder)
            return true;

        // An existing file is replaced only by a completely unpacked entry: the entry goes to a
        // fresh file beside it that is renamed over it at the end, and removed when it fails.
        const std::string& leaf = parts.back();
        struct stat existing;
        // Only a regular file may be replaced. AT_SYMLINK_NOFOLLOW judges a link itself rather
        // than its target, so a link is refused even if it leads to a regular file.
        if (::fstatat(dir.get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && !S_ISREG(existing.st_mode))
            return fail(L"ZIP entry cannot be written", where);
        std::string partName;
        Fd out;
        for (int attempt = 0; attempt < 100 && out.get() < 0; ++attempt) {
            partName = ".unzip-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
            // O_EXCL makes sure that the file is new. A name already taken gives EEXIST and the
            // next number is tried, ".unzip-812-0" then ".unzip-812-1" for process 812; other
            // errors end the search.
            out.reset(::openat(dir.get(), partName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (out.get() < 0 && errno != EEXIST)
                break;
        }
        if (out.get() < 0)
            return fail(L"ZIP entry cannot be written", where);
        zip_file_t* file = zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
        bool ok = true;
        // No early return from here on: ok carries the failure down to the cleanup that removes
        // the temporary file.
        if (file == nullptr)
            ok = fail(L"ZIP entry cannot be read", where);
        std::vector<char> buffer(64 * 1024);
        std::uint64_t written = 0;
        while (ok) {
            const zip_int64_t n = zip_fread(file, buffer.data(), buffer.size());
            if (n < 0) {
                ok = fail(L"ZIP entry is damaged", where);
                break;
            }
            if (n == 0)
                break;
            // written never exceeds e->size, so the subtraction cannot wrap. With 100000 declared
            // and 65536 written, 34464 may still come; a block of 40000 fails before it reaches
            // the disk.
            if (static_cast<std::uint64_t>(n) > e->size - written) {
                ok = fail(L"ZIP entry inflates past its declared size", where);
                break;
            }
            if (!writeAll(out.get(), buffer.data(), static_cast<std::size_t>(n))) {
                ok = fail(L"ZIP entry cannot be written", where);
                break;
            }
            written += static_cast<std::uint64_t>(n);
        }
        if (file != nullptr && zip_fclose(file) != 0 && ok)
            ok = fail(L"ZIP entry is damaged", where);
        if (ok && written != e->size)
            ok = fail(L"ZIP entry is shorter than declared", where);
        // The file is closed before the rename because close can still report a write error;
        // release keeps Fd from closing it again.
        if (::close(out.release()) != 0 && ok)
            ok = fail(L"ZIP entry cannot be written", where);
        if (ok && ::renameat(dir.get(), partName.c_str(), dir.get(), leaf.c_str()) != 0)
            ok = fail(L"ZIP entry cannot be written", where);
        if (!ok)
            ::unlinkat(dir.get(), partName.c_str(), 0);
        return ok;
    }
};

CUnzipper::CUnzipper() : m_impl(std::make_unique<Impl>()) {}

CUnzipper::CUnzipper(const CString& targetFolder) : CUnzipper()
{
    if (!targetFolder.IsEmpty())
        m_impl->setTarget(qenwin::toNativePath(view(targetFolder)));
}

CUnzipper::~CUnzipper() { CloseZip(); }

void CUnzipper::SetLimits(std::uint64_t maxEntrySize, std::uint64_t maxTotalSize)
{
    // Callers can only tighten the built-in limits. New values count from the next OpenZip, which
    // is where they are compared.
    m_impl->maxEntrySize = std::min(maxEntrySize, MaxEntrySize);
    m_impl->maxTotalSize = std::min(maxTotalSize, MaxTotalSize);
}

bool CUnzipper::OpenZip(const CString& path)
{
    CloseZip();
    Impl& d = *m_impl;
    d.path = path;
    int error = 0;
    d.archive = zip_open(qenwin::toNativePath(view(path)).c_str(), ZIP_RDONLY, &error);
    if (!d.archive)
        return fail(L"File is no readable ZIP archive", path);

    const zip_int64_t count = zip_get_num_entries(d.archive, 0);
    if (count < 0)
        return d.refuse(L"ZIP archive is damaged");
    if (count > MaxEntries)
        return d.refuse(L"ZIP archive holds too many entries");
    std::uint64_t total = 0;
    d.entries.reserve(static_cast<std::size_t>(count));
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(d.archive, static_cast<zip_uint64_t>(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) ||
            !(st.valid & ZIP_STAT_SIZE))
            return d.refuse(L"ZIP archive is damaged");
        Impl::Entry e;
        e.name = st.name;
        e.size = st.size;
        if (const wchar_t* why = unsafeName(e.name))
            return d.refuse(CString(why) + L" \"" + halcore::detail::fromUtf8(e.name).c_str() + L"\"");
        if (isLink(d.archive, static_cast<zip_uint64_t>(i)))
            return d.refuse(CString(L"ZIP entry stored as a link \"") + halcore::detail::fromUtf8(e.name).c_str() + L"\"");
        if (e.size > d.maxEntrySize)
            return d.refuse(L"ZIP entry declares too large a size");
        total += e.size;
        // Sizes may pass one by one and fail together: with limits of 100 and 150, entries of 90
        // and 80 add up to 170 and are refused.
        if (total > d.maxTotalSize)
            return d.refuse(L"ZIP archive declares too large a size");
        e.folder = isSeparator(e.name.back());
        d.entries.push_back(std::move(e));
    }
    return true;
}

void CUnzipper::CloseZip()
{
    if (m_impl->archive)
        zip_discard(m_impl->archive);
    m_impl->archive = nullptr;
    m_impl->entries.clear();
}

bool CUnzipper::IsOpen() const { return m_impl->archive != nullptr; }

int CUnzipper::GetEntryCount() const { return static_cast<int>(m_impl->entries.size()); }

CString CUnzipper::GetEntryName(int index) const
{
    const Impl::Entry* e = m_impl->entry(index);
    return e ? CString(halcore::detail::fromUtf8(e->name).c_str()) : CString();
}

std::uint64_t CUnzipper::GetEntrySize(int index) const
{
    const Impl::Entry* e = m_impl->entry(index);
    return e ? e->size : 0;
}

bool CUnzipper::IsFolderEntry(int index) const
{
    const Impl::Entry* e = m_impl->entry(index);
    return e && e->folder;
}

CString CUnzipper::GetTargetFolder() const { return m_impl->targetWindows; }

CString CUnzipper::GetEntryPath(int index) const
{
    const Impl::Entry* e = m_impl->entry(index);
    // Without a given target there is no path until the first unpacking has made the private
    // folder.
    if (!e || m_impl->target.empty())
        return CString();
    CString path = m_impl->targetWindows;
    // Splits the name just as unzip does, so "a/./b.txt" leads to a\b.txt below the target, where
    // unzip puts it.
    const std::vector<std::string> parts = components(e->name);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (i > 0)
            path += L'\\';
        path += halcore::detail::fromUtf8(parts[i]).c_str();
    }
    return path;
}

bool CUnzipper::UnzipEntry(int index) { return m_impl->unzip(index); }

bool CUnzipper::UnzipAll()
{
    // Stops at the first failure and leaves earlier entries unpacked. With no archive open the
    // loop runs zero times and IsOpen makes the result false, while an open archive without
    // entries gives true.
    for (int i = 0; i < GetEntryCount(); ++i)
        if (!m_impl->unzip(i))
            return false;
    return IsOpen();
}
