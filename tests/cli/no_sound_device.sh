#!/usr/bin/env bash
# Without a usable sound device the game says so in one warning line of its own, with no driver noise around it,
# and plays on. The device is made unusable on purpose (SDL's ALSA driver, a device name that does not exist), so
# the check means the same on a machine with a sound card.
set -u
exe="$1"
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
# What the test runner preloads is for the game, not for this script's own tools.
inherited="${LD_PRELOAD:-}"
unset LD_PRELOAD
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; cat "$work/err"; exit 1; }

LD_PRELOAD="$inherited" SDL_AUDIODRIVER=alsa AUDIODEV=reefdive-no-such-device "$exe" --scene sandbox --frames 3 --width 320 --height 240 \
    --config-dir "$work" >/dev/null 2>"$work/err" || fail "the game did not play on without sound (exit $?)"
grep -q "ALSA lib" "$work/err" && fail "the sound library's own lines reached the terminal"
[ "$(grep -c -i "audio" "$work/err")" -ge 1 ] || fail "no word about the missing sound"
[ "$(grep -c "^warning: Audio" "$work/err")" -eq 1 ] || fail "want exactly one audio warning"
grep "^warning: Audio" "$work/err" | grep -q "continuing without sound" || fail "the warning says what happens next"
echo "1 passed, 0 failed"
