"""The web page in headless Chromium and in Firefox ESR: the golden frames,
replayed on the offscreen tool's timeline, against the Linux build's goldens
and the page's own; the keys and clicks; the timers; the message boxes.

    /usr/bin/python3 tests/web/web_test.py BUILD_DIR ZIP

BUILD_DIR is the web preset's build (build/web): site/ holds the page,
site-broken-moon/ the same page with a broken moon.bmp. ZIP is the package
scripts/package-web.sh writes. With
TESSAVINE_UPDATE_GOLDENS=1 the page's own goldens (tests/web/golden/) are
written instead of compared: look at them before committing them.
"""

import http.server
import math
import os
import sys
import tempfile
import threading
import time
import unittest
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from browser import Browser, Firefox  # noqa: E402
from png_read import read_png, write_png  # noqa: E402

REPOSITORY = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
LINUX_GOLDEN_DIR = os.path.join(REPOSITORY, "tests", "render", "golden")
WEB_GOLDEN_DIR = os.path.join(REPOSITORY, "tests", "web", "golden")

# The rendering tests' tolerance (tests/render/golden_test.cpp): per channel,
# and the share of pixels allowed beyond it against goldens of the same
# renderer. Against the Linux goldens, drawn by another rasteriser, at least
# 99 % of the pixels must be within the per-channel tolerance.
GOLDEN_TOLERANCE = 12
GOLDEN_OUTLIER_SHARE = 0.002
LINUX_OUTLIER_SHARE = 0.01

VK_F1, VK_F2, VK_F3, VK_F4 = 0x70, 0x71, 0x72, 0x73

# The golden cases of tests/render/golden_test.cpp: name, size, simulated
# time, when the keys go down (-1 none), the keys, the very first frame.
GOLDEN_CASES = [
    ("first_frame", 320, 240, 0, -1, [], True),
    ("all_on_4s", 320, 240, 4000, -1, [], False),
    ("all_off_7s", 320, 240, 7000, 0, [VK_F1, VK_F2, VK_F3, VK_F4], False),
    ("wide_air_off", 480, 240, 2500, 1000, [VK_F3], False),
]

BUILD = None
ZIP = None
BROWSER = None
FIREFOX = None


def shared_firefox():
    """One Firefox for all the tests that run in it, started on first use."""
    global FIREFOX
    if FIREFOX is None:
        FIREFOX = Firefox(640, 480)
    return FIREFOX


ON_DISPLAY = os.environ.get("DISPLAY")
NEEDS_DISPLAY = "Firefox has WebGL only on an X display (run under Xvfb)"


def page_url(query="", site="site"):
    return "file://" + os.path.join(BUILD, site, "index.html") + (("?" + query) if query else "")


def replay_query(width, height, ms, press, keys, first):
    query = f"replay={width}x{height}&ms={ms}"
    if press >= 0:
        query += f"&press={press}&keys=" + ",".join(str(k) for k in keys)
    if first:
        query += "&first=1"
    return query


def replay(case, browser=None):
    browser = browser or BROWSER
    name, width, height, ms, press, keys, first = case
    browser.open(page_url(replay_query(width, height, ms, press, keys, first)))
    browser.wait_for("window.tessavineFrame")
    return browser.frame()


def compare(actual, expected):
    """Pixels beyond the per-channel tolerance, and the worst difference."""
    outliers = 0
    worst = 0
    for i in range(0, len(actual), 3):
        difference = max(abs(actual[i] - expected[i]), abs(actual[i + 1] - expected[i + 1]),
                         abs(actual[i + 2] - expected[i + 2]))
        worst = max(worst, difference)
        if difference > GOLDEN_TOLERANCE:
            outliers += 1
    return outliers, worst


def keep_failing_frame(name, width, height, rgb):
    path = os.path.join(tempfile.gettempdir(), f"tessavine_web_{name}_actual.png")
    write_png(path, width, height, rgb)
    return path


def region_mean(width, rgb, left, top, right, bottom):
    total = 0
    count = 0
    for y in range(top, bottom):
        for x in range(left, right):
            i = (y * width + x) * 3
            total += rgb[i] + rgb[i + 1] + rgb[i + 2]
            count += 3
    return total / count


