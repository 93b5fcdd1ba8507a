# Build conventions shared by every folder: warnings, sanitizers, and the helpers that
# let each folder add itself without editing the files above it.

add_compile_options(-Wall -Wextra)
# Threads everywhere (the launcher's GTK and the audio thread need them): every file is
# compiled alike.
add_compile_options(-pthread)
add_link_options(-pthread)
# Debug info and __FILE__ name sources relative to the checkout, so that objects do not
# depend on where the checkout lies and a compiler cache serves every clone.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=)

# The sanitizer build serves the tests and the fuzz targets at once: every library is
# compiled once with AddressSanitizer, UndefinedBehaviorSanitizer and (with WQ7_FUZZ)
# libFuzzer's coverage, and both the test programs and the fuzz targets link against it.
if(WQ7_SANITIZE OR WQ7_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(WQ7_FUZZ)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()

# Adds every immediate subfolder of DIR that holds a CMakeLists.txt, in name order.
function(wq7_add_subdirectories dir)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/${dir}
       ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child IN LISTS children)
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/${child}/CMakeLists.txt)
      add_subdirectory(${dir}/${child})
    endif()
  endforeach()
endfunction()

# Declares a top-level static library whose sources come from its subfolders
# (each subfolder's CMakeLists.txt calls target_sources on it).
function(wq7_layer_library name)
  add_library(${name} STATIC)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  wq7_add_subdirectories(.)
endfunction()

# A test program for one top folder: its sources come from the subfolders of
# tests/<top>/, which call target_sources and target_link_libraries on <top>_tests.
# Its files compile in unity batches (WQ7_UNITY_TESTS). A program whose tests read the
# sample data set sets its target property WQ7_SAMPLE_DATA: its suites then require the
# CTest fixture that writes the set once per run (see wq7_sample_data_fixture).
# CTest runs it as one process per test suite (see WQ7TestSuites.cmake): a suite's tests
# share the process start, and death tests still fork for the fatal paths.
function(wq7_test_program top)
  set(exe ${top}_tests)
  add_executable(${exe})
  target_link_libraries(${exe} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ${WQ7_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 16)
  if(WQ7_SANITIZE)
    # Linked into the program itself: the sanitizer runtime looks these defaults up by name.
    target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/sanitizer_options.cpp)
  endif()
  wq7_add_subdirectories(.)

  set(suites_file ${CMAKE_CURRENT_BINARY_DIR}/${exe}_suites.cmake)
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake CONTENT
"set(WQ7_CMAKE \"${CMAKE_COMMAND}\")
set(WQ7_TEST_EXE \"$<TARGET_FILE:${exe}>\")
set(WQ7_TEST_TOP \"${top}\")
set(WQ7_TEST_DIR \"${CMAKE_CURRENT_BINARY_DIR}\")
set(WQ7_TEST_SUITES_FILE \"${suites_file}\")
set(WQ7_TEST_RESULTS \"${PROJECT_BINARY_DIR}/test-results\")
set(WQ7_TEST_SAMPLE_DATA \"$<$<BOOL:$<TARGET_PROPERTY:${exe},WQ7_SAMPLE_DATA>>:${WQ7_SAMPLE_DATA_DIR}>\")
include(\"${PROJECT_SOURCE_DIR}/cmake/WQ7TestSuites.cmake\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake)
endfunction()

# The sample data set, written once per CTest run into WQ7_SAMPLE_DATA_DIR by the test
# `sampledata.set` for every test that requires the fixture `sample_data`. Tests find the
# folder in the environment variable of the same name and copy what they change.
set(WQ7_SAMPLE_DATA_DIR ${PROJECT_BINARY_DIR}/sample-data-set)
function(wq7_sample_data_fixture program)
  add_test(NAME sampledata.set
           COMMAND sh -c "rm -rf \"$1\" && exec \"$0\" \"$1\" >/dev/null" $<TARGET_FILE:${program}> ${WQ7_SAMPLE_DATA_DIR})
  set_tests_properties(sampledata.set PROPERTIES FIXTURES_SETUP sample_data LABELS apps)
endfunction()

# A libFuzzer target: wq7_add_fuzzer(name SOURCES a.cpp LIBS base [SECONDS 4]).
# It is also a CTest test that runs the fuzzer for a few seconds, starting from the seed
# corpus fuzz/corpus/<name>/ when there is one (read only: new inputs go to the build
# folder). A fixed seed makes the short runs repeat: a run that passed here passes in CI;
# longer fuzzing is run by hand with other seeds.
function(wq7_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 4)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${name} -seed=1 -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -print_final_stats=0 ${work} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "WQ7_HEADLESS=1")
endfunction()

# A Google Benchmark program: wq7_add_benchmark(name SOURCES a.cpp LIBS base).
function(wq7_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
