# The project's warning flags, in one place: the library, its tests, examples,
# benchmarks and fuzz targets all take them through widgets_warnings().
set(WIDGETS_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
# clang's -Wconversion also warns on every change of signedness, which g++'s
# leaves to -Wsign-conversion in C++: the same set of warnings on both.
if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  list(APPEND WIDGETS_WARNING_FLAGS -Wno-sign-conversion)
endif()

function(widgets_warnings target)
  target_compile_options(${target} PRIVATE ${WIDGETS_WARNING_FLAGS})
endfunction()
