# kelvor_library(<target> <dir> [LIBS ...]): a static library of every .cpp under <dir>, with the
# forms (.ui) and Qt resource files (.qrc) beside them
# (not recursing into subfolders that have a library of their own is the caller's choice:
# pass NORECURSE to take only <dir> itself).
function(kelvor_library target dir)
  cmake_parse_arguments(ARG "NORECURSE" "" "LIBS" ${ARGN})
  if(ARG_NORECURSE)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui)
  endif()
  list(FILTER sources INCLUDE REGEX "\\.cpp$")
  if(NOT sources)
    # Nothing built here yet: an interface target keeps the dependants linking.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_LIBS})
    return()
  endif()
  if(ARG_NORECURSE)
    file(GLOB sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  else()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h ${dir}/*.ui ${dir}/*.qrc)
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_LIBS})
endfunction()

# kelvor_test(<name> LIBS ...): one GoogleTest executable of every .cpp in the calling folder,
# registered with CTest. Widget tests run on Qt's offscreen platform. Exit code 77 (a sanitizer
# build whose leak check could not complete; the test's output says why) shows as skipped.
function(kelvor_test name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} kelvor_testsupport GTest::gtest GTest::gmock)
  target_compile_definitions(${name} PRIVATE
    KELVOR_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    KELVOR_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/data")
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               SKIP_RETURN_CODE 77)
endfunction()

# kelvor_bench(<name> <sources...> LIBS ...): a benchmark program, built with the project,
# run by hand, never by ctest.
function(kelvor_bench name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
endfunction()
