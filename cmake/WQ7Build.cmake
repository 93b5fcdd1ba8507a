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
# compiled once with AddressSanitizer, UndefinedBehaviorSanitizer and (with WQ7_FUZZ, see
# wq7_add_libraries) libFuzzer's coverage, and both the test programs and the fuzz
# program link against it.
if(WQ7_SANITIZE OR WQ7_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
  # Position-dependent programs: a sanitized program of this size carries about a million
  # relative relocations that the loader would apply at every start, and the tests and
  # fuzz runs start the programs some hundred and fifty times.
  add_link_options(-no-pie)
endif()
# Linking with lld takes half the time of the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld WQ7_HAVE_LLD)
if(WQ7_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# Adds the folders of the libraries. With WQ7_FUZZ their code carries libFuzzer's coverage
# instrumentation, which the fuzz program steers by; the tests, programs and benchmarks
# added later are compiled without it (it costs a fifth of their compile time).
#
# Library sources compile in unity batches of 32 (WQ7_UNITY_LIBRARIES): headers are read
# once a batch instead of once a file. Names at file scope (also in anonymous namespaces)
# must therefore be unique within their library.
macro(wq7_add_libraries)
  if(WQ7_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
  endif()
  set(CMAKE_UNITY_BUILD ${WQ7_UNITY_LIBRARIES})
  set(CMAKE_UNITY_BUILD_BATCH_SIZE 32)
  foreach(folder ${ARGN})
    if(EXISTS ${PROJECT_SOURCE_DIR}/${folder}/CMakeLists.txt)
      add_subdirectory(${folder})
    else()
      wq7_add_subdirectories(${folder})
    endif()
  endforeach()
  unset(CMAKE_UNITY_BUILD)
  unset(CMAKE_UNITY_BUILD_BATCH_SIZE)
  get_directory_property(wq7_options COMPILE_OPTIONS)
  list(REMOVE_ITEM wq7_options -fsanitize=fuzzer-no-link)
  set_directory_properties(PROPERTIES COMPILE_OPTIONS "${wq7_options}")
endmacro()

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
# CTest runs it as one process per batch of test suites (see WQ7TestSuites.cmake): a suite's
# tests share the process start, and death tests still fork for the fatal paths. A program
# whose suites each take long sets its target property WQ7_SUITES_PER_PROCESS (1: a process a
# suite, which CTest runs side by side); one whose single suites take long names them in its
# target property WQ7_ALONE_SUITES (each then runs in a process of its own).
function(wq7_test_program top)
  set(exe ${top}_tests)
  add_executable(${exe})
  target_link_libraries(${exe} PRIVATE test_support GTest::gtest GTest::gmock GTest::gtest_main)
  set_target_properties(${exe} PROPERTIES UNITY_BUILD ${WQ7_UNITY_TESTS} UNITY_BUILD_BATCH_SIZE 32)
  # GoogleTest's assertions are safe as the body of an if without braces (they close any else
  # of their own), but gcc warns of an ambiguous else at each.
  target_compile_options(${exe} PRIVATE -Wno-dangling-else)
  # Death tests re-run the program instead of forking it (see the file).
  target_sources(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/death_test_style.cpp)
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
set(WQ7_SUITES_PER_PROCESS \"$<IF:$<BOOL:$<TARGET_PROPERTY:${exe},WQ7_SUITES_PER_PROCESS>>,$<TARGET_PROPERTY:${exe},WQ7_SUITES_PER_PROCESS>,${WQ7_SUITES_PER_PROCESS}>\")
set(WQ7_ALONE_SUITES \"$<TARGET_PROPERTY:${exe},WQ7_ALONE_SUITES>\")
set(WQ7_TEST_INCLUDE_FILE \"${CMAKE_CURRENT_BINARY_DIR}/${exe}_include.cmake\")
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

# Fuzz targets: wq7_add_fuzzer(name SOURCES entry.cpp helper.cpp... LIBS base
#                              [DEFINITIONS NAME=value...] [FLAGS -flag=value...] [RUNS 500]).
# Every target lives in one libFuzzer program, wq7_fuzz, which runs the target named in
# WQ7_FUZZ_TARGET: the libraries and the fuzzer runtime are linked once instead of once
# a target. A target's first source holds its libFuzzer entry points, written as for a
# program of its own: generated files compile it with the entry points renamed after the
# target and with the target's DEFINITIONS, so one entry source can serve several targets.
# The generated files hold eight targets each (parsing the headers is most of a target's
# compile time), so names at file scope must be unique across entry sources; targets of one
# entry source land in different files. Helper sources are compiled once, however many
# targets list them. Each target is also a CTest test that runs RUNS inputs (500, the seeds
# among them, then mutations), starting from the seed corpus fuzz/corpus/<name>/ when there is
# one (read only: new inputs go to the build folder; FLAGS are further libFuzzer flags of its
# test). A count of inputs with a fixed seed makes the short runs repeat on any machine, where a
# time limit would reach further on a faster one: a run that passed here passes in CI. Longer
# fuzzing is run by hand, with a scratch folder first (the fuzzer writes the inputs it finds
# into its first folder, and the seed folder holds only named seeds), e.g.
#   WQ7_FUZZ_TARGET=pak_reader_fuzzer build/asan/fuzz/wq7_fuzz -seed=7 build/asan/fuzz/pak_reader_fuzzer-corpus \
#     fuzz/corpus/pak_reader_fuzzer
# Every run has memory limits that no input of the game's data comes near, and a limit hit is a
# finding: one allocation over WQ7_FUZZ_MALLOC_LIMIT_MB, or the process past
# WQ7_FUZZ_RSS_LIMIT_MB (the engine targets' world holds a 256 MB heap, which the sanitizer's
# shadow and quarantine take past 512 MB as inputs touch it). scripts/fuzz-deep uses the same.
set(WQ7_FUZZ_PROGRAM_DIR ${PROJECT_BINARY_DIR}/fuzz)
set(WQ7_FUZZ_MALLOC_LIMIT_MB 512)
set(WQ7_FUZZ_RSS_LIMIT_MB 1024)
function(wq7_add_fuzzer name)
  cmake_parse_arguments(F "" "RUNS" "SOURCES;LIBS;DEFINITIONS;FLAGS" ${ARGN})
  if(NOT F_RUNS)
    set(F_RUNS 500)
  endif()
  list(TRANSFORM F_SOURCES PREPEND ${CMAKE_CURRENT_SOURCE_DIR}/)
  list(POP_FRONT F_SOURCES entry)
  cmake_path(NORMAL_PATH entry)
  set(defines "")
  set(undefines "")
  foreach(definition LLVMFuzzerTestOneInput=wq7_fuzz_run_${name} LLVMFuzzerInitialize=wq7_fuzz_init_${name}
                     __ubsan_default_options=wq7_fuzz_ubsan_options_${name} ${F_DEFINITIONS})
    string(REGEX REPLACE "=.*" "" macro "${definition}")
    string(REPLACE "=" " " definition "${definition}")
    string(APPEND defines "#define ${definition}\n")
    string(APPEND undefines "#undef ${macro}\n")
  endforeach()
  # Included from the project's root (on the include path), so that the generated files are
  # the same in every checkout and the compiler cache serves them all.
  cmake_path(RELATIVE_PATH entry BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
  # The launcher's targets are compiled apart from the game's: both have an XMLReader.
  if("launcher" IN_LIST F_LIBS)
    set_property(GLOBAL APPEND PROPERTY WQ7_FUZZ_LAUNCHER_TARGETS ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY WQ7_FUZZ_GAME_TARGETS ${name})
  endif()
  set_property(GLOBAL PROPERTY WQ7_FUZZ_BLOCK_${name}
               "// The fuzz target ${name}.\n${defines}#include \"${entry}\"\n${undefines}")
  foreach(source IN LISTS F_SOURCES)
    cmake_path(NORMAL_PATH source)
    set_property(GLOBAL APPEND PROPERTY WQ7_FUZZ_SOURCES ${source})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY WQ7_FUZZ_LIBS ${F_LIBS})
  set_property(GLOBAL APPEND PROPERTY WQ7_FUZZ_TARGETS ${name})

  set(work ${WQ7_FUZZ_PROGRAM_DIR}/${name}-corpus)
  file(MAKE_DIRECTORY ${work})
  set(seeds)
  if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
    set(seeds ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name})
  endif()
  add_test(NAME fuzz.${name}
           COMMAND ${WQ7_FUZZ_PROGRAM_DIR}/wq7_fuzz -seed=1 -runs=${F_RUNS} -rss_limit_mb=${WQ7_FUZZ_RSS_LIMIT_MB}
                   -malloc_limit_mb=${WQ7_FUZZ_MALLOC_LIMIT_MB} -print_final_stats=0 ${F_FLAGS} ${work} ${seeds})
  set_tests_properties(fuzz.${name} PROPERTIES LABELS fuzz
                       ENVIRONMENT "WQ7_HEADLESS=1;WQ7_FUZZ_TARGET=${name}")
endfunction()

# Makes the one fuzz program from every target added so far: a generated table maps each
# target's name to its renamed entry points (the initialiser is weak: most have none).
function(wq7_fuzz_program)
  get_property(targets GLOBAL PROPERTY WQ7_FUZZ_TARGETS)
  get_property(sources GLOBAL PROPERTY WQ7_FUZZ_SOURCES)
  get_property(libs GLOBAL PROPERTY WQ7_FUZZ_LIBS)
  list(REMOVE_DUPLICATES sources)
  list(REMOVE_DUPLICATES libs)
  set(declarations "")
  set(rows "")
  foreach(name IN LISTS targets)
    string(APPEND declarations
           "int wq7_fuzz_run_${name}(const std::uint8_t*, std::size_t);\n"
           "__attribute__((weak)) int wq7_fuzz_init_${name}(int*, char***);\n")
    string(APPEND rows "    {\"${name}\", wq7_fuzz_run_${name}, wq7_fuzz_init_${name}},\n")
  endforeach()
  set(table ${WQ7_FUZZ_PROGRAM_DIR}/fuzz_targets.cpp)
  file(CONFIGURE OUTPUT ${table} CONTENT
"// Generated by wq7_fuzz_program: the fuzz targets of this build.
#include \"fuzz/fuzz_main.h\"

extern \"C\" {
${declarations}}

const FuzzTarget kFuzzTargets[] = {
${rows}};
const std::size_t kFuzzTargetCount = sizeof kFuzzTargets / sizeof kFuzzTargets[0];
" @ONLY)
  # The targets in files of eight, dealt out in turn: the targets of one entry source are
  # declared one after another, so they land in different files.
  set(batches "")
  foreach(group GAME LAUNCHER)
    get_property(group_targets GLOBAL PROPERTY WQ7_FUZZ_${group}_TARGETS)
    list(LENGTH group_targets count)
    if(count EQUAL 0)
      continue()
    endif()
    math(EXPR files "(${count} + 7) / 8")
    foreach(file_index RANGE 1 ${files})
      set(content_${file_index} "// Generated by wq7_fuzz_program: fuzz targets compiled together.\n")
    endforeach()
    set(index 0)
    foreach(name IN LISTS group_targets)
      math(EXPR file_index "${index} % ${files} + 1")
      get_property(block GLOBAL PROPERTY WQ7_FUZZ_BLOCK_${name})
      string(APPEND content_${file_index} "\n${block}")
      math(EXPR index "${index} + 1")
    endforeach()
    string(TOLOWER ${group} prefix)
    foreach(file_index RANGE 1 ${files})
      set(batch ${WQ7_FUZZ_PROGRAM_DIR}/targets/${prefix}_${file_index}.cpp)
      file(CONFIGURE OUTPUT ${batch} CONTENT "${content_${file_index}}")
      list(APPEND batches ${batch})
    endforeach()
  endforeach()
  add_executable(wq7_fuzz ${PROJECT_SOURCE_DIR}/fuzz/fuzz_main.cpp ${table} ${batches} ${sources})
  set_target_properties(wq7_fuzz PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${WQ7_FUZZ_PROGRAM_DIR})
  target_link_libraries(wq7_fuzz PRIVATE ${libs})
  # Its own sources too: the readers' inline and template code is compiled in them.
  target_compile_options(wq7_fuzz PRIVATE -fsanitize=fuzzer-no-link)
  target_link_options(wq7_fuzz PRIVATE -fsanitize=fuzzer)
endfunction()

# A Google Benchmark program: wq7_add_benchmark(name SOURCES a.cpp LIBS base).
# Benchmarks are left out of the default build (no test runs them; they are a third of the
# release build's compile time when the compiler cache is cold): `--target benchmarks` builds
# them all, `--target <name>` one.
function(wq7_add_benchmark name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark build_paths)
  if(NOT TARGET benchmarks)
    add_custom_target(benchmarks)
  endif()
  add_dependencies(benchmarks ${name})
endfunction()

# Names the program built under the target PROGRAM to the code of TARGET as the macro MACRO,
# which expands to a call of wq7::test::BuildProgram (tests/support/build_paths.h) that returns
# its file. The definition is the same in every checkout, unlike the program's path, so the
# compiler cache serves TARGET's objects to a clone in another folder. TARGET is built after
# PROGRAM.
function(wq7_program_macro target macro program)
  target_compile_definitions(${target} PRIVATE "${macro}=::wq7::test::BuildProgram(\"${program}\")")
  target_link_libraries(${target} PRIVATE build_paths)
  add_dependencies(${target} ${program})
endfunction()

# The one object that differs between build folders: the source root and the file of every
# program of this build, behind the functions of tests/support/build_paths.h. Tests and
# benchmarks look paths up through it instead of taking them in compile definitions, which
# would make each of their objects differ between checkouts (and miss the compiler cache in a
# new folder). Called once at the end of the top-level list, after every target.
function(wq7_build_paths)
  wq7_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(rows "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE" OR type STREQUAL "MODULE_LIBRARY")  # programs, and libraries tests load
      string(APPEND rows "    {\"${target}\", R\"wq7(\$<TARGET_FILE:${target}>)wq7\"},\n")
    endif()
  endforeach()
  set(table ${PROJECT_BINARY_DIR}/build_paths/build_paths_table.cpp)
  file(GENERATE OUTPUT ${table} CONTENT
"// Generated by wq7_build_paths: where this build folder finds its sources and programs.
#include \"tests/support/build_paths_table.h\"

namespace wq7::test {

const char kBuildSourceRoot[] = R\"wq7(${PROJECT_SOURCE_DIR})wq7\";
const BuildProgramEntry kBuildPrograms[] = {
${rows}};
const std::size_t kBuildProgramCount = sizeof kBuildPrograms / sizeof kBuildPrograms[0];

}  // namespace wq7::test
")
  add_library(build_paths STATIC ${PROJECT_SOURCE_DIR}/tests/support/build_paths.cpp ${table})
  target_include_directories(build_paths PUBLIC ${PROJECT_SOURCE_DIR})
endfunction()

# Unity batches that every checkout compiles alike. CMake's own batch files include each
# source by its absolute path, so a compiler cache filled from one checkout can serve a clone
# in another folder only after preprocessing every batch again. These batch files include the
# sources by their path below the project's root (which is on the include path) instead, and
# take the place of CMake's: the same sources in the same order and batch sizes, with the
# same exceptions (SKIP_UNITY_BUILD_INCLUSION, per-source options, header-only or generated
# files compile alone). Called once at the end of the top-level list, after every target.
function(wq7_relocatable_unity_builds)
  wq7_collect_targets(${PROJECT_SOURCE_DIR} targets)
  set(unity_targets "")
  foreach(target IN LISTS targets)
    get_target_property(unity ${target} UNITY_BUILD)
    get_target_property(type ${target} TYPE)
    if(NOT unity OR type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(batch_size ${target} UNITY_BUILD_BATCH_SIZE)
    if(NOT batch_size)
      set(batch_size 8)  # CMake's default
    endif()
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    set(seen "")
    set(batched "")
    set(batch_files "")
    set(content "")
    set(in_batch 0)
    foreach(source IN LISTS sources)
      if(source MATCHES "\\$<" OR NOT source MATCHES "\\.(cpp|cc|cxx)$")
        continue()
      endif()
      cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
      cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE inside)
      if(NOT inside OR path IN_LIST seen)  # a source listed twice is one source
        continue()
      endif()
      list(APPEND seen ${path})
      set(alone FALSE)
      foreach(property SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
                       COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${path} TARGET_DIRECTORY ${target} ${property})
        if(value)
          set(alone TRUE)
        endif()
      endforeach()
      if(alone)
        continue()
      endif()
      cmake_path(RELATIVE_PATH path BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE relative)
      string(APPEND content "#include \"${relative}\"\n")
      list(APPEND batched ${path})
      math(EXPR in_batch "${in_batch} + 1")
      if(in_batch EQUAL batch_size)
        list(LENGTH batch_files index)
        set(file ${binary_dir}/unity/${target}_${index}.cpp)
        file(CONFIGURE OUTPUT ${file} CONTENT "// Sources of ${target} compiled as one unit.\n${content}" @ONLY)
        list(APPEND batch_files ${file})
        set(content "")
        set(in_batch 0)
      endif()
    endforeach()
    if(in_batch GREATER 0)
      list(LENGTH batch_files index)
      set(file ${binary_dir}/unity/${target}_${index}.cpp)
      file(CONFIGURE OUTPUT ${file} CONTENT "// Sources of ${target} compiled as one unit.\n${content}" @ONLY)
      list(APPEND batch_files ${file})
    endif()
    set(batched_${target} ${batched})
    set(batch_files_${target} ${batch_files})
    list(APPEND unity_targets ${target})
  endforeach()
  # Only now: a source that two targets of one folder share must be seen by both as it was.
  foreach(target IN LISTS unity_targets)
    set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
    if(batched_${target})
      set_source_files_properties(${batched_${target}} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
      target_sources(${target} PRIVATE ${batch_files_${target}})
      target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    endif()
  endforeach()
endfunction()

# The targets defined in DIR and the folders below it, into the variable named OUT.
function(wq7_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(children DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(child IN LISTS children)
    wq7_collect_targets(${child} below)
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
