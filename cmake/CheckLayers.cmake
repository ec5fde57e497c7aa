# The layer check on the includes of every folder under src/ that has a library:
# - an include names a header of its own folder or of a folder its library links (the list
#   xra_write_layers wrote);
# - an include with a folder names one of those library folders (not the simulator, the tests, or
#   a folder no library builds);
# - a procedure file (Mod*) includes no window or control header (Frm*, UC*): in each folder the
#   procedures sit below the windows, which reach them through hooks;
# - no two folders may see each other, so the folders form no circle.
# Run as
#   cmake -DSOURCE_DIR=<tree> -DLAYERS=<build>/layers.txt -P cmake/CheckLayers.cmake
# Fails, naming each include from above, when there is one.
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR OR NOT LAYERS)
  message(FATAL_ERROR "CheckLayers: SOURCE_DIR and LAYERS are needed")
endif()
file(STRINGS ${LAYERS} _lines)
set(_folders "")
foreach(_line ${_lines})
  string(REGEX REPLACE ":.*" "" _dir "${_line}")
  string(REGEX REPLACE "^[^:]*: *" "" _allowed "${_line}")
  string(REPLACE " " ";" "_sees_${_dir}" "${_allowed}")
  list(APPEND _folders ${_dir})
endforeach()

set(_faults 0)
# The link lines themselves: two folders that may each see the other would make a circle.
foreach(_dir ${_folders})
  foreach(_other ${_sees_${_dir}})
    if(NOT _other STREQUAL _dir AND _dir IN_LIST "_sees_${_other}" AND _dir STRLESS _other)
      message(NOTICE "${_dir} and ${_other} link each other: a circle of folders")
      math(EXPR _faults "${_faults} + 1")
    endif()
  endforeach()
endforeach()
foreach(_line ${_lines})
  string(REGEX REPLACE ":.*" "" _dir "${_line}")
  string(REGEX REPLACE "^[^:]*: *" "" _allowed "${_line}")
  string(REPLACE " " ";" _allowed "${_allowed}")
  file(GLOB _files ${SOURCE_DIR}/${_dir}/*.h ${SOURCE_DIR}/${_dir}/*.cpp)
  foreach(_file ${_files})
    file(RELATIVE_PATH _rel ${SOURCE_DIR} ${_file})
    get_filename_component(_name ${_file} NAME)
    file(STRINGS ${_file} _includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(_inc ${_includes})
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" _path "${_inc}")
      get_filename_component(_incdir "${_path}" DIRECTORY)
      get_filename_component(_incname "${_path}" NAME)
      set(_target "src/${_incdir}")
      if(_incdir AND NOT _target IN_LIST _folders)
        message(NOTICE "${_rel} includes ${_path}: ${_target} is no library folder of src/")
        math(EXPR _faults "${_faults} + 1")
      elseif(_incdir AND NOT _target IN_LIST _allowed)
        message(NOTICE "${_rel} includes ${_path}: ${_target} is not below ${_dir}")
        math(EXPR _faults "${_faults} + 1")
      elseif(_name MATCHES "^Mod" AND _incname MATCHES "^(Frm|UC)")
        message(NOTICE "${_rel} includes ${_path}: a procedure file (Mod*) includes no window or control")
        math(EXPR _faults "${_faults} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(_faults GREATER 0)
  message(FATAL_ERROR "${_faults} fault(s) in the layers")
endif()
list(LENGTH _folders _count)
message(STATUS "layers hold: ${_count} folders")
