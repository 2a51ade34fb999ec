# Holds every source and header of the tree to the layer rule: a file may
# include headers of its own folder and of the folders its module names
# (tests, test helpers and fuzz entries: also those its tests name).
#   cmake -DMODULES=kopra_modules.txt -DROOT=src -DSTAMP=file -P check_includes.cmake
# MODULES has one line a folder: folder|lib folders|test folders, the lists
# comma-separated. Fails with every include that reaches outside; touches
# STAMP when there is none.
cmake_minimum_required(VERSION 3.20)
file(STRINGS "${MODULES}" lines)
set(faults "")
set(folders_seen "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^|]+)\\|([^|]*)\\|(.*)$")
    message(FATAL_ERROR "${MODULES}: bad line '${line}'")
  endif()
  set(folder "${CMAKE_MATCH_1}")
  set(lib "${CMAKE_MATCH_2}")
  set(test "${CMAKE_MATCH_3}")
  string(REPLACE "," ";" lib "${lib}")
  string(REPLACE "," ";" test "${test}")
  list(APPEND allowed_lib_${folder} ${folder} ${lib})
  list(APPEND allowed_test_${folder} ${folder} ${test})
  list(APPEND folders_seen ${folder})
endforeach()
list(REMOVE_DUPLICATES folders_seen)

foreach(folder IN LISTS folders_seen)
  file(GLOB files "${ROOT}/${folder}/*.cpp" "${ROOT}/${folder}/*.h")
  foreach(path IN LISTS files)
    get_filename_component(name "${path}" NAME)
    if(name MATCHES "(_test\\.cpp|_testing\\.h|_fuzz\\.cpp)$")
      set(allowed ${allowed_test_${folder}})
    else()
      set(allowed ${allowed_lib_${folder}})
    endif()
    file(STRINGS "${path}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(inc IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" header "${inc}")
      if(NOT header MATCHES "/")
        continue()  # generated beside the build, or a system header in quotes
      endif()
      get_filename_component(header_folder "${header}" DIRECTORY)
      if(NOT header_folder IN_LIST allowed)
        string(REPLACE ";" " " names "${allowed}")
        string(APPEND faults "${folder}/${name}: includes \"${header}\"; ${folder} may use only: ${names}\n")
      endif()
    endforeach()
  endforeach()
endforeach()

if(faults)
  message(FATAL_ERROR "includes that reach outside their layer:\n${faults}")
endif()
file(TOUCH "${STAMP}")
