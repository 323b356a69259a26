# The project's warning flags, in one place: the library, its tests, examples,
# benchmarks and fuzz targets all take them through widgets_warnings().
set(WIDGETS_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion)

function(widgets_warnings target)
  target_compile_options(${target} PRIVATE ${WIDGETS_WARNING_FLAGS})
endfunction()
