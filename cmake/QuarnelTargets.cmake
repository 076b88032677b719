# quarnel_add_library(NAME area SOURCES ... DEPS ...)
#   Builds quarnel_<area> from src/<area>; headers are included as "<area>/File.h".
#   Each library's include root holds only its own folder (a link to
#   src/<area>), and a target sees the roots of the libraries it links, so an
#   include of a folder that is not below fails to compile.
function(quarnel_add_library)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(quarnel_${ARG_NAME} STATIC ${ARG_SOURCES})
  set(root ${PROJECT_BINARY_DIR}/include/${ARG_NAME})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/src/${ARG_NAME} ${root}/${ARG_NAME} SYMBOLIC)
  target_include_directories(quarnel_${ARG_NAME} PUBLIC ${root})
  target_link_libraries(quarnel_${ARG_NAME} PUBLIC ${ARG_DEPS})
endfunction()

# quarnel_add_test(NAME test_x SOURCES ... DEPS ... [LABELS threads ...])
#   One GoogleTest executable; each test case becomes a ctest entry.
#   Tests labelled "threads" also run under ThreadSanitizer.
function(quarnel_add_test)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS;LABELS" ${ARGN})
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_compile_definitions(${ARG_NAME} PRIVATE
    QUARNEL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    QUARNEL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  set(labels ${ARG_LABELS})
  list(APPEND labels unit)
  gtest_discover_tests(${ARG_NAME}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${labels}" TIMEOUT 300)
  if("threads" IN_LIST ARG_LABELS)
    set_property(GLOBAL APPEND PROPERTY QUARNEL_THREAD_TESTS ${ARG_NAME})
  endif()
endfunction()

# quarnel_add_fuzzer(NAME fuzz_x SOURCES ... DEPS ...)
#   A libFuzzer target with -DQUARNEL_FUZZ=ON and clang (make fuzz). In other
#   builds the same target becomes the test <name>.replay: its seeds in
#   tests/fuzz/corpus/<name> and a fixed series of their mutations.
function(quarnel_add_fuzzer)
  cmake_parse_arguments(ARG "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT QUARNEL_FUZZ)
    add_executable(${ARG_NAME} ${ARG_SOURCES} ${PROJECT_SOURCE_DIR}/tests/fuzz/ReplayMain.cpp)
    target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
    add_test(NAME ${ARG_NAME}.replay
      COMMAND ${ARG_NAME} ${PROJECT_SOURCE_DIR}/tests/fuzz/corpus/${ARG_NAME})
    set_tests_properties(${ARG_NAME}.replay PROPERTIES LABELS "unit;fuzz" TIMEOUT 300)
    return()
  endif()
  add_executable(${ARG_NAME} ${ARG_SOURCES})
  target_include_directories(${ARG_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${ARG_NAME} PRIVATE ${ARG_DEPS})
  target_compile_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  target_link_options(${ARG_NAME} PRIVATE -fsanitize=fuzzer)
  set_property(GLOBAL APPEND PROPERTY QUARNEL_FUZZERS ${ARG_NAME})
endfunction()

# The tsan preset builds only what the threaded tests need.
function(quarnel_finish_thread_tests)
  get_property(targets GLOBAL PROPERTY QUARNEL_THREAD_TESTS)
  add_custom_target(thread_tests)
  if(targets)
    add_dependencies(thread_tests ${targets})
  endif()
endfunction()

include(GoogleTest)
