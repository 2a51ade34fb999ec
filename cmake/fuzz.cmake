# kopra_fuzz_program(NAME ENTRY SOURCE...)
# A parser's fuzz entry ENTRY built with the parser's sources again under
# fuzzing flags, so that nothing else in the tree has to be: NAME, a
# libFuzzer target with sanitizers (KOPRA_FUZZ, clang), and NAME_replay,
# the same under clang's source-based coverage (KOPRA_FUZZ_COVERAGE), which
# runs a corpus once with -runs=0 for llvm-cov.
include_guard(GLOBAL)

function(kopra_fuzz_variant target entry flags)
  add_executable(${target} ${entry} ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE KOPRA_LIBFUZZER=1)
  target_compile_options(${target} PRIVATE ${flags})
  target_link_options(${target} PRIVATE ${flags})
endfunction()

function(kopra_fuzz_program name entry)
  if(KOPRA_FUZZ)
    kopra_fuzz_variant(${name} ${entry}
      "-fsanitize=fuzzer,address,undefined;-fno-sanitize-recover=undefined;-fno-omit-frame-pointer"
      ${ARGN})
  endif()
  if(KOPRA_FUZZ_COVERAGE)
    kopra_fuzz_variant(${name}_replay ${entry}
      "-fsanitize=fuzzer;-fprofile-instr-generate;-fcoverage-mapping" ${ARGN})
  endif()
endfunction()
