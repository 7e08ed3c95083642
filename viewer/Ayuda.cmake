# Diálogo "Acerca de" y ayuda compilada. Se incluye desde viewer/CMakeLists.txt.

find_path(CHMLIB_INCLUDE_DIR chm_lib.h REQUIRED)
find_library(CHMLIB_LIBRARY chm REQUIRED)

set(LUMBRE_DIR_VIEWER ${CMAKE_CURRENT_LIST_DIR})
set(LUMBRE_DIR_AYUDA ${CMAKE_CURRENT_LIST_DIR}/../resources/ayuda)
cmake_path(NORMAL_PATH LUMBRE_DIR_AYUDA)

qt_add_library(lumbre_ayuda STATIC
    ${LUMBRE_DIR_VIEWER}/Acerca.h ${LUMBRE_DIR_VIEWER}/Acerca.cpp
    ${LUMBRE_DIR_VIEWER}/hh.h ${LUMBRE_DIR_VIEWER}/hh.cpp
    ${LUMBRE_DIR_VIEWER}/hh_funcs.h ${LUMBRE_DIR_VIEWER}/hh_funcs.cpp
    ${LUMBRE_DIR_VIEWER}/ArchivoAyuda.h ${LUMBRE_DIR_VIEWER}/ArchivoAyuda.cpp
    ${LUMBRE_DIR_VIEWER}/NavegadorAyuda.h ${LUMBRE_DIR_VIEWER}/NavegadorAyuda.cpp
    ${LUMBRE_DIR_VIEWER}/VentanaAyuda.h ${LUMBRE_DIR_VIEWER}/VentanaAyuda.cpp)
target_include_directories(lumbre_ayuda PUBLIC ${LUMBRE_DIR_VIEWER})
target_include_directories(lumbre_ayuda PRIVATE ${CHMLIB_INCLUDE_DIR})
target_link_libraries(lumbre_ayuda PUBLIC Qt6::Widgets PRIVATE ${CHMLIB_LIBRARY})
qt_add_resources(lumbre_ayuda "ayuda"
    PREFIX "/ayuda"
    BASE ${LUMBRE_DIR_AYUDA}
    FILES ${LUMBRE_DIR_AYUDA}/emblema.png)

# Ayuda compilada: LUM43.chm junto al ejecutable
if(NOT DEFINED LUMBRE_DIR_PROGRAMA)
    set(LUMBRE_DIR_PROGRAMA ${CMAKE_BINARY_DIR})
endif()
set(LUMBRE_CHM ${LUMBRE_DIR_PROGRAMA}/LUM43.chm CACHE INTERNAL "Ayuda compilada del programa")

find_program(CHMCMD chmcmd REQUIRED)

set(lumbre_fuentes_ayuda
    LUM43.hhp contexto.h contenido.hhc estilo.css emblema.png
    inicio.htm abrir.htm ventana.htm detalle.htm cuentas.htm codificacion.htm ordenar.htm
    buscar.htm grafico.htm imprimir.htm exportar.htm teclado.htm comprobacion.htm errores.htm
    aeb43.htm temas.htm)
list(TRANSFORM lumbre_fuentes_ayuda PREPEND ${LUMBRE_DIR_AYUDA}/ OUTPUT_VARIABLE lumbre_deps_ayuda)

# chmcmd deja el .chm en su carpeta de trabajo y busca allí el #include del [MAP]:
# se compila una copia de las fuentes en la carpeta de construcción
set(lumbre_dir_compila ${CMAKE_CURRENT_BINARY_DIR}/ayuda_chm)
add_custom_command(
    OUTPUT ${LUMBRE_CHM}
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${lumbre_dir_compila}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${lumbre_dir_compila}
    COMMAND ${CMAKE_COMMAND} -E copy ${lumbre_deps_ayuda} ${lumbre_dir_compila}
    COMMAND ${CMAKE_COMMAND} -E chdir ${lumbre_dir_compila} ${CHMCMD} LUM43.hhp
    COMMAND ${CMAKE_COMMAND} -E copy ${lumbre_dir_compila}/LUM43.chm ${LUMBRE_CHM}
    DEPENDS ${lumbre_deps_ayuda}
    COMMENT "Compilando la ayuda LUM43.chm"
    VERBATIM)
add_custom_target(lumbre_chm ALL DEPENDS ${LUMBRE_CHM})
