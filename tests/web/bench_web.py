"""Frame rate of the page in headless Chromium, the scene beside frames that
only clear (?floor=1), at 640 x 480 and 1280 x 800 in the same run: frames a
second, the main thread's milliseconds a frame in our GL layer (the frame's
drawing calls and the swap), and the timers' ticks against nominal; beside
them, from the same run, the Linux build's bench_render_frame: its scene and
clear-only frame rates and how many clear-only frames one scene frame costs
(its "scene/clear"), at 640 x 480 and 1280 x 960.

    /usr/bin/python3 tests/web/bench_web.py SITE_DIR [SECONDS [BENCH_RENDER_FRAME]]

BENCH_RENDER_FRAME defaults to the ci preset's build/ci/bench/bench_render_frame;
it needs an X display (run under with_display from scripts/test-env.sh).
"""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser import Browser  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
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


def linux_frames(program):
    """bench_render_frame's counters, one row per size in the order it runs
    them: (width, height, scene fps, clear fps, scene/clear)."""
    output = subprocess.run([program, "--benchmark_format=json"], check=True, stdout=subprocess.PIPE,
                            text=True).stdout
    rows = []
    for benchmark in json.loads(output)["benchmarks"]:
        if "error_occurred" in benchmark and benchmark["error_occurred"]:
            sys.exit(f"{program}: {benchmark.get('error_message')}")
        width, height = (int(part) for part in benchmark["name"].split("/")[1:3])
        rows.append((width, height, benchmark["scene_fps"], benchmark["clear_fps"], benchmark["scene/clear"]))
    return rows


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    site = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10.0
    program = sys.argv[3] if len(sys.argv) > 3 else os.path.join(REPOSITORY, "build", "ci", "bench",
                                                                  "bench_render_frame")
    page = "file://" + os.path.join(site, "index.html")
    linux = linux_frames(program)
    if len(linux) != len(SIZES):
        sys.exit(f"{program} measured {len(linux)} sizes, not {len(SIZES)}")
    print("| window | canvas | scene fps | floor fps | scene/floor | GL layer ms/frame (scene) "
          "| ticks/nominal (15, 30, 50 ms) | Linux size | Linux scene fps | Linux clear fps "
          "| Linux scene/floor | Linux scene/clear (time) |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    for (width, height), (linux_width, linux_height, linux_scene, linux_clear, linux_cost) in zip(SIZES, linux):
        with Browser(width, height) as browser:
            scene_fps, scene_ms, ticks, size = measure(browser, page, seconds)
            floor_fps, _, _, _ = measure(browser, page + "?floor=1", seconds)
        print(f"| {width} x {height} | {size[0]} x {size[1]} | {scene_fps:.1f} | {floor_fps:.1f} "
              f"| {scene_fps / floor_fps:.2f} | {scene_ms:.2f} | "
              + ", ".join(f"{t:.4f}" for t in ticks)
              + f" | {linux_width} x {linux_height} | {linux_scene:.1f} | {linux_clear:.0f} "
              f"| {linux_scene / linux_clear:.4f} | {linux_cost:.1f} |", flush=True)


if __name__ == "__main__":
    main()
