#!/usr/bin/env bash
# Installs the Debian packages that are missing for running the scene
# ("run"), for building and testing everything ("test"), for making the
# Debian package ("package") or for making the README's animation
# ("animation"), for building the Windows program ("windows") and for its
# tests under Wine ("windows-test"), for building the web page ("web") and
# for its tests in headless browsers ("web-test").
set -euo pipefail

run_packages=(cmake g++ make pkg-config libsdl2-dev libx11-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri libpng-dev)
# dpkg-dev: dpkg-shlibdeps, which computes the package's dependencies.
package_packages=("${run_packages[@]}" dpkg-dev)
# The install tests: the validators (xmllint from libxml2-utils for the
# screensaver's description), lintian, and xdotool, xwininfo (x11-utils) and
# ImageMagick to drive and photograph the installed programs. XScreenSaver's
# daemon, settings program and OpenGL display modes: the saver's test under
# them (with ps from procps), and the display modes the saver's benchmark
# compares it with, counting their frames with libXdamage.
test_packages=("${package_packages[@]}" xvfb xauth googletest libgtest-dev libbenchmark-dev clang libclang-rt-14-dev
  desktop-file-utils appstream mandoc libxml2-utils lintian xdotool x11-utils imagemagick
  xscreensaver xscreensaver-data xscreensaver-gl procps libxdamage-dev)
animation_packages=("${run_packages[@]}" xvfb xauth webp)
# The Windows build: MinGW-w64 cross-compiles (the painters it runs are built
# for this machine, with libpng), zip packs it and NSIS makes its installer;
# its tests run the programs under Wine (64-bit only) on a private Xvfb, drive
# them with xdotool and photograph them with ImageMagick, and build GoogleTest
# from Debian's sources.
windows_packages=(cmake g++ make libpng-dev g++-mingw-w64-x86-64-posix zip nsis)
windows_test_packages=("${windows_packages[@]}" wine wine64 xvfb xauth xdotool x11-utils imagemagick googletest)
test_packages+=("${windows_test_packages[@]}")
# The web page: Debian's emscripten (with its own clang, node and binaryen)
# compiles, zip packs it; its tests open it in headless Chromium and in
# Firefox ESR (on Xvfb, from the test set), driven by python3-websocket.
web_packages=(cmake make emscripten zip)
web_test_packages=("${web_packages[@]}" chromium firefox-esr python3 python3-websocket)
test_packages+=("${web_test_packages[@]}")

case "${1:-test}" in
  run) wanted=("${run_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  package) wanted=("${package_packages[@]}") ;;
  animation) wanted=("${animation_packages[@]}") ;;
  windows) wanted=("${windows_packages[@]}") ;;
  windows-test) wanted=("${windows_test_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  web-test) wanted=("${web_test_packages[@]}") ;;
  *) echo "usage: $0 [run|test|package|animation|windows|windows-test|web|web-test]" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null
