#!/bin/sh
# snapshot_sequence_test.sh SNAPSHOT TEXTURES WORK_DIR
#
# A sequence of three frames 700 ms apart, with F1 pressed between the first
# and the second, against three single snapshots at the same times, each
# given only the presses that come before its time: the pictures must be
# identical byte for byte (the PNG writer is deterministic), and the three
# must differ from each other, since the scene moves.
set -eu
snapshot=$1
textures=$2
work=$3
rm -rf "$work"
mkdir -p "$work/sequence"

"$snapshot" --textures "$textures" --size 160x120 --ms 1000 --frames 3 --every 700 --press F1@1200 \
  --out "$work/sequence"
"$snapshot" --textures "$textures" --size 160x120 --ms 1000 --out "$work/single-0.png"
"$snapshot" --textures "$textures" --size 160x120 --ms 1700 --press F1@1200 --out "$work/single-1.png"
"$snapshot" --textures "$textures" --size 160x120 --ms 2400 --press F1@1200 --out "$work/single-2.png"

[ "$(ls "$work/sequence")" = "$(printf '0000.png\n0001.png\n0002.png')" ] || {
  echo "FAIL: the sequence folder holds: $(ls "$work/sequence")" >&2
  exit 1
}
for frame in 0 1 2; do
  cmp -s "$work/sequence/000$frame.png" "$work/single-$frame.png" || {
    echo "FAIL: frame $frame of the sequence is not the single snapshot at its time" >&2
    exit 1
  }
done
if cmp -s "$work/single-0.png" "$work/single-1.png" || cmp -s "$work/single-1.png" "$work/single-2.png"; then
  echo "FAIL: the scene did not move between the frames" >&2
  exit 1
fi
# Both of --frames and --every, or neither.
if "$snapshot" --textures "$textures" --frames 3 --out "$work/sequence" 2>/dev/null; then
  echo "FAIL: --frames without --every was accepted" >&2
  exit 1
fi
echo "PASS: snapshot_sequence"
