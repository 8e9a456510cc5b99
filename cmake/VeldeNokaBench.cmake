# Benchmarks: every bench/<name>.cpp is one Google Benchmark program bench_<name>, linked against every library,
# or against the list VN_BENCH_LIBS_<name> when the caller sets one.
#
# Sanitizer builds (CI) only keep them compiling: timings under the sanitizers mean nothing. There all files are
# included into one generated unit (their private names are kept apart, as scripts/check-unity checks), each with
# its main renamed, which the compiler checks without generating code (cmake/syntax-only). Parsing the shared
# headers is most of the work: the 58 files took 80 s of CPU compiled eight to a unit and linked, 63 s checked
# eight to a unit, 18 s checked as one unit.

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
  set(_units "")
  foreach(_f IN LISTS _src)
    get_filename_component(_n ${_f} NAME_WE)
    string(APPEND _units "#define main vnbench_${_n}_main\n#include \"${_f}\"\n#undef main\n")
  endforeach()
  set(_unit ${CMAKE_BINARY_DIR}/bench_check_units/all.cpp)
  file(CONFIGURE OUTPUT ${_unit} CONTENT "// Generated from bench/*.cpp: checked to compile, never run.\n${_units}")
  add_library(bench_compile_check OBJECT ${_unit})
  set_target_properties(bench_compile_check PROPERTIES UNITY_BUILD OFF
                        CXX_COMPILER_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/syntax-only)
  target_link_libraries(bench_compile_check PRIVATE ${VN_ALL_LIBS} benchmark::benchmark)
  target_compile_definitions(bench_compile_check PRIVATE ${_defs})
endfunction()
