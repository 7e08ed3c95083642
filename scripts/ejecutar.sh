#!/usr/bin/env bash
# Prepara todo y abre el visor con el extracto de ejemplo.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
bash "$raiz/scripts/preparar.sh"
ejemplo="$raiz/samples/ejemplo.n43"
if [ -x "$raiz/build/lumbre43" ] && [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec "$raiz/build/lumbre43" "$ejemplo"
fi
if [ -x "$raiz/build/lumbre43" ]; then
    echo "No hay pantalla gráfica: se muestra el listado del extracto de ejemplo."
fi
exec "$raiz/build/lumbre43-listado" "$ejemplo"
