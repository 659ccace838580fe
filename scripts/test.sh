#!/usr/bin/env bash
# Installs what is missing, builds, and runs the tests.
#   scripts/test.sh         every test, once in the optimised build and once under
#                           AddressSanitizer + UndefinedBehaviorSanitizer, then the browser
#                           build and its tests (what CI runs)
#   scripts/test.sh quick   the optimised build and its fast tests (ctest -L fast): the loop to
#                           run after every change; the fight, gfx and net tests are left out
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-all}"
case "$mode" in
  all|quick) ;;
  *) echo "test.sh: unknown mode '$mode' (quick, or nothing for every test)" >&2; exit 2 ;;
esac
jobs="$(nproc 2>/dev/null || echo 2)"
bash "$root/scripts/setup.sh"
bash "$root/scripts/build.sh" release
if [ "$mode" = quick ]; then
  (cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 120 -L fast)
  exit 0
fi
(cd "$root/build" && ctest --output-on-failure -j "$jobs" --timeout 600)
bash "$root/scripts/build.sh" asan
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:suppressions=$root/scripts/asan.supp"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
(cd "$root/build-asan" && ctest --output-on-failure -j "$jobs" --timeout 900)
# The browser build (its libraries are built once into a cache outside the checkout) and its
# tests, which also use the optimised native build (gm-devserver, the native game).
bash "$root/scripts/web.sh" --test
