// tessavine.scr: the saver as a Windows screensaver. Windows starts it with
// /s to run, /p HWND for the preview in its settings, /c to change its
// settings; the settings are the user's, kept by the window layer.
#include "saver/saver.h"

#include <string>

namespace {

SaverOptions StoredOptions() {
    PlatformSaverSettings settings{SAVER_DEFAULT_DELAY_US, true, false};
    PlatformLoadSaverSettings(&settings);
    SaverOptions options{SAVER_ROOT, 0, SAVER_DEFAULT_DELAY_US, false, true, nullptr};
    options.delayMicroseconds =
        settings.delayMicroseconds > SAVER_MAX_DELAY_US ? SAVER_MAX_DELAY_US : settings.delayMicroseconds;
    options.showIcons = settings.showIcons;
    options.showFrameRate = settings.showFrameRate;
    return options;
}

HWND WindowNamed(std::uint64_t handle) {
    return reinterpret_cast<HWND>(static_cast<std::uintptr_t>(handle));
}

}  // namespace

int main(int argc, char** argv) {
    const ScreensaverCommand command = ParseScreensaverCommand(argc, argv);
    switch (command.action) {
        case SCREENSAVER_RUN:
            return SaverMain(StoredOptions());
        case SCREENSAVER_PREVIEW: {
            SaverOptions options = StoredOptions();
            options.target = SAVER_WINDOW_ID;
            options.windowId = command.window;
            return SaverMain(options);
        }
        case SCREENSAVER_SETTINGS: {
            PlatformSaverSettings settings{SAVER_DEFAULT_DELAY_US, true, false};
            PlatformLoadSaverSettings(&settings);
            PlatformEditSaverSettings(WindowNamed(command.window), &settings);
            return 0;
        }
        case SCREENSAVER_BAD:
        default: {
            std::string given;
            for (int index = 1; index < argc; ++index)
                given += std::string(index > 1 ? " " : "") + argv[index];
            const std::string text =
                "Tessavine does not understand \"" + given + "\".\n\n" + SCREENSAVER_USAGE;
            MessageBoxA(nullptr, text.c_str(), "Tessavine", MB_OK | MB_ICONERROR);
            return 1;
        }
    }
}
