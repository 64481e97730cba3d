# kelvane_add_test(NAME SOURCES <files...> LIBS <targets...> [QT])
# Every test program goes through here: one executable, one ctest entry.
# QT marks a Qt Test program; it runs on the offscreen platform (QT_QPA_PLATFORM, which also
# suits the programs that only use QtCore) so no display is needed.
function(kelvane_add_test name)
    cmake_parse_arguments(T "QT" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE kelvane_flags ${T_LIBS})
    if(T_QT)
        target_link_libraries(${name} PRIVATE Qt6::Test)
        set_target_properties(${name} PROPERTIES AUTOMOC ON)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
    else()
        target_link_libraries(${name} PRIVATE GTest::gtest_main GTest::gmock)
        add_test(NAME ${name} COMMAND ${name})
    endif()
    target_compile_definitions(${name} PRIVATE
        KELVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
        KELVANE_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set_tests_properties(${name} PROPERTIES TIMEOUT 600)
endfunction()
