#!/usr/bin/env bash
# Instala con apt-get los paquetes de Debian dados que aún no estén instalados.
# Uso: scripts/instala_paquetes.sh PAQUETE...
set -euo pipefail
faltan=()
for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || faltan+=("$p")
done
[ ${#faltan[@]} -gt 0 ] || exit 0
echo "Instalando: ${faltan[*]}"
sudo_=""
if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null; then
        echo "Para instalar hace falta ser root o tener sudo. Como root:" >&2
        echo "    apt-get install ${faltan[*]}" >&2
        exit 1
    fi
    sudo_="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${faltan[@]}"
