# Paquete de Debian: cpack -G DEB en la carpeta de compilación. Las dependencias salen de
# las bibliotecas que enlaza el programa (dpkg-shlibdeps). Los índices del escritorio
# (menú, tipos de fichero, iconos) los rehacen los disparadores de dpkg de
# desktop-file-utils, shared-mime-info y hicolor-icon-theme: no hacen falta guiones.
set(CPACK_GENERATOR DEB)
# Quien distribuye el paquete pone aquí su nombre y su correo.
set(LUMBRE_RESPONSABLE "Lumbre 43 <lumbre43@example.org>"
    CACHE STRING "Responsable del paquete de Debian: Nombre <correo>")
# La prueba del paquete espera este responsable en el campo Maintainer.
if(TARGET tst_paquete)
    target_compile_definitions(tst_paquete PRIVATE RESPONSABLE="${LUMBRE_RESPONSABLE}")
endif()
set(CPACK_PACKAGE_NAME lumbre43)
set(CPACK_PACKAGE_VENDOR "Lumbre 43")
set(CPACK_PACKAGE_CONTACT "${LUMBRE_RESPONSABLE}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visor de extractos bancarios en norma AEB43")
# Líneas de menos de 80 caracteres, como pide el campo Description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Lumbre 43 abre el fichero de movimientos que envía el banco en norma AEB43"
    "(cuaderno 43) y muestra cada cuenta con su cabecera, sus saldos, todos sus"
    "movimientos con sus conceptos en una lista que se ordena por cualquier"
    "columna y se filtra con una búsqueda, el saldo tras cada movimiento, los"
    "apuntes y totales del debe y del haber, comprobados con los del fichero, y"
    "un gráfico del saldo y de cada mes. Imprime un listado de ancho fijo y"
    "exporta a CSV, Excel, OFX y JSON; lumbre43-listado y lumbre43-exporta hacen"
    "lo mismo desde la línea de órdenes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${LUMBRE_RESPONSABLE}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Sin los complementos de plataforma de Qt la ventana no abre (libqt6gui6 solo los recomienda).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# La letra del listado impreso y los índices del escritorio.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, desktop-file-utils, shared-mime-info")

# Licencia y registro de cambios donde Debian los busca. La versión no lleva revisión de
# Debian (paquete nativo): el registro es changelog.gz, no changelog.Debian.gz.
set(lumbre_debian ${PROJECT_SOURCE_DIR}/desktop/debian)
set(lumbre_dir_doc ${CMAKE_INSTALL_DATAROOTDIR}/doc/lumbre43)
install(FILES ${lumbre_debian}/copyright DESTINATION ${lumbre_dir_doc})
lumbre_instala_comprimido(${lumbre_debian}/changelog ${lumbre_dir_doc})

include(CPack)
