#!/usr/bin/env bash
# One entry point for people and CI:
#   ./build.sh run     install what is missing, build, start the editor
#   ./build.sh test    install what is missing, build, run every test (also under sanitizers)
#   ./build.sh bench   build the benchmarks in release mode and run them
#   ./build.sh package build the Debian package (Release, prefix /usr) and print its path
set -euo pipefail
cd "$(dirname "$0")"
jobs=${KELVANE_JOBS:-$(nproc)} # KELVANE_JOBS caps the parallel jobs on a shared machine

configure() { # dir, extra cmake args...; KELVANE_WERROR=ON (as CI sets it) fails on a warning
    local dir=$1; shift
    cmake -S . -B "$dir" -G Ninja -DKELVANE_WERROR="${KELVANE_WERROR:-OFF}" "$@" >/dev/null
}

cmd=${1:-}
case "$cmd" in
run)
    bash scripts/setup.sh
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
    shift
    exec ./build/app/kelvane "$@"
    ;;
test)
    bash scripts/setup.sh
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
    (cd build && ctest --output-on-failure -j "$jobs")
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DKELVANE_SANITIZE=ON -DKELVANE_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    # The whole suite again under AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer;
    # the stricter checks cost little on these tests. Any finding fails the test that met it.
    (cd build-asan &&
        ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1:strict_string_checks=1 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -j "$jobs")
    ;;
bench)
    bash scripts/setup.sh
    configure build-release -DCMAKE_BUILD_TYPE=Release
    cmake --build build-release -j "$jobs"
    shift
    exec bash bench/run-all.sh build-release "$@"
    ;;
package)
    bash scripts/setup.sh
    # Debian's hardening flags (stack protector, fortified functions, read-only relocations
    # bound at start) over the Release build's own optimisation, which keeps its -O3.
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CXXFLAGS_MAINT_STRIP="-g -O2"
    rm -rf build-package/_CPack_Packages
    configure build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
        -DKELVANE_TESTS=OFF -DKELVANE_BENCH=OFF \
        -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
        -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)"
    cmake --build build-package -j "$jobs"
    made=$(cd build-package && cpack -G DEB) || { echo "$made" >&2; exit 1; }
    # CPack says "CPack: - package: PATH generated."; the path alone goes to standard output.
    sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p' <<<"$made"
    ;;
*)
    echo "usage: ./build.sh run|test|bench|package" >&2
    exit 2
    ;;
esac
