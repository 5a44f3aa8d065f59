// main_web.cpp -- the page's entry. The browser owns the main loop: the
// program's start-up runs once, then each animation frame is one turn of the
// shell's loop: every waiting message (keys, sizes, every timer tick that has
// fallen due) handled, then one frame drawn.
//
// With ?replay in the address the page plays instead a fixed timeline on a
// canvas of a fixed size, without real timers, and leaves the frame's pixels
// for whoever drives the page (window.tessavineFrame): the frames the
// offscreen tool draws on the desktop, for comparing the two.
//   replay=WIDTHxHEIGHT  the canvas's size in pixels
//   ms=N                 simulated time before the frame
//   press=N              when the keys go down (none without it)
//   keys=K,K,...         their virtual-key codes
//   first=1              the very first frame, as the set-up leaves the state
//   held=1               the keys come from the page's own way in (keyboard,
//                        clicks on the icons) instead: the timeline waits at
//                        the press until they are all held, and goes on with
//                        them held, so the first switch poll after the press
//                        takes them as the offscreen tool's does
// With ?floor=1 the page runs as usual but its frames only clear: the floor
// the frame-rate benchmark sets the scene beside.
#include "platform/web/layer_web.h"
#include "render/render.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// clang-format off
EM_JS(int, UrlNumber, (const char* name, int index, int missing), {
    var value = new URLSearchParams(location.search).get(UTF8ToString(name));
    if (value === null) return missing;
    var parts = value.split(/[x,]/);
    if (index >= parts.length) return missing;
    var number = parseInt(parts[index], 10);
    return isNaN(number) ? missing : number;
});

EM_JS(void, FixCanvasSize, (int width, int height), {
    var canvas = document.getElementById('canvas');
    canvas.style.width = (width / window.devicePixelRatio) + 'px';
    canvas.style.height = (height / window.devicePixelRatio) + 'px';
    canvas.style.flex = 'none';
});

EM_JS(void, PublishFrame, (const std::uint8_t* rgb, int width, int height, double milliseconds), {
    var bytes = HEAPU8.subarray(rgb, rgb + width * height * 3);
    var text = "";
    for (var i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    }
    window.tessavineFrame = {width: width, height: height, rgb: btoa(text), milliseconds: milliseconds};
});

EM_JS(void, PublishHeldKeys, (const int* held, int count), {
    window.tessavineHeld = Array.from(HEAP32.subarray(held >> 2, (held >> 2) + count));
});

EM_JS(void, PublishFrameStats, (double clock, double frames, double renderMs, const double* ticks,
                                const double* bursts, double longestGap), {
    window.tessavineStats = {
        clock: clock, frames: frames, renderMs: renderMs, longestGap: longestGap,
        ticks: [HEAPF64[ticks >> 3], HEAPF64[(ticks >> 3) + 1], HEAPF64[(ticks >> 3) + 2]],
        bursts: [HEAPF64[bursts >> 3], HEAPF64[(bursts >> 3) + 1], HEAPF64[(bursts >> 3) + 2]]
    };
});
// clang-format on

struct ReplayTimer {
    UINT_PTR id;
    int periodMs;
};
constexpr ReplayTimer REPLAY_TIMERS[] = {
    {TIMER_LEVELS, static_cast<int>(TIMER_LEVELS_MS)},
    {TIMER_MOTION, static_cast<int>(TIMER_MOTION_MS)},
    {TIMER_SWITCHES, static_cast<int>(TIMER_SWITCHES_MS)},
};

double g_frames;
double g_renderMs;
double g_ticks[3];
double g_bursts[3];   // the most ticks of each timer one turn has handled
double g_lastTurn;    // when the last turn began, in ms on the page's clock
double g_longestGap;  // the longest time from one turn to the next
bool g_floorOnly;     // ?floor=1: frames that only clear, the benchmark's floor

// The page's own record of the ticks it handed on, for the tests' count.
LRESULT CountingWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_TIMER && wParam >= TIMER_LEVELS && wParam <= TIMER_SWITCHES)
        g_ticks[wParam - TIMER_LEVELS] += 1;
    return SceneWindowProc(window, message, wParam, lParam);
}

