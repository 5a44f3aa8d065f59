// The message queue, periodic timers and the translation of SDL events into
// window messages.
#include "platform/platform_internal.h"
#include "platform/platform_test.h"
#include "platform/timer_grid.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// How long a wait goes without looking at SDL's events.
constexpr Clock::duration SDL_EVENT_CHECK = std::chrono::milliseconds(10);

// One FIFO for all windows: Enqueue appends and PeekMessageA takes from the front. Entries with a
// null window, such as WM_QUIT or messages for forgotten windows, stay queued until they are read.
std::deque<MSG> g_queue;
// Null means no hook; otherwise it sees each message before DispatchMessageA sends it.
PlatformDispatchHook g_dispatchHook;

// SDL's millisecond count cut to 32 bits, so it wraps like a DWORD tick count.
DWORD MessageTime() {
    return static_cast<DWORD>(SDL_GetTicks());
}

void Enqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The cursor position is always recorded as 0, 0.
    g_queue.push_back(MSG{window, message, wParam, lParam, MessageTime(), POINT{0, 0}});
}

// Timer ticks are never queued: they are built as they are handed out, with the timer ID in wParam
// and lParam 0.
MSG TickMessage(const PlatformTick& tick) {
    return MSG{tick.window, WM_TIMER, tick.id, 0, MessageTime(), POINT{0, 0}};
}

// Letters and digits follow the layout through the keycode; other keys follow the physical
// scancode. Keypad 1 to 9 count up from VK_NUMPAD0 + 1, and F13 to F24 count up from VK_F12 + 1.
// Zero marks a key that has no code.
WPARAM VirtualKeyFromScancode(SDL_Scancode scancode, SDL_Keycode keycode) {
    if (keycode >= SDLK_a && keycode <= SDLK_z) return 'A' + (keycode - SDLK_a);
    if (keycode >= SDLK_0 && keycode <= SDLK_9) return '0' + (keycode - SDLK_0);
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return VK_F1 + (scancode - SDL_SCANCODE_F1);
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24) {
        return VK_F12 + 1 + (scancode - SDL_SCANCODE_F13);
    }
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9) {
        return VK_NUMPAD0 + 1 + (scancode - SDL_SCANCODE_KP_1);
    }
    switch (scancode) {
        case SDL_SCANCODE_BACKSPACE:
            return VK_BACK;
        case SDL_SCANCODE_TAB:
            return VK_TAB;
        case SDL_SCANCODE_RETURN:
        case SDL_SCANCODE_KP_ENTER:
            return VK_RETURN;
        case SDL_SCANCODE_LSHIFT:
        case SDL_SCANCODE_RSHIFT:
            return VK_SHIFT;
        case SDL_SCANCODE_LCTRL:
        case SDL_SCANCODE_RCTRL:
            return VK_CONTROL;
        case SDL_SCANCODE_LALT:
        case SDL_SCANCODE_RALT:
            return VK_MENU;
        case SDL_SCANCODE_PAUSE:
            return VK_PAUSE;
        case SDL_SCANCODE_CAPSLOCK:
            return VK_CAPITAL;
        case SDL_SCANCODE_ESCAPE:
            return VK_ESCAPE;
        case SDL_SCANCODE_SPACE:
            return VK_SPACE;
        case SDL_SCANCODE_PAGEUP:
            return VK_PRIOR;
        case SDL_SCANCODE_PAGEDOWN:
            return VK_NEXT;
        case SDL_SCANCODE_END:
            return VK_END;
        case SDL_SCANCODE_HOME:
            return VK_HOME;
        case SDL_SCANCODE_LEFT:
            return VK_LEFT;
        case SDL_SCANCODE_UP:
            return VK_UP;
        case SDL_SCANCODE_RIGHT:
            return VK_RIGHT;
        case SDL_SCANCODE_DOWN:
            return VK_DOWN;
        case SDL_SCANCODE_INSERT:
            return VK_INSERT;
        case SDL_SCANCODE_DELETE:
            return VK_DELETE;
        case SDL_SCANCODE_KP_0:
            return VK_NUMPAD0;
        case SDL_SCANCODE_KP_MULTIPLY:
            return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS:
            return VK_ADD;
        case SDL_SCANCODE_KP_MINUS:
            return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD:
            return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE:
            return VK_DIVIDE;
        case SDL_SCANCODE_SEMICOLON:
            // Punctuation keys get fixed codes by physical position.
            return 0xBA;
        case SDL_SCANCODE_EQUALS:
            return 0xBB;
        case SDL_SCANCODE_COMMA:
            return 0xBC;
        case SDL_SCANCODE_MINUS:
            return 0xBD;
        case SDL_SCANCODE_PERIOD:
            return 0xBE;
        case SDL_SCANCODE_SLASH:
            return 0xBF;
        case SDL_SCANCODE_GRAVE:
            return 0xC0;
        case SDL_SCANCODE_LEFTBRACKET:
            return 0xDB;
        case SDL_SCANCODE_BACKSLASH:
            return 0xDC;
        case SDL_SCANCODE_RIGHTBRACKET:
            return 0xDD;
        case SDL_SCANCODE_APOSTROPHE:
            return 0xDE;
        default:
            return 0;
    }
}

