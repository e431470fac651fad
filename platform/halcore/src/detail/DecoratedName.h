#pragma once
#include <string>
#include <string_view>

namespace halcore::detail {

// The g++ (Itanium) symbol of the function whose MSVC decorated name is given; the empty text
// for a decorated form that is not understood.
std::string msvcToItanium(std::string_view decorated);

}  // namespace halcore::detail
