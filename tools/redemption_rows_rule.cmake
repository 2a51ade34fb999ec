# redemption_rows(TARGET NAME DATA ROWS)
# Generates NAME.inc (the rows of the six tables as a constexpr array NAME)
# from the data file DATA at build time and makes it visible to TARGET's
# sources. The data file is the only source of the figures.
include_guard(GLOBAL)

function(redemption_rows target name data rows)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${name}.inc)
  set(script ${PROJECT_SOURCE_DIR}/tools/redemption_rows.cmake)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DDATA=${data} -DOUT=${out} -DNAME=${name} -DROWS=${rows}
            -P ${script}
    DEPENDS ${data} ${script}
    COMMENT "Generating ${name}.inc from ${data}"
    VERBATIM)
  target_sources(${target} PRIVATE ${out})
  target_include_directories(${target} PRIVATE ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
