#!/usr/bin/env bash
# Pasada larga de un objetivo de libFuzzer hasta TOTAL entradas sin hallazgos, en tramos de
# POR_TRAMO (100.000 si no se dice): cada tramo es un proceso nuevo que parte de todo el
# corpus que dejaron los anteriores, porque un proceso con ASan se vuelve lento con las
# horas. PROCESOS tramos (uno por núcleo si no se dice) van a la vez, cada uno con su
# carpeta de corpus y leyendo las de los demás.
# En build-fuzz/larga/OBJETIVO/libro.txt queda una línea por tramo acabado: inicio, fin,
# proceso, código de salida, entradas y huella del binario. Solo suman los tramos sin
# hallazgo del binario de ahora, así que la pasada sigue otro día donde se dejó mientras
# el código no cambie. Ctrl+C para los tramos en curso, que cuentan lo que hicieron; un
# fichero PARAR en esa carpeta deja acabar los tramos en curso y no empieza otros.
# Uso: scripts/fuzz_largo.sh OBJETIVO TOTAL [PROCESOS] [POR_TRAMO]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
objetivo=$1 total=$2 procesos=${3:-$(nproc)} por_tramo=${4:-100000}
interrumpido=72 # lo que devuelve libFuzzer parado con Ctrl+C

bash "$raiz/scripts/prepara_fuzz.sh" "$objetivo"
larga="$raiz/build-fuzz/larga/$objetivo"
mkdir -p "$larga/registros" "$larga/hallazgos"
rm -f "$larga/PARAR"
# Los tramos usan una copia: recompilar mientras tanto no cambia lo que se prueba.
huella=$(sha256sum "$raiz/build-fuzz/$objetivo" | cut -c1-16)
binario="$larga/$objetivo-$huella"
[ -x "$binario" ] || cp "$raiz/build-fuzz/$objetivo" "$binario"
libro="$larga/libro.txt"
touch "$libro"

hechas() {
    awk -v h="$huella" -v i="$interrumpido" \
        '$6 == h && ($4 == 0 || $4 == i) { n += $5 } END { print n + 0 }' "$libro"
}

tramo() {
    local proceso=$1 inicio registro rc unidades otros=()
    inicio=$(date -u +%Y%m%dT%H%M%S)
    registro="$larga/registros/$proceso-$inicio.log"
    for ((p = 1; p <= procesos; p++)); do
        [ "$p" -eq "$proceso" ] || otros+=("$larga/corpus$p")
    done
    rc=0
    # Lo que ASan detecta no cambia: no devuelve memoria al sistema cada pocos segundos
    # (cada vez, todos los núcleos del proceso vacían su caché de páginas) y guarda 10
    # llamadas de la pila de cada reserva y no 30.
    ASAN_OPTIONS=detect_leaks=1:allocator_release_to_os_interval_ms=-1:malloc_context_size=10 \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        "$binario" -runs="$por_tramo" -entropic=0 -max_len=8192 -timeout=60 \
        -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$larga/hallazgos/" \
        "$larga/corpus$proceso" "${otros[@]}" "$raiz/build-fuzz/semillas" \
        "$raiz/fuzz/corpus/$objetivo" >"$registro" 2>&1 || rc=$?
    unidades=$(sed -n 's/^stat::number_of_executed_units: *//p' "$registro")
    echo "$inicio $(date -u +%Y%m%dT%H%M%S) $proceso $rc ${unidades:-0} $huella" >>"$libro"
    return "$rc"
}

proceso() {
    local proceso=$1 rc
    mkdir -p "$larga/corpus$proceso"
    while [ ! -e "$larga/PARAR" ] && [ "$(hechas)" -lt "$total" ]; do
        rc=0
        tramo "$proceso" || rc=$?
        if [ "$rc" -ne 0 ]; then
            touch "$larga/PARAR" # un hallazgo, o Ctrl+C: los demás no empiezan otro tramo
            return "$rc"
        fi
    done
}

trap 'touch "$larga/PARAR"' INT
pids=()
for ((p = 1; p <= procesos; p++)); do
    proceso "$p" &
    pids+=($!)
done
fallo=0
for pid in "${pids[@]}"; do
    rc=0
    wait "$pid" || rc=$?
    # wait vuelve antes de tiempo si llega Ctrl+C: se espera otra vez.
    while [ "$rc" -gt 128 ] && kill -0 "$pid" 2>/dev/null; do
        rc=0
        wait "$pid" || rc=$?
    done
    [ "$rc" -eq 0 ] || [ "$rc" -eq "$interrumpido" ] || fallo=1
done
echo "$objetivo: $(hechas) entradas sin hallazgos con el binario $huella (objetivo: $total)"
if [ "$fallo" -ne 0 ]; then
    echo "$objetivo: HALLAZGO en $larga/hallazgos/; el registro del tramo está en $larga/registros/"
    exit 1
fi
