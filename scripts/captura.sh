#!/usr/bin/env bash
# Rehace las capturas del README en una pantalla virtual, con el extracto de ejemplo:
# docs/captura.png (la lista con un movimiento elegido y su detalle) y docs/grafico.png
# (el gráfico del saldo, Alt+G).
# Uso: scripts/captura.sh [programa]   (por omisión build/lumbre43)
# Instala xvfb, imagemagick y xdotool si faltan.
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
programa=${1:-"$raiz/build/lumbre43"}
[ -x "$programa" ] || { echo "No está $programa: compila antes (scripts/preparar.sh)." >&2; exit 1; }
bash "$raiz/scripts/instala_paquetes.sh" xvfb imagemagick xdotool

# Sin gestor de ventanas la ventana no se maximiza: la pantalla tiene su tamaño de diseño.
numero=$((90 + RANDOM % 100))
Xvfb ":$numero" -screen 0 932x592x24 -nolisten tcp >/dev/null 2>&1 &
servidor=$!
visor=
trap 'kill $visor $servidor 2>/dev/null || true' EXIT
for _ in $(seq 50); do
    [ -S "/tmp/.X11-unix/X$numero" ] && break
    sleep 0.1
done

DISPLAY=":$numero" LC_ALL=es_ES.UTF-8 "$programa" "$raiz/samples/ejemplo.n43" &
visor=$!
sleep 3 # que se dibuje la ventana con el extracto cargado
ventana=$(DISPLAY=":$numero" xdotool search --sync --pid "$visor" | head -n 1)

# Pulsa las teclas en la ventana y guarda la pantalla en docs/FICHERO.
captura() {
    local fichero=$1
    shift
    DISPLAY=":$numero" xdotool windowfocus --sync "$ventana" key --window "$ventana" "$@"
    sleep 1 # que se dibuje
    DISPLAY=":$numero" import -window root "$raiz/docs/$fichero"
    echo "Hecho: docs/$fichero"
}

# Un movimiento elegido (con conceptos), para que se vea su detalle bajo la lista.
captura captura.png Down Down Down Down Down
captura grafico.png alt+g
