#!/usr/bin/env bash
# Prepara todo y pasa todas las pruebas.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
"$raiz/scripts/preparar.sh"
cd "$raiz/build"
ctest --output-on-failure -j "$(nproc)"
