// settings_win32.cpp -- tessavine.scr's settings: kept in the user's part of
// the registry, changed in a dialog of the screensaver's own.
#include "saver/saver.h"
#include "saver/settings_dialog.h"

#include <commctrl.h>

#include <cstdio>

namespace {

// The key lives under HKEY_CURRENT_USER (see LoadSaverSettings and StoreSaverSettings), so each
// user keeps their own settings: three DWORD values named Delay, ShowIcons and ShowFrameRate.
const char* const SETTINGS_KEY = "Software\\Tessavine";

// The slider runs over the pause between frames in steps of a millisecond,
// from 100 ms at its left end (10 frames a second) to none at its right end.
constexpr int SLIDER_STEPS = 100;
// Slider position p stands for a pause of (SLIDER_STEPS - p) * SLIDER_STEP_US microseconds:
// position 0 is 100 000 µs, position 100 is 0.
constexpr DWORD SLIDER_STEP_US = 1000;

// RRF_RT_REG_DWORD makes RegGetValueA refuse a value of any other type. On any failure *value is
// left untouched, so the caller's default stands.
bool ReadNumber(HKEY key, const char* name, DWORD* value) {
    DWORD read = 0;
    DWORD size = sizeof read;
    if (RegGetValueA(key, nullptr, name, RRF_RT_REG_DWORD, nullptr, &read, &size) != ERROR_SUCCESS) {
        return false;
    }
    *value = read;
    return true;
}

bool WriteNumber(HKEY key, const char* name, DWORD value) {
    return RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value) ==
           ERROR_SUCCESS;
}

// Rounds the pause to the nearest millisecond, then mirrors it because the shortest pause is at
// the right end. Example: 16 600 µs gives (16 600 + 500) / 1000 = 17 steps, position 83; any pause
// of 99 500 µs or more rounds to 100 steps and pins the slider at 0.
int SliderPosition(DWORD delayMicroseconds) {
    const DWORD steps = (delayMicroseconds + SLIDER_STEP_US / 2) / SLIDER_STEP_US;
    return steps >= SLIDER_STEPS ? 0 : SLIDER_STEPS - static_cast<int>(steps);
}

// Inverse of SliderPosition for whole milliseconds: position 83 gives 17 * 1000 = 17 000 µs.
DWORD SliderDelay(int position) {
    return static_cast<DWORD>(SLIDER_STEPS - position) * SLIDER_STEP_US;
}

// Zero is split off because 1e6 / 0 would have no meaning here. Otherwise, for example, 17 000 µs
// reads "At most 58.8 frames a second", since %.3g keeps three significant digits.
void ShowFrameRateCap(HWND dialog, DWORD delayMicroseconds) {
    char text[64];
    if (delayMicroseconds == 0) {
        std::snprintf(text, sizeof text, "As often as it can");
    } else {
        std::snprintf(text, sizeof text, "At most %.3g frames a second", 1e6 / delayMicroseconds);
    }
    SetDlgItemTextA(dialog, SAVER_FRAME_RATE_TEXT, text);
}

// The settings being edited, and the pause as stored until the slider moves:
// a pause the slider cannot show exactly is kept unless the user moves it.
struct Editing {
    SaverOptions* settings;
    DWORD delayMicroseconds;
};

// Storing editing in DWLP_USER first lets SettingsDialogProc find it on every later message. The
// range, ten-step tick frequency and ten-step page size make a click beside the thumb move the
// pause by 10 ms.
void SetUpDialog(HWND dialog, Editing* editing) {
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(editing));
    const SaverOptions& settings = *editing->settings;
    HWND slider = GetDlgItem(dialog, SAVER_FRAME_RATE_SLIDER);
    SendMessageA(slider, TBM_SETRANGE, FALSE, MAKELPARAM(0, SLIDER_STEPS));
    SendMessageA(slider, TBM_SETTICFREQ, 10, 0);
    SendMessageA(slider, TBM_SETPAGESIZE, 0, 10);
    SendMessageA(slider, TBM_SETPOS, TRUE, SliderPosition(settings.delayMicroseconds));
    ShowFrameRateCap(dialog, settings.delayMicroseconds);
    CheckDlgButton(dialog, SAVER_SHOW_ICONS_BOX, settings.showIcons ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, SAVER_SHOW_FRAME_RATE_BOX, settings.showFrameRate ? BST_CHECKED : BST_UNCHECKED);
}

