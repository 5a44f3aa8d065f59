// message_box_sdl.cpp -- modal message boxes. SDL shows the box on a thread of its own while the GUI
// thread runs the modal loop, so timer ticks keep reaching the window
// procedures as long as the box is up.
#include "platform/linux/layer_linux.h"
#include "platform/platform_test.h"

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdio>

namespace {

bool g_recording;
bool g_toStderr;
std::vector<RecordedMessageBox> g_recorded;
std::chrono::milliseconds g_recordedBoxTime{0};

struct BoxRequest {
    SDL_MessageBoxData data;
    std::atomic<bool> closed{false};
    bool shown = false;
};

int ShowBox(void* context) {
    auto* request = static_cast<BoxRequest*>(context);
    int button = 0;
    request->shown = SDL_ShowMessageBox(&request->data, &button) == 0;
    request->closed = true;
    return 0;
}

bool BoxClosed(void* context) {
    return static_cast<BoxRequest*>(context)->closed;
}

bool RecordedBoxTimeOver(void* context) {
    return std::chrono::steady_clock::now() >= *static_cast<std::chrono::steady_clock::time_point*>(context);
}

}  // namespace

int MessageBoxA(HWND owner, const char* text, const char* caption, UINT type) {
    if (!text) text = "";
    if (!caption) caption = "Error";
    if (g_recording) {
        g_recorded.push_back(RecordedMessageBox{owner, text, caption, type});
        if (g_recordedBoxTime.count() > 0) {
            auto until = std::chrono::steady_clock::now() + g_recordedBoxTime;
            LayerModalLoop(RecordedBoxTimeOver, &until);
        }
        return IDOK;
    }
    if (g_toStderr) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }

    SDL_MessageBoxButtonData ok{};
    ok.flags = SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT;
    ok.buttonid = IDOK;
    ok.text = "OK";

    BoxRequest request;
    request.data = SDL_MessageBoxData{};
    request.data.flags = SDL_MESSAGEBOX_INFORMATION;
    request.data.window = LayerSdlWindow(owner);
    request.data.title = caption;
    request.data.message = text;
    request.data.numbuttons = 1;
    request.data.buttons = &ok;

    SDL_Thread* thread = SDL_CreateThread(ShowBox, "message box", &request);
    if (thread) {
        LayerModalLoop(BoxClosed, &request);
        SDL_WaitThread(thread, nullptr);
    }
    // Without a display the box cannot be shown; the text must not be lost.
    if (!request.shown) std::fprintf(stderr, "%s: %s\n", caption, text);
    return IDOK;
}

void PlatformMessageBoxesToStderr() {
    g_toStderr = true;
}

void TestingRecordMessageBoxes(bool on) {
    g_recording = on;
}

const std::vector<RecordedMessageBox>& TestingRecordedMessageBoxes() {
    return g_recorded;
}

void TestingClearRecordedMessageBoxes() {
    g_recorded.clear();
}

void TestingKeepRecordedBoxesUp(int milliseconds) {
    g_recordedBoxTime = std::chrono::milliseconds(milliseconds > 0 ? milliseconds : 0);
}
