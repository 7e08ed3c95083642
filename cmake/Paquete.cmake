# Paquete de Debian: cpack -G DEB en la carpeta de compilación. Las dependencias salen de
# las bibliotecas que enlaza el programa (dpkg-shlibdeps). Los índices del escritorio
# (menú, tipos de fichero, iconos) los rehacen los disparadores de dpkg de
# desktop-file-utils, shared-mime-info y hicolor-icon-theme: no hacen falta guiones.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME lumbre43)
set(CPACK_PACKAGE_VENDOR "Lumbre 43")
set(CPACK_PACKAGE_CONTACT "Lumbre 43")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Visor de extractos bancarios en norma AEB43")
# Líneas de menos de 80 caracteres, como pide el campo Description.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Lumbre 43 abre el fichero de movimientos que envía el banco en norma AEB43"
    "(cuaderno 43) y muestra la cabecera de la cuenta, los saldos, todos los"
    "movimientos en una lista que se ordena por cualquier columna, y los apuntes"
    "y totales del debe y del haber. El mismo contenido se imprime como un"
    "listado de ancho fijo.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Lumbre 43")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Sin los complementos de plataforma de Qt la ventana no abre (libqt6gui6 solo los recomienda).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins")
# La letra del listado impreso y los índices del escritorio.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, desktop-file-utils, shared-mime-info")

include(CPack)
