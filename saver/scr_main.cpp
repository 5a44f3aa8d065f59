// tessavine.scr: the saver as a Windows screensaver. Windows starts it with
// /s to run, /p HWND for the preview in its settings, /c to change its
// settings; the settings are the user's, kept by the window layer.
#include "saver/saver.h"

#include <string>

namespace {

// The user's stored settings over the saver's defaults.
PlatformSaverSettings StoredSettings() {
    PlatformSaverSettings settings{SAVER_DEFAULT_OPTIONS.delayMicroseconds, SAVER_DEFAULT_OPTIONS.showIcons,
                                   SAVER_DEFAULT_OPTIONS.showFrameRate};
    PlatformLoadSaverSettings(&settings);
    return settings;
}

// The saver's options for drawing into target, from the stored settings.
SaverOptions StoredOptions(SaverTarget target, std::uint64_t windowId) {
    const PlatformSaverSettings settings = StoredSettings();
    SaverOptions options = SAVER_DEFAULT_OPTIONS;
    options.target = target;
    options.windowId = windowId;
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
            return SaverMain(StoredOptions(SAVER_ROOT, 0));
        case SCREENSAVER_PREVIEW:
            return SaverMain(StoredOptions(SAVER_WINDOW_ID, command.window));
        case SCREENSAVER_SETTINGS: {
            PlatformSaverSettings settings = StoredSettings();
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
