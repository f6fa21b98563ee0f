# SPDX-License-Identifier: GPL-3.0-or-later
# Shared by the scripts: the source folder, a fresh private runtime folder, the headless drivers.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 2)"

fresh_runtime_dir() {
    local dir
    dir="$(mktemp -d "${TMPDIR:-/tmp}/marquelle-runtime.XXXXXX")"
    chmod 0700 "$dir"
    export XDG_RUNTIME_DIR="$dir"
}

headless_drivers() {
    export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
    export SDL_VIDEODRIVER="${SDL_VIDEODRIVER:-dummy}"
    export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-disk}"
    export SDL_DISKAUDIODELAY=0
}

# configure_and_build BUILD_DIR [cmake options...]; BUILD_TARGET builds that target alone.
configure_and_build() {
    local build_dir="$1"
    shift
    local launcher=()
    # A compiler cache, where the machine has one, makes rebuilds of unchanged files free.
    if command -v ccache >/dev/null 2>&1; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
    fi
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}" "$@" >/dev/null
    cmake --build "$build_dir" -j "$jobs" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}
