# Instalación: el programa en una carpeta propia con su ayuda y su logotipo (los busca
# junto al ejecutable), un enlace en bin/, las páginas de manual de las órdenes y lo que
# el escritorio necesita: entrada del menú, icono, tipo de fichero de los extractos y
# ficha AppStream.
include(GNUInstallDirs)

# Instala Origen comprimido (Origen.gz) en Destino. gzip -9n: sin nombre ni fecha dentro,
# el mismo fichero en cada compilación.
find_program(LUMBRE_GZIP gzip REQUIRED)
function(lumbre_instala_comprimido Origen Destino)
    cmake_path(GET Origen FILENAME Nombre)
    set(Comprimido ${CMAKE_BINARY_DIR}/comprimidos/${Destino}/${Nombre}.gz)
    cmake_path(GET Comprimido PARENT_PATH Carpeta)
    add_custom_command(
        OUTPUT ${Comprimido}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${Carpeta}
        COMMAND ${LUMBRE_GZIP} -9n -c ${Origen} > ${Comprimido}
        DEPENDS ${Origen}
        VERBATIM)
    string(MAKE_C_IDENTIFIER "lumbre_gz_${Destino}_${Nombre}" Objetivo)
    add_custom_target(${Objetivo} ALL DEPENDS ${Comprimido})
    install(FILES ${Comprimido} DESTINATION ${Destino})
endfunction()

# Ruta relativa al prefijo; el enlace de bin/ apunta aquí.
set(LUMBRE_DIR_INSTALA_PROGRAMA lib/lumbre43)
set(lumbre_escritorio ${PROJECT_SOURCE_DIR}/desktop)

install(TARGETS lumbre43 RUNTIME DESTINATION ${LUMBRE_DIR_INSTALA_PROGRAMA})
# Qt toma la carpeta del programa de /proc/self/exe, que ya resuelve el enlace.
set(lumbre_enlace ${CMAKE_CURRENT_BINARY_DIR}/enlace/lumbre43)
file(MAKE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/enlace)
file(CREATE_LINK ../${LUMBRE_DIR_INSTALA_PROGRAMA}/lumbre43 ${lumbre_enlace} SYMBOLIC)
install(PROGRAMS ${lumbre_enlace} DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS lumbre43-listado lumbre43-exporta RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# Una página de manual por orden de bin/.
foreach(orden lumbre43 lumbre43-listado lumbre43-exporta)
    lumbre_instala_comprimido(${PROJECT_SOURCE_DIR}/docs/man/${orden}.1
                              ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
install(FILES ${LUMBRE_CHM} DESTINATION ${LUMBRE_DIR_INSTALA_PROGRAMA})

install(FILES ${lumbre_escritorio}/lumbre43.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${lumbre_escritorio}/lumbre43-mime.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME lumbre43.xml)
install(FILES ${lumbre_escritorio}/lumbre43.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# Icono: el dibujo SVG y sus tamaños en PNG, pintados al compilar.
set(lumbre_svg ${lumbre_escritorio}/iconos/lumbre43.svg)
set(lumbre_dir_iconos ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${lumbre_svg} DESTINATION ${lumbre_dir_iconos}/scalable/apps)
find_program(RSVG_CONVERT rsvg-convert)
if(RSVG_CONVERT)
    set(lumbre_pngs)
    foreach(lado 16 22 24 32 48 64 128 256)
        set(png ${CMAKE_CURRENT_BINARY_DIR}/iconos/${lado}x${lado}/lumbre43.png)
        add_custom_command(
            OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/iconos/${lado}x${lado}
            COMMAND ${RSVG_CONVERT} -w ${lado} -h ${lado} -o ${png} ${lumbre_svg}
            DEPENDS ${lumbre_svg}
            VERBATIM)
        list(APPEND lumbre_pngs ${png})
        install(FILES ${png} DESTINATION ${lumbre_dir_iconos}/${lado}x${lado}/apps)
    endforeach()
    add_custom_target(lumbre_iconos ALL DEPENDS ${lumbre_pngs})
else()
    message(STATUS "Sin rsvg-convert: se instala solo el icono de 256 de resources/")
    install(FILES ${PROJECT_SOURCE_DIR}/resources/lumbre43.png
            DESTINATION ${lumbre_dir_iconos}/256x256/apps)
endif()
