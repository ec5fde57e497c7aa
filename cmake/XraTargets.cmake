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
  set_target_properties(${name} PROPERTIES AUTOMOC ON XRA_FOLDER ${dir})
  set_property(GLOBAL APPEND PROPERTY XRA_FOLDER_LIBS ${name})
endfunction()

# Writes, for every library of a folder under src/, the folders it may include from: its own and
# those of the libraries it links, directly or through others. The link lines are the one home of
# the layer order; the layer checks (CheckLayers.cmake on the includes, CheckLayerSymbols.sh on the
# built libraries) hold every include and every symbol to them. `libs_file` names each folder's
# built library.
function(xra_write_layers file libs_file)
  get_property(_libs GLOBAL PROPERTY XRA_FOLDER_LIBS)
  set(_text "")
  set(_built "")
  foreach(_lib ${_libs})
    get_target_property(_dir ${_lib} XRA_FOLDER)
    if(NOT _dir MATCHES "^src/")
      continue()
    endif()
    set(_seen ${_lib})
    set(_todo ${_lib})
    set(_allowed "")
    while(_todo)
      list(POP_FRONT _todo _cur)
      get_target_property(_curdir ${_cur} XRA_FOLDER)
      if(_curdir MATCHES "^src/")
        list(APPEND _allowed ${_curdir})
      endif()
      get_target_property(_deps ${_cur} LINK_LIBRARIES)
      foreach(_dep ${_deps})
        if(TARGET ${_dep} AND NOT _dep IN_LIST _seen)
          get_target_property(_depdir ${_dep} XRA_FOLDER)
          if(_depdir)
            list(APPEND _seen ${_dep})
            list(APPEND _todo ${_dep})
          endif()
        endif()
      endforeach()
    endwhile()
    list(REMOVE_DUPLICATES _allowed)
    string(REPLACE ";" " " _allowed "${_allowed}")
    string(APPEND _text "${_dir}: ${_allowed}\n")
    string(APPEND _built "${_dir} $<TARGET_FILE:${_lib}>\n")
  endforeach()
  file(WRITE ${file} "${_text}")
  file(GENERATE OUTPUT ${libs_file} CONTENT "${_built}")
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
