#!/usr/bin/env bash
# Makes the animation at the top of the README, docs/tessavine.webp: the
# snapshot tool renders the real scene offscreen on the deterministic timer
# timeline, 20 frames a second, while the four elements switch off (F1 to F4
# at 3 s) and on again (at 5.5 s); img2webp (Debian's webp package) assembles
# the frames into a looping animated WebP.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh animation
cmake --preset release >/dev/null
cmake --build --preset release -j"$(nproc)" --target snapshot textures

frames="$(mktemp -d)"
trap 'rm -rf "$frames"' EXIT
presses=()
for key in F1 F2 F3 F4; do
  presses+=(--press "$key@3000" --press "$key@5500")
done
# Mesa's software renderer on a private display, as for the rendering tests.
env -u WAYLAND_DISPLAY LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa \
  SDL_VIDEODRIVER=x11 xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" \
  build/release/tools/snapshot --textures build/release/textures --size 640x480 \
  --ms 2000 --frames 141 --every 50 "${presses[@]}" --out "$frames"

img2webp -loop 0 -min_size -lossy -q 50 -m 6 -d 50 "$frames"/*.png -o docs/tessavine.webp
ls -l docs/tessavine.webp
