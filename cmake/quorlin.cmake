# quorlin_library(NAME DIR [EXCLUDE regex] [DEPS ...]): a static library of every
# .cpp under DIR (recursively), less the paths matching EXCLUDE. New files are
# picked up at the next build without editing CMake.
function(quorlin_library name dir)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${dir}/*.cpp")
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  target_compile_options_quorlin(${name})
endfunction()

function(target_compile_options_quorlin name)
  get_target_property(type ${name} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    target_compile_options(${name} PRIVATE -Wall -Wextra -Wno-unused-parameter)
  endif()
endfunction()

# quorlin_test(NAME DIR [POSTGRES] [DEPS ...]): one GoogleTest program of every .cpp under
# tests/DIR, registered with CTest test by test; POSTGRES: its tests need the throw-away
# PostgreSQL cluster (the "postgres" fixture, tests/CMakeLists.txt).
function(quorlin_test name dir)
  cmake_parse_arguments(ARG "POSTGRES" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/tests/${dir}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    QUORLIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}" QUORLIN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  target_compile_options_quorlin(${name})
  include(GoogleTest)
  set(fixture)
  if(ARG_POSTGRES)
    set(fixture FIXTURES_REQUIRED postgres)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QUORLIN_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${fixture})
endfunction()

# quorlin_bench(NAME FILE [DEPS ...]): one Google Benchmark program.
function(quorlin_bench name file)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_executable(${name} ${file})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE QUORLIN_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()
