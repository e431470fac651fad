#pragma once
// Unpacks a ZIP archive (libzip) into a folder.
//
// Archives that could write outside the folder or fill the disk are refused as a whole when
// they are opened (OpenZip answers false, the reason goes to the logger as an "ERROR"): an entry
// named absolute ("/x", "\x", "C:x"), with a ".." step or a step made only of dots and blanks
// (Windows reads ".. " as ".."), or stored as a link; more than MaxEntries entries; an entry
// declaring more than MaxEntrySize bytes; more than MaxTotalSize bytes declared in all (or the
// lower limits a caller sets). An entry that inflates past its declared size stops there and its
// unpacking fails.
//
// Without a target folder the entries go to a fresh private folder (mode 0700) below the
// temporary folder, made by the first unpacking; the caller removes it (GetTargetFolder). An
// entry lands at the target folder followed by its name; the folders of the name are made as
// needed and never followed through a link.
#include <halcore/HalcoreExport.h>
#include <mfc/CString.h>

#include <cstdint>
#include <memory>

class HALCORE_API CUnzipper {
public:
    static constexpr int MaxEntries = 10000;
    static constexpr std::uint64_t MaxEntrySize = std::uint64_t(1) << 30;
    static constexpr std::uint64_t MaxTotalSize = std::uint64_t(2) << 30;

    CUnzipper();
    explicit CUnzipper(const CString& targetFolder);
    // Closes the archive; the unpacked files stay.
    ~CUnzipper();
    CUnzipper(const CUnzipper&) = delete;
    CUnzipper& operator=(const CUnzipper&) = delete;

    // Limits below the general ones for the archives opened from now on (a larger value keeps
    // the general limit).
    void SetLimits(std::uint64_t maxEntrySize, std::uint64_t maxTotalSize);

    // Closes an open archive first; false when the file is no readable ZIP or is refused.
    bool OpenZip(const CString& path);
    void CloseZip();
    bool IsOpen() const;

    int GetEntryCount() const;
    // The name as stored (folders separated by '/'); empty for an index outside the entries.
    CString GetEntryName(int index) const;
    // The declared unpacked size.
    std::uint64_t GetEntrySize(int index) const;
    // The entry stands for a folder (its name ends with a separator).
    bool IsFolderEntry(int index) const;

    // The target folder (ending in a separator); empty until the private folder is made.
    CString GetTargetFolder() const;
    // The unpacked entry's path: target folder and name with '\' separators; empty while there
    // is no target folder or for an index outside the entries.
    CString GetEntryPath(int index) const;

    // Unpacks one entry (a folder entry makes the folder); an existing file is replaced once the
    // entry is unpacked whole, and left as it was when the entry fails.
    bool UnzipEntry(int index);
    // Every entry in order; false at the first that fails.
    bool UnzipAll();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
