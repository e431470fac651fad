#pragma once
// The lines of an exchange file under construction (IFC, STEP), kept as the bytes they are
// written as: UTF-8, each ended by CR LF, a lone LF inside a line written CR LF too. The file
// is written from them in one go, as qenStrUtil::writeStringlistToFile writes the same lines in
// qenStrUtil::ExchangeFileMode. The first line (the filled template) is kept apart, so that it
// can be changed while the others stay. Reading gives the lines back as they were added.
#include "corvex/framework/CorvexExport.h"

#include <mfc/CString.h>
#include <mfc/CStringList.h>
#include <mfc/Position.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class CORVEX_API ifcLineList {
public:
    void AddTail(const CString& line);
    // A line given as its UTF-8 bytes (no line end).
    void AddTail(std::string_view utf8);
    void AddHead(const CString& line);
    void RemoveTail();
    void RemoveAll();

    bool IsEmpty() const noexcept { return m_count == 0; }
    INT_PTR GetCount() const noexcept { return static_cast<INT_PTR>(m_count); }
    CString GetHead() const;
    // Replaces the first line; nothing when there is none.
    void SetHead(const CString& line);
    CString GetTail() const;
    CString GetAt(std::size_t index) const;
    // Positions run over the lines in order; null after the last.
    POSITION GetHeadPosition() const noexcept;
    CString GetNext(POSITION& pos) const;

    // The lines as a string list, made when asked for (for readers that walk such lists); it
    // holds them as they were when it was asked for last.
    operator const CStringList&() const;

    // Writes every line as described above; false when the file cannot be written whole.
    bool writeToFile(const CString& path) const;
    // The bytes writeToFile writes.
    std::string bytes() const;

private:
    // The first line as added and as written (its CR LF included).
    CString m_first;
    std::string m_firstBytes;
    // Where a further line's bytes stand, CR LF included.
    struct Span {
        std::uint32_t block, begin, end;
    };
    // The bytes of a new further line of that size, at the end of the last block.
    char* reserveLine(std::size_t size);

    // Bytes filled from the front, never moved.
    struct Block {
        std::unique_ptr<char[]> bytes;
        std::size_t size = 0, capacity = 0;
        std::string_view view() const noexcept { return {bytes.get(), size}; }
    };
    // Every further line as written, block after block.
    std::vector<Block> m_blocks;
    std::vector<Span> m_spans;
    // The further lines that are not plain ASCII without LF, as added, by index.
    std::unordered_map<std::size_t, CString> m_originals;
    std::size_t m_count = 0;
    mutable std::shared_ptr<CStringList> m_listView;
};
