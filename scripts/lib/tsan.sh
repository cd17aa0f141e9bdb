# The ThreadSanitizer build that scripts/test-tsan and scripts/tsan-loop share:
# configures build-tsan/ when needed, builds the test programs, and sets the
# sanitizer's options (any report ends the run with exit code 66; the libraries'
# own reports that scripts/lib/tsan-suppressions.txt names are left out).
tsan_build() {
  if ! grep -qx 'ZEMBLO_WERROR:BOOL=ON' build-tsan/CMakeCache.txt 2>/dev/null; then
    cmake --preset tsan >/dev/null
  fi
  cmake --build build-tsan --target unit_tests term_tests "$@"
  export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 exitcode=66 suppressions=$PWD/scripts/lib/tsan-suppressions.txt"
}
