/*
 * Stores each association in one node that sits in two structures: a bucket chain chosen by the
 * key's hash, for lookup, and a doubly linked list in order of addition, for visiting, copying and
 * clearing. Writing goes through operator[], which tries find and then calls add; add enlarges the
 * table through rehash when needed. Each change must keep both structures and the count in step.
 * The bucket table is empty until the first addition or InitHashTable, so code that takes a hash
 * modulo its size has to check for that first.
 */
#pragma once
// CMap<KEY, ARG_KEY, VALUE, ARG_VALUE>, a hash map keyed through HashKey<ARG_KEY> and
// CompareElements (both may be specialised for own key types, as with the class library), and
// the map classes CMapStringToPtr, CMapStringToString, CMapStringToOb, CMapPtrToPtr,
// CMapPtrToWord, CMapWordToPtr, CMapWordToOb.
// GetStartPosition / GetNextAssoc visit the associations in the order they were added; removing
// the association just visited is allowed during the visit.
#include <mfc/CException.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>
#include <mfc/Position.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

namespace qenmfc::detail {

template <class C>
UINT hashString(const C* key) noexcept
{
    // Each step multiplies by 33 and adds the character, wrapping on overflow: "ab" gives 97 * 33
    // + 98 = 3299. The unsigned cast keeps characters with the top bit set from being
    // sign-extended. A null pointer hashes to 0, like an empty string.
    UINT hash = 0;
    if (key)
        for (; *key; ++key)
            hash = (hash << 5) + hash + static_cast<UINT>(static_cast<std::make_unsigned_t<C>>(*key));
    return hash;
}

// Recognises string classes by their GetString method, so HashKey can hash their text just as it
// does a raw string.
template <class T>
concept StringLike = requires(const T& t) {
    { t.GetString() } -> std::convertible_to<const void*>;
};

}  // namespace qenmfc::detail

template <class ARG_KEY>
UINT HashKey(ARG_KEY key)
{
    using K = std::remove_cvref_t<ARG_KEY>;
    if constexpr (std::is_same_v<K, const wchar_t*> || std::is_same_v<K, wchar_t*> ||
                  std::is_same_v<K, const char*> || std::is_same_v<K, char*>) {
        return qenmfc::detail::hashString(key);
    } else if constexpr (qenmfc::detail::StringLike<K>) {
        return qenmfc::detail::hashString(key.GetString());
    } else if constexpr (std::is_pointer_v<K>) {
        // The low four bits are dropped because alignment usually leaves them zero, which would
        // crowd the buckets: 0x1230 gives 0x123. The second shift mixes in the upper half of a
        // 64-bit address.
        const auto v = static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(key));
        return static_cast<UINT>(v >> 4) ^ static_cast<UINT>(v >> 36);
    } else if constexpr (std::is_integral_v<K> || std::is_enum_v<K>) {
        // Small non-negative keys hash to themselves. Negative ones are sign-extended first, so -1
        // folds to 0xFFFFFFFF ^ 0xFFFFFFFF = 0.
        const auto v = static_cast<unsigned long long>(key);
        return static_cast<UINT>(v) ^ static_cast<UINT>(v >> 32);
    } else {
        // The condition depends on K, so it fails only when this branch is instantiated, not
        // whenever the header is read.
        static_assert(!sizeof(K*), "HashKey: specialise HashKey<ARG_KEY> for this key type");
        return 0;
    }
}

// A specialisation must agree with HashKey: keys that compare equal need equal hashes, since find
// compares hashes before it calls this.
template <class TYPE, class ARG_TYPE>
BOOL CompareElements(const TYPE* element1, const ARG_TYPE* element2)
{
    return *element1 == *element2;
}