void TranslateKey(const SDL_KeyboardEvent& key) {
    PlatformWindow* window = PlatformWindowFromId(key.windowID);
    const WPARAM vk = VirtualKeyFromScancode(key.keysym.scancode, key.keysym.sym);
    // Unknown keys and events for windows that are not ours make no message.
    if (!window || vk == 0) return;

    const bool down = key.type == SDL_KEYDOWN;
    const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
    // Keys under Alt, F10 and Alt itself are system keys, as on the desktop
    // the program was written for; the default procedure acts on them.
    const bool system = alt || vk == VK_F10 || vk == VK_MENU;
    // Alt held, F10 or Alt itself select the WM_SYS variants; for example, Alt+X pressed gives
    // WM_SYSKEYDOWN.
    UINT message = down ? (system ? WM_SYSKEYDOWN : WM_KEYDOWN) : (system ? WM_SYSKEYUP : WM_KEYUP);

    // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 23 hold the scancode. A release also
    // sets bits 30 and 31, and a held-key repeat sets bit 30.
    LPARAM lParam = 1 | (static_cast<LPARAM>(key.keysym.scancode & 0xFF) << 16);
    if (alt) lParam |= KEY_ALT_HELD;
    if (!down || key.repeat) lParam |= LPARAM{1} << 30;  // the key was down before
    if (!down) lParam |= LPARAM{1} << 31;                // released
    Enqueue(window, message, vk, lParam);
}

void TranslateWindowEvent(const SDL_WindowEvent& event) {
    PlatformWindow* window = PlatformWindowFromId(event.windowID);
    if (!window) return;
    int width, height;
    switch (event.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESTORED:
        // Minimizing reaches the procedure as WM_SIZE carrying whatever PlatformClientSize reports
        // for a minimized window.
        case SDL_WINDOWEVENT_MINIMIZED:
            PlatformClientSize(window, &width, &height);
            Enqueue(window, WM_SIZE, 0, MAKELPARAM(width, height));
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            Enqueue(window, WM_PAINT, 0, 0);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            Enqueue(window, WM_CLOSE, 0, 0);
            break;
        default:
            break;
    }
}

// Counts WM_CLOSE and every message in the range WM_KEYDOWN to WM_SYSCHAR, which includes key-up
// and character messages; the modal loop discards these.
bool IsInput(UINT message) {
    return message == WM_CLOSE || (message >= WM_KEYDOWN && message <= WM_SYSCHAR);
}

}  // namespace

void PlatformEnqueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    Enqueue(window, message, wParam, lParam);
}

