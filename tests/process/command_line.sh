#!/usr/bin/env bash
# The game's command line refuses what it cannot take with exit code 2 and a reason, before it
# touches any data folder: numbers that are not plain decimal digits in their range, an empty
# folder name, a value on a switch. A run against a backend says that it plays in real time.
# Usage: command_line.sh STOMPIX
set -uo pipefail
stompix="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
expect_refused() { # REASON ARGS...
    local reason="$1"
    shift
    "$stompix" --headless "$@" >"$work/out.txt" 2>&1
    local code=$?
    if [ "$code" -ne 2 ] || ! grep -qF -- "$reason" "$work/out.txt"; then
        echo "command line: '$*' gave exit $code: $(head -2 "$work/out.txt")" >&2
        failures=$((failures + 1))
    fi
}
expect_refused 'must be a whole number of at least 0, not "-1"' --seed -1
expect_refused 'must be a whole number of at least 0, not "18446744073709551616"' --seed 18446744073709551616
expect_refused 'must be a whole number from 1 to 1000000, not "0x10"' --levels 0x10
expect_refused 'must be a whole number from 1 to 1000000, not "abc"' --levels abc
expect_refused 'must be a whole number from 1 to 1000000, not "+5"' --levels +5
expect_refused 'must be a whole number of at least 1, not "0"' --frames 0
expect_refused 'must be a whole number from 320 to 7680, not "1e3"' --width 1e3
expect_refused '--data-dir: must not be empty' --data-dir ""
expect_refused '--content-dir: must not be empty' --content-dir "" --data-dir "$work/data"
expect_refused 'disallowed flag override' --headless=3
[ -e "$work/data" ] && { echo "command line: a refused run created its data folder" >&2; failures=$((failures + 1)); }
# A leading zero is still decimal: 010 is ten levels, not eight.
"$stompix" --headless --frames 2 --levels 010 --data-dir "$work/data" >/dev/null 2>&1 ||
    { echo "command line: --levels 010 refused" >&2; failures=$((failures + 1)); }
# Headless play against a backend runs on the wall clock, so that the backend's retry and report
# timers agree with the network's time-outs, and says so. Nothing listens on the discard port.
"$stompix" --headless --frames 2 --backend-url http://127.0.0.1:9/tracker --data-dir "$work/net" \
    >/dev/null 2>"$work/net.txt" ||
    { echo "command line: a headless run against a backend failed" >&2; failures=$((failures + 1)); }
grep -qF 'headless play against a backend runs in real time' "$work/net.txt" ||
    { echo "command line: a headless run against a backend did not say it runs in real time" >&2
      failures=$((failures + 1)); }
[ "$failures" -eq 0 ] && echo "command line: every bad value refused"
exit "$failures"
