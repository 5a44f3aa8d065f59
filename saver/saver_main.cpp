// The saver's start-up, its capped main loop and its shutdown. The scene is
// set up and driven exactly as in the program; only the window, the frame
// rate and the silence about failures differ.
#include "render/render.h"
#include "saver/saver.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <cstdio>
#include <string>

namespace {

const char* const WINDOW_CLASS = "TessavineSaver";
const char* const WINDOW_TITLE = "Tessavine";

bool FolderHasTextures(const std::string& folder) {
    for (const char* file : g_textureFiles) {
        if (FILE* texture = std::fopen((folder + "/" + file).c_str(), "rb")) {
            std::fclose(texture);
            return true;
        }
    }
    return false;
}

int FailStartUp(const char* what) {
    std::fprintf(stderr, "tessavine-saver: %s\n", what);
    return 1;
}

HWND OpenWindow(const SaverOptions& options) {
    if (options.target != SAVER_OWN_WINDOW) return PlatformAdoptWindow(options.windowId, SaverWindowProc);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hbrBackground = GetStockObject(WHITE_BRUSH);
    windowClass.lpszClassName = WINDOW_CLASS;
    RegisterClassA(&windowClass);
    HWND window =
        CreateWindowExA(0, WINDOW_CLASS, WINDOW_TITLE, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, nullptr, nullptr);
    if (window) {
        ShowWindow(window, SW_SHOWDEFAULT);
        UpdateWindow(window);
    }
    return window;
}

// Like the program's loop, messages first, but a frame only when the next one
// falls due at the frame-rate cap, and asleep until then. Frame k of a run is
// due k / fps seconds after the run began; a frame later than one period
// starts a new run, so a stall is not made up with a burst of frames.
void RunSaverLoop(int framesPerSecond) {
    MSG message{};
    DWORD runStart = GetTickCount();
    std::uint64_t framesInRun = 0;
    while (g_done == 0) {
        if (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                g_done = 1;
                break;
            }
            TranslateMessage(&message);
            DispatchMessageA(&message);
            continue;
        }
        const DWORD now = GetTickCount();
        const DWORD due = runStart + static_cast<DWORD>(framesInRun * 1000 / framesPerSecond);
        const DWORD late = now - due;  // modulo 2^32: "negative" when not yet due
        if (late < 0x80000000u) {
            RenderFrame();
            SwapBuffers(g_deviceContext);
            if (static_cast<std::uint64_t>(late) * framesPerSecond > 1000) {
                runStart = now;
                framesInRun = 1;
            } else {
                ++framesInRun;
            }
        } else {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, due - now, QS_ALLINPUT);
        }
    }
}

}  // namespace

void EnterTextureFolder() {
    std::string dataFolder = "the data folder";
    char program[4096];
    if (GetModuleFileNameA(nullptr, program, sizeof program) != 0) {
        std::string folder = program;
        folder.erase(folder.find_last_of('/') + 1);
        dataFolder = folder + TESSAVINE_SAVER_TO_DATA;
        if (FolderHasTextures(dataFolder) && SetCurrentDirectoryA(dataFolder.c_str())) return;
    }
    if (FolderHasTextures(".")) return;
    std::fprintf(stderr,
                 "tessavine-saver: no textures in %s or in the working directory; drawing untextured\n",
                 dataFolder.c_str());
}

int SaverMain(const SaverOptions& options) {
    PlatformMessageBoxesToStderr();
    EnterTextureFolder();

    InitSceneData();
    for (Particle& particle : g_firePool) particle.active = 0;
    for (Particle& particle : g_windPool) particle.active = 0;
    g_done = 0;
    g_cycleStep = 0;

    g_window = OpenWindow(options);
    if (!g_window) {
        return FailStartUp(options.target == SAVER_OWN_WINDOW
                               ? "cannot open a window: no display"
                               : "cannot draw into the window: no X display or no such window");
    }
    if (const char* failedCall = MakeSceneContext()) {
        std::fprintf(stderr, "tessavine-saver: no OpenGL in the window: %s failed\n", failedCall);
        return 1;
    }

    InitRenderState();
    RECT client{};
    GetClientRect(g_window, &client);
    ResizeView(client.right, client.bottom);

    g_fireTint = 0;
    g_treeLift = -1.0f;
    StartSaverTimers(g_window);
    PlatformCloseOnTerminationRequest(g_window);

    RunSaverLoop(options.framesPerSecond);
    ReleaseGraphics();
    return 0;
}
