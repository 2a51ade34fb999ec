# kopra_module(NAME [FILES base...] [DEPS lib...] [TEST_DEPS lib...])
# A module is one folder, or a named part of one: the sources listed in
# FILES (base names, without .cpp), else every .cpp of the folder that no
# earlier module of the folder took, except *_test.cpp and *_fuzz.cpp, go
# into the static library NAME. A test x_test.cpp goes with the module that
# has x.cpp (else with the module that takes the rest) into NAME_tests, whose
# cases CTest discovers. Tests run with the folder's testdata/ at hand.
function(kopra_module name)
  cmake_parse_arguments(M "" "" "FILES;DEPS;TEST_DEPS" ${ARGN})
  file(GLOB all_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  get_directory_property(taken KOPRA_TAKEN_SOURCES)
  set(lib_sources)
  set(test_sources)
  foreach(src ${all_sources})
    get_filename_component(base ${src} NAME_WE)
    string(REGEX REPLACE "_test$" "" owner ${base})
    if(M_FILES)
      list(FIND M_FILES ${owner} listed)
      if(listed EQUAL -1)
        continue()
      endif()
    else()
      list(FIND taken ${owner} listed)
      if(NOT listed EQUAL -1)
        continue()
      endif()
    endif()
    if(src MATCHES "_test\\.cpp$")
      list(APPEND test_sources ${src})
    elseif(NOT src MATCHES "_(fuzz|main)\\.cpp$")
      list(APPEND lib_sources ${src})
    endif()
  endforeach()
  if(M_FILES)
    list(APPEND taken ${M_FILES})
    set_directory_properties(PROPERTIES KOPRA_TAKEN_SOURCES "${taken}")
  endif()
  if(lib_sources)
    add_library(${name} STATIC ${lib_sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${M_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${M_DEPS})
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
