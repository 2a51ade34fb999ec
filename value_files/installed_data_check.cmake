# Installs the value files alone into PREFIX and holds each against its
# source in DATA.
#   cmake -DBUILD=build -DPREFIX=dir -DDATA=value_files/data -P installed_data_check.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(
  COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} --component values
  RESULT_VARIABLE status OUTPUT_QUIET)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "installing the value files failed: ${status}")
endif()
file(GLOB wanted ${DATA}/sb*.asc)
file(GLOB installed ${PREFIX}/share/kopra/values/*)
list(LENGTH wanted want_count)
list(LENGTH installed have_count)
if(want_count EQUAL 0 OR NOT want_count EQUAL have_count)
  message(FATAL_ERROR "${have_count} files installed, ${want_count} in ${DATA}")
endif()
foreach(source IN LISTS wanted)
  get_filename_component(name ${source} NAME)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -E compare_files ${source} ${PREFIX}/share/kopra/values/${name}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    message(FATAL_ERROR "${name} installed differs from its source")
  endif()
endforeach()
