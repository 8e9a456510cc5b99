# Benchmarks: every bench/<name>.cpp is one Google Benchmark program bench_<name>, linked against every library,
# or against the list VN_BENCH_LIBS_<name> when the caller sets one.
#
# Sanitizer builds (CI) only keep them compiling: timings under the sanitizers mean nothing, and 46 programs
# linked one by one took an eighth of the CI build. There the files are compiled without sanitizers, optimisation
# or debug information, eight to a unit (their private names are kept apart, as scripts/check-unity checks), each
# with its main renamed, and all are linked into the one program bench_compile_check, which runs nothing.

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
      # A program timed whole beside a peer links only what it measures: loading the shared libraries of
      # every folder took a quarter of its run.
      if(DEFINED VN_BENCH_LIBS_${_n})
        target_link_libraries(bench_${_n} PRIVATE ${VN_BENCH_LIBS_${_n}} benchmark::benchmark)
        target_link_options(bench_${_n} PRIVATE LINKER:--as-needed)
      else()
        target_link_libraries(bench_${_n} PRIVATE ${VN_ALL_LIBS} benchmark::benchmark)
      endif()
      target_compile_definitions(bench_${_n} PRIVATE ${_defs})
    endforeach()
    return()
  endif()
  # The files are compiled through generated ones that include eight each, renaming every main; a batch of
  # eight compiles in about the time of two files alone, most of which is parsing the same headers.
  set(_check ${CMAKE_BINARY_DIR}/bench_check_units)
  file(CONFIGURE OUTPUT ${_check}/main.cpp CONTENT
"// Generated: the benchmarks are linked here only to check that they compile and link.
int main() { return 0; }
")
  set(_units ${_check}/main.cpp)
  set(_batch "")
  set(_inBatch 0)
  list(LENGTH _src _left)
  foreach(_f IN LISTS _src)
    get_filename_component(_n ${_f} NAME_WE)
    string(APPEND _batch "#define main vnbench_${_n}_main\n#include \"${_f}\"\n#undef main\n")
    math(EXPR _inBatch "${_inBatch} + 1")
    math(EXPR _left "${_left} - 1")
    if(_inBatch EQUAL 8 OR _left EQUAL 0)
      list(LENGTH _units _k)
      file(CONFIGURE OUTPUT ${_check}/batch_${_k}.cpp CONTENT "// Generated from bench/*.cpp.\n${_batch}")
      list(APPEND _units ${_check}/batch_${_k}.cpp)
      set(_batch "")
      set(_inBatch 0)
    endif()
  endforeach()
  add_executable(bench_compile_check ${_units})
  set_target_properties(bench_compile_check PROPERTIES UNITY_BUILD OFF)
  target_link_libraries(bench_compile_check PRIVATE ${VN_ALL_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_compile_check PRIVATE ${_defs})
  target_compile_options(bench_compile_check PRIVATE -O0 -g0 -fno-sanitize=all)
endfunction()