// The element icons along the top, as the overlay draws them: from
// (-0.4, 0.4) at z -1 to the right, each 0.1 square, earth, water, air, fire.
constexpr float ICON_LEFT = -0.4f;
constexpr float ICON_TOP = 0.4f;
constexpr float ICON_DEPTH = -1.0f;
constexpr float ICON_SIZE = 0.1f;

// The icon under a point of the canvas (device pixels, top row 0), -1 for
// none.
int IconAt(double x, double y) {
    GLdouble modelview[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    GLdouble projection[16];
    GLint viewport[4];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    for (int icon = 0; icon < 4; icon++) {
        GLdouble left, top, right, bottom, depth;
        const float iconLeft = ICON_LEFT + icon * ICON_SIZE;
        if (!gluProject(iconLeft, ICON_TOP, ICON_DEPTH, modelview, projection, viewport, &left, &top,
                        &depth) ||
            !gluProject(iconLeft + ICON_SIZE, ICON_TOP - ICON_SIZE, ICON_DEPTH, modelview, projection,
                        viewport, &right, &bottom, &depth))
            return -1;
        const double row = viewport[3] - y;  // GL's rows run upwards
        if (x >= left && x < right && row <= top && row > bottom) return icon;
    }
    return -1;
}

// A click or tap on an icon presses its key, which the next switch poll
// takes; a double click or double tap toggles full screen.
EM_BOOL OnClick(int type, const EmscriptenMouseEvent* event, void*) {
    if (type == EMSCRIPTEN_EVENT_DBLCLICK) {
        EmscriptenFullscreenChangeEvent state;
        if (emscripten_get_fullscreen_status(&state) == EMSCRIPTEN_RESULT_SUCCESS && state.isFullscreen) {
            emscripten_exit_fullscreen();
        } else {
            emscripten_request_fullscreen("#canvas", EM_FALSE);
        }
        return EM_TRUE;
    }
    const double ratio = emscripten_get_device_pixel_ratio();
    const int icon = IconAt(event->targetX * ratio, event->targetY * ratio);
    if (icon < 0) return EM_FALSE;
    PostMessageA(g_window, WM_KEYDOWN, VK_F1 + static_cast<WPARAM>(icon), 0);
    return EM_TRUE;
}

void FrameTurn() {
    const double turn = emscripten_get_now();
    if (g_frames > 0) g_longestGap = std::max(g_longestGap, turn - g_lastTurn);
    g_lastTurn = turn;
    MSG message{};
    double before[3];
    std::memcpy(before, g_ticks, sizeof before);
    while (HandleWaitingMessage(&message)) {
    }
    for (int timer = 0; timer < 3; timer++)
        g_bursts[timer] = std::max(g_bursts[timer], g_ticks[timer] - before[timer]);
    const double start = emscripten_get_now();
    if (g_floorOnly) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    } else {
        RenderFrame();
    }
    SwapBuffers(g_deviceContext);
    g_renderMs += emscripten_get_now() - start;
    g_frames += 1;
    PublishFrameStats(start, g_frames, g_renderMs, g_ticks, g_bursts, g_longestGap);
}

void RunTimeline(int fromMs, int toMs) {
    for (int now = fromMs + 1; now <= toMs; now++) {
        for (const ReplayTimer& timer : REPLAY_TIMERS) {
            if (now % timer.periodMs == 0) SceneWindowProc(nullptr, WM_TIMER, timer.id, 0);
        }
    }
}

// The replay's ticks go straight to the scene; only the keys of a held
// replay come through the window.
bool g_replayHeld;

LRESULT ReplayWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (g_replayHeld && (message == WM_KEYDOWN || message == WM_KEYUP))
        return SceneWindowProc(window, message, wParam, lParam);
    return 0;
}

void PublishBackBuffer(int width, int height, double milliseconds) {
    const std::size_t row = static_cast<std::size_t>(width) * 3;
    std::vector<std::uint8_t> bottomUp(row * height), topDown(row * height);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    for (int y = 0; y < height; y++) std::memcpy(&topDown[y * row], &bottomUp[(height - 1 - y) * row], row);
    PublishFrame(topDown.data(), width, height, milliseconds);
}

