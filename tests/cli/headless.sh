#!/usr/bin/env bash
# The game runs a scene headless, prints one JSON summary line and exits 0; bad command lines exit 2.
set -u
exe="$1"
cfg="$(mktemp -d)"
trap 'rm -rf "$cfg"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

out="$("$exe" --headless --scene sandbox --frames 600 --seed 1 --config-dir "$cfg" 2>/dev/null)" || fail "headless run exited $?"
line="$(echo "$out" | tail -n 1)"
for key in '"scene":"sandbox"' '"frames":600' '"exit":"frames"' '"game_seconds":10' '"objects":' '"wall_seconds":'; do
    echo "$line" | grep -q "$key" || fail "summary lacks $key: $line"
done

"$exe" --headless --scene sandbox --seconds 2 --config-dir "$cfg" 2>/dev/null | grep -q '"exit":"seconds"' || fail "--seconds"

for bad in "--bogus" "--frames" "--frames 0" "--lang de" "--width abc"; do
    # shellcheck disable=SC2086
    "$exe" $bad >/dev/null 2>"$cfg/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$bad' exited $rc, want 2"
    [ -s "$cfg/err" ] || fail "'$bad' gave no message"
done
"$exe" --headless --scene no_such_scene --config-dir "$cfg" >/dev/null 2>"$cfg/err"
[ $? -eq 2 ] || fail "a missing scene must exit 2"
grep -q "no_such_scene" "$cfg/err" || fail "the message must name the scene"
"$exe" --help | grep -q -- "--headless" || fail "--help"
"$exe" --version | grep -q "reefdive" || fail "--version"
echo "1 passed, 0 failed"
