# Stops the configuration with one plain line when the compiler or its
# standard library lacks the C++20 the headers use (concepts, requires
# clauses, std::span, defaulted comparisons, designated initializers), rather
# than letting the first use fail deep inside a header.
include(CheckCXXSourceCompiles)

set(widgets_cxx20_message
  "widgets needs C++20 (g++ 10 or clang 13 and newer, with their standard library): \
${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION} (${CMAKE_CXX_COMPILER})")
if(NOT cxx_std_20 IN_LIST CMAKE_CXX_COMPILE_FEATURES)
  message(FATAL_ERROR "${widgets_cxx20_message} has no C++20 mode")
endif()

set(CMAKE_REQUIRED_QUIET ON)
check_cxx_source_compiles([[
#include <compare>
#include <concepts>
#include <span>
#include <string_view>
struct Point {
  int x = 0;
  bool operator==(const Point&) const = default;
  auto operator<=>(const Point&) const = default;
};
template <std::integral T>
  requires(!std::same_as<T, bool>)
constexpr T Twice(T v) { return v * 2; }
int main() {
  int cells[2] = {1, 2};
  const std::span<const int> row(cells);
  constexpr Point p{.x = 1};
  static_assert(p == Point{.x = 1} && Twice(2) == 4);
  return static_cast<int>(row.size() + std::string_view("ok").size()) - 4;
}
]] WIDGETS_HAVE_CXX20)
unset(CMAKE_REQUIRED_QUIET)
if(NOT WIDGETS_HAVE_CXX20)
  message(FATAL_ERROR "${widgets_cxx20_message} cannot compile a test of the C++20 it uses \
(see CMakeFiles/CMakeError.log)")
endif()
