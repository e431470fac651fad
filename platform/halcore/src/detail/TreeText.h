#pragma once
// The escaping rules and the line parser of tree files (the format is described in
// <halcore/TreeItems.h>).
#include <string>
#include <string_view>

namespace halcore::detail {

// One value made ready to stand in a raw leaf value separated by sep.
std::wstring encodeValue(std::wstring_view value, wchar_t sep);
// A raw value with real line breaks turned into their escapes.
std::wstring sanitizeRaw(std::wstring_view raw);
// A name as it stands in a file.
std::wstring encodeName(std::wstring_view name);

// The value of raw starting at pos, decoded; pos moves to the next value or becomes npos after
// the last. false when pos is npos already.
bool nextValue(std::wstring_view raw, std::size_t& pos, wchar_t sep, std::wstring& value);

// Walks the values of a raw leaf value, decoding escapes.
class ValueCursor {
public:
    ValueCursor() = default;
    ValueCursor(std::wstring_view raw, wchar_t sep) : raw_(raw), sep_(sep), pos_(0) {}
    // The next value; false when none is left (value is then empty).
    bool next(std::wstring& value) { return nextValue(raw_, pos_, sep_, value); }
    bool atEnd() const noexcept { return pos_ == npos; }

private:
    static constexpr std::size_t npos = static_cast<std::size_t>(-1);
    std::wstring_view raw_;
    wchar_t sep_ = L':';
    std::size_t pos_ = npos;
};

// Receives the items of a tree text in file order.
class TreeSink {
public:
    virtual ~TreeSink() = default;
    virtual void openNode(std::wstring name) = 0;
    virtual void leaf(std::wstring name, std::wstring raw, bool hasValue) = 0;
    virtual void closeNode() = 0;
};

// Parses a whole tree text. false with error ("line 3: ...") when it is no tree.
bool parseTree(std::wstring_view text, TreeSink& sink, std::wstring& error);

}  // namespace halcore::detail
