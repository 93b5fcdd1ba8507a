# Run by CTest before it runs the tests of one test program: lists the program's tests
# and declares one CTest test per batch of GoogleTest suites, named after its suites
# (`ctest -R SuiteName` finds the batch). The list is made again only when the
# program is newer than it. Variables come from the program's include file:
# WQ7_CMAKE, WQ7_TEST_EXE, WQ7_TEST_TOP, WQ7_TEST_DIR, WQ7_TEST_SUITES_FILE, WQ7_TEST_RESULTS,
# WQ7_SUITES_PER_PROCESS, WQ7_ALONE_SUITES and WQ7_TEST_SAMPLE_DATA (the shared sample data
# folder, empty when the tests need none). The list is also made again when this script or
# the include file changed.

# The list below refers to these by name, so it stays right when they change.
set(extra_env "")
set(extra_properties "")
if(WQ7_TEST_SAMPLE_DATA)
  set(extra_env ";WQ7_SAMPLE_DATA_DIR=${WQ7_TEST_SAMPLE_DATA}")
  set(extra_properties FIXTURES_REQUIRED sample_data)
endif()

if(NOT EXISTS "${WQ7_TEST_SUITES_FILE}" OR "${WQ7_TEST_EXE}" IS_NEWER_THAN "${WQ7_TEST_SUITES_FILE}"
   OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${WQ7_TEST_SUITES_FILE}"
   OR "${WQ7_TEST_INCLUDE_FILE}" IS_NEWER_THAN "${WQ7_TEST_SUITES_FILE}")
  execute_process(COMMAND "${WQ7_CMAKE}" -E env WQ7_HEADLESS=1 "${WQ7_TEST_EXE}" --gtest_list_tests
                  WORKING_DIRECTORY "${WQ7_TEST_DIR}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE status
                  TIMEOUT 120)
  set(content "")
  if(NOT status EQUAL 0)
    # A program that cannot list its tests fails as one test that says why.
    string(REGEX REPLACE "[\n\";]" " " errors "${errors}")
    string(APPEND content "add_test(\"${WQ7_TEST_TOP}.list\" \"${WQ7_CMAKE}\" -E echo \"cannot list tests (${status}): ${errors}\")\n"
                          "set_tests_properties(\"${WQ7_TEST_TOP}.list\" PROPERTIES FAIL_REGULAR_EXPRESSION \"cannot list\")\n")
  else()
    string(REPLACE "\n" ";" lines "${listing}")
    set(suites "")
    foreach(line IN LISTS lines)
      # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
      if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        if(NOT suite MATCHES "(^|/)DISABLED_")
          list(APPEND suites "${suite}")
        endif()
      endif()
    endforeach()
    # Suites run in batches of WQ7_SUITES_PER_PROCESS, in the program's order: a process
    # start under the sanitizers (and its leak check at exit) costs more than most suites. A
    # suite named in WQ7_ALONE_SUITES (a whole play of the game, minutes under the sanitizers)
    # runs in a process of its own. The time limit is above twice the longest batch's time in
    # a full parallel run of the sanitizer build on a machine loaded with a second such run: a
    # hang fails a batch, and so does a batch that has grown too slow.
    set(batches "")
    set(batch "")
    foreach(suite IN LISTS suites)
      list(FIND WQ7_ALONE_SUITES "${suite}" alone)  # (CTest's scripts have no IN_LIST)
      if(NOT alone EQUAL -1)
        list(APPEND batches "${suite}")
        continue()
      endif()
      list(APPEND batch "${suite}")
      list(LENGTH batch size)
      if(size EQUAL WQ7_SUITES_PER_PROCESS)
        list(JOIN batch "," joined)
        list(APPEND batches "${joined}")
        set(batch "")
      endif()
    endforeach()
    if(batch)
      list(JOIN batch "," joined)
      list(APPEND batches "${joined}")
    endif()
    foreach(label IN LISTS batches)
      string(REPLACE "," ".*:" filter "${label}")
      set(name "${WQ7_TEST_TOP}.${label}")
      string(REPLACE "/" "_" file_name "${name}")
      string(APPEND content
        "add_test(\"${name}\" \"${WQ7_TEST_EXE}\" \"--gtest_filter=${filter}.*\")\n"
        "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${WQ7_TEST_DIR}\" LABELS \"${WQ7_TEST_TOP}\" TIMEOUT 600"
        " ENVIRONMENT \"WQ7_HEADLESS=1;GTEST_OUTPUT=xml:${WQ7_TEST_RESULTS}/${file_name}.xml\${extra_env}\" \${extra_properties})\n")
    endforeach()
  endif()
  file(WRITE "${WQ7_TEST_SUITES_FILE}" "${content}")
endif()
include("${WQ7_TEST_SUITES_FILE}")