class GoldenFrames(unittest.TestCase):
    def test_frames_match_goldens(self):
        update = os.environ.get("TESSAVINE_UPDATE_GOLDENS") == "1"
        for case in GOLDEN_CASES:
            name = case[0]
            with self.subTest(case=name):
                width, height, rgb, _ = replay(case)
                self.assertEqual((width, height), (case[1], case[2]))
                pixels = width * height

                linux_width, linux_height, linux = read_png(os.path.join(LINUX_GOLDEN_DIR, name + ".png"))
                self.assertEqual((linux_width, linux_height), (width, height))
                outliers, worst = compare(rgb, linux)
                print(f"  {name}: {outliers} of {pixels} pixels ({100.0 * outliers / pixels:.3f} %) "
                      f"beyond {GOLDEN_TOLERANCE} of the Linux golden (worst {worst})", flush=True)
                if outliers > LINUX_OUTLIER_SHARE * pixels:
                    self.fail(f"{outliers} of {pixels} pixels differ from the Linux golden by more than "
                              f"{GOLDEN_TOLERANCE}; the frame is in {keep_failing_frame(name, width, height, rgb)}")

                own_path = os.path.join(WEB_GOLDEN_DIR, name + ".png")
                if update:
                    os.makedirs(WEB_GOLDEN_DIR, exist_ok=True)
                    write_png(own_path, width, height, rgb)
                    continue
                own_width, own_height, own = read_png(own_path)
                self.assertEqual((own_width, own_height), (width, height))
                outliers, worst = compare(rgb, own)
                if outliers > GOLDEN_OUTLIER_SHARE * pixels:
                    self.fail(f"{outliers} of {pixels} pixels differ from the page's own golden by more than "
                              f"{GOLDEN_TOLERANCE} (worst {worst}); the frame is in "
                              f"{keep_failing_frame(name, width, height, rgb)}")

    def test_two_runs_give_identical_frames(self):
        for case in GOLDEN_CASES:
            with self.subTest(case=case[0]):
                first = replay(case)[2]
                second = replay(case)[2]
                self.assertTrue(first == second, "two replays of the same timeline differ")


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class FirefoxFrames(unittest.TestCase):
    """Firefox ESR on an X display draws WebGL with Mesa's llvmpipe, the
    rasteriser the Linux goldens come from: its frames must match them within
    the rendering tests' own tolerance."""

    @classmethod
    def setUpClass(cls):
        cls.firefox = shared_firefox()

    def test_frames_match_the_linux_goldens(self):
        for case in GOLDEN_CASES:
            name = case[0]
            with self.subTest(case=name):
                width, height, rgb, _ = replay(case, self.firefox)
                self.assertEqual((width, height), (case[1], case[2]))
                _, _, linux = read_png(os.path.join(LINUX_GOLDEN_DIR, name + ".png"))
                outliers, worst = compare(rgb, linux)
                print(f"  {name} in Firefox: {outliers} of {width * height} pixels beyond {GOLDEN_TOLERANCE} "
                      f"of the Linux golden (worst {worst})", flush=True)
                if outliers > GOLDEN_OUTLIER_SHARE * width * height:
                    self.fail(f"{outliers} pixels differ by more than {GOLDEN_TOLERANCE}; the frame is in "
                              f"{keep_failing_frame(name + '_firefox', width, height, rgb)}")

    def test_two_runs_give_identical_frames(self):
        for case in GOLDEN_CASES:
            with self.subTest(case=case[0]):
                self.assertTrue(replay(case, self.firefox)[2] == replay(case, self.firefox)[2],
                                "two replays of the same timeline differ")


def icon_centres(width, height):
    """The middle of each element icon in the canvas, as the view and the
    overlay place them: from (-0.4, 0.4) at z -1, 0.1 square, under a 45
    degree field of view with the integer aspect ratio."""
    focal = 1.0 / math.tan(math.radians(22.5))
    aspect = width // height if width >= height else width / height
    centres = []
    for icon in range(4):
        x = (-0.4 + 0.1 * icon + 0.05) * focal / aspect
        y = (0.4 - 0.05) * focal
        centres.append(((x + 1) / 2 * width, (1 - y) / 2 * height))
    half = 0.05 * focal / aspect / 2 * width * 0.5, 0.05 * focal / 2 * height * 0.5
    return centres, half


