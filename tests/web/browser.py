"""Browsers for the web page's tests, each on a private profile: headless
Chromium driven through the DevTools protocol, and Firefox ESR through
WebDriver BiDi. Both open a page, evaluate script in it, read the frames
the page publishes and send keys and clicks through the browser's own input;
Chromium also takes screenshots."""

import base64
import json
import os
import re
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket

CHROMIUM_FLAGS = [
    "--headless=new",
    "--no-sandbox",
    "--no-first-run",
    "--no-default-browser-check",
    "--disable-gpu-sandbox",
    # WebGL 1 on the CPU: this machine has no GPU.
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    "--remote-debugging-port=0",
    "--remote-allow-origins=*",
    "--force-device-scale-factor=1",
    "--hide-scrollbars",
]


class PageDriver:
    """What both browsers do with their page, over call() and evaluate()."""

    def wait_for(self, condition, timeout=60.0):
        """Polls a script condition until it holds; the page's own progress,
        not a fixed sleep, decides when a test goes on."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(f"!!({condition})"):
                return
            time.sleep(0.05)
        raise TimeoutError(condition)

    def frame(self):
        """The frame the page published: (width, height, RGB bytes, top row
        first, the main thread's milliseconds for it)."""
        frame = self.evaluate("window.tessavineFrame")
        return frame["width"], frame["height"], base64.b64decode(frame["rgb"]), frame["milliseconds"]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def end_process(process):
    process.terminate()
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


class Browser(PageDriver):
    """One headless Chromium process with one page."""

    def __init__(self, width=640, height=480, extra_flags=()):
        self.profile = tempfile.mkdtemp(prefix="tessavine-chromium-")
        self.process = subprocess.Popen(
            ["chromium", *CHROMIUM_FLAGS, *extra_flags, f"--user-data-dir={self.profile}",
             f"--window-size={width},{height}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port = self._wait_for_port()
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.width, self.height = width, height
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Emulation.setDeviceMetricsOverride",
                  width=width, height=height, deviceScaleFactor=1, mobile=False)

    def _wait_for_port(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        for _ in range(600):
            if self.process.poll() is not None:
                raise RuntimeError("chromium ended at start-up")
            try:
                with open(port_file) as f:
                    first = f.readline().strip()
                if first:
                    return int(first)
            except FileNotFoundError:
                pass
            time.sleep(0.1)
        raise RuntimeError("chromium gave no DevTools port")

    def call(self, method, **params):
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == sent:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply.get("result", {})
            if "method" in reply:
                self.events.append(reply)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def open(self, url):
        self.events.clear()
        self.call("Page.navigate", url=url)
        self.wait_for("document.readyState === 'complete'")

    def hold_keys(self, keys):
        """Presses keys, given as (virtual-key code, name), and keeps them
        down."""
        for code, name in keys:
            self.call("Input.dispatchKeyEvent", type="rawKeyDown", windowsVirtualKeyCode=code, key=name,
                      code=name)

    def release_keys(self, keys):
        for code, name in keys:
            self.call("Input.dispatchKeyEvent", type="keyUp", windowsVirtualKeyCode=code, key=name, code=name)

    def click(self, x, y):
        """A left click at a point of the page, in CSS pixels."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=1)

    def double_click(self, x, y):
        for count in (1, 2):
            for kind in ("mousePressed", "mouseReleased"):
                self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left", clickCount=count)

    def tap(self, x, y):
        """A touch and its end at a point of the page, in CSS pixels."""
        self.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
        try:
            self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
            self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        finally:
            self.call("Emulation.setTouchEmulationEnabled", enabled=False)

    def set_viewport(self, width, height, ratio):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=False)

    def reset_viewport(self):
        self.set_viewport(self.width, self.height, 1)

    def screenshot_png(self, width, height):
        """The top left width x height CSS pixels of the page, as PNG bytes."""
        return base64.b64decode(self.call("Page.captureScreenshot", format="png",
                                          clip={"x": 0, "y": 0, "width": width, "height": height,
                                                "scale": 1})["data"])

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))

    def close(self):
        try:
            self.socket.close()
        except OSError:
            pass
        end_process(self.process)
        shutil.rmtree(self.profile, ignore_errors=True)


# WebDriver's code points for the keys the tests press.
WEBDRIVER_KEYS = {"F1": "\ue031", "F2": "\ue032", "F3": "\ue033", "F4": "\ue034", "a": "a"}


class Firefox(PageDriver):
    """One Firefox ESR process with one page, on the X display in DISPLAY:
    headless Firefox has no WebGL here (it finds no GL driver), on a display
    it draws WebGL with Mesa's llvmpipe."""

    def __init__(self, width=640, height=480, preferences=None):
        self.profile = tempfile.mkdtemp(prefix="tessavine-firefox-")
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            for name, value in (preferences or {}).items():
                f.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self.process = subprocess.Popen(
            ["firefox-esr", "--no-remote", "--profile", self.profile, "--remote-debugging-port=0",
             f"--width={width}", f"--height={height}"],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        port = None
        for line in self.process.stdout:
            found = re.search(r"WebDriver BiDi listening on ws://127\.0\.0\.1:(\d+)", line)
            if found:
                port = int(found.group(1))
                break
        if port is None:
            end_process(self.process)
            raise RuntimeError("firefox gave no WebDriver BiDi port")
        # Firefox goes on writing to its output: someone must read it.
        self.reader = threading.Thread(target=lambda: [None for _ in self.process.stdout], daemon=True)
        self.reader.start()
        self.socket = websocket.create_connection(f"ws://127.0.0.1:{port}/session", timeout=120,
                                                  suppress_origin=True)
        self.next_id = 0
        self.call("session.new", capabilities={})
        self.context = self.call("browsingContext.getTree")["contexts"][0]["context"]

    def call(self, method, **params):
        self.next_id += 1
        sent = self.next_id
        self.socket.send(json.dumps({"id": sent, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.recv())
            if reply.get("id") == sent:
                if reply.get("type") == "error":
                    raise RuntimeError(f"{method}: {reply.get('error')}: {reply.get('message')}")
                return reply.get("result", {})

    def evaluate(self, expression):
        result = self.call("script.evaluate", expression=f"JSON.stringify({expression})",
                           target={"context": self.context}, awaitPromise=True)
        if result.get("type") == "exception":
            raise RuntimeError(f"{expression}: {result.get('exceptionDetails')}")
        value = result["result"].get("value")
        return None if value is None else json.loads(value)

    def open(self, url):
        self.call("browsingContext.navigate", context=self.context, url=url, wait="complete")

    def hold_keys(self, keys):
        """Presses keys, given as (virtual-key code, name), and keeps them
        down until release_keys."""
        actions = [{"type": "keyDown", "value": WEBDRIVER_KEYS[name]} for _, name in keys]
        self.call("input.performActions", context=self.context,
                  actions=[{"type": "key", "id": "keyboard", "actions": actions}])

    def release_keys(self, keys):
        self.call("input.releaseActions", context=self.context)

    def pointer(self, kind, x, y, presses):
        actions = [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y))}]
        actions += [{"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}] * presses
        self.call("input.performActions", context=self.context,
                  actions=[{"type": "pointer", "id": kind, "parameters": {"pointerType": kind},
                            "actions": actions}])

    def click(self, x, y):
        """A left click at a point of the page, in CSS pixels."""
        self.pointer("mouse", x, y, 1)

    def double_click(self, x, y):
        self.pointer("mouse", x, y, 2)

    def tap(self, x, y):
        """A touch and its end at a point of the page, in CSS pixels."""
        self.pointer("touch", x, y, 1)

    def set_viewport(self, width, height, ratio):
        self.call("browsingContext.setViewport", context=self.context, viewport={"width": width, "height": height},
                  devicePixelRatio=ratio)

    def reset_viewport(self):
        self.call("browsingContext.setViewport", context=self.context, viewport=None, devicePixelRatio=None)

    def screenshot_png(self, width, height):
        """The top left width x height CSS pixels of the page, as PNG bytes."""
        return base64.b64decode(self.call("browsingContext.captureScreenshot", context=self.context,
                                          clip={"type": "box", "x": 0, "y": 0, "width": width,
                                                "height": height})["data"])

    def close(self):
        try:
            self.call("browser.close")
        except (OSError, RuntimeError, websocket.WebSocketException):
            pass
        try:
            self.socket.close()
        except OSError:
            pass
        end_process(self.process)
        self.reader.join(timeout=10)
        self.process.stdout.close()
        shutil.rmtree(self.profile, ignore_errors=True)
