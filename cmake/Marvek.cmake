# Shared build rules of the project.
#
# Target names follow the directory: app/foundation -> app_foundation, platform/core -> platform_core.
# Test executables are <target>_tests, built from the tests/ folder beside the code.

add_library(marvek_warnings INTERFACE)
target_compile_options(marvek_warnings INTERFACE
  $<$<COMPILE_LANGUAGE:CXX>:-Wall -Wextra -Wno-missing-field-initializers>)

add_library(marvek_sanitize INTERFACE)
if(MARVEK_SANITIZE)
  target_compile_options(marvek_sanitize INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(marvek_sanitize INTERFACE -fsanitize=address,undefined)
endif()

# Applies the project's warnings and sanitizers to a target of ours.
function(marvek_target target)
  target_link_libraries(${target} PRIVATE marvek_warnings)
  target_link_libraries(${target} PUBLIC marvek_sanitize)
endfunction()

# A shared library with hidden default visibility: only what is marked for export leaves it.
function(marvek_shared_library target)
  add_library(${target} SHARED ${ARGN})
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON)
  marvek_target(${target})
endfunction()

function(marvek_static_library target)
  add_library(${target} STATIC ${ARGN})
  marvek_target(${target})
endfunction()

# Sets <out> to every .cpp below the calling directory, its subfolders included, except those in
# tests/ folders.
function(marvek_collect_sources out)
  file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER all EXCLUDE REGEX "/tests/")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# marvek_tests(<target> [LIBS lib...] [SOURCES extra...])
# Builds every tests/*.cpp below the calling CMakeLists.txt (subfolders' tests/ included) into <target>_tests and registers every
# test case with CTest. Each case runs as its own process with its own temporary HOME (see
# platform/testing), so cases may run in parallel.
function(marvek_tests target)
  if(NOT MARVEK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(ARG "" "" "LIBS;SOURCES" ${ARGN})
  file(GLOB_RECURSE test_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER test_sources INCLUDE REGEX "/tests/[^/]+\\.cpp$")
  if(NOT test_sources AND NOT ARG_SOURCES)
    return()
  endif()
  set(test_target ${target}_tests)
  add_executable(${test_target} ${test_sources} ${ARG_SOURCES})
  target_link_libraries(${test_target} PRIVATE ${target} ${ARG_LIBS} marvek_testmain GTest::gmock)
  marvek_target(${test_target})
  gtest_discover_tests(${test_target}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 120
    PROPERTIES TIMEOUT 300)
endfunction()

# marvek_fuzz_target(<name> SOURCE <file> [LIBS lib...])
# The source defines LLVMFuzzerTestOneInput. Its seed corpus lives in fuzz/corpus/<name>/.
# In the fuzz preset this builds the libFuzzer program fuzz_<name>; in a test build it builds
# fuzz_<name>_replay, a GoogleTest that feeds every seed of the corpus through the same entry.
function(marvek_fuzz_target name)
  cmake_parse_arguments(ARG "" "SOURCE" "LIBS" ${ARGN})
  set(corpus ${CMAKE_SOURCE_DIR}/fuzz/corpus/${name})
  if(MARVEK_BUILD_FUZZ)
    add_executable(fuzz_${name} ${ARG_SOURCE})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(fuzz_${name} PRIVATE ${ARG_LIBS})
    marvek_target(fuzz_${name})
  elseif(MARVEK_BUILD_TESTS)
    add_executable(fuzz_${name}_replay ${ARG_SOURCE} ${CMAKE_SOURCE_DIR}/platform/testing/FuzzReplay.cpp)
    target_compile_definitions(fuzz_${name}_replay PRIVATE MARVEK_FUZZ_CORPUS="${corpus}")
    target_link_libraries(fuzz_${name}_replay PRIVATE ${ARG_LIBS} marvek_testmain GTest::gtest)
    marvek_target(fuzz_${name}_replay)
    gtest_discover_tests(fuzz_${name}_replay DISCOVERY_MODE PRE_TEST PROPERTIES TIMEOUT 300)
  endif()
endfunction()
