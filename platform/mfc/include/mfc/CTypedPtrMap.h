#pragma once
// CTypedPtrMap<BASE_CLASS, KEY, VALUE>: a pointer map (CMapStringToPtr, CMapPtrToPtr, ...)
// whose values are VALUE pointers (and, for pointer keys, whose keys are KEY pointers).
#include <mfc/CMap.h>
#include <mfc/TypedPtrRef.h>

#include <type_traits>

template <class BASE_CLASS, class KEY, class VALUE>
class CTypedPtrMap : public BASE_CLASS {
    using BaseKey = typename BASE_CLASS::BASE_KEY;
    using BaseArgKey = typename BASE_CLASS::BASE_ARG_KEY;
    using BaseValue = typename BASE_CLASS::BASE_VALUE;

    template <class To, class From>
    static To cast(From v)
    {
        if constexpr (std::is_pointer_v<To> && std::is_pointer_v<From>)
            return static_cast<To>(v);
        else
            return To(v);
    }

public:
    using BASE_CLASS::BASE_CLASS;

    BOOL Lookup(BaseArgKey key, VALUE& value) const
    {
        BaseValue v{};
        if (!BASE_CLASS::Lookup(key, v))
            return FALSE;
        value = static_cast<VALUE>(v);
        return TRUE;
    }
    void SetAt(KEY key, VALUE value) { BASE_CLASS::SetAt(cast<BaseArgKey>(key), value); }
    BOOL RemoveKey(KEY key) { return BASE_CLASS::RemoveKey(cast<BaseArgKey>(key)); }
    void GetNextAssoc(POSITION& pos, KEY& key, VALUE& value) const
    {
        BaseKey k{};
        BaseValue v{};
        BASE_CLASS::GetNextAssoc(pos, k, v);
        key = cast<KEY>(k);
        value = static_cast<VALUE>(v);
    }
    // The value for key (null when it was missing, and then added).
    qenmfc::TypedPtrRef<BaseValue, VALUE> operator[](KEY key)
    {
        return qenmfc::TypedPtrRef<BaseValue, VALUE>(BASE_CLASS::operator[](cast<BaseArgKey>(key)));
    }
};
