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
[ "$(id -u)" -eq 0 ] || sudo_="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo_ apt-get update -qq
$sudo_ apt-get install -y -qq --no-install-recommends "${faltan[@]}"