INT_PTR CALLBACK SettingsDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // Read before the switch, so on messages that come before WM_INITDIALOG this is null. Only the
    // WM_HSCROLL and IDOK branches dereference it.
    auto* editing = reinterpret_cast<Editing*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
        case WM_INITDIALOG:
            SetUpDialog(dialog, reinterpret_cast<Editing*>(lParam));
            return TRUE;
        case WM_HSCROLL:
            // WM_HSCROLL names the sending control in lParam; scrolls from anything but the
            // frame-rate slider change nothing.
            if (reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, SAVER_FRAME_RATE_SLIDER)) {
                const auto position =
                    static_cast<int>(SendMessageA(reinterpret_cast<HWND>(lParam), TBM_GETPOS, 0, 0));
                editing->delayMicroseconds = SliderDelay(position);
                ShowFrameRateCap(dialog, editing->delayMicroseconds);
            }
            return TRUE;
        case WM_COMMAND:
            switch (LOWORD(wParam)) {
                case IDOK:
                    // Only OK copies the edits into the settings. The pause comes from editing,
                    // which still holds the stored value if the slider never moved, so an off-step
                    // pause such as 16 600 µs survives unchanged.
                    editing->settings->delayMicroseconds = editing->delayMicroseconds;
                    editing->settings->showIcons =
                        IsDlgButtonChecked(dialog, SAVER_SHOW_ICONS_BOX) == BST_CHECKED;
                    editing->settings->showFrameRate =
                        IsDlgButtonChecked(dialog, SAVER_SHOW_FRAME_RATE_BOX) == BST_CHECKED;
                    EndDialog(dialog, IDOK);
                    return TRUE;
                case IDCANCEL:
                    // Cancel leaves editing->settings exactly as it was.
                    EndDialog(dialog, IDCANCEL);
                    return TRUE;
                default:
                    return FALSE;
            }
        default:
            return FALSE;
    }
}

}  // namespace

// Each value that is present overrides its field; a missing key or value leaves the caller's
// defaults in place. Any nonzero number counts as true.
void LoadSaverSettings(SaverOptions* settings) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS) return;
    DWORD value;
    if (ReadNumber(key, "Delay", &value)) settings->delayMicroseconds = value;
    if (ReadNumber(key, "ShowIcons", &value)) settings->showIcons = value != 0;
    if (ReadNumber(key, "ShowFrameRate", &value)) settings->showFrameRate = value != 0;
    RegCloseKey(key);
}

bool StoreSaverSettings(const SaverOptions& settings) {
    HKEY key;
    // RegCreateKeyExA opens the key, or creates it on the first save.
    if (RegCreateKeyExA(HKEY_CURRENT_USER, SETTINGS_KEY, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr) !=
        ERROR_SUCCESS) {
        return false;
    }
    // The && chain stops at the first failed write, and the key is closed either way. False may
    // therefore leave some values written and others not.
    const bool stored = WriteNumber(key, "Delay", settings.delayMicroseconds) &&
                        WriteNumber(key, "ShowIcons", settings.showIcons ? 1 : 0) &&
                        WriteNumber(key, "ShowFrameRate", settings.showFrameRate ? 1 : 0);
    RegCloseKey(key);
    return stored;
}

// The dialog edits a copy, so *settings changes only once OK was pressed and the registry write
// succeeded. ICC_BAR_CLASSES registers the trackbar class that the slider control needs.
bool EditSaverSettings(HWND owner, SaverOptions* settings) {
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_BAR_CLASSES};
    InitCommonControlsEx(&controls);
    // A handle that names no window (any more) would keep the dialog from
    // showing at all.
    if (owner != nullptr && !IsWindow(owner)) owner = nullptr;
    SaverOptions chosen = *settings;
    Editing editing{&chosen, chosen.delayMicroseconds};
    const INT_PTR answer = DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(SAVER_SETTINGS_DIALOG),
                                           owner, SettingsDialogProc, reinterpret_cast<LPARAM>(&editing));
    // DialogBoxParamA returns -1 when the dialog could not be created, as against IDOK or IDCANCEL
    // from EndDialog.
    if (answer == -1) {
        MessageBoxA(owner, "The settings dialog could not be shown.", "Tessavine", MB_OK | MB_ICONERROR);
        return false;
    }
    if (answer != IDOK) return false;
    if (!StoreSaverSettings(chosen)) {
        MessageBoxA(owner, "The settings could not be stored.", "Tessavine", MB_OK | MB_ICONERROR);
        return false;
    }
    *settings = chosen;
    return true;
}
