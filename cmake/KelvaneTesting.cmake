# Every test program runs in a session of its own (tests/support/InOwnSession.sh): a new HOME,
# XDG folders and runtime folder, no display, a session bus address where nothing listens, and
# nothing else of the caller's environment but PATH and the sanitizers' options. A test that
# needs an X display runs through tests/support/OnOwnDisplay.sh instead, which adds one; one that
# needs a session bus starts its own in there (dbus-run-session, as tests/a11y does). Variables
# of a test's own go on the command line after the launcher (NAME=VALUE), since the launcher
# clears the environment that ctest's ENVIRONMENT property would set.
set(KELVANE_IN_OWN_SESSION bash ${PROJECT_SOURCE_DIR}/tests/support/InOwnSession.sh)
set(KELVANE_ON_OWN_DISPLAY bash ${PROJECT_SOURCE_DIR}/tests/support/OnOwnDisplay.sh)

# kelvane_add_test(<Unit>Test.cpp [QT] [SOURCES <more files...>] [LIBS <targets...>])
# Every test program goes through here: one executable named after its file, one ctest entry,
# labelled with the area it tests (the name of the folder under tests/), so that
# `ctest -L engine` runs the engine's tests.
# QT marks a Qt Test program; it runs on the offscreen platform (QT_QPA_PLATFORM, which also
# suits the programs that only use QtCore) so no display is needed.
function(kelvane_add_test file)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
    get_filename_component(name ${file} NAME_WE)
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    add_executable(${name} ${file} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE kelvane_flags ${T_LIBS})
    if(T_QT)
        target_link_libraries(${name} PRIVATE Qt6::Test)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        add_test(NAME ${name}
            COMMAND ${KELVANE_IN_OWN_SESSION} QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${name}>)
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
        add_test(NAME ${name} COMMAND ${KELVANE_IN_OWN_SESSION} $<TARGET_FILE:${name}>)
    endif()
    target_compile_definitions(${name} PRIVATE
        KELVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KELVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS ${area})
endfunction()
