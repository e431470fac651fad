#!/usr/bin/env bash
# Installs what the build needs (Debian packages), then configures and builds into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(build-essential cmake ninja-build ccache pkg-config
          libgtest-dev libgmock-dev libbenchmark-dev
          libpugixml-dev libboost-dev zlib1g-dev libzip-dev libpng-dev nlohmann-json3-dev
          libcurl4-openssl-dev libmspack-dev gcab openssl python3 python3-openpyxl
          libocct-foundation-dev libocct-modeling-data-dev libocct-modeling-algorithms-dev libocct-data-exchange-dev libgeos-dev
          clang libclang-rt-dev llvm lld libwin-hivex-perl libifcplusplus-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi

# Exported files are read back by outside readers from npm: web-ifc (IFC) and three.js (JSON).
# Debian's nodejs comes in when node is missing; without node, or when the registry cannot be
# reached, those checks are skipped or fail on their own, never the set-up.
if ! command -v node > /dev/null; then
  sudo=""; [ "$(id -u)" -ne 0 ] && sudo=sudo
  DEBIAN_FRONTEND=noninteractive timeout 300 $sudo apt-get install -y -qq nodejs npm > /dev/null 2>&1 ||
    echo "nodejs not installed: the outside reader checks will be skipped"
fi
if command -v npm > /dev/null && { [ ! -f "$root/build/node/node_modules/web-ifc/package.json" ] ||
                                   [ ! -f "$root/build/node/node_modules/three/package.json" ]; }; then
  timeout 240 npm install --prefix "$root/build/node" --no-audit --no-fund --fetch-retries=1 \
    --fetch-timeout=30000 web-ifc@0.0.81 three@0.98.0 > /dev/null 2>&1 ||
    echo "web-ifc or three not installed: the outside reader checks will fail"
fi

jobs=$(nproc)
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$root/build" -j "$jobs"
