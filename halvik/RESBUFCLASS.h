#pragma once
// RESBUFCLASS: owns a chain of the host's result buffers and offers appending, replacing,
// searching, cutting, copying and listing.
//
// Ownership: the wrapper owns every element from its head on and releases them with acutRelRb
// (destructor, Empty). Taking a chain over (constructor, operator=) does not release a chain
// held before: empty or detach it first. Detach hands the chain back to the caller.
// Elements are made with acutNewRb; texts and binary chunks are allocated so that acutRelRb
// releases them. A value that the host would not release with its code (a text under a
// numeric code, a binary chunk under a text code) is refused with RTERROR.
//
// Results: RTNORM on success, RTERROR for an empty chain where an element is needed, an index
// out of range, a value the code cannot hold, or memory that cannot be allocated.
#include "halvik/HalvikExport.h"

#include <acad/resbuf.h>
#include <mfc/CString.h>

#include <cstdint>

class HALVIK_API RESBUFCLASS {
public:
    RESBUFCLASS() = default;
    // Takes over the chain: head and current are its first element.
    explicit RESBUFCLASS(resbuf* chain);
    // One element with a 16-bit integer.
    RESBUFCLASS(short code, int value);
    // One element with a 32-bit integer.
    RESBUFCLASS(short code, long value);
    RESBUFCLASS(short code, double value);
    // One element with a copy of the text (never split).
    RESBUFCLASS(short code, const wchar_t* text);
    RESBUFCLASS(short code, const double point[3]);
    // One element with a copy of all the bytes (never split).
    RESBUFCLASS(short code, ads_binary value);
    // An entity name (two 64-bit values).
    RESBUFCLASS(short code, const std::int64_t name[2]);
    ~RESBUFCLASS();

    RESBUFCLASS(const RESBUFCLASS&) = delete;
    RESBUFCLASS& operator=(const RESBUFCLASS&) = delete;

    // Takes over the chain; a chain held before is not released.
    resbuf* operator=(resbuf* chain);
    operator resbuf*() noexcept { return m_head; }
    operator const resbuf*() const noexcept { return m_head; }

    // Hands the chain to the caller and leaves the wrapper empty.
    resbuf* Detach() noexcept;
    // Releases the chain.
    void Empty() noexcept;
    // A copy of the text into out (acutRelRb or std::free releases it); RTERROR (out unchanged)
    // when memory is missing.
    static int AllocString(wchar_t*& out, const wchar_t* text);

    // Appending after the last element.
    // A copy of one element; a group-300 text is split as by the text form.
    int Add(const resbuf& element);
    // A 16-bit integer; with code -3 the extended-data marker, the text "1".
    int Add(short code, int value);
    // A 32-bit integer.
    int Add(short code, long value);
    int Add(short code, double value);
    // With code 300 a text longer than 126 characters goes into segments of 127 characters and a
    // last segment with the rest; other codes keep the text whole. The int has no effect.
    int Add(short code, const wchar_t* text, int unused = 0);
    int Add(short code, const double point[3]);
    int Add(short code, const std::int64_t name[2]) { return AddAdsName(code, name); }
    // The bytes in elements of at most 127 bytes; an empty value appends nothing.
    int Add(short code, ads_binary value);
    int AddAdsName(short code, const std::int64_t* name);

    // Replacing: the first element with the code becomes current and takes the value (texts
    // are not split here); without such an element the value is appended as by Add.
    int Set(short code, int value);
    int Set(short code, long value);
    int Set(short code, double value);
    int Set(short code, const wchar_t* text, int unused = 0);
    int Set(short code, const double point[3]);
    int Set(short code, const std::int64_t name[2]);
    int Set(short code, ads_binary value);

    // Navigation.
    resbuf* Find(short code);
    // The next element after current with the code; gives up at the end or at the first element
    // whose code lies outside -10..1999.
    resbuf* FindAgain(short code);
    resbuf* Step();
    // 1 when current moved on to an element of the code, 0 otherwise.
    int testedStep(int code);
    // The element at the index becomes current; out of range: current is head, null answered.
    resbuf* SetIndex(int index);
    resbuf* SetLast();
    int GetActIndex() const;
    // Index of the first element of the code whose three reals equal the point exactly; -1.
    int GetIndex(short code, const double point[3]);
    int Length() const;
    resbuf* GetAct() const noexcept { return m_current; }

    // Removing and reordering.
    int CutLast();
    int Sub(short code);
    int SubOnIndex(int index);
    // -1 as to is the last index. Equal positions remove that element; positions further apart
    // than one remove the elements strictly between them; one apart is refused.
    int CutFromToIndex(int from, int to);
    // Rotates the first n elements to the end; 0 (nothing changes) when n is not below Length.
    int Shift(int n);
    resbuf* Reverse();
    // Reverses and moves the new last element to the front: P0 P1 P2 P3 -> P0 P3 P2 P1.
    resbuf* ReversePointList();

    // Copying.
    // Appends copies of last + 1 elements of source after its first skip ones (all remaining
    // ones for a negative last). last 0 and an empty source are refused.
    int Copy(const RESBUFCLASS* source, int skip, int last);
    // Inserts copies of the other chain's elements after the element at index.
    int AddToIndex(int index, RESBUFCLASS* other);

    // One line per element: code, its name and the value.
    CString ToString() const;

private:
    void append(resbuf* element) noexcept;
    void appendChain(resbuf* first) noexcept;
    void findTail() noexcept;
    // Unlinks and releases the element after prev (the head for a null prev).
    void removeAfter(resbuf* prev) noexcept;
    resbuf* at(int index) const noexcept;
    resbuf* firstOf(short code) const noexcept;
    // Appends a copy of the element by the value kind of its code, as Copy and AddToIndex do;
    // RTERROR when its code is passed over or memory is missing.
    int appendByKind(const resbuf& element);
    int addText(short code, const wchar_t* text, bool split);
    int addBinary(short code, const char* bytes, int count);
    // For codes that hold their value in the element (no text, no binary): appends an element
    // that fill sets, or lets fill change the first element of the code (addNew appends when
    // there is none). RTERROR for a code whose value is allocated.
    template <class Fill>
    int addInPlace(short code, Fill&& fill);
    template <class Fill, class AddNew>
    int setInPlace(short code, Fill&& fill, AddNew&& addNew);

    resbuf* m_head = nullptr;
    resbuf* m_current = nullptr;
    resbuf* m_tail = nullptr;
};
