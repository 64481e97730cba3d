# One INTERFACE target carries the flags every Kelvane target shares.
add_library(kelvane_flags INTERFACE)
target_compile_options(kelvane_flags INTERFACE -Wall -Wextra -Wpedantic)
# CI builds with KELVANE_WERROR=ON, so that a change adds no warning; by hand a warning is shown
# and the build goes on.
option(KELVANE_WERROR "Treat warnings as errors" OFF)
if(KELVANE_WERROR)
    target_compile_options(kelvane_flags INTERFACE -Werror)
endif()
target_compile_definitions(kelvane_flags INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_KEYWORDS)
if(KELVANE_SANITIZE OR KELVANE_FUZZ)
    target_compile_options(kelvane_flags INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(kelvane_flags INTERFACE -fsanitize=address,undefined)
endif()
if(KELVANE_FUZZ)
    # Coverage feedback for libFuzzer in everything the targets link; only the targets
    # themselves link the fuzzer's main (fuzz/CMakeLists.txt).
    target_compile_options(kelvane_flags INTERFACE -fsanitize=fuzzer-no-link)
endif()

# The engine's inner loops are measured (bench/) as a Release build compiles them, at -O3. Every
# other build that users run gets the same: ./build.sh's RelWithDebInfo, a configure without a
# build type, and a package build's own flags, which come before these on the command line.
# Debug and sanitizer builds keep their own.
add_library(kelvane_kernel_flags INTERFACE)
if(NOT KELVANE_SANITIZE AND NOT KELVANE_FUZZ)
    target_compile_options(kelvane_kernel_flags INTERFACE $<$<NOT:$<CONFIG:Debug>>:-O3>)
endif()

# The program's own libraries and executables add -Wshadow: a local that hides a member there
# has hidden state the code meant to change. Tests, benchmarks and fuzz targets keep
# kelvane_flags, whose tables and lambdas reuse names on purpose.
add_library(kelvane_production_flags INTERFACE)
target_link_libraries(kelvane_production_flags INTERFACE kelvane_flags)
target_compile_options(kelvane_production_flags INTERFACE -Wshadow)
