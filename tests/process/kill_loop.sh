#!/usr/bin/env bash
# Kills headless play with SIGKILL again and again on one data folder, at moments spread over a
# run, and checks after every kill what a player would find on the next start: the stored record
# opens (nothing set aside, SQLite's integrity check passes), it never goes back (the level, the
# upgrades), it holds every won level but at most the one being written when the kill came, the
# service records are whole lines but at most a torn last one, and no files pile up.
# Usage: kill_loop.sh STOMPIX [KILLS]
set -euo pipefail
stompix="$1"
kills="${2:-12}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
data="$work/data"
mkdir -p "$data"

fail() {
    echo "kill loop: $*" >&2
    exit 1
}

stored() { # KEY: the stored int, or 0 while there is none yet (a kill before the first write)
    local tables
    tables="$(sqlite3 "$data/prefs.sqlite" "SELECT count(*) FROM sqlite_master WHERE name = 'prefs'")"
    [ "$tables" = 1 ] || { echo 0; return; }
    sqlite3 "$data/prefs.sqlite" "SELECT coalesce((SELECT value FROM prefs WHERE key = '$1'), 0)"
}

level_before=0
upgrades_before=0
for ((i = 1; i <= kills; i++)); do
    # Early kills land in start-up, later ones in fights, game-over screens and level loads.
    delay="$(awk -v i="$i" -v n="$kills" 'BEGIN { printf "%.2f", 0.15 + 2.4 * i / n }')"
    "$stompix" --headless --upgrades --seed "$i" --levels 1000 --data-dir "$data" >"$work/run.txt" 2>"$work/err.txt" &
    pid=$!
    sleep "$delay"
    kill -KILL "$pid" 2>/dev/null || fail "run $i ended by itself before its kill: $(tail -3 "$work/err.txt")"
    wait "$pid" 2>/dev/null || true

    [ -f "$data/prefs.sqlite" ] || { [ "$i" -le 2 ] && continue; fail "run $i: no record after ${delay}s"; }
    ls "$data" | grep -q 'corrupt-' && fail "run $i: a record was set aside: $(ls "$data")"
    check="$(sqlite3 "$data/prefs.sqlite" 'PRAGMA quick_check' 2>&1)"
    [ "$check" = ok ] || fail "run $i: the record does not pass the integrity check: $check"
    # A write cut short leaves its one temporary file, which the next write of it replaces; nothing
    # piles up from run to run.
    ls "$data" | grep -q 'stompix-ca-' && fail "run $i: a CA bundle was left: $(ls "$data")"
    [ "$(ls "$data" | wc -l)" -le 8 ] || fail "run $i: files pile up: $(ls "$data")"

    level="$(stored PlayerLevel)"
    upgrades=$(($(stored PowerUpgradeLevel) + $(stored SpeedUpgradeLevel) + $(stored IncomeUpgradeLevel)))
    coins="$(stored CurrencyAmount)"
    won="$(grep -c ' won in ' "$work/run.txt" || true)"
    [ "$level" -ge "$level_before" ] || fail "run $i: the level went back from $level_before to $level"
    [ "$upgrades" -ge "$upgrades_before" ] || fail "run $i: upgrades went back from $upgrades_before to $upgrades"
    [ "$coins" -ge 0 ] || fail "run $i: $coins coins"
    # The run printed its won levels; all are stored but the one that may have been in writing.
    [ "$won" -eq 0 ] || [ "$level" -ge $((level_before + won - 1)) ] ||
        fail "run $i: $won levels won from level $level_before, but level $level stored"
    if [ -f "$data/events.jsonl" ]; then
        torn="$(head -n -1 "$data/events.jsonl" | grep -cv '^{.*}$' || true)"
        [ "$torn" -eq 0 ] || fail "run $i: $torn broken service records before the last line"
    fi
    level_before="$level"
    upgrades_before="$upgrades"
done

# After all the kills the game still plays on from where it was.
"$stompix" --headless --seed 99 --levels 1 --data-dir "$data" >"$work/run.txt" 2>"$work/err.txt" ||
    fail "the game does not start after the kills: $(tail -3 "$work/err.txt")"
grep -q "^level $level_before " "$work/run.txt" || fail "the next run did not play level $level_before: $(cat "$work/run.txt")"
echo "kill loop: $kills kills, record at level $level_before, opened and whole after each"
