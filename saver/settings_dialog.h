// settings_dialog.h -- the identifiers of the screensaver's settings
// dialog, shared by its resource script and its procedure. Plain macros: the
// resource compiler reads this file too.
#pragma once

#define SAVER_SETTINGS_DIALOG 100
#define SAVER_FRAME_RATE_SLIDER 101
#define SAVER_FRAME_RATE_TEXT 102
#define SAVER_SHOW_ICONS_BOX 103
#define SAVER_SHOW_FRAME_RATE_BOX 104
