# The fuzz corpus replayed as an ordinary test in every build, the sanitizer
# one included: the fuzz target's own entry point, compiled by the normal
# toolchain without libFuzzer, fed each corpus file by replay_main.cc.
# It links the engine's library because the engine is the front end's main
# caller, so whichever library the target's body comes to call, the engine
# brings it along.
add_executable(fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/frontend_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/replay_main.cc)
target_link_libraries(fuzz_replay PRIVATE corvantis_engine)
add_test(NAME fuzz_corpus COMMAND fuzz_replay ${CMAKE_CURRENT_LIST_DIR}/corpus)
set_tests_properties(fuzz_corpus PROPERTIES LABELS fuzz TIMEOUT 300)

# The same for the whole-pipeline target and its corpus.
add_executable(pipeline_replay ${CMAKE_CURRENT_LIST_DIR}/pipeline_fuzz.cc ${CMAKE_CURRENT_LIST_DIR}/replay_main.cc)
target_link_libraries(pipeline_replay PRIVATE corvantis_engine corvantis_report)
add_test(NAME fuzz_pipeline_corpus COMMAND pipeline_replay ${CMAKE_CURRENT_LIST_DIR}/pipeline_corpus)
set_tests_properties(fuzz_pipeline_corpus PROPERTIES LABELS fuzz TIMEOUT 300)
