#!/usr/bin/env bash
# --stats in a real window reports what an observer of the buffer swaps sees: the frame count and the rate agree
# within 5 % with swap timestamps recorded by a preloaded library, and every figure is there and sane.
set -u
exe="$1"
shim="$3"
[ -n "${DISPLAY:-}" ] || { echo "skipped: no display"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

# What the test runner preloads is for the game, not for this script's own tools; a sanitizer runtime has to come
# first in the list.
inherited="${LD_PRELOAD:-}"
unset LD_PRELOAD
preload="$shim"
runtime="$(ldd "$exe" 2>/dev/null | awk '/lib(a|t)san\.so/ {print $3; exit}')"
[ -n "$runtime" ] && preload="$runtime:$preload"
[ -n "$inherited" ] && preload="$inherited:$preload"

LD_PRELOAD="$preload" REEFDIVE_SWAP_LOG="$work/swaps" "$exe" --scene menu --seconds 3 --stats --mute \
    --width 640 --height 360 --config-dir "$work" >"$work/out" 2>"$work/err"
rc=$?
if [ "$rc" -ne 0 ]; then
    cat "$work/err"
    fail "windowed run exited $rc"
fi
line="$(tail -n 1 "$work/out")"
[ -s "$work/swaps" ] || fail "the preloaded swap counter saw no swap (is the game linked to SDL dynamically?)"

python3 - "$line" "$work/swaps" <<'PY' || exit 1
import json, sys
stats = json.loads(sys.argv[1])
swaps = [float(l) for l in open(sys.argv[2]) if l.strip()]
for key in ("frames", "fps", "frame_ms_median", "frame_ms_p99", "draw_calls", "triangles", "exit"):
    if key not in stats:
        sys.exit(f"FAIL: the stats line lacks {key}: {sys.argv[1]}")
outside_fps = (len(swaps) - 1) / (swaps[-1] - swaps[0])
gaps = sorted(b - a for a, b in zip(swaps, swaps[1:]))
# The same median as the game's (the nearest rank, ceil(n / 2)): on a loaded machine with a few dozen frames two
# neighbouring gaps can lie more than 5 % apart.
outside_median = gaps[max(0, (len(gaps) + 1) // 2 - 1)] * 1000
print(f"game: {stats['frames']} frames, {stats['fps']} fps, median {stats['frame_ms_median']} ms; "
      f"swaps: {len(swaps)}, {outside_fps:.2f} fps, median {outside_median:.2f} ms")
def near(a, b): return abs(a - b) <= 0.05 * b
if stats["exit"] != "seconds": sys.exit(f"FAIL: exit {stats['exit']}")
if len(swaps) < 20: sys.exit(f"FAIL: only {len(swaps)} swaps in 3 s")
if not near(stats["frames"], len(swaps)): sys.exit("FAIL: the frame count is off by more than 5 %")
if not near(stats["fps"], outside_fps): sys.exit("FAIL: the frame rate is off by more than 5 %")
if not near(stats["frame_ms_median"], outside_median): sys.exit("FAIL: the median frame time is off by more than 5 %")
if not stats["frame_ms_median"] <= stats["frame_ms_p99"]: sys.exit("FAIL: p99 below the median")
if not (stats["draw_calls"] > 0 and stats["triangles"] > 0): sys.exit("FAIL: the menu draws something")
PY

# Headless, the same figures join the summary line.
LD_PRELOAD="$inherited" "$exe" --headless --scene sandbox --frames 30 --stats --config-dir "$work" 2>/dev/null | tail -n 1 |
    grep -q '"frame_ms_p99":' || fail "--stats with --headless adds the figures to the summary"
echo "1 passed, 0 failed"