SWITCH_KEYS = [(VK_F1 + offset, f"F{offset + 1}") for offset in range(4)]
ALL_OFF = next(case for case in GOLDEN_CASES if case[0] == "all_off_7s")
NOTE_PREVENTED = ("(function() { window.prevented = {}; window.addEventListener('keydown', "
                  "function(e) { window.prevented[e.keyCode] = e.defaultPrevented; }); return true; })()")


class HeldSwitches:
    """F1-F4 through the browser's own input, and clicks on the icons, on the
    all-off golden case's timeline: the replay waits at the press until the
    page holds all four keys and goes on with them held, so its frame is the
    all-off golden only if each key (or click) reached the scene as its own
    switch and lasted until the switch poll took it."""

    # (directory, share of pixels allowed beyond the per-channel tolerance)
    goldens = []

    def held_replay(self, press, release):
        browser = self.browser
        name, width, height, ms, press_ms, keys, first = ALL_OFF
        browser.open(page_url(replay_query(width, height, ms, press_ms, keys, first) + "&held=1"))
        browser.wait_for("window.tessavineHeld")
        browser.evaluate(NOTE_PREVENTED)
        left, top = browser.evaluate("[canvas.getBoundingClientRect().left, canvas.getBoundingClientRect().top]")
        press(left, top, width, height)
        try:
            browser.wait_for("window.tessavineFrame", timeout=20)
        except TimeoutError:
            self.fail(f"the page holds {browser.evaluate('window.tessavineHeld')} of F1-F4: not every "
                      "switch reached the scene")
        finally:
            release()
        frame_width, frame_height, rgb, _ = browser.frame()
        self.assertEqual((frame_width, frame_height), (width, height))
        for directory, share in self.goldens:
            _, _, golden = read_png(os.path.join(directory, name + ".png"))
            outliers, worst = compare(rgb, golden)
            if outliers > share * width * height:
                self.fail(f"{outliers} of {width * height} pixels differ from {directory}/{name}.png by more "
                          f"than {GOLDEN_TOLERANCE} (worst {worst}); the frame is in "
                          f"{keep_failing_frame(name + '_held', width, height, rgb)}")

    def test_held_keys_switch_every_element_off(self):
        self.held_replay(lambda *_: self.browser.hold_keys(SWITCH_KEYS),
                         lambda: self.browser.release_keys(SWITCH_KEYS))
        prevented = self.browser.evaluate("window.prevented")
        for code, name in SWITCH_KEYS:
            self.assertTrue(prevented.get(str(code)), f"{name}'s default action not prevented")

    def test_clicks_on_the_icons_switch_every_element_off(self):
        def click_icons(left, top, width, height):
            for x, y in icon_centres(width, height)[0]:
                self.browser.click(left + x, top + y)

        self.held_replay(click_icons, lambda: None)


class HeldSwitchesInChromium(HeldSwitches, unittest.TestCase):
    goldens = [(LINUX_GOLDEN_DIR, LINUX_OUTLIER_SHARE), (WEB_GOLDEN_DIR, GOLDEN_OUTLIER_SHARE)]

    def setUp(self):
        self.browser = BROWSER


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class HeldSwitchesInFirefox(HeldSwitches, unittest.TestCase):
    # Firefox draws with llvmpipe, as the Linux goldens were.
    goldens = [(LINUX_GOLDEN_DIR, GOLDEN_OUTLIER_SHARE)]

    def setUp(self):
        self.browser = shared_firefox()


