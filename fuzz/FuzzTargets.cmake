# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the replay tests of
# the ordinary build (tests/faults), which feed the kept inputs through the same entry point.
# A target <Unit>Fuzz is built from <Unit>Fuzz.cpp and keeps its inputs in
# tests/data/fuzz/<Unit>Fuzz; its replay in the test suite is <Unit>FuzzReplay.
set(KELVANE_FUZZ_TARGETS
    DecryptFuzz RoundTripFuzz DetectFuzz PackingFuzz ScrambleFuzz BufferFuzz
    ParallelDecryptFuzz CodePageFuzz)
set(KELVANE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KELVANE_FUZZ_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/fuzz)

# Adds the executable `exe` for fuzz target `name` from `sources` (besides the target's own).
function(kelvane_fuzz_executable exe name)
    add_executable(${exe} ${KELVANE_FUZZ_DIR}/${name}.cpp ${ARGN})
    target_include_directories(${exe} PRIVATE ${KELVANE_FUZZ_DIR} ${PROJECT_SOURCE_DIR}/tests/engine)
    target_link_libraries(${exe} PRIVATE kelvane_engine kelvane_flags)
    if(name STREQUAL "BufferFuzz")
        target_link_libraries(${exe} PRIVATE kelvane_buffer)
    elseif(name STREQUAL "ParallelDecryptFuzz")
        target_link_libraries(${exe} PRIVATE kelvane_cli_core)
    endif()
endfunction()

# A ctest entry that replays every kept input of `name` without libFuzzer.
function(kelvane_fuzz_replay_test name)
    kelvane_fuzz_executable(${name}Replay ${name} ${KELVANE_FUZZ_DIR}/ReplayMain.cpp)
    add_test(NAME ${name}Replay COMMAND ${name}Replay ${KELVANE_FUZZ_CORPUS}/${name})
    set_tests_properties(${name}Replay PROPERTIES TIMEOUT 600 LABELS fuzz)
endfunction()
