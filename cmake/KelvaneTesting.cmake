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
    add_test(NAME ${name} COMMAND ${name})
    if(T_QT)
        target_link_libraries(${name} PRIVATE Qt6::Test)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
    endif()
    target_compile_definitions(${name} PRIVATE
        KELVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KELVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600 LABELS ${area})
endfunction()