class LivePageChecks:
    """The page as a visitor opens it, on real timers."""

    def setUp(self):
        self.browser = self.driver()
        self.browser.open(page_url())
        self.browser.wait_for("window.tessavineStats && window.tessavineStats.frames > 3")
        self.width, self.height = self.browser.evaluate("[canvas.width, canvas.height]")
        self.browser.evaluate(NOTE_PREVENTED)

    def switch_polls(self):
        return self.browser.evaluate("window.tessavineStats.ticks[2]")

    def wait_for_polls(self, count):
        seen = self.switch_polls()
        self.browser.wait_for(f"window.tessavineStats.ticks[2] >= {seen + count}")

    def icon_brightness(self):
        """The mean brightness of the middle of each icon on the screen."""
        centres, (half_width, half_height) = icon_centres(self.width, self.height)
        path = os.path.join(tempfile.gettempdir(), "tessavine_web_icons.png")
        with open(path, "wb") as f:
            f.write(self.browser.screenshot_png(self.width, int(centres[0][1] * 2)))
        width, height, rgb = read_png(path)
        return [region_mean(width, rgb, int(x - half_width), int(y - half_height), int(x + half_width),
                            int(y + half_height)) for x, y in centres]

    def hold_key(self, vk, name):
        self.browser.hold_keys([(vk, name)])
        # Held until the switch poll has seen it: a shorter tap is lost, as
        # on the desktop.
        self.wait_for_polls(2)
        self.browser.release_keys([(vk, name)])

    def test_keys_and_clicks_switch_the_elements(self):
        bright = self.icon_brightness()
        for offset in range(4):
            self.hold_key(VK_F1 + offset, f"F{offset + 1}")
        self.wait_for_polls(1)
        dimmed = self.icon_brightness()
        prevented = self.browser.evaluate("window.prevented")
        for offset in range(4):
            self.assertTrue(prevented.get(str(VK_F1 + offset)), f"F{offset + 1}'s default action not prevented")
            self.assertLess(dimmed[offset], 0.75 * bright[offset], f"icon {offset} not dimmed: {bright} {dimmed}")
            self.assertGreater(dimmed[offset], 0.3 * bright[offset], f"icon {offset} gone: {bright} {dimmed}")

        # A click on each icon switches its element on again.
        centres, _ = icon_centres(self.width, self.height)
        for x, y in centres:
            self.browser.click(x, y)
            self.wait_for_polls(2)
        again = self.icon_brightness()
        for offset in range(4):
            self.assertGreater(again[offset], 0.75 * bright[offset], f"icon {offset} not lit: {bright} {again}")

    def test_canvas_follows_the_page_size_and_pixel_ratio(self):
        for width, height, ratio in [(800, 600, 1), (400, 300, 2)]:
            with self.subTest(size=(width, height, ratio)):
                self.browser.set_viewport(width, height, ratio)
                self.browser.wait_for(f"canvas.width == Math.round(canvas.getBoundingClientRect().width * {ratio})"
                                      f" && canvas.height == "
                                      f"Math.round(canvas.getBoundingClientRect().height * {ratio})")
                self.assertEqual(self.browser.evaluate("canvas.clientWidth"), width)
                frames = self.browser.evaluate("window.tessavineStats.frames")
                self.browser.wait_for(f"window.tessavineStats.frames > {frames + 2}")
                if ratio == 1:
                    # The view follows the canvas (WM_SIZE): the icons are
                    # where the new size puts them.
                    self.width, self.height = self.browser.evaluate("[canvas.width, canvas.height]")
                    self.assertTrue(all(b > 40 for b in self.icon_brightness()))
        self.browser.reset_viewport()

    def test_a_tap_switches_and_a_double_click_toggles_full_screen(self):
        bright = self.icon_brightness()
        (x, y) = icon_centres(self.width, self.height)[0][1]
        self.browser.tap(x, y)
        self.wait_for_polls(2)
        dimmed = self.icon_brightness()
        self.assertLess(dimmed[1], 0.75 * bright[1], f"the tapped icon is not dimmed: {bright} {dimmed}")
        self.assertGreater(dimmed[0], 0.75 * bright[0], f"another icon is dimmed: {bright} {dimmed}")

        if not self.full_screen_works:
            return
        # Away from the icons: nothing switches, full screen goes on and off.
        for expected in (True, False):
            self.browser.double_click(self.width / 2, self.height / 2)
            self.browser.wait_for("!!document.fullscreenElement" if expected else "!document.fullscreenElement")

    def test_other_keys_keep_their_default(self):
        self.browser.hold_keys([(65, "a")])
        self.browser.release_keys([(65, "a")])
        self.assertIs(self.browser.evaluate("window.prevented[65]"), False)


class LivePage(LivePageChecks, unittest.TestCase):
    full_screen_works = True

    def driver(self):
        return BROWSER


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class LivePageInFirefox(LivePageChecks, unittest.TestCase):
    # Firefox on the private Xvfb denies every request for full screen, even
    # one from a script with user activation and untrusted requests allowed
    # ("Fullscreen request denied"): there the double click is not checked.
    full_screen_works = False

    def driver(self):
        return shared_firefox()


def stats():
    return BROWSER.evaluate("window.tessavineStats")


