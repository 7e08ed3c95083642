/*
 * Finds the first argument that does not survive decoding and re-encoding, and words its warning.
 */
#include "ArgumentosUtf8.h"

#include <QFile>

QString ArgumentoNoUtf8(int argc, char* argv[]) {
    for (int N = 1; N < argc; ++N) {
        const QByteArray Crudo(argv[N]);
        const QString Leido = QFile::decodeName(Crudo);
        // U+FFFD encodes back as three bytes, never the original one, so the comparison fails.
        if (QFile::encodeName(Leido) != Crudo)
            return Leido;
    }
    return {};
}

QString AvisoArgumentoNoUtf8(const QString& Argumento) {
    return QStringLiteral("El nombre \"%1\" no es UTF-8 válido y no se puede usar tal cual: "
                          "cambie el nombre del fichero.")
        .arg(Argumento);
}
