/*
 * Keeps the lines of an exchange file as ready bytes, each ended by CR LF, so that writing the
 * file only strings blocks together. The first line is held apart in m_first and m_firstBytes and
 * can be replaced without moving the rest. Later lines lie one after another in blocks, with one
 * entry in m_spans each. Lines that are not plain ASCII are also kept as text in m_originals, from
 * which GetAt answers them. Line i is therefore span i - 1, and m_count is one more than the
 * number of spans unless the list is empty.
 */
#include "corvex/ifcexport/ifcLineList.h"

#include <halcore/qenStrUtil.h>
#include <win/CodePage.h>

#include <cstdint>

namespace {

// A line feed disqualifies a line as well, because a lone one must grow to CR LF and the byte
// count would no longer be the character count plus two.
bool plainAscii(std::wstring_view line)
{
    for (const wchar_t c : line)
        if (c >= 0x80 || c == L'\n')
            return false;
    return true;
}

bool plainAscii(std::string_view line)
{
    // The cast is needed where char is signed: bytes from 0x80 up would be negative there and pass
    // as ASCII.
    for (const char c : line)
        if (static_cast<unsigned char>(c) >= 0x80 || c == '\n')
            return false;
    return true;
}

// The bytes of a line that is not plain ASCII, CR LF included: a lone LF becomes CR LF, then
// the text goes to UTF-8 as the exchange-file writer converts it.
std::string convertedLine(std::wstring_view line)
{
    std::wstring text;
    text.reserve(line.size() + 2);
    for (std::size_t i = 0; i < line.size(); ++i) {
        // "a\nb" gives "a\r\nb\r\n", while a pair already present is not doubled.
        if (line[i] == L'\n' && (i == 0 || line[i - 1] != L'\r'))
            text += L'\r';
        text += line[i];
    }
    text += L"\r\n";
    return qenwin::wideToCodePage(text, CP_UTF8);
}

std::string writtenLine(const CString& line)
{
    const std::wstring& s = line.str();
    if (!plainAscii(s))
        return convertedLine(s);
    // Filling with CR leaves the last but one byte right already, so only the final LF remains to
    // be set.
    std::string bytes(s.size() + 2, '\r');
    for (std::size_t i = 0; i < s.size(); ++i)
        bytes[i] = static_cast<char>(s[i]);
    bytes.back() = '\n';
    return bytes;
}

// Shifted by one so that index 0 does not become the null position, which marks the end of a walk.
POSITION positionOf(std::size_t index) { return reinterpret_cast<POSITION>(static_cast<std::uintptr_t>(index + 1)); }

std::size_t indexOf(POSITION pos) { return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(pos)) - 1; }

}  // namespace

char* ifcLineList::reserveLine(std::size_t size)
{
    constexpr std::size_t kBlock = std::size_t(1) << 22;
    // A line is never split between blocks. If the rest of the last block is too small, a new one
    // of 4 MiB is begun, or one of exactly the line's size when that is larger.
    if (m_blocks.empty() || m_blocks.back().capacity - m_blocks.back().size < size) {
        const std::size_t capacity = size > kBlock ? size : kBlock;
        m_blocks.push_back({std::make_unique_for_overwrite<char[]>(capacity), 0, capacity});
    }
    Block& block = m_blocks.back();
    const std::size_t begin = block.size;
    // Space and span are booked at once, so the caller must fill all size bytes, line end
    // included.
    block.size += size;
    m_spans.push_back({static_cast<std::uint32_t>(m_blocks.size() - 1), static_cast<std::uint32_t>(begin),
                       static_cast<std::uint32_t>(begin + size)});
    ++m_count;
    return block.bytes.get() + begin;
}

void ifcLineList::AddTail(const CString& line)
{
    if (m_count == 0) {
        AddHead(line);
        return;
    }
    const std::wstring& s = line.str();
    if (plainAscii(s)) {
        char* out = reserveLine(s.size() + 2);
        for (const wchar_t c : s)
            *out++ = static_cast<char>(c);
        out[0] = '\r';
        out[1] = '\n';
    } else {
        // The key is the index the coming span will have, so this must run before reserveLine
        // appends that span. The text is kept because GetAt widens stored bytes one by one, which
        // would garble UTF-8 sequences.
        m_originals.emplace(m_spans.size(), line);
        const std::string bytes = convertedLine(s);
        bytes.copy(reserveLine(bytes.size()), bytes.size());
    }
}

