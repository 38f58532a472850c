#!/usr/bin/env bash
# Installs the Debian packages Kestrel2 needs that are missing.
#   install-deps.sh build   what building the program and its tests needs
#   install-deps.sh run     build + what the demo run needs (virtual X server, fonts, tools)
#   install-deps.sh test    build + what the test suite needs (virtual X server, window manager,
#                           xdotool for the end-to-end tests, clang for fuzzing, real boards on
#                           loopback: U-Boot on QEMU and shells with lrzsz, libvterm as the
#                           reference terminal, the programs scripts/record-programs.py records)
set -euo pipefail

build=(cmake ninja-build g++ pkg-config qt6-base-dev libgl-dev libx11-dev libxcb1-dev libgtest-dev libgmock-dev
       libbenchmark-dev libpcre2-dev fonts-noto-cjk)
run=(xvfb xauth openbox xdotool imagemagick x11-utils)
test=(xvfb xauth openbox xdotool x11-utils clang libclang-rt-dev fonts-dejavu-core fonts-dejavu-extra
      qemu-system-arm u-boot-qemu bash busybox-static lrzsz libvterm-dev python3
      vim less procps htop nano whiptail dialog)

want=("${build[@]}")
case "${1:-build}" in
  build) ;;
  run) want+=("${run[@]}") ;;
  test) want+=("${test[@]}") ;;
  *) echo "usage: $0 [build|run|test]" >&2; exit 2 ;;
esac

missing=()
for package in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -ne 0 ] && sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
