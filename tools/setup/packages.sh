# The Debian packages the build, the tests and the IDE on a display need,
# sourced by ./run and ./test.  zelt_install_packages installs those the
# machine lacks (through apt-get, with sudo when not root) and nothing else.
ZELT_PACKAGES=(cmake ninja-build g++ mold libgtest-dev libgmock-dev libbenchmark-dev ccache srecord bison pkg-config
               libssl-dev libcairo2-dev libpango1.0-dev libx11-dev libxtst-dev fonts-dejavu-core fonts-noto-cjk xvfb
               xdotool x11-apps xclip poppler-utils csmith gcc-avr avr-libc simavr openbox)

zelt_install_packages() {
  local need=() pkg
  for pkg in "${ZELT_PACKAGES[@]}"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || need+=("$pkg")
  done
  [ ${#need[@]} -eq 0 ] && return 0
  echo "Installing: ${need[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${need[@]}"
}
