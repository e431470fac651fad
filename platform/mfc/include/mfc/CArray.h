/*
 * Wraps a std::vector behind the array interface of the class library, with signed indexes.
 * Element access goes through one bounds check that throws, while SetAtGrow and InsertAt instead
 * enlarge the array for an index past the end. Since an argument may refer to an element of the
 * same array, methods that can reallocate copy it before they touch the storage. Pointers and
 * references to elements stay valid only until such a change.
 */
#pragma once
// CArray<TYPE, ARG_TYPE> and the plain arrays of the class library (CPtrArray, CObArray,
// CDWordArray, CUIntArray, CWordArray, CByteArray). An index outside the array throws
// CInvalidArgException (as a pointer, see <mfc/CException.h>).
#include <mfc/CException.h>
#include <mfc/CObject.h>

#include <algorithm>
#include <utility>
#include <vector>

// ARG_TYPE is how elements are passed in; the default reference can point into the array itself.
// Arrays of pointers do not own what they point to: removing an element never deletes its target.
template <class TYPE, class ARG_TYPE = const TYPE&>
class CArray : public CObject {
public:
    CArray() = default;
    CArray(const CArray&) = default;
    // Spelled out because the declared destructor would otherwise suppress the implicit moves.
    CArray(CArray&&) noexcept = default;
    CArray& operator=(const CArray&) = default;
    CArray& operator=(CArray&&) noexcept = default;
    ~CArray() override = default;

    INT_PTR GetSize() const noexcept { return static_cast<INT_PTR>(m_data.size()); }
    INT_PTR GetCount() const noexcept { return GetSize(); }
    BOOL IsEmpty() const noexcept { return m_data.empty(); }
    // Gives -1 for an empty array, so a loop up to and including it does not run.
    INT_PTR GetUpperBound() const noexcept { return GetSize() - 1; }
    // New elements are default-constructed; growBy is accepted (growth is geometric here).
    void SetSize(INT_PTR newSize, INT_PTR growBy = -1)
    {
        (void)growBy;
        // Must come before the cast, which would turn a negative size into a huge one.
        if (newSize < 0)
            AfxThrowInvalidArgException();
        m_data.resize(static_cast<std::size_t>(newSize));
    }
    void FreeExtra() { m_data.shrink_to_fit(); }
    // Keeps the capacity; call FreeExtra afterwards to ask for the memory back.
    void RemoveAll() noexcept { m_data.clear(); }

    const TYPE& GetAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& GetAt(INT_PTR index) { return m_data[checked(index)]; }
    void SetAt(INT_PTR index, ARG_TYPE element) { m_data[checked(index)] = element; }
    const TYPE& ElementAt(INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& ElementAt(INT_PTR index) { return m_data[checked(index)]; }
    const TYPE& operator[](INT_PTR index) const { return m_data[checked(index)]; }
    TYPE& operator[](INT_PTR index) { return m_data[checked(index)]; }
    const TYPE* GetData() const noexcept { return m_data.data(); }
    TYPE* GetData() noexcept { return m_data.data(); }

    // Grows the array when index is at or past its end.
    void SetAtGrow(INT_PTR index, ARG_TYPE element)
    {
        if (index < 0)
            AfxThrowInvalidArgException();
        if (index >= GetSize()) {
            TYPE copy(element);  // element may live in this array
            // Setting index 5 in an array of 3 resizes it to 6; elements 3 and 4 are
            // default-constructed.
            m_data.resize(static_cast<std::size_t>(index) + 1);
            m_data[static_cast<std::size_t>(index)] = std::move(copy);
        } else {
            m_data[static_cast<std::size_t>(index)] = element;
        }
    }
    INT_PTR Add(ARG_TYPE element)
    {
        TYPE copy(element);  // element may live in this array
        m_data.push_back(std::move(copy));
        return GetSize() - 1;
    }
    // Answers the index of the first appended element.
    INT_PTR Append(const CArray& src)
    {
        const INT_PTR first = GetSize();
        if (&src == this) {
            // A vector must not insert a range of its own elements, so appending to itself goes
            // through a copy.
            const std::vector<TYPE> copy(m_data);
            m_data.insert(m_data.end(), copy.begin(), copy.end());
        } else {
            m_data.insert(m_data.end(), src.m_data.begin(), src.m_data.end());
        }
        return first;
    }
    void Copy(const CArray& src)
    {
        if (&src != this)
            m_data = src.m_data;
    }
    // An index past the end grows the array first (as the class library does).
    void InsertAt(INT_PTR index, ARG_TYPE element, INT_PTR count = 1)
    {
        if (index < 0 || count < 0)
            AfxThrowInvalidArgException();
        TYPE copy(element);
        // InsertAt(5, x, 2) on 3 elements first grows the array to 5, then puts x at 5 and 6,
        // giving 7. With a count of 0 the growth still happens.
        if (index > GetSize())
            m_data.resize(static_cast<std::size_t>(index));
        m_data.insert(m_data.begin() + index, static_cast<std::size_t>(count), copy);
    }
    void InsertAt(INT_PTR startIndex, const CArray* newArray)
    {
        if (!newArray || startIndex < 0)
            AfxThrowInvalidArgException();
        // Taken before the resize, so newArray may be this array.
        const std::vector<TYPE> copy(newArray->m_data);
        if (startIndex > GetSize())
            m_data.resize(static_cast<std::size_t>(startIndex));
        m_data.insert(m_data.begin() + startIndex, copy.begin(), copy.end());
    }
    void RemoveAt(INT_PTR index, INT_PTR count = 1)
    {
        // Removing 2 elements at index 2 of 3 throws, as 4 exceeds 3; nothing is removed in part.
        if (index < 0 || count < 0 || index + count > GetSize())
            AfxThrowInvalidArgException();
        m_data.erase(m_data.begin() + index, m_data.begin() + index + count);
    }

    // Range access for standard algorithms and range-for.
    TYPE* begin() noexcept { return m_data.data(); }
    TYPE* end() noexcept { return m_data.data() + m_data.size(); }
    const TYPE* begin() const noexcept { return m_data.data(); }
    const TYPE* end() const noexcept { return m_data.data() + m_data.size(); }

private:
    // Tests the signed index before converting it, so a negative one is caught as well.
    std::size_t checked(INT_PTR index) const
    {
        if (index < 0 || index >= GetSize())
            AfxThrowInvalidArgException();
        return static_cast<std::size_t>(index);
    }
    std::vector<TYPE> m_data;
};

// Distinct types rather than aliases, which lets other headers forward-declare them as classes.
class CPtrArray : public CArray<void*, void*> {};
class CObArray : public CArray<CObject*, CObject*> {};
class CDWordArray : public CArray<DWORD, DWORD> {};
class CUIntArray : public CArray<UINT, UINT> {};
class CWordArray : public CArray<WORD, WORD> {};
class CByteArray : public CArray<BYTE, BYTE> {};
