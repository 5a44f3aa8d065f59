// message_box_web.cpp -- message boxes as HTML over the canvas: the caption,
// the text and an OK button that takes the box away. A page cannot wait for
// an answer without stopping itself, so the box returns IDOK at once and the
// scene goes on behind it.
#include "platform/web/layer_web.h"

#include <emscripten/emscripten.h>

#include <cstdio>

namespace {

bool g_boxesToStderr;

// clang-format off
EM_JS(void, ShowHtmlBox, (const char* caption, const char* text), {
    var box = document.createElement('div');
    box.className = 'message-box';
    box.setAttribute('role', 'alertdialog');
    var title = document.createElement('div');
    title.className = 'message-box-caption';
    title.textContent = UTF8ToString(caption);
    var body = document.createElement('div');
    body.className = 'message-box-text';
    body.textContent = UTF8ToString(text);
    var button = document.createElement('button');
    button.className = 'message-box-ok';
    button.textContent = 'OK';
    button.addEventListener('click', function() { box.remove(); });
    box.appendChild(title);
    box.appendChild(body);
    box.appendChild(button);
    document.body.appendChild(box);
    button.focus();
});
// clang-format on

}  // namespace

int MessageBoxA(HWND, const char* text, const char* caption, UINT) {
    if (!text) text = "";
    if (!caption) caption = "Error";
    if (g_boxesToStderr) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        return IDOK;
    }
    ShowHtmlBox(caption, text);
    return IDOK;
}

void PlatformMessageBoxesToStderr() {
    g_boxesToStderr = true;
}
