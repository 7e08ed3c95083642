#!/usr/bin/env bash
# Compila con clang-14 los objetivos de libFuzzer de fuzz/ (en build-fuzz) y pasa cada
# uno SEGUNDOS (60 si no se dice), a la vez. Semillas: las fixtures y el corpus de cada
# objetivo guardado en el repositorio (fuzz/corpus/OBJETIVO, lo mejor de pasadas largas,
# minimizado). El corpus que encuentran se guarda en build-fuzz/corpus/ y sirve de punto
# de partida la próxima vez; lo que falle queda en build-fuzz/hallazgos/.
# Con EJECUCIONES=N cada objetivo para tras N entradas (y SEGUNDOS=0 quita el límite de tiempo).
# Uso: [EJECUCIONES=N] scripts/fuzz.sh [SEGUNDOS] [objetivo...]
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
segundos=${1:-60}
ejecuciones_maximas=${EJECUCIONES:--1}
shift || true
objetivos=("$@")
[ ${#objetivos[@]} -gt 0 ] || objetivos=(fuzz_lector fuzz_cargador fuzz_exportacion)
carpeta="$raiz/build-fuzz"

bash "$raiz/scripts/prepara_fuzz.sh" "${objetivos[@]}"
semillas="$carpeta/semillas"

export ASAN_OPTIONS="detect_leaks=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
inicio=$SECONDS
pids=()
for objetivo in "${objetivos[@]}"; do
    mkdir -p "$carpeta/corpus/$objetivo"
    guardado=()
    [ -d "$raiz/fuzz/corpus/$objetivo" ] && guardado=("$raiz/fuzz/corpus/$objetivo")
    (cd "$carpeta" && exec "./$objetivo" -max_total_time="$segundos" -runs="$ejecuciones_maximas" -max_len=8192 \
        -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 \
        -artifact_prefix="$carpeta/hallazgos/$objetivo-" \
        "corpus/$objetivo" "$semillas" "${guardado[@]}" >"$carpeta/$objetivo.log" 2>&1) &
    pids+=($!)
done
fallos=0
for i in "${!objetivos[@]}"; do
    objetivo=${objetivos[$i]}
    if wait "${pids[$i]}"; then
        ejecuciones=$(sed -n 's/^stat::number_of_executed_units: *//p' "$carpeta/$objetivo.log")
        echo "$objetivo: $ejecuciones ejecuciones en $((SECONDS - inicio)) s, sin hallazgos"
    else
        fallos=$((fallos + 1))
        echo "$objetivo: HALLAZGO (build-fuzz/hallazgos/); final del registro:"
        tail -n 60 "$carpeta/$objetivo.log"
    fi
done
[ "$fallos" -eq 0 ]