// A pending termination request is queued as WM_CLOSE ahead of this round's other events.
// Foreign-window events are taken next, and the SDL queue is drained last.
void PlatformPumpEvents() {
    if (HWND window = PlatformTakeTerminationRequest()) Enqueue(window, WM_CLOSE, 0, 0);
    PlatformPumpForeignEvents();
    SDL_Event event;
    while (SDL_WasInit(SDL_INIT_VIDEO) && SDL_PollEvent(&event)) {
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            TranslateKey(event.key);
        } else if (event.type == SDL_WINDOWEVENT) {
            TranslateWindowEvent(event.window);
        }
    }
}

PlatformTime PlatformMonotonicClock() {
    return Clock::now().time_since_epoch();
}

// Queued messages are not removed, only given a null window. DispatchMessageA then drops them,
// though PeekMessageA still hands them out.
void PlatformForgetWindow(HWND window) {
    TimerGridForgetWindow(window);
    for (MSG& message : g_queue) {
        if (message.hwnd == window) message.hwnd = nullptr;
    }
}

// Runs while a modal box is up. SDL belongs to the box's thread meanwhile, so
// this loop keeps to our own queue and clock: ticks and queued size and paint
// messages reach their procedures; input for the windows is discarded, as the
// box holds the input; everything else waits for the main loop. Ticks come as
// PeekMessageA hands them out: every one that is due, in due-time order.
void PlatformModalLoop(HWND, bool (*done)(void*), void* context) {
    // Each round drains the queue once, sends the due ticks and sleeps 1 ms; done is checked
    // before every round.
    while (!done(context)) {
        std::deque<MSG> kept;
        while (!g_queue.empty()) {
            MSG message = g_queue.front();
            g_queue.pop_front();
            // Size and paint messages are sent at once, even while the box is up.
            if (message.message == WM_SIZE || message.message == WM_PAINT) {
                DispatchMessageA(&message);
            } else if (!IsInput(message.message) || !message.hwnd) {
                kept.push_back(message);
            }
        }
        // The inner loop also takes messages that procedures post while it runs, so the queue is
        // empty here and the kept messages return in their original order.
        g_queue.insert(g_queue.begin(), kept.begin(), kept.end());
        // One time is used for all ticks of the round, so a timer that keeps falling due cannot
        // hold the loop.
        const PlatformTime now = PlatformTimerClock();
        PlatformTick due;
        // Taken before the dispatch: the procedure may start or kill timers.
        while (TimerGridNextDue(now, true, &due)) {
            const MSG tick = TickMessage(due);
            DispatchMessageA(&tick);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The window and message-range filters are ignored. Queued messages always come before timer
// ticks, and the removal flag is passed on so that a peek without PM_REMOVE leaves the tick due.
BOOL PeekMessageA(MSG* message, HWND, UINT, UINT, UINT removeFlags) {
    PlatformPumpEvents();
    if (!g_queue.empty()) {
        *message = g_queue.front();
        if (removeFlags & PM_REMOVE) g_queue.pop_front();
        return TRUE;
    }
    PlatformTick due;
    if (TimerGridNextDue(PlatformTimerClock(), (removeFlags & PM_REMOVE) != 0, &due)) {
        *message = TickMessage(due);
        return TRUE;
    }
    return FALSE;
}

// Only a wait on zero handles is supported. WAIT_OBJECT_0 means a queued message or a due tick is
// ready, checked after pumping each round; nothing is taken from the queue.
DWORD MsgWaitForMultipleObjects(DWORD count, const HANDLE*, BOOL, DWORD milliseconds, DWORD) {
    if (count != 0) return WAIT_FAILED;
    const bool forever = milliseconds == INFINITE;
    // Unused when waiting forever.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : milliseconds);
    for (;;) {
        PlatformPumpEvents();
        const PlatformTime now = PlatformTimerClock();
        PlatformTick due;
        if (!g_queue.empty() || TimerGridNextDue(now, false, &due)) return WAIT_OBJECT_0;

        // Asleep until the time is up or the next tick falls due, whichever
        // comes first; a signal or an event of a foreign window wakes it.
        Clock::duration sleep = forever ? Clock::duration::max() : deadline - Clock::now();
        // With a 0 ms wait, events are pumped once and WAIT_TIMEOUT follows if nothing is ready.
        if (sleep <= Clock::duration::zero()) return WAIT_TIMEOUT;
        const PlatformTime toNextTick = TimerGridTimeToNext(now);
        if (toNextTick != PlatformTime::max())
            sleep = std::min(sleep, std::chrono::duration_cast<Clock::duration>(toNextTick));
        // SDL's own connection cannot be polled from here: its events are
        // looked for again after a short while.
        if (SDL_WasInit(SDL_INIT_VIDEO)) sleep = std::min<Clock::duration>(sleep, SDL_EVENT_CHECK);
        // -1, which makes poll wait without a limit, only remains when waiting forever with no
        // timer set and SDL not up.
        int timeout = -1;
        if (sleep != Clock::duration::max()) {
            // Rounded up, so that the sleep never ends just before a tick.
            const auto sleepMs = std::chrono::ceil<std::chrono::milliseconds>(sleep).count();
            // At least 1 ms, so poll never returns at once and spins; the upper bound keeps the
            // value inside an int. For example, 2.3 ms becomes 3.
            timeout = static_cast<int>(std::clamp<long long>(sleepMs, 1, 1 << 30));
        }
        pollfd sources[2];
        nfds_t sourceCount = 0;
        // Negative descriptors are skipped; with none left, poll only sleeps for the timeout. Its
        // result is ignored because the next round checks everything again.
        for (int fd : {PlatformTerminationFd(), PlatformForeignConnection()}) {
            if (fd >= 0) sources[sourceCount++] = pollfd{fd, POLLIN, 0};
        }
        poll(sources, sourceCount, timeout);
    }
}

// Counted on the timer clock, so it agrees with timer due times rather than with the SDL-based
// message times.
DWORD GetTickCount() {
    return static_cast<DWORD>(
        std::chrono::duration_cast<std::chrono::milliseconds>(PlatformTimerClock()).count());
}

BOOL TranslateMessage(const MSG* message) {
    // Only key-down messages can produce characters.
    if (!message || (message->message != WM_KEYDOWN && message->message != WM_SYSKEYDOWN)) return FALSE;
    const WPARAM vk = message->wParam;
    const bool shift = (SDL_WasInit(SDL_INIT_VIDEO) && (SDL_GetModState() & KMOD_SHIFT) != 0);
    WPARAM character = 0;
    if (vk >= 'A' && vk <= 'Z') {
        // Shift is read at translation time; for example, VK 'Q' without Shift gives 'q'.
        character = shift ? vk : vk - 'A' + 'a';
    } else if ((vk >= '0' && vk <= '9') || vk == VK_SPACE || vk == VK_RETURN || vk == VK_ESCAPE ||
               vk == VK_BACK || vk == VK_TAB) {
        character = vk;
    }
    if (character == 0) return FALSE;
    Enqueue(message->hwnd, message->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR, character, message->lParam);
    return TRUE;
}

LRESULT DispatchMessageA(const MSG* message) {
    // A null message or a null window returns 0 without calling the hook.
    if (!message || !message->hwnd) return 0;
    if (g_dispatchHook) g_dispatchHook(message);
    return PlatformSendMessage(message->hwnd, message->message, message->wParam, message->lParam);
}

BOOL PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Always succeeds; the window is not checked.
    Enqueue(window, message, wParam, lParam);
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    // Queued with a null window and the exit code in wParam, so DispatchMessageA never sends it.
    Enqueue(nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0);
}

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT periodMs, TIMERPROC) {
    TimerGridStart(window, id, periodMs, PlatformTimerClock());
    // Returns the caller's ID unchanged; starting, restarting and period handling belong to the
    // timer grid.
    return id;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    return TimerGridKill(window, id) ? TRUE : FALSE;
}

void PlatformSetDispatchHook(PlatformDispatchHook hook) {
    // Passing null removes the hook.
    g_dispatchHook = hook;
}
