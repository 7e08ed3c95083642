#!/usr/bin/env bash
# Compila con clang-14 los objetivos de libFuzzer dados (en build-fuzz) y deja sus semillas
# en build-fuzz/semillas: las fixtures y los extractos de muestra.
# Uso: scripts/prepara_fuzz.sh objetivo...
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
carpeta="$raiz/build-fuzz"

# Todo lo que pide la configuración del proyecto, aunque solo se compilen los objetivos.
paquetes=(clang-14 libclang-rt-14-dev cmake ninja-build pkg-config qt6-base-dev libicu-dev
          libchm-dev fp-utils libxlsxwriter-dev zlib1g-dev qt6-charts-dev libqt6opengl6-dev)
bash "$raiz/scripts/instala_paquetes.sh" "${paquetes[@]}"

CXX=clang++-14 cmake -S "$raiz" -B "$carpeta" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLUMBRE_FUZZ=ON >/dev/null
cmake --build "$carpeta" -j "$(nproc)" --target "$@"

semillas="$carpeta/semillas"
rm -rf "$semillas"
mkdir -p "$semillas" "$carpeta/hallazgos"
cp "$raiz"/tests/fixtures/*.n43 "$raiz"/samples/*.n43 "$semillas"/
