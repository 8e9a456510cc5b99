# Benchmarks: every bench/<name>.cpp is one Google Benchmark program bench_<name>, linked against every library.
#
# Sanitizer builds (CI) only keep them compiling: timings under the sanitizers mean nothing, and 46 programs
# linked one by one took an eighth of the CI build. There every file is compiled without sanitizers, optimisation
# or debug information, with its main renamed, and all are linked into the one program bench_compile_check,
# which runs nothing.

function(vn_add_benchmarks)
  find_package(benchmark REQUIRED)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/bench/*.cpp)
  if(NOT _src)
    return()
  endif()
  set(_defs VN_BENCH_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  if(NOT VN_SANITIZE)
    foreach(_f IN LISTS _src)
      get_filename_component(_n ${_f} NAME_WE)
      add_executable(bench_${_n} ${_f})
      target_link_libraries(bench_${_n} PRIVATE ${VN_ALL_LIBS} benchmark::benchmark)
      target_compile_definitions(bench_${_n} PRIVATE ${_defs})
    endforeach()
    return()
  endif()
  # Each file is compiled through a generated one that renames its main.
  set(_check ${CMAKE_BINARY_DIR}/bench_check_units)
  file(CONFIGURE OUTPUT ${_check}/main.cpp CONTENT
"// Generated: the benchmarks are linked here only to check that they compile and link.
int main() { return 0; }
")
  set(_units ${_check}/main.cpp)
  foreach(_f IN LISTS _src)
    get_filename_component(_n ${_f} NAME_WE)
    file(CONFIGURE OUTPUT ${_check}/${_n}.cpp CONTENT
"// Generated from bench/${_n}.cpp.
#define main vnbench_${_n}_main
#include \"${_f}\"
")
    list(APPEND _units ${_check}/${_n}.cpp)
  endforeach()
  add_executable(bench_compile_check ${_units})
  # Private names repeat between the benchmarks: one unit each.
  set_target_properties(bench_compile_check PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(bench_compile_check PRIVATE ${VN_ALL_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_compile_check PRIVATE ${_defs})
  target_compile_options(bench_compile_check PRIVATE -O0 -g0 -fno-sanitize=all)
endfunction()