template <class KEY, class ARG_KEY, class VALUE, class ARG_VALUE>
class CMap : public CObject {
    struct Assoc : __POSITION {
        // value() value-initialises, so a pointer or number added through operator[] starts as
        // null or 0.
        explicit Assoc(ARG_KEY k) : key(k), value() {}
        KEY key;
        VALUE value;
        // Kept so that rehash need not hash the key again and find can skip most unequal keys
        // cheaply.
        UINT hash = 0;
        Assoc* nextInBucket = nullptr;
        Assoc* next = nullptr;  // order of addition
        Assoc* prev = nullptr;
    };

public:
    using BASE_KEY = KEY;
    using BASE_ARG_KEY = ARG_KEY;
    using BASE_VALUE = VALUE;
    using BASE_ARG_VALUE = ARG_VALUE;

    explicit CMap(INT_PTR blockSize = 10) { (void)blockSize; }
    CMap(const CMap& other) { copyFrom(other); }
    CMap& operator=(const CMap& other)
    {
        // Without this test, assigning a map to itself would clear the source before it is copied.
        if (this != &other) {
            RemoveAll();
            copyFrom(other);
        }
        return *this;
    }
    ~CMap() override { RemoveAll(); }

    INT_PTR GetCount() const noexcept { return m_count; }
    INT_PTR GetSize() const noexcept { return m_count; }
    BOOL IsEmpty() const noexcept { return m_count == 0; }

    BOOL Lookup(ARG_KEY key, VALUE& value) const
    {
        // When the key is missing, value keeps what the caller had in it.
        const Assoc* a = find(key, HashKey<ARG_KEY>(key));
        if (!a)
            return FALSE;
        value = a->value;
        return TRUE;
    }
    // The value for key, added (default value) when missing.
    VALUE& operator[](ARG_KEY key)
    {
        // Even reading a missing key adds it; Lookup does not. The returned reference survives
        // growth of the table, because rehash relinks nodes without moving them, and ends when the
        // key is removed.
        const UINT hash = HashKey<ARG_KEY>(key);
        if (Assoc* a = find(key, hash))
            return a->value;
        return add(key, hash)->value;
    }
    // An existing key gets the new value but keeps its place in the order of addition.
    void SetAt(ARG_KEY key, ARG_VALUE value) { (*this)[key] = value; }
    BOOL RemoveKey(ARG_KEY key)
    {
        if (m_buckets.empty())
            return FALSE;
        const UINT hash = HashKey<ARG_KEY>(key);
        // link points at whichever pointer leads to the current node, the bucket slot or the
        // previous node's nextInBucket, so removing the first node of a chain needs no special
        // case.
        Assoc** link = &m_buckets[hash % m_buckets.size()];
        for (; *link; link = &(*link)->nextInBucket) {
            Assoc* a = *link;
            if (a->hash == hash && CompareElements(&a->key, &key)) {
                *link = a->nextInBucket;
                unlinkOrder(a);
                delete a;
                --m_count;
                return TRUE;
            }
        }
        return FALSE;
    }
    void RemoveAll() noexcept
    {
        Assoc* a = m_first;
        while (a) {
            Assoc* next = a->next;
            delete a;
            a = next;
        }
        m_first = m_last = nullptr;
        m_count = 0;
        // The slots must be cleared because they still point at deleted nodes; the table keeps its
        // size for reuse.
        std::fill(m_buckets.begin(), m_buckets.end(), nullptr);
    }

    POSITION GetStartPosition() const noexcept { return m_first; }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        if (!pos || pos == BEFORE_START_POSITION)
            AfxThrowInvalidArgException();
        const Assoc* a = static_cast<const Assoc*>(pos);
        key = a->key;
        value = a->value;
        // Advancing before the return is what lets the caller remove the key just visited. After
        // the last association pos becomes null, and another call would throw.
        pos = a->next;
    }
    // Sets the number of buckets (the table also grows by itself).
    void InitHashTable(UINT hashSize, BOOL allocNow = TRUE)
    {
        (void)allocNow;
        // Works on a filled map too, as the existing nodes are relinked into the new table. A size
        // of 0 becomes 17, since rehash divides by it.
        rehash(hashSize > 0 ? hashSize : 17);
    }
    UINT GetHashTableSize() const noexcept { return static_cast<UINT>(m_buckets.size()); }

