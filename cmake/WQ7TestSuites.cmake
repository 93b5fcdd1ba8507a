# Run by CTest before it runs the tests of one test program: lists the program's tests
# and declares one CTest test per GoogleTest suite. The list is made again only when the
# program is newer than it. Variables come from the program's include file:
# WQ7_CMAKE, WQ7_TEST_EXE, WQ7_TEST_TOP, WQ7_TEST_DIR, WQ7_TEST_SUITES_FILE, WQ7_TEST_RESULTS,
# and WQ7_TEST_SAMPLE_DATA (the shared sample data folder, empty when the tests need none).

# The list below refers to these by name, so it stays right when they change.
set(extra_env "")
set(extra_properties "")
if(WQ7_TEST_SAMPLE_DATA)
  set(extra_env ";WQ7_SAMPLE_DATA_DIR=${WQ7_TEST_SAMPLE_DATA}")
  set(extra_properties FIXTURES_REQUIRED sample_data)
endif()

if(NOT EXISTS "${WQ7_TEST_SUITES_FILE}" OR "${WQ7_TEST_EXE}" IS_NEWER_THAN "${WQ7_TEST_SUITES_FILE}")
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
    foreach(line IN LISTS lines)
      # Suite lines start in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ...".
      if(line MATCHES "^([^ #][^ ]*)\\.")
        set(suite "${CMAKE_MATCH_1}")
        if(suite MATCHES "^DISABLED_" OR suite MATCHES "/DISABLED_")
          continue()
        endif()
        set(name "${WQ7_TEST_TOP}.${suite}")
        string(REPLACE "/" "_" file_name "${name}")
        string(APPEND content
          "add_test(\"${name}\" \"${WQ7_TEST_EXE}\" \"--gtest_filter=${suite}.*\")\n"
          "set_tests_properties(\"${name}\" PROPERTIES WORKING_DIRECTORY \"${WQ7_TEST_DIR}\" LABELS \"${WQ7_TEST_TOP}\" TIMEOUT 600"
          " ENVIRONMENT \"WQ7_HEADLESS=1;GTEST_OUTPUT=xml:${WQ7_TEST_RESULTS}/${file_name}.xml\${extra_env}\" \${extra_properties})\n")
      endif()
    endforeach()
  endif()
  file(WRITE "${WQ7_TEST_SUITES_FILE}" "${content}")
endif()
include("${WQ7_TEST_SUITES_FILE}")
