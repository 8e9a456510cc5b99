# Helpers that keep the per-folder build uniform: every folder of src/ is one static library
# (vn_<folder>) and every folder of tests/ one GoogleTest executable (test_<folder>).

set(VN_ALL_LIBS "" CACHE INTERNAL "")

# Sanitizer builds with g++ optimise library code a little (-Og: the tests run as fast as at -O1, and it compiles
# a quarter faster) and compile test sources without optimisation (they dominate the compile time and run in
# seconds either way). With clang (scripts/test) the libraries are not optimised either: at -O0 it compiles
# them in under half of g++'s time at -Og (at -O1 it is as slow as g++), which outweighs the tests running
# slower (about one and a half times as long).
set(VN_LIB_OPT "")
set(VN_TEST_OPT "")
if(VN_SANITIZE)
  if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    set(VN_LIB_OPT -O0)
  else()
    set(VN_LIB_OPT -Og)
  endif()
  # The undefined-behaviour checks stay on the library code the tests drive; on the test sources themselves
  # they cost a third of their compile time. Their line tables (about a seventh of it) are left out too: the
  # sanitizers' reports keep file and line in the library code and name the test's functions.
  set(VN_TEST_OPT -O0 -fno-sanitize=undefined -g0)
endif()

# Unity builds compile a library's or test program's sources sixteen to a unit, not eight (CMake's default):
# the headers and the template code the files share are compiled half as often (the user layer's library took
# a fifth less time, its tests a tenth less; small libraries gain nothing). The build with the tests has units
# enough to keep two cores busy and takes thirty-two (a clean CI run on two cores: 757 s at sixteen, 624 s at
# thirty-two); the program alone would then leave a core idle (194 s at sixteen, 214 s at thirty-two). At
# sixty-four the document's library took a ninth less CPU time than in units of thirty-two.
if(VN_BUILD_TESTS)
  set(VN_UNITY_BATCH 64)
else()
  set(VN_UNITY_BATCH 16)
endif()

# lld links the test programs, with their sanitizers and line tables, in about three fifths of the default
# linker's time; it is one of the tests' packages (scripts/install-deps), and builds without it link as before.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld VN_HAVE_LLD)
if(VN_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Qt's meta-object compiler runs only for the targets whose sources declare Q_OBJECT: run for every target it
# scanned all sources and compiled an empty file each time, a tenth of the test build. In unity builds the
# files it writes join the target's batches instead of a unit of their own, which parsed the Qt headers again
# (a tenth of the test build's CPU time); the classes are declared in headers only.
function(vn_automoc_where_needed target)
  set(_headers "")
  foreach(_f IN LISTS ARGN)
    file(STRINGS ${_f} _hit REGEX "Q_OBJECT|Q_GADGET" LIMIT_COUNT 1)
    if(_hit)
      if(NOT CMAKE_UNITY_BUILD OR NOT _f MATCHES "\\.h$")
        set_target_properties(${target} PROPERTIES AUTOMOC ON)
        return()
      endif()
      list(APPEND _headers ${_f})
    endif()
  endforeach()
  if(_headers)
    qt6_wrap_cpp(_moc ${_headers} TARGET ${target})
    target_sources(${target} PRIVATE ${_moc})
  endif()
endfunction()

# NO_WIDGETS marks a library without widget code (scripts/check-layers holds it to that); SUBLIBS names its
# subfolders that are libraries of their own (vn_add_folder_library(<folder>/<sub> ...)), left out of it.
function(vn_add_folder_library folder)
  cmake_parse_arguments(ARG "NO_WIDGETS" "" "DEPS;EXCLUDE;SUBLIBS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/src/${folder}/*.cpp ${CMAKE_SOURCE_DIR}/src/${folder}/*.h)
  foreach(_ex IN LISTS ARG_EXCLUDE)
    list(FILTER _src EXCLUDE REGEX "/${_ex}$")
  endforeach()
  foreach(_sub IN LISTS ARG_SUBLIBS)
    list(FILTER _src EXCLUDE REGEX "/src/${folder}/${_sub}/")
  endforeach()
  string(REPLACE "/" "_" _name ${folder})
  add_library(vn_${_name} STATIC ${_src})
  vn_automoc_where_needed(vn_${_name} ${_src})
  target_include_directories(vn_${_name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(vn_${_name} PUBLIC ${ARG_DEPS})
  target_compile_options(vn_${_name} PRIVATE ${VN_LIB_OPT})
  set_target_properties(vn_${_name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH})
  set(VN_ALL_LIBS ${VN_ALL_LIBS} vn_${_name} CACHE INTERNAL "")
endfunction()

# The test entry and the helpers of tests/TestSupport.h, compiled once for every test executable, which
# also share its precompiled GoogleTest header.
function(vn_add_test_support)
  add_library(vn_testsupport STATIC ${CMAKE_SOURCE_DIR}/tests/TestMain.cpp)
  target_include_directories(vn_testsupport PUBLIC ${CMAKE_SOURCE_DIR}/tests)
  target_link_libraries(vn_testsupport PUBLIC vn_util_windows vn_platform_windows vn_util vn_platform GTest::gtest GTest::gmock
                        Qt6::Widgets)
  target_compile_definitions(vn_testsupport PUBLIC VN_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data")
  target_compile_options(vn_testsupport PUBLIC ${VN_TEST_OPT})
  target_precompile_headers(vn_testsupport PRIVATE <gtest/gtest.h> <string> <vector>)
endfunction()

# LIB names the library under test where the folder is not one of src/ (tests/walks drive the program).
function(vn_add_folder_tests folder)
  cmake_parse_arguments(ARG "" "LIB" "DEPS" ${ARGN})
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp)
  if(NOT _src)
    return()
  endif()
  string(REPLACE "/" "_" _name ${folder})
  add_executable(test_${_name} ${_src})
  file(GLOB_RECURSE _headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/${folder}/*.h)
  vn_automoc_where_needed(test_${_name} ${_src} ${_headers})
  if(NOT ARG_LIB)
    set(ARG_LIB vn_${_name})
  endif()
  target_link_libraries(test_${_name} PRIVATE ${ARG_LIB} ${ARG_DEPS} vn_testsupport)
  target_precompile_headers(test_${_name} REUSE_FROM vn_testsupport)
  set_target_properties(test_${_name} PROPERTIES UNITY_BUILD_BATCH_SIZE ${VN_UNITY_BATCH})
  add_test(NAME ${_name} COMMAND test_${_name})
  set_tests_properties(${_name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Asia/Tokyo;LANG=C.UTF-8;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/testhome/${_name}/config;HOME=${CMAKE_BINARY_DIR}/testhome/${_name};XDG_DATA_HOME=${CMAKE_BINARY_DIR}/testhome/${_name}/data;ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1"
    TIMEOUT 600)
endfunction()

# ctest starts the entries it expects to take longest first, but it knows their times only after a first run in
# the build folder: a clean CI run started them in the order they are declared, and the walks on the X server
# (the longest, and serialised with the other users of the bundled sample) started last and ran alone at the
# end. Their seconds on one core (the sanitizer build) say where to start; ctest's own record takes over later.
function(vn_set_test_costs)
  set(_costs ${ARGN})
  while(_costs)
    list(POP_FRONT _costs _name _seconds)
    if(TEST ${_name})
      set_tests_properties(${_name} PROPERTIES COST ${_seconds})
    endif()
  endwhile()
endfunction()
