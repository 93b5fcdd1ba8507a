# Build conventions shared by every folder: warnings, sanitizers, and the helpers that
# let each folder add itself without editing the files above it.

add_compile_options(-Wall -Wextra)
if(WQ7_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()
if(WQ7_FUZZ)
  # Fuzz builds instrument every library so that coverage reaches the readers.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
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
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  wq7_add_subdirectories(.)
endfunction()

# A test program for one top folder: its sources come from the subfolders of
# tests/<top>/, which call target_sources and target_link_libraries on <top>_tests.
function(wq7_test_program top)
  set(exe ${top}_tests)
  add_executable(${exe})
  target_link_libraries(${exe} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  wq7_add_subdirectories(.)
  gtest_discover_tests(${exe} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
                       PROPERTIES LABELS ${top} ENVIRONMENT "WQ7_HEADLESS=1")
endfunction()

# A libFuzzer target: wq7_add_fuzzer(name SOURCES a.cpp LIBS base [SECONDS 5]).
# It is also a CTest test that runs the fuzzer for a few seconds on an empty corpus.
function(wq7_add_fuzzer name)
  cmake_parse_arguments(F "" "SECONDS" "SOURCES;LIBS" ${ARGN})
  if(NOT F_SECONDS)
    set(F_SECONDS 5)
  endif()
  add_executable(${name} ${F_SOURCES})
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  add_test(NAME fuzz.${name}
           COMMAND ${name} -max_total_time=${F_SECONDS} -rss_limit_mb=2048 -print_final_stats=0)
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz ENVIRONMENT "WQ7_HEADLESS=1")
endfunction()

# A Google Benchmark program: wq7_add_benchmark(name SOURCES a.cpp LIBS base).
function(wq7_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark)
endfunction()
