#!/usr/bin/env bash
# Instala lo que falte (paquetes de Debian 12), configura y compila en build/.
# Uso: scripts/preparar.sh [carpeta de compilación] [opciones de cmake...]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
carpeta=${1:-"$raiz/build"}
shift || true

paquetes=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libgl-dev libicu-dev
    libchm-dev fp-utils
    fonts-liberation poppler-utils
    xvfb xauth
    locales
    desktop-file-utils shared-mime-info appstream librsvg2-bin dpkg-dev file lintian
    qt6-translations-l10n
    libxlsxwriter-dev zlib1g-dev ofx python3-openpyxl
    qt6-charts-dev libqt6opengl6-dev
)
bash "$raiz/scripts/instala_paquetes.sh" "${paquetes[@]}"

cmake -S "$raiz" -B "$carpeta" -G Ninja "$@" >/dev/null
cmake --build "$carpeta" -j "$(nproc)"
