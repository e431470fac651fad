#pragma once
// The slot of a virtual operation in its class's table, from its member pointer (Itanium ABI:
// 1 + the byte offset in the table). The destructor takes two entries where it is declared.
// -1 for a member that is not virtual.
#include <cstddef>
#include <cstdint>
#include <cstring>

template <class F>
std::ptrdiff_t slotOf(F member)
{
    struct Raw {
        std::uintptr_t ptr;
        std::ptrdiff_t adj;
    } raw{};
    static_assert(sizeof(member) == sizeof(raw));
    std::memcpy(&raw, &member, sizeof(raw));
    return (raw.ptr & 1) != 0 ? static_cast<std::ptrdiff_t>((raw.ptr - 1) / sizeof(void*)) : -1;
}
