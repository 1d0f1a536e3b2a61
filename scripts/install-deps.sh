#!/usr/bin/env bash
# Installs every Debian package that the build, the tests, the art generators and the
# benchmarks need. Safe to run again: packages already present are skipped.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config ccache git
  # window, text, images, sound, video
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev libmpv-dev libspng-dev
  fonts-noto-cjk fonts-noto-cjk-extra
  # network, crypto, data formats
  libcurl4-openssl-dev libssl-dev nlohmann-json3-dev libmsgpack-cxx-dev
  libsqlite3-dev libsecret-1-dev libspdlog-dev libtomlplusplus-dev libcli11-dev libzip-dev
  # server
  libboost-dev libsodium-dev libargon2-dev libpqxx-dev postgresql
  # the multi-node layout (scripts/cluster.sh)
  haproxy
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev clang-14 libclang-rt-14-dev
  wrk nginx-light
  # the exported PDF report is rendered back by its test
  poppler-utils
  # a real Secret Service for the keyring test (in a private D-Bus session)
  gnome-keyring dbus-daemon
  # a virtual display for the windowed runs of the tests
  xvfb xauth
  # art and media generators
  libcairo2-dev sox espeak-ng ffmpeg
  # desktop helpers
  xdg-utils
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: everything is installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
