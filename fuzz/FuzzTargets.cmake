# The fuzz targets, shared by the libFuzzer build (fuzz/CMakeLists.txt) and the replay tests of
# the ordinary build (tests/faults), which feed the kept inputs through the same entry point.
set(KELVANE_FUZZ_TARGETS
    fuzz_decrypt fuzz_roundtrip fuzz_detect fuzz_packing fuzz_scramble fuzz_buffer
    fuzz_parallel_decrypt fuzz_codepage)
set(KELVANE_FUZZ_DIR ${CMAKE_CURRENT_LIST_DIR})
set(KELVANE_FUZZ_CORPUS ${PROJECT_SOURCE_DIR}/tests/data/fuzz)

# Adds the executable `exe` for fuzz target `name` from `sources` (besides the target's own).
function(kelvane_fuzz_executable exe name)
    add_executable(${exe} ${KELVANE_FUZZ_DIR}/${name}.cpp ${ARGN})
    target_include_directories(${exe} PRIVATE ${KELVANE_FUZZ_DIR} ${PROJECT_SOURCE_DIR}/tests/engine)
    target_link_libraries(${exe} PRIVATE kelvane_engine kelvane_flags)
    if(name STREQUAL "fuzz_buffer")
        # The editor's buffer is Qt-free: its two sources build here without the GUI.
        target_sources(${exe} PRIVATE
            ${PROJECT_SOURCE_DIR}/app/editor/TextBuffer.cpp
            ${PROJECT_SOURCE_DIR}/app/editor/PieceTable.cpp)
        target_include_directories(${exe} PRIVATE ${PROJECT_SOURCE_DIR}/app/editor)
    elseif(name STREQUAL "fuzz_parallel_decrypt")
        target_link_libraries(${exe} PRIVATE kelvane_cli_core)
    endif()
endfunction()

# A ctest entry that replays every kept input of `name` without libFuzzer.
function(kelvane_fuzz_replay_test name)
    kelvane_fuzz_executable(${name}_replay ${name} ${KELVANE_FUZZ_DIR}/ReplayMain.cpp)
    add_test(NAME ${name}_replay COMMAND ${name}_replay ${KELVANE_FUZZ_CORPUS}/${name})
    set_tests_properties(${name}_replay PROPERTIES TIMEOUT 600)
endfunction()
