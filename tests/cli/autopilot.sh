#!/usr/bin/env bash
# The autopilot plays level1 to the end for three seeds: every chest found, back in the menu within the 20-minute
# dive, and the summary counts the chests of the site it came from. Frames of 0.1 s (the physics still steps at
# 0.02 s) keep each dive to a few seconds; the three run side by side.
set -u
exe="$1"
dir="$(mktemp -d)"
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for seed in 1 2 3; do
    mkdir -p "$dir/$seed"
    "$exe" --headless --scene level1 --autopilot --seed "$seed" --step 0.1 --seconds 1500 --config-dir "$dir/$seed" \
        >"$dir/$seed.out" 2>/dev/null &
done
wait
for seed in 1 2 3; do
    line="$(tail -n 1 "$dir/$seed.out")"
    for key in '"exit":"autopilot"' '"scene":"menu"' '"chests_found":10' '"chests_total":10'; do
        echo "$line" | grep -q "$key" || fail "seed $seed: summary lacks $key: $line"
    done
    seconds="$(echo "$line" | sed -n 's/.*"game_seconds":\([0-9.]*\).*/\1/p')"
    awk -v s="$seconds" 'BEGIN { exit !(s > 0 && s < 1200) }' || fail "seed $seed: the dive took $seconds s of game time"
done
echo "1 passed, 0 failed"