TIMER_PERIODS_MS = [15, 30, 50]


class TimerChecks:
    """The three timers on the page's clock, against their nominal rate."""

    def setUp(self):
        self.browser = self.driver()
        self.browser.open(page_url())
        self.browser.wait_for("window.tessavineStats && window.tessavineStats.frames > 3")

    def stats(self):
        return self.browser.evaluate("window.tessavineStats")

    def test_ticks_over_ten_seconds_keep_their_rate(self):
        before = self.stats()
        self.browser.wait_for(f"window.tessavineStats.clock >= {before['clock'] + 10000}", timeout=30)
        after = self.stats()
        elapsed = after["clock"] - before["clock"]
        for timer, period in enumerate(TIMER_PERIODS_MS):
            ticks = after["ticks"][timer] - before["ticks"][timer]
            nominal = elapsed / period
            print(f"  timer {timer + 1}: {ticks} ticks in {elapsed:.0f} ms, nominal {nominal:.1f}", flush=True)
            self.assertLessEqual(abs(ticks - nominal), 0.01 * nominal)

    def assert_catch_up_bounded(self, before):
        self.browser.wait_for(f"window.tessavineStats.frames > {before['frames'] + 2}")
        after = self.stats()
        for timer, period in enumerate(TIMER_PERIODS_MS):
            burst = after["bursts"][timer]
            print(f"  timer {timer + 1}: at most {burst:.0f} ticks in one turn afterwards "
                  f"(at most {before['bursts'][timer]:.0f} before)", flush=True)
            # The backlog limit, give or take the ticks of one frame; after
            # a gap between turns shorter than the limit, all of that gap.
            self.assertLessEqual(burst, 1000 / period + 2)
            self.assertGreaterEqual(burst, min(1000, after["longestGap"]) / period - 1)
        self.browser.wait_for(f"window.tessavineStats.ticks[0] > {after['ticks'][0] + 5}")

    def test_catch_up_after_a_stall_is_bounded(self):
        # The page's main thread held for three seconds, as a throttled page
        # may be: the next turn delivers at most the grid's second of
        # backlog, and the timers go on.
        before = self.browser.evaluate("(function() { var before = window.tessavineStats;"
                                       " var start = performance.now(); while (performance.now() - start < 3000) {}"
                                       " return before; })()")
        self.assert_catch_up_bounded(before)
        self.assertGreaterEqual(self.stats()["longestGap"], 3000)

    def test_catch_up_after_the_page_was_hidden_is_bounded(self):
        # Another tab in front hides the page, which then draws no frames.
        before = self.stats()
        other = self.open_other_tab()
        try:
            self.browser.wait_for("document.visibilityState == 'hidden'")
            hidden = self.stats()["frames"]
            time.sleep(3)
            if self.hidden_page_stops:
                self.assertEqual(self.stats()["frames"], hidden, "a hidden page drew frames")
        finally:
            self.close_other_tab(other)
        self.browser.wait_for("document.visibilityState == 'visible'")
        self.assertGreater(self.stats()["clock"] - before["clock"], 2500)
        self.assert_catch_up_bounded(before)
        if self.hidden_page_stops:
            self.assertGreater(self.stats()["longestGap"], 2500)


class Timers(TimerChecks, unittest.TestCase):
    # Chromium draws no frames for a hidden page.
    hidden_page_stops = True

    def driver(self):
        return BROWSER

    def open_other_tab(self):
        return BROWSER.call("Target.createTarget", url="about:blank")["targetId"]

    def close_other_tab(self, other):
        BROWSER.call("Target.closeTarget", targetId=other)
        BROWSER.call("Page.bringToFront")


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class TimersInFirefox(TimerChecks, unittest.TestCase):
    # Firefox goes on drawing a hidden page, about once a second and less
    # often the longer it stays hidden (measured here: turns 1, 1 and 2 s
    # apart), so its catch-up comes in steps of at most the limit while the
    # page is hidden, and there are frames to see then.
    hidden_page_stops = False

    def driver(self):
        return shared_firefox()

    def open_other_tab(self):
        return self.browser.call("browsingContext.create", type="tab")["context"]

    def close_other_tab(self, other):
        self.browser.call("browsingContext.close", context=other)
        self.browser.call("browsingContext.activate", context=self.browser.context)