void ifcLineList::AddTail(std::string_view utf8)
{
    // Anything but plain ASCII takes the route through wide text, so that the original is recorded
    // there; the first line does too, as it is stored apart.
    if (m_count == 0 || !plainAscii(utf8)) {
        AddTail(CString(qenwin::codePageToWide(utf8, CP_UTF8)));
        return;
    }
    char* out = reserveLine(utf8.size() + 2);
    utf8.copy(out, utf8.size());
    out[utf8.size()] = '\r';
    out[utf8.size() + 1] = '\n';
}

void ifcLineList::AddHead(const CString& line)
{
    if (m_count > 0) {
        // The old first line becomes the second.
        ifcLineList moved;
        // Rebuilds the whole list behind the new line, so the cost grows with the number of lines.
        // SetHead replaces the first line without that.
        moved.AddTail(line);
        for (std::size_t i = 0; i < m_count; ++i)
            moved.AddTail(GetAt(i));
        *this = std::move(moved);
        return;
    }
    m_first = line;
    m_firstBytes = writtenLine(line);
    m_count = 1;
}

void ifcLineList::RemoveTail()
{
    if (m_count == 0)
        return;
    if (m_count == 1) {
        RemoveAll();
        return;
    }
    const Span last = m_spans.back();
    m_spans.pop_back();
    // After pop_back the size equals the index of the removed span, which is its key here. A stale
    // entry would otherwise be answered for the next line appended.
    m_originals.erase(m_spans.size());
    // The last line ends its block, so setting the size back to its start frees exactly its bytes.
    // A block emptied this way is dropped, and the block before it becomes the one to fill.
    m_blocks[last.block].size = last.begin;
    if (last.begin == 0 && last.block + 1 == m_blocks.size())
        m_blocks.pop_back();
    --m_count;
}

void ifcLineList::RemoveAll()
{
    m_first.Empty();
    m_firstBytes.clear();
    m_blocks.clear();
    m_spans.clear();
    m_originals.clear();
    m_count = 0;
}

CString ifcLineList::GetHead() const { return m_count == 0 ? CString() : m_first; }

void ifcLineList::SetHead(const CString& line)
{
    if (m_count == 0)
        return;
    m_first = line;
    m_firstBytes = writtenLine(line);
}

CString ifcLineList::GetTail() const { return m_count == 0 ? CString() : GetAt(m_count - 1); }

CString ifcLineList::GetAt(std::size_t index) const
{
    if (index >= m_count)
        return CString();
    if (index == 0)
        return m_first;
    const std::size_t rest = index - 1;
    // Index 3, for example, is looked up as rest 2, first among the originals and then in the
    // spans.
    if (const auto found = m_originals.find(rest); found != m_originals.end())
        return found->second;
    const Span span = m_spans[rest];
    const char* bytes = m_blocks[span.block].bytes.get();
    // The two bytes left off are CR LF. Widening byte by byte is right here because only ASCII
    // lines get this far.
    return CString(std::wstring(bytes + span.begin, bytes + span.end - 2));
}

POSITION ifcLineList::GetHeadPosition() const noexcept { return m_count == 0 ? nullptr : positionOf(0); }

CString ifcLineList::GetNext(POSITION& pos) const
{
    // The position must not be null; callers stop once pos has become null, which happens as the
    // last line is answered.
    const std::size_t index = indexOf(pos);
    pos = index + 1 < m_count ? positionOf(index + 1) : nullptr;
    return GetAt(index);
}

ifcLineList::operator const CStringList&() const
{
    if (!m_listView)
        m_listView = std::make_shared<CStringList>();
    // The view is refilled at each conversion and the same list object is used again. A reference
    // obtained earlier thus changes its contents with the next conversion, and lines added in
    // between are not in it until then.
    m_listView->RemoveAll();
    for (std::size_t i = 0; i < m_count; ++i)
        m_listView->AddTail(GetAt(i));
    return *m_listView;
}

bool ifcLineList::writeToFile(const CString& path) const
{
    // The chunks are views of the stored bytes, not copies, in file order: first line, then the
    // blocks.
    std::vector<std::string_view> chunks{m_firstBytes};
    for (const Block& block : m_blocks)
        chunks.push_back(block.view());
    return qenStrUtil::writeBytesToFile(path, chunks);
}

std::string ifcLineList::bytes() const
{
    // Gives the same byte sequence as writeToFile, joined into one string.
    std::string all = m_firstBytes;
    for (const Block& block : m_blocks)
        all += block.view();
    return all;
}
