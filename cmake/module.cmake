# kopra_module(NAME [DEPS module...] [TEST_DEPS module...] [LIBS target...])
#
# A module is one folder: its *.cpp files (but *_test.cpp, *_fuzz.cpp and
# *_main.cpp) make the static library NAME, its *_test.cpp files the test
# program NAME_tests, whose cases CTest discovers. DEPS are the modules the
# library uses, TEST_DEPS the further modules its tests use; LIBS are
# targets from outside the project (threads, say).
#
# The layers run one way. KOPRA_LAYERS lists the module folders from the
# bottom up; a module may name only modules of a lower layer, so no include
# or link runs upward or sideways and no two modules need each other. The
# build checks every source and header against what its module names
# (kopra_check_includes below): an include of a folder the module does not
# name fails the build.
include_guard(GLOBAL)

set(KOPRA_LAYERS
    "testing"
    "platform index csv"
    "windows"
    "register"
    "valuation"
    "value_files"
    "dialog"
    "reports"
    "screens"
    "editions/series_e editions/series_ee"
    "command_line"
    "programs"
    "bench")

# The layer of a module folder, counted from 0 at the bottom; -1 if none.
function(kopra_layer_of folder out)
  set(rank 0)
  foreach(layer IN LISTS KOPRA_LAYERS)
    string(REPLACE " " ";" members "${layer}")
    if(folder IN_LIST members)
      set(${out} ${rank} PARENT_SCOPE)
      return()
    endif()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} -1 PARENT_SCOPE)
endfunction()

# The folder of the module named name, as kopra_module recorded it.
function(kopra_module_folder name out)
  get_property(folder GLOBAL PROPERTY KOPRA_FOLDER_${name})
  if(NOT folder)
    message(FATAL_ERROR "no module named '${name}' (declare it first: lower layers come first)")
  endif()
  set(${out} ${folder} PARENT_SCOPE)
endfunction()

# Fails the configuration when a module names one that is not below it.
function(kopra_check_layers name folder kind)
  kopra_layer_of(${folder} own)
  if(own EQUAL -1)
    message(FATAL_ERROR "module folder '${folder}' is in no layer of KOPRA_LAYERS")
  endif()
  set(folders)
  foreach(dep IN LISTS ARGN)
    kopra_module_folder(${dep} dep_folder)
    kopra_layer_of(${dep_folder} rank)
    if(NOT rank LESS own)
      message(FATAL_ERROR
        "${folder}: ${kind} '${dep}' (${dep_folder}) is not in a layer below")
    endif()
    list(APPEND folders ${dep_folder})
  endforeach()
  set(KOPRA_DEP_FOLDERS ${folders} PARENT_SCOPE)
endfunction()

# Module name, then the folders its code may include, then those its tests
# may include too; one line each, read by kopra_check_includes.
function(kopra_record_module folder lib_folders test_folders)
  string(REPLACE ";" "," lib "${lib_folders}")
  string(REPLACE ";" "," test "${test_folders}")
  set_property(GLOBAL APPEND PROPERTY KOPRA_MODULE_LINES "${folder}|${lib}|${test}")
endfunction()

function(kopra_module name)
  cmake_parse_arguments(M "" "" "DEPS;TEST_DEPS;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL PROPERTY KOPRA_FOLDER_${name} ${folder})

  kopra_check_layers(${name} ${folder} "library dependency" ${M_DEPS})
  set(lib_folders ${KOPRA_DEP_FOLDERS})
  kopra_check_layers(${name} ${folder} "test dependency" ${M_TEST_DEPS})
  set(test_folders ${lib_folders} ${KOPRA_DEP_FOLDERS})
  kopra_record_module(${folder} "${lib_folders}" "${test_folders}")

  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(lib_sources)
  set(test_sources)
  foreach(src ${all_sources})
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(NOT src MATCHES "_(fuzz|main)\\.cpp$")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()

  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    set(scope PUBLIC)
  else()
    add_library(${name} INTERFACE)
    set(scope INTERFACE)
  endif()
  target_include_directories(${name} ${scope} ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} ${scope} ${M_DEPS} ${M_LIBS})
  if(TARGET kopra_includes_checked)
    add_dependencies(${name} kopra_includes_checked)
  endif()

  if(test_sources)
    add_executable(${name}_tests ${test_sources})
    target_link_libraries(${name}_tests PRIVATE ${name} ${M_TEST_DEPS} GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name}_tests PRIVATE
      KOPRA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
      KOPRA_BINARY_DIR="${PROJECT_BINARY_DIR}")
    gtest_discover_tests(${name}_tests
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      DISCOVERY_TIMEOUT 60
      NO_PRETTY_VALUES NO_PRETTY_TYPES
      PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# kopra_program(NAME SOURCE DEPS module...): an executable of the folder,
# held to the same rule as a module's library.
function(kopra_program name source)
  cmake_parse_arguments(P "" "" "DEPS;LIBS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  kopra_check_layers(${name} ${folder} "program dependency" ${P_DEPS})
  get_property(seen GLOBAL PROPERTY KOPRA_PROGRAM_FOLDERS_${folder})
  list(APPEND seen ${KOPRA_DEP_FOLDERS})
  list(REMOVE_DUPLICATES seen)
  set_property(GLOBAL PROPERTY KOPRA_PROGRAM_FOLDERS_${folder} "${seen}")
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${P_DEPS} ${P_LIBS})
  if(TARGET kopra_includes_checked)
    add_dependencies(${name} kopra_includes_checked)
  endif()
endfunction()

# Writes the list of modules for the include check, once every module is
# declared; the program folders may include what any of their programs
# names.
function(kopra_write_module_list)
  get_property(lines GLOBAL PROPERTY KOPRA_MODULE_LINES)
  foreach(layer IN LISTS KOPRA_LAYERS)
    string(REPLACE " " ";" members "${layer}")
    foreach(folder IN LISTS members)
      get_property(programs GLOBAL PROPERTY KOPRA_PROGRAM_FOLDERS_${folder})
      if(programs)
        string(REPLACE ";" "," p "${programs}")
        list(APPEND lines "${folder}|${p}|${p}")
      endif()
    endforeach()
  endforeach()
  string(REPLACE ";" "\n" text "${lines}")
  file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/kopra_modules.txt CONTENT "${text}\n")
endfunction()
