# Fuzz targets: every tests/fuzz/<name>_fuzz.cpp defines LLVMFuzzerTestOneInput for one reader, with its seed
# inputs in tests/fuzz/corpus/<name>/.
#
# - Normal builds compile all targets into one replay program (each entry renamed by a macro) that feeds every
#   seed input to its target; ctest runs it as `fuzz_corpus`, so the seeds stay regression tests.
# - With VN_BUILD_FUZZERS (clang only) every target becomes a libFuzzer program fuzz_<name>; scripts/fuzz runs them.

function(vn_fuzz_targets out_names out_sources)
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fuzz/*_fuzz.cpp)
  set(_names "")
  foreach(_f IN LISTS _src)
    get_filename_component(_n ${_f} NAME_WE)
    string(REGEX REPLACE "_fuzz$" "" _n ${_n})
    list(APPEND _names ${_n})
  endforeach()
  set(${out_names} ${_names} PARENT_SCOPE)
  set(${out_sources} ${_src} PARENT_SCOPE)
endfunction()

function(vn_add_fuzz_replay)
  vn_fuzz_targets(_names _src)
  if(NOT _names)
    return()
  endif()
  set(_decl "")
  set(_table "")
  # In unity builds the targets are compiled as one unit (their private names are kept apart, as
  # scripts/check-unity checks), each entry renamed around its own include. Parsing the shared headers is most
  # of the work: the 87 targets took 94 s of CPU eight to a unit, 22 s as one.
  set(_units "")
  set(_batch "")
  foreach(_f _n IN ZIP_LISTS _src _names)
    if(CMAKE_UNITY_BUILD)
      string(APPEND _batch "#define LLVMFuzzerTestOneInput vnfuzz_${_n}\n#include \"${_f}\"\n#undef LLVMFuzzerTestOneInput\n")
    else()
      set_source_files_properties(${_f} PROPERTIES COMPILE_DEFINITIONS "LLVMFuzzerTestOneInput=vnfuzz_${_n}")
      list(APPEND _units ${_f})
    endif()
    string(APPEND _decl "extern \"C\" int vnfuzz_${_n}(const std::uint8_t*, std::size_t);\n")
    string(APPEND _table "    {\"${_n}\", &vnfuzz_${_n}},\n")
  endforeach()
  if(CMAKE_UNITY_BUILD)
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/fuzz_replay_units/all.cpp CONTENT "${_batch}")
    list(APPEND _units ${CMAKE_BINARY_DIR}/fuzz_replay_units/all.cpp)
  endif()
  set(_registry ${CMAKE_BINARY_DIR}/fuzz_registry.cpp)
  file(CONFIGURE OUTPUT ${_registry} CONTENT
"// Generated from tests/fuzz/*_fuzz.cpp.
#include \"FuzzRegistry.h\"

${_decl}
const std::vector<FuzzEntry>& FuzzEntries() {
  static const std::vector<FuzzEntry> entries = {
${_table}  };
  return entries;
}
")
  add_executable(fuzz_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp ${_units} ${_registry})
  set_target_properties(fuzz_replay PROPERTIES UNITY_BUILD OFF)
  target_include_directories(fuzz_replay PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(fuzz_replay PRIVATE ${VN_ALL_LIBS} Qt6::Widgets)
  target_compile_options(fuzz_replay PRIVATE ${VN_TEST_OPT})
  add_test(NAME fuzz_corpus COMMAND fuzz_replay ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
  set_tests_properties(fuzz_corpus PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Tokyo;LANG=C.UTF-8;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/fuzz/config;HOME=${CMAKE_BINARY_DIR}/testhome/fuzz;ASAN_OPTIONS=detect_leaks=0"
    TIMEOUT 600)
endfunction()

function(vn_add_fuzzers)
  vn_fuzz_targets(_names _src)
  foreach(_f _n IN ZIP_LISTS _src _names)
    add_executable(fuzz_${_n} ${_f})
    target_include_directories(fuzz_${_n} PRIVATE ${CMAKE_SOURCE_DIR}/tests/fuzz ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(fuzz_${_n} PRIVATE ${VN_ALL_LIBS} Qt6::Widgets)
    target_link_options(fuzz_${_n} PRIVATE -fsanitize=fuzzer)
  endforeach()
endfunction()
