/*
 * Puts a typed face on an untyped pointer array: values are cast to TYPE on the way out and
 * convert implicitly to the base pointer on the way in. Storage and growth stay with BASE_CLASS.
 */
#pragma once
// CTypedPtrArray<BASE_CLASS, TYPE>: a CPtrArray or CObArray whose elements are TYPE pointers.
#include <mfc/CArray.h>
#include <mfc/TypedPtrRef.h>

#include <type_traits>
#include <utility>

template <class BASE_CLASS, class TYPE>
class CTypedPtrArray : public BASE_CLASS {
    using BasePtr = std::remove_cvref_t<decltype(std::declval<BASE_CLASS&>()[0])>;
    using Ref = qenmfc::TypedPtrRef<BasePtr, TYPE>;

public:
    // The cast is unchecked: an element stored through a BASE_CLASS reference must really be a
    // TYPE.
    TYPE GetAt(INT_PTR index) const { return static_cast<TYPE>(BASE_CLASS::GetAt(index)); }
    // A TYPE reference cannot bind to a slot of type BasePtr, so the slot is wrapped in a Ref.
    Ref ElementAt(INT_PTR index) { return Ref(BASE_CLASS::ElementAt(index)); }
    void SetAt(INT_PTR index, TYPE element) { BASE_CLASS::SetAt(index, element); }
    void SetAtGrow(INT_PTR index, TYPE element) { BASE_CLASS::SetAtGrow(index, element); }
    INT_PTR Add(TYPE element) { return BASE_CLASS::Add(element); }
    INT_PTR Append(const CTypedPtrArray& src) { return BASE_CLASS::Append(src); }
    void Copy(const CTypedPtrArray& src) { BASE_CLASS::Copy(src); }
    void InsertAt(INT_PTR index, TYPE element, INT_PTR count = 1) { BASE_CLASS::InsertAt(index, element, count); }
    void InsertAt(INT_PTR startIndex, CTypedPtrArray* newArray) { BASE_CLASS::InsertAt(startIndex, newArray); }
    TYPE operator[](INT_PTR index) const { return GetAt(index); }
    Ref operator[](INT_PTR index) { return ElementAt(index); }
};
