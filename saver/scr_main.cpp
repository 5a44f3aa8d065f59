// tessavine.scr: the saver as a Windows screensaver. Windows starts it with
// /s to run, /p HWND for the preview in its settings, /c to change its
// settings; the settings are the user's (settings_win32.cpp).
#include "saver/saver.h"

#include <string>

namespace {

// The user's stored settings over the saver's defaults.
SaverOptions StoredSettings() {
    SaverOptions options = SAVER_DEFAULT_OPTIONS;
    LoadSaverSettings(&options);
    return options;
}

// The saver's options for drawing into target, from the stored settings.
SaverOptions StoredOptions(SaverTarget target, std::uint64_t windowId) {
    SaverOptions options = StoredSettings();
    options.target = target;
    options.windowId = windowId;
    if (options.delayMicroseconds > SAVER_MAX_DELAY_US) options.delayMicroseconds = SAVER_MAX_DELAY_US;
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
            SaverOptions settings = StoredSettings();
            EditSaverSettings(WindowNamed(command.window), &settings);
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
