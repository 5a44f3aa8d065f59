// window_proc.cpp -- the saver window's procedure and the element cycle.
#include "saver/saver.h"
#include "scene/scene.h"
#include "shell/shell.h"

int g_cycleStep;

namespace {

constexpr std::uint8_t CYCLE_KEYS[CYCLE_KEY_COUNT] = {KEY_F1, KEY_F2, KEY_F3, KEY_F4};

// As if the next switch key had been pressed: the scene's switch poll flips
// that element at its next tick, exactly as for a key from the keyboard.
void PressNextCycleKey() {
    g_keys[CYCLE_KEYS[g_cycleStep]] = 1;
    g_cycleStep = (g_cycleStep + 1) % CYCLE_KEY_COUNT;
}

}  // namespace

LRESULT SaverWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_TIMER:
            if (wParam == TIMER_CYCLE) {
                PressNextCycleKey();
                return 0;
            }
            return SceneWindowProc(window, message, wParam, lParam);
        case WM_SIZE:
            return SceneWindowProc(window, message, wParam, lParam);
        case WM_CLOSE:
        case WM_DESTROY:
            // Closed, ended from outside, or destroyed by its owner: no note,
            // nobody may be there to read it. The window's own end at shutdown
            // comes after the loop and needs no quit message.
            if (g_done == 0) PostQuitMessage(0);
            return 0;
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
            // The switches are the cycle's; keys go to whoever locked the screen.
            return 0;
        default:
            return DefWindowProcA(window, message, wParam, lParam);
    }
}

void StartSaverTimers(HWND window) {
    StartScene(window);
    SetTimer(window, TIMER_CYCLE, TIMER_CYCLE_MS, nullptr);
}
