#!/usr/bin/env bash
# Headless play against gm-devserver through an outage: the server is stopped in the middle of a
# run and started again, the game is killed (SIGKILL) later in that run, then played on in a second
# run and started once more. Counts what was played against what arrived:
#  - progress: every finished level (the game's own level lines) is at the server or still stored
#    on the device for the next start; none lost, and none doubled beyond the documented resend
#    of a call the server took while its answer was lost (one call per stop or kill);
#  - session seconds: the foreground time of the runs is at the server (a resend, the same record
#    again, counted once) or still stored on the device, within a second per run of rounding and
#    start-up, the killed run included.
# Real time throughout (headless play against a backend is paced to the wall clock).
# Usage: outage.sh STOMPIX GM_DEVSERVER
set -euo pipefail
stompix="$1"
devserver="$2"
work="$(mktemp -d)"
server_pid=""
game_pid=""
cleanup() {
    [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
    [ -n "$server_pid" ] && kill -TERM "$server_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "outage: $*" >&2
    exit 1
}
now() { date +%s.%N; }
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.1f", b - a }'; }

start_server() { # [PORT]
    "$devserver" --http --port "${1:-0}" --data-dir "$work/server" >"$work/server.txt" 2>&1 &
    server_pid=$!
    for _ in $(seq 100); do
        grep -q '^serving until' "$work/server.txt" && break
        sleep 0.1
    done
    grep -q '^serving until' "$work/server.txt" || fail "gm-devserver did not start: $(cat "$work/server.txt")"
    port="$(sed -n 's/^port: //p' "$work/server.txt")"
}
stop_server() {
    kill -TERM "$server_pid"
    wait "$server_pid" || fail "gm-devserver did not stop cleanly"
    server_pid=""
}
play() { # NAME ARGS...: starts a run in the background
    local name="$1"
    shift
    "$stompix" --headless --backend-url "http://127.0.0.1:$port/tracker" --data-dir "$work/game" "$@" \
        >"$work/$name.txt" 2>"$work/$name.err" &
    game_pid=$!
}

mkdir -p "$work/server" "$work/game"
start_server
played=0

# Run 1: with the server, then through a stop of it and its return, then killed.
t0="$(now)"
play run1 --seed 1 --levels 1000
sleep 6
stop_server
sleep 12 # longer than the 10 s between retries
start_server "$port"
sleep 6
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
game_pid=""
played="$(awk -v p="$played" -v d="$(seconds_between "$t0" "$(now)")" 'BEGIN { print p + d }')"

# Run 2: a level, then the game quits by itself; run 3 starts up and quits after 4 s.
t0="$(now)"
play run2 --seed 2 --levels 1
wait "$game_pid" || fail "run 2 failed: $(tail -3 "$work/run2.err")"
played="$(awk -v p="$played" -v d="$(seconds_between "$t0" "$(now)")" 'BEGIN { print p + d }')"
t0="$(now)"
play run3 --seed 3 --frames 240
wait "$game_pid" || fail "run 3 failed: $(tail -3 "$work/run3.err")"
game_pid=""
played="$(awk -v p="$played" -v d="$(seconds_between "$t0" "$(now)")" 'BEGIN { print p + d }')"
stop_server

"$devserver" dump --data-dir "$work/server" >"$work/dump.txt"
prefs="$work/game/prefs.sqlite"
pref() { sqlite3 "$prefs" "SELECT coalesce((SELECT value FROM prefs WHERE key = '$1'), '')"; }

# Progress, level by level.
cat "$work"/run[123].txt | sed -n 's/^level \([0-9]*\) \(won\|lost\) in .*/\1/p' |
    awk '{ printf "L%03d\n", $1 }' | sort | uniq -c | awk '{ print $2, $1 }' >"$work/levels.played"
# The steps of the calls the server took (their records are stored; refused ones are not).
awk '/^  #[0-9]+ / { taken = ($0 ~ / updatePlayerProgress -> HTTP 200, ServerReturnCode 0$/) }
     taken && /^ *step "L[0-9]+": count / { name = $2; gsub(/[":]/, "", name); n = $4; sub(/,/, "", n); print name, n }' \
    "$work/dump.txt" >"$work/levels.arrived"
pref gmPlayerProgress | grep -o '"stepName":"L[0-9]*","stepCount":[0-9]*' |
    sed 's/"stepName":"\(L[0-9]*\)","stepCount":\([0-9]*\)/\1 \2/' >>"$work/levels.arrived" || true
awk '{ n[$1] += $2 } END { for (k in n) print k, n[k] }' "$work/levels.arrived" | sort >"$work/levels.total"
[ -s "$work/levels.played" ] || fail "no level was played: $(cat "$work/run1.err" | tail -3)"
extra=0
while read -r name count; do
    got="$(awk -v k="$name" '$1 == k { print $2 }' "$work/levels.total")"
    got="${got:-0}"
    [ "$got" -ge "$count" ] || fail "$name played $count times, $got arrived or stored"
    extra=$((extra + got - count))
done <"$work/levels.played"
[ "$extra" -le 2 ] || fail "$extra level records doubled beyond one resend per stop and kill"

# Session seconds.
arrived="$(sed -n 's/^  "[^"]*": player [0-9]*, \([0-9]*\) s, request .*/\1/p' "$work/dump.txt" | awk '{ s += $1 } END { print s + 0 }')"
resent="$(sed -n 's/^  "[^"]*": player [0-9]*, \([0-9]*\) s, request #[0-9]*, resend.*/\1/p' "$work/dump.txt" | awk '{ s += $1 } END { print s + 0 }')"
pending="$(pref gmSentImpressionData | grep -o '"d":[0-9]*' | cut -d: -f2 | awk '{ s += $1 } END { print s + 0 }')"
counted=$((arrived - resent + pending + $(pref gmSessionDuration || echo 0) + $(pref gmSessionSecondsRunning || echo 0)))
awk -v c="$counted" -v p="$played" 'BEGIN { exit !(c >= p - 3 * 1.5 && c <= p + 1) }' ||
    fail "$played s played, $counted s counted ($arrived arrived, $resent of them resent, the rest stored)"
echo "outage: $(wc -l <"$work/levels.played") levels, $extra resent; $played s played, $counted s counted"