int g_replayNow;  // the replay's simulated time, in ms
int g_replayEnd;  // when its frame is drawn
int g_replayKeys[4];

// The rest of the timeline, then its frame, published.
void FinishReplay() {
    RunTimeline(g_replayNow, g_replayEnd);
    RECT client{};
    GetClientRect(g_window, &client);
    const double start = emscripten_get_now();
    RenderFrame();
    const double milliseconds = emscripten_get_now() - start;
    PublishBackBuffer(client.right, client.bottom, milliseconds);
}

// A held replay's turn: the keys that have come in handed to the scene; once
// all of the replay's keys are down, the timeline goes on with them held.
void WaitForHeldKeys() {
    MSG message{};
    while (HandleWaitingMessage(&message)) {
    }
    int held[4];
    bool allHeld = true;
    for (int index = 0; index < 4; index++) {
        const int key = g_replayKeys[index];
        held[index] = key > 0 && key < KEY_COUNT ? g_keys[key] : 0;
        if (key > 0 && held[index] == 0) allHeld = false;
    }
    PublishHeldKeys(held, 4);
    if (!allHeld) return;
    emscripten_cancel_main_loop();
    FinishReplay();
}

// The scene from its start values, the timeline's ticks straight into the
// window procedure, as the offscreen tool plays it.
void RunReplay() {
    const int width = UrlNumber("replay", 0, 320);
    const int height = UrlNumber("replay", 1, 240);
    const int pressMs = UrlNumber("press", 0, -1);
    const bool firstFrame = UrlNumber("first", 0, 0) == 1;
    g_replayHeld = UrlNumber("held", 0, 0) == 1;

    ResetSceneState();
    InitSceneData();
    g_treeLift = -1.0f;
    FixCanvasSize(width, height);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = ReplayWindowProc;
    windowClass.lpszClassName = "TessavineReplay";
    RegisterClassA(&windowClass);
    g_window = CreateWindowExA(0, "TessavineReplay", "Tessavine", WS_OVERLAPPEDWINDOW, 0, 0, width, height,
                               nullptr, nullptr, nullptr, nullptr);
    if (const char* failedCall = MakeSceneContext()) {
        MessageBoxA(g_window, failedCall, "bah.", MB_OK);
        return;
    }
    InitRenderState();
    RECT client{};
    GetClientRect(g_window, &client);
    ResizeView(client.right, client.bottom);

    if (!firstFrame) {
        RenderFrame();
        SwapBuffers(g_deviceContext);
    }
    g_replayEnd = UrlNumber("ms", 0, 0);
    g_replayNow = 0;
    if (pressMs >= 0) {
        RunTimeline(0, pressMs);
        g_replayNow = pressMs;
        for (int index = 0; index < 4; index++) g_replayKeys[index] = UrlNumber("keys", index, 0);
        if (g_replayHeld) {
            emscripten_set_click_callback("#canvas", nullptr, EM_FALSE, OnClick);
            emscripten_set_main_loop(WaitForHeldKeys, 0, 0);
            return;
        }
        for (int key : g_replayKeys) {
            if (key > 0) SceneWindowProc(nullptr, WM_KEYDOWN, static_cast<WPARAM>(key), 0);
        }
    }
    FinishReplay();
}

}  // namespace

int main() {
    if (UrlNumber("replay", 0, 0) > 0) {
        RunReplay();
        return 0;
    }
    // The scene's own procedure, counting the ticks on the way.
    if (StartProgram(nullptr, SW_SHOWDEFAULT) != 0) return 0;
    g_floorOnly = UrlNumber("floor", 0, 0) == 1;
    g_window->procedure = CountingWindowProc;
    emscripten_set_click_callback("#canvas", nullptr, EM_FALSE, OnClick);
    emscripten_set_dblclick_callback("#canvas", nullptr, EM_FALSE, OnClick);
    emscripten_set_main_loop(FrameTurn, 0, 0);
    return 0;
}
