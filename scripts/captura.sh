#!/usr/bin/env bash
# Rehace docs/captura.png: la ventana con el extracto de ejemplo, en una pantalla virtual.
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
# Un movimiento elegido (con conceptos), para que se vea su detalle bajo la lista.
ventana=$(DISPLAY=":$numero" xdotool search --sync --pid "$visor" | head -n 1)
DISPLAY=":$numero" xdotool windowfocus --sync "$ventana" key --window "$ventana" Down Down Down Down Down
sleep 1
DISPLAY=":$numero" import -window root "$raiz/docs/captura.png"
echo "Hecho: docs/captura.png"
