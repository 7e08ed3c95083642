#!/usr/bin/env bash
# Prepara todo y pasa todas las pruebas: las normales, las mismas con sanitizadores
# (AddressSanitizer y UndefinedBehaviorSanitizer; ThreadSanitizer en la carga) y un
# minuto de fuzzing por objetivo.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/preparar.sh"
(cd "$raiz/build" && ctest --output-on-failure -j "$(nproc)")
bash "$raiz/scripts/sanitizadores.sh"
bash "$raiz/scripts/fuzz.sh" 60