private:
    Assoc* find(ARG_KEY key, UINT hash) const
    {
        if (m_buckets.empty())
            return nullptr;
        for (Assoc* a = m_buckets[hash % m_buckets.size()]; a; a = a->nextInBucket)
            if (a->hash == hash && CompareElements(&a->key, &key))
                return a;
        return nullptr;
    }
    // The caller must have found the key missing; there is no test for duplicates here.
    Assoc* add(ARG_KEY key, UINT hash)
    {
        // Grows once there are as many associations as buckets: the 18th addition takes a table of
        // 17 to 35, then 71 follows. This has to come before the bucket reference is taken below,
        // because rehash replaces the vector.
        if (m_buckets.empty() || static_cast<std::size_t>(m_count) >= m_buckets.size())
            rehash(m_buckets.empty() ? 17 : static_cast<UINT>(m_buckets.size() * 2 + 1));
        auto owned = std::make_unique<Assoc>(key);
        Assoc* a = owned.release();
        a->hash = hash;
        Assoc*& bucket = m_buckets[hash % m_buckets.size()];
        // New nodes go to the front of their bucket chain but to the end of the visiting order.
        a->nextInBucket = bucket;
        bucket = a;
        a->prev = m_last;
        if (m_last)
            m_last->next = a;
        else
            m_first = a;
        m_last = a;
        ++m_count;
        return a;
    }
    void unlinkOrder(Assoc* a) noexcept
    {
        if (a->prev)
            a->prev->next = a->next;
        else
            m_first = a->next;
        if (a->next)
            a->next->prev = a->prev;
        else
            m_last = a->prev;
    }
    void rehash(UINT size)
    {
        // size must not be 0. The new table is allocated before any link changes, so a failed
        // allocation leaves the map intact.
        std::vector<Assoc*> buckets(size, nullptr);
        for (Assoc* a = m_first; a; a = a->next) {
            // Keys that shared a bucket may part: hashes 3 and 20 both fall in bucket 3 of 17, but
            // in 3 and 20 of 35.
            Assoc*& bucket = buckets[a->hash % size];
            a->nextInBucket = bucket;
            bucket = a;
        }
        m_buckets.swap(buckets);
    }
    void copyFrom(const CMap& other)
    {
        // Adding in the source's order gives the copy the same visiting order. Both callers start
        // with an empty map.
        for (const Assoc* a = other.m_first; a; a = a->next)
            (*this)[a->key] = a->value;
    }

    std::vector<Assoc*> m_buckets;
    Assoc* m_first = nullptr;
    Assoc* m_last = nullptr;
    INT_PTR m_count = 0;
};

// Keys are passed as raw strings but stored as CString, so the caller's buffer need not outlive
// the call.
class CMapStringToPtr : public CMap<CString, LPCTSTR, void*, void*> {
public:
    using CMap::CMap;
};
class CMapStringToString : public CMap<CString, LPCTSTR, CString, LPCTSTR> {
public:
    using CMap::CMap;
};
// The map does not own the objects; removing a key leaves its object alive.
class CMapStringToOb : public CMap<CString, LPCTSTR, CObject*, CObject*> {
public:
    using CMap::CMap;
};
// Keys are matched by address, not by what they point to.
class CMapPtrToPtr : public CMap<void*, void*, void*, void*> {
public:
    using CMap::CMap;
};
class CMapPtrToWord : public CMap<void*, void*, WORD, WORD> {
public:
    using CMap::CMap;
};
// A WORD hashes to itself, so in a table of 17 the keys 3 and 20 share a bucket and are told apart
// by the stored hash.
class CMapWordToPtr : public CMap<WORD, WORD, void*, void*> {
public:
    using CMap::CMap;
};
class CMapWordToOb : public CMap<WORD, WORD, CObject*, CObject*> {
public:
    using CMap::CMap;
};
