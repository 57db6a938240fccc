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

for bad in "--bogus" "--frames" "--frames 0" "--lang de" "--width abc" "--step 1e-30" "--frames 1e9" \
           "--headless --seconds 604800 --step 0.0001" "--dive-time 1e300" "--seed -1"; do
    # shellcheck disable=SC2086
    "$exe" $bad >/dev/null 2>"$cfg/err"
    rc=$?
    [ "$rc" -eq 2 ] || fail "'$bad' exited $rc, want 2"
    [ -s "$cfg/err" ] || fail "'$bad' gave no message"
done
# What was expected, not only what was wrong.
"$exe" --step 1e-30 >/dev/null 2>"$cfg/err"
grep -q "bad value '1e-30' for --step: expected seconds in 0.0001..0.1" "$cfg/err" || fail "--step message: $(cat "$cfg/err")"
# A device given as the input script is refused at once, not read until memory runs out.
timeout 20 "$exe" --headless --scene sandbox --frames 1 --input-script /dev/zero --config-dir "$cfg" >/dev/null 2>"$cfg/err"
rc=$?
[ "$rc" -eq 2 ] || fail "--input-script /dev/zero exited $rc, want 2"
grep -q "/dev/zero: is a character device, not a regular file" "$cfg/err" || fail "input script message: $(cat "$cfg/err")"
# Bytes from the command line or a damaged file reach the terminal as escapes, never raw.
"$exe" --headless --scene $'\x9b\x1b[31mReef\xff' --config-dir "$cfg" >/dev/null 2>"$cfg/err"
[ $? -eq 2 ] || fail "a bad scene name must exit 2"
grep -qF '\x9b\x1b[31mReef\xff' "$cfg/err" || fail "the scene name must be shown escaped: $(cat -v "$cfg/err")"
LC_ALL=C grep -q $'[\x1b\x9b\xff]' "$cfg/err" && fail "raw control bytes reached stderr: $(cat -v "$cfg/err")"
"$exe" --headless --scene no_such_scene --config-dir "$cfg" >/dev/null 2>"$cfg/err"
[ $? -eq 2 ] || fail "a missing scene must exit 2"
grep -q "no_such_scene" "$cfg/err" || fail "the message must name the scene"
"$exe" --help | grep -q -- "--headless" || fail "--help"
"$exe" --version | grep -q "reefdive" || fail "--version"
echo "1 passed, 0 failed"
