#pragma once
// The element reference of the typed pointer containers.

namespace qenmfc {

// A reference to a stored base pointer that reads and writes it as TYPE.
template <class BASE_PTR, class TYPE>
class TypedPtrRef {
public:
    explicit TypedPtrRef(BASE_PTR& slot) noexcept : m_slot(slot) {}
    operator TYPE() const noexcept { return static_cast<TYPE>(m_slot); }
    TYPE operator->() const noexcept { return static_cast<TYPE>(m_slot); }
    TypedPtrRef& operator=(TYPE value) noexcept
    {
        m_slot = value;
        return *this;
    }
    TypedPtrRef& operator=(const TypedPtrRef& other) noexcept
    {
        m_slot = other.m_slot;
        return *this;
    }

private:
    BASE_PTR& m_slot;
};

}  // namespace qenmfc
