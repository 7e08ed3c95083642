#!/usr/bin/env bash
# Prepara todo y pasa las medidas de velocidad y memoria con extractos generados de
# 100.000 y 1.000.000 de movimientos, con y sin conceptos (se guardan en la carpeta dada,
# que se crea si no existe; /tmp por omisión).
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
carpeta=${1:-/tmp}
if ! mkdir -p "$carpeta" || [ ! -w "$carpeta" ]; then
    echo "medir.sh: no se puede escribir en la carpeta $carpeta" >&2
    exit 1
fi
carpeta=$(cd "$carpeta" && pwd) # las medidas se ejecutan desde build/
bash "$raiz/scripts/preparar.sh"
cd "$raiz/build"
./bench_lectura "$carpeta"
QT_QPA_PLATFORM=offscreen ./bench_ventana "$carpeta" 2>/dev/null
QT_QPA_PLATFORM=offscreen ./bench_ordenacion "$carpeta" 2>/dev/null
QT_QPA_PLATFORM=offscreen ./bench_grafico 2>/dev/null
./bench_exportacion "$carpeta"
