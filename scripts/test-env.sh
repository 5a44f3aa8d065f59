# Sourced by the test scripts: the environment every test process runs in.
#
# The rendering tests compare frames with pictures made by Mesa's software
# renderer, llvmpipe, so the tests always run on it: on a private Xvfb started
# here whatever DISPLAY says, with Mesa forced for every test process, even on
# a desktop with a GPU driver in use.
unset WAYLAND_DISPLAY
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe __GLX_VENDOR_LIBRARY_NAME=mesa SDL_VIDEODRIVER=x11

# -noreset: by default Xvfb resets whenever its last client leaves, and a
# test process that connects during the reset is refused its display.
with_display() {
  xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" "$@"
}

# The sanitizer pass's settings, for the commands that follow.
sanitizer_environment() {
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0"
  # use_tls=0: LeakSanitizer's scan of dynamic thread-local storage reads the
  # slots glibc keeps for the OpenGL driver's modules and crashes on one now
  # and then ("Tracer caught signal 11"). Without that scan it can only report
  # more, never less; what the dynamic loader keeps there is suppressed by
  # name.
  export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0:use_tls=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
}
