"""Frame rate of the page in headless Chromium, the scene beside frames that
only clear (?floor=1), at 640 x 480 and 1280 x 800 in the same run: frames a
second, the main thread's milliseconds a frame in our GL layer (the frame's
drawing calls and the swap), and the timers' ticks against nominal.

    /usr/bin/python3 tests/web/bench_web.py SITE_DIR [SECONDS]
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser import Browser  # noqa: E402

SIZES = [(640, 480), (1280, 800)]
TIMER_PERIODS_MS = [15, 30, 50]


def measure(browser, url, seconds):
    browser.open(url)
    browser.wait_for("window.tessavineStats && window.tessavineStats.frames > 20")
    before = browser.evaluate("window.tessavineStats")
    browser.wait_for(f"window.tessavineStats.clock >= {before['clock'] + seconds * 1000}", timeout=seconds + 30)
    after = browser.evaluate("window.tessavineStats")
    elapsed = after["clock"] - before["clock"]
    frames = after["frames"] - before["frames"]
    layer_ms = (after["renderMs"] - before["renderMs"]) / frames
    ticks = [(after["ticks"][t] - before["ticks"][t]) / (elapsed / p) for t, p in enumerate(TIMER_PERIODS_MS)]
    size = browser.evaluate("[canvas.width, canvas.height]")
    return frames * 1000.0 / elapsed, layer_ms, ticks, size


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    page = "file://" + os.path.join(site, "index.html")
    print("| window | canvas | scene fps | floor fps | scene/floor | GL layer ms/frame (scene) "
          "| ticks/nominal (15, 30, 50 ms) |")
    print("|---|---|---|---|---|---|---|")
    for width, height in SIZES:
        with Browser(width, height) as browser:
            scene_fps, scene_ms, ticks, size = measure(browser, page, seconds)
            floor_fps, _, _, _ = measure(browser, page + "?floor=1", seconds)
        print(f"| {width} x {height} | {size[0]} x {size[1]} | {scene_fps:.1f} | {floor_fps:.1f} "
              f"| {scene_fps / floor_fps:.2f} | {scene_ms:.2f} | "
              + ", ".join(f"{t:.4f}" for t in ticks) + " |", flush=True)


if __name__ == "__main__":
    main()
