# Helpers that turn a folder of sources into a static library or a test program.

function(xra_add_library name dir)
  file(GLOB _srcs CONFIGURE_DEPENDS
    ${PROJECT_SOURCE_DIR}/${dir}/*.cpp ${PROJECT_SOURCE_DIR}/${dir}/*.h)
  list(FILTER _srcs EXCLUDE REGEX "(TestMain|/main)\\.cpp$")
  set(_cpps ${_srcs})
  list(FILTER _cpps INCLUDE REGEX "\\.cpp$")
  if(NOT _cpps)
    list(APPEND _srcs ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${_srcs})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARGN})
  set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()

# One test program per folder under tests/, each test case registered with ctest.
function(xra_add_tests folder)
  file(GLOB _srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(NOT _srcs)
    return()
  endif()
  string(REPLACE "/" "_" _exe "test_${folder}")
  add_executable(${_exe} ${_srcs})
  # Folders whose tests need Qt get the support library's main (one QApplication); the rest
  # use GoogleTest's own.
  if("xra_testsupport" IN_LIST ARGN)
    target_sources(${_exe} PRIVATE ${PROJECT_SOURCE_DIR}/tests/support/TestMain.cpp)
    target_link_libraries(${_exe} PRIVATE ${ARGN} GTest::gtest GTest::gmock)
  else()
    target_link_libraries(${_exe} PRIVATE ${ARGN} GTest::gtest GTest::gmock GTest::gtest_main)
  endif()
  set_target_properties(${_exe} PROPERTIES AUTOMOC ON)
  # Committed fixture files (a good and a deliberately broken one per file form), by folder.
  target_compile_definitions(${_exe} PRIVATE XRA_FIXTURES="${PROJECT_SOURCE_DIR}/tests/fixtures")
  gtest_discover_tests(${_exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
               ENVIRONMENT_MODIFICATION "XRA_TIMEOUT_SCALE=set:0.1"
               TIMEOUT 120)
endfunction()
