#!/usr/bin/env bash
# Pruebas con sanitizadores, cada uno en su carpeta de compilación:
#  - build-san: todo con AddressSanitizer, UndefinedBehaviorSanitizer y LeakSanitizer,
#    y todas las pruebas;
#  - build-tsan: ThreadSanitizer sobre las pruebas de carga con hilo (las que existan de
#    la lista PRUEBAS_TSAN).
# Uso: scripts/sanitizadores.sh [asan|tsan]   (sin argumento, los dos)
set -euo pipefail
raiz=$(cd "$(dirname "$0")/.." && pwd)
que=${1:-todo}
nucleos=$(nproc)
supresiones="$raiz/scripts/supresiones"

# Pruebas que cargan extractos en un hilo, leen por delante en otro (la lectura adelantada)
# o escriben una exportación grande mientras la componen. La de la ventana (tst_principal) no está: con
# ventanas, el QThreadPool de Qt (sin instrumentar, con pilas sin símbolos) da avisos
# dentro de Qt que no se pueden suprimir con precisión.
PRUEBAS_TSAN=(tst_espera tst_listas tst_lectorextracto tst_exportacion_destino)

export QT_QPA_PLATFORM=offscreen

if [ "$que" = todo ] || [ "$que" = asan ]; then
    echo "== AddressSanitizer y UndefinedBehaviorSanitizer: todas las pruebas (build-san)"
    bash "$raiz/scripts/preparar.sh" "$raiz/build-san" -DLUMBRE_SANITIZERS=ON
    # Pruebas que hacen a Qt perder memoria por dentro, donde las pilas (Qt va sin punteros
    # de marco) no permiten una supresión precisa: una excepción que cruza el reparto de
    # eventos de Qt y columnHeaderCells() de la accesibilidad de tablas. Pasan con ASan y
    # UBSan, sin LeakSanitizer.
    fugas_qt="^(tst_aplicacion|tst_accesibilidad)\$"
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
    export LSAN_OPTIONS="suppressions=$supresiones/lsan.supp:print_suppressions=0"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    (cd "$raiz/build-san" && ctest --output-on-failure -j "$nucleos" -E "$fugas_qt")
    export ASAN_OPTIONS="detect_leaks=0:strict_string_checks=1:detect_stack_use_after_return=1"
    (cd "$raiz/build-san" && ctest --output-on-failure -j "$nucleos" -R "$fugas_qt")
    unset ASAN_OPTIONS LSAN_OPTIONS UBSAN_OPTIONS
fi

if [ "$que" = todo ] || [ "$que" = tsan ]; then
    echo "== ThreadSanitizer: ${PRUEBAS_TSAN[*]} (build-tsan)"
    carpeta="$raiz/build-tsan"
    banderas="-fsanitize=thread -fno-omit-frame-pointer"
    cmake -S "$raiz" -B "$carpeta" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS="$banderas" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" \
        >/dev/null
    todos=$(ninja -C "$carpeta" -t targets all)
    objetivos=()
    for prueba in "${PRUEBAS_TSAN[@]}"; do
        if grep -q "^$prueba:" <<<"$todos"; then
            objetivos+=("$prueba")
        fi
    done
    cmake --build "$carpeta" -j "$nucleos" --target "${objetivos[@]}"
    export TSAN_OPTIONS="suppressions=$supresiones/tsan.supp:halt_on_error=1:second_deadlock_stack=1"
    filtro="^($(IFS='|'; echo "${objetivos[*]}"))\$"
    (cd "$carpeta" && ctest --output-on-failure -R "$filtro")
fi