class BoxChecks:
    def box(self, browser):
        browser.wait_for("document.querySelector('.message-box')")
        return browser.evaluate("[document.querySelector('.message-box-caption').textContent, "
                                "document.querySelector('.message-box-text').textContent]")

    def test_broken_texture_shows_its_box_over_the_running_scene(self):
        browser = self.driver()
        browser.open(page_url(site="site-broken-moon"))
        self.assertEqual(self.box(browser), ["Error", "Unknown DIB file format."])
        # The box comes up during the start-up, before the first frame.
        frames = browser.evaluate("window.tessavineStats ? window.tessavineStats.frames : 0")
        browser.wait_for(f"window.tessavineStats.frames > {frames + 5}")
        browser.evaluate("(document.querySelector('.message-box-ok').click(), true)")
        self.assertFalse(browser.evaluate("!!document.querySelector('.message-box')"))

    def test_without_webgl_the_start_up_box_names_the_call(self):
        with self.browser_without_webgl() as browser:
            browser.open(page_url())
            self.assertEqual(self.box(browser), ["bah.", "wglMakeCurrent()"])


class MessageBoxes(BoxChecks, unittest.TestCase):
    def driver(self):
        return BROWSER

    def browser_without_webgl(self):
        return Browser(640, 480, extra_flags=["--disable-webgl"])


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class MessageBoxesInFirefox(BoxChecks, unittest.TestCase):
    def driver(self):
        return shared_firefox()

    def browser_without_webgl(self):
        return Firefox(640, 480, preferences={"webgl.disabled": True})


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class PackageChecks:
    """The zip: one folder that works from the disk and from a server."""

    def setUp(self):
        self.browser = self.driver()
        self.folder = tempfile.mkdtemp(prefix="tessavine-web-zip-")
        with zipfile.ZipFile(ZIP) as archive:
            self.total = sum(info.file_size for info in archive.infolist())
            archive.extractall(self.folder)
        (self.root,) = os.listdir(self.folder)
        self.root = os.path.join(self.folder, self.root)

    def tearDown(self):
        import shutil
        shutil.rmtree(self.folder, ignore_errors=True)

    def draws_the_scene(self, url):
        self.browser.open(url + "?replay=320x240&ms=4000")
        self.browser.wait_for("window.tessavineFrame")
        width, height, rgb, _ = self.browser.frame()
        _, _, golden = read_png(os.path.join(self.golden_dir, "all_on_4s.png"))
        outliers, _ = compare(rgb, golden)
        self.assertLessEqual(outliers, GOLDEN_OUTLIER_SHARE * width * height)
        self.browser.open(url)
        self.browser.wait_for("window.tessavineStats && window.tessavineStats.frames > 10")

    def test_opened_from_the_folder(self):
        self.draws_the_scene("file://" + os.path.join(self.root, "index.html"))

    def test_served_by_a_static_server(self):
        handler = lambda *args: QuietHandler(*args, directory=self.root)  # noqa: E731
        server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        thread = threading.Thread(target=server.serve_forever, daemon=True)
        thread.start()
        try:
            self.draws_the_scene(f"http://127.0.0.1:{server.server_address[1]}/index.html")
        finally:
            server.shutdown()
            server.server_close()


class Package(PackageChecks, unittest.TestCase):
    golden_dir = WEB_GOLDEN_DIR

    def driver(self):
        return BROWSER

    def test_holds_the_page_under_a_megabyte(self):
        self.assertEqual(sorted(os.listdir(self.root)),
                         ["LICENSE.txt", "favicon.png", "index.html", "tessavine.js"])
        self.assertLess(self.total, 1 << 20)


@unittest.skipUnless(ON_DISPLAY, NEEDS_DISPLAY)
class PackageInFirefox(PackageChecks, unittest.TestCase):
    # Firefox draws with llvmpipe, as the Linux goldens were.
    golden_dir = LINUX_GOLDEN_DIR

    def driver(self):
        return shared_firefox()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    BUILD = os.path.abspath(sys.argv.pop(1))
    ZIP = os.path.abspath(sys.argv.pop(1))
    BROWSER = Browser(640, 480)
    try:
        result = unittest.main(exit=False, verbosity=2).result
    finally:
        BROWSER.close()
        if FIREFOX is not None:
            FIREFOX.close()
    sys.exit(0 if result.wasSuccessful() else 1)
