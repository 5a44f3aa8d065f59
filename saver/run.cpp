// run.cpp -- the saver's run: its start-up, its paced main loop and its
// shutdown. The scene is
// set up and driven exactly as in the program; only the window, the frame
// rate, the overlay and the silence about failures differ.
#include "image/image.h"
#include "render/render.h"
#include "saver/saver.h"
#include "scene/scene.h"
#include "shell/shell.h"

#include <cctype>
#include <cstddef>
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

// A slot's texture compiled into the program: its file name without ".bmp",
// in upper case ("moon.bmp" is MOON).
const unsigned char* TextureData(int slot, std::size_t* size) {
    std::string name;
    for (const char* c = g_textureFiles[slot]; *c != '\0' && *c != '.'; c++) {
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    }
    return PlatformProgramData(name.c_str(), size);
}

// The textures the program carries win over files beside it: tessavine.scr
// is started from the system folder, where files of these short names may
// belong to anyone. A damaged one is told as a damaged file is.
RgbImage* LoadSaverTexture(int slot) {
    std::size_t size = 0;
    const unsigned char* data = TextureData(slot, &size);
    if (data != nullptr) return DecodeDibMemory(data, size, g_textureFiles[slot]);
    return LoadImageFile(g_textureFiles[slot]);
}

bool ProgramHoldsTextures() {
    std::size_t size = 0;
    return TextureData(TEX_MOON, &size) != nullptr;
}

int FailStartUp(const char* what) {
    std::fprintf(stderr, "tessavine-saver: %s\n", what);
    return 1;
}

HWND OpenWindow(const SaverOptions& options) {
    if (options.target != SAVER_OWN_WINDOW) return PlatformOpenSaverWindow(options.windowId, SaverWindowProc);
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = SaverWindowProc;
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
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

// The tick clock in milliseconds, widened to 64 bits so that a run longer
// than GetTickCount's 49 days goes on.
std::uint64_t g_clockMs;
DWORD g_clockLast;

std::uint64_t NowMicroseconds() {
    const DWORD now = GetTickCount();
    g_clockMs += static_cast<DWORD>(now - g_clockLast);
    g_clockLast = now;
    return g_clockMs * 1000u;
}

// The frame rate for the read-out: frames counted over a second or more.
struct FrameRateCount {
    std::uint64_t since;
    int frames;
    char text[32];
};

void CountFrame(FrameRateCount* count, std::uint64_t now) {
    ++count->frames;
    const std::uint64_t elapsed = now - count->since;
    if (elapsed < 1000000u) return;
    std::snprintf(count->text, sizeof count->text, "FPS: %.1f",
                  count->frames * 1e6 / static_cast<double>(elapsed));
    count->since = now;
    count->frames = 0;
}

// Like the program's loop, messages first, but a frame only when the next one
// falls due, and asleep until then, the ticks still arriving on time. Frames
// are due one delay apart; a frame more than a delay late starts the count
// anew, so a stall is not made up with a burst of frames. The next frame also
// waits until the processor time of this one, spread at the processor
// budget, has passed.
void RunSaverLoop(const SaverOptions& options) {
    const std::uint64_t delay = options.delayMicroseconds;
    FrameRateCount frameRate{NowMicroseconds(), 0, "FPS: -"};
    MSG message{};
    std::uint64_t due = NowMicroseconds();
    while (g_done == 0) {
        if (HandleWaitingMessage(&message)) continue;
        const std::uint64_t start = NowMicroseconds();
        if (start < due) {
            const std::uint64_t waitMs = (due - start + 999) / 1000;
            MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(waitMs), QS_ALLINPUT);
            continue;
        }
        const std::uint64_t processorAtStart = PlatformProcessorTime();
        RenderFrame();
        if (options.showFrameRate) DrawReadout(frameRate.text);
        SwapBuffers(g_deviceContext);
        const std::uint64_t used = PlatformProcessorTime() - processorAtStart;
        CountFrame(&frameRate, start);

        due = start - due > delay ? start + delay : due + delay;
        RECT client{};
        GetClientRect(g_window, &client);
        const double budget = SaverProcessorBudget(client.right, client.bottom);
        const auto budgetDue = start + static_cast<std::uint64_t>(static_cast<double>(used) / budget);
        if (budgetDue > due) due = budgetDue;
    }
}

}  // namespace

double SaverProcessorBudget(int width, int height) {
    const double megapixels = width > 0 && height > 0 ? static_cast<double>(width) * height / 1e6 : 0.0;
    return SAVER_BUDGET_BASE + SAVER_BUDGET_PER_MEGAPIXEL * megapixels;
}

void EnterTextureFolder() {
    std::string dataFolder = "the data folder";
    char program[4096];
    if (GetModuleFileNameA(nullptr, program, sizeof program) != 0) {
        std::string folder = program;
        // Windows writes its paths with backslashes.
        folder.erase(folder.find_last_of("/\\") + 1);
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
    PlatformUseDisplay(options.display);
    g_textureLoader = LoadSaverTexture;
    if (!ProgramHoldsTextures()) EnterTextureFolder();

    PrepareScene();
    g_cycleStep = 0;

    g_window = OpenWindow(options);
    if (!g_window) {
        return FailStartUp(options.target == SAVER_OWN_WINDOW
                               ? "cannot open a window: no display"
                               : "cannot draw into the window: no display or no such window");
    }
    if (const char* failedCall = MakeSceneContext()) {
        std::fprintf(stderr, "tessavine-saver: no OpenGL in the window: %s failed\n", failedCall);
        return 1;
    }

    InitRenderState();
    // Nobody can press a key to any purpose here: no picture of the controls.
    g_drawControls = false;
    g_drawIcons = options.showIcons;
    RECT client{};
    GetClientRect(g_window, &client);
    ResizeView(client.right, client.bottom);
    StartSaverTimers(g_window);
    PlatformCloseOnTerminationRequest(g_window);

    RunSaverLoop(options);
    ReleaseGraphics();
    PlatformEndAsRequested();
    return 0;
}
