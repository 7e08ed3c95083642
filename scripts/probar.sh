#!/usr/bin/env bash
# Prepara todo y pasa todas las pruebas.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/preparar.sh"
cd "$raiz/build"
ctest --output-on-failure -j "$(nproc)"
