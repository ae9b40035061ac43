// BitCast: the object representation of one trivially copyable type read as
// another of the same size, as std::bit_cast does. The C++ library of
// emscripten (libc++ 13) has no std::bit_cast; its compiler has the builtin
// that later libraries wrap, so that one stands in there.
#pragma once

#include <bit>
#include <type_traits>

namespace budget {

template <class To, class From>
constexpr To BitCast(const From& from) noexcept {
  static_assert(sizeof(To) == sizeof(From), "the two types differ in size");
  static_assert(std::is_trivially_copyable_v<To> && std::is_trivially_copyable_v<From>, "not trivially copyable");
#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
  return __builtin_bit_cast(To, from);
#else
  return std::bit_cast<To>(from);
#endif
}

}  // namespace budget
