#!/usr/bin/env python3
"""Lee una exportación con un lector ajeno al programa y la escribe como JSON sencillo.

Uso: lee_exportacion.py csv FICHERO SEPARADOR | json FICHERO | xlsx FICHERO | ofx FICHERO OFXDUMP
"""
import csv
import datetime
import decimal
import json
import os
import re
import subprocess
import sys


def lee_csv(fichero, separador):
    with open(fichero, "rb") as f:
        bom = f.read(3) == b"\xef\xbb\xbf"
    with open(fichero, encoding="utf-8-sig", newline="") as f:
        filas = list(csv.reader(f, delimiter=separador, strict=True))
    return {"bom": bom, "filas": filas}


def lee_json(fichero):
    def sin_repetidas(pares):
        claves = [clave for clave, _ in pares]
        if len(claves) != len(set(claves)):
            raise ValueError(f"clave repetida en {claves}")
        return dict(pares)

    def sin_constantes(nombre):
        raise ValueError(f"{nombre} no es JSON")

    with open(fichero, encoding="utf-8") as f:
        return json.load(f, object_pairs_hook=sin_repetidas, parse_constant=sin_constantes,
                         parse_float=lambda t: sin_constantes(f"número {t}"))


def celda(c):
    """Una celda con su tipo: texto, fecha, céntimos (formato con dos decimales) o número."""
    if c.value is None:
        return None
    if isinstance(c.value, str):
        return {"texto": c.value}
    if isinstance(c.value, datetime.datetime):
        return {"fecha": c.value.date().isoformat(), "formato": c.number_format}
    if "0.00" in c.number_format:
        return {"centimos": round(c.value * 100), "formato": c.number_format}
    return {"numero": c.value}


def lee_xlsx(fichero):
    import openpyxl
    libro = openpyxl.load_workbook(fichero)
    return {"hojas": [{"nombre": hoja.title, "congelada": hoja.freeze_panes,
                       "filtro": hoja.auto_filter.ref,
                       "filas": [[celda(c) for c in fila] for fila in hoja.iter_rows()]}
                      for hoja in libro.worksheets]}


def fecha_ofxdump(texto):
    return datetime.datetime.strptime(texto.replace("  ", " "), "%a %b %d %H:%M:%S %Y %Z"
                                      ).date().isoformat()


def centimos(texto):
    return int(decimal.Decimal(texto) * 100)


CAMPOS_OFXDUMP = {
    "Account ID": ("cuenta", str), "Account ID ": ("cuenta", str),
    "Transaction type": ("tipo", lambda t: t.split(":")[0]),
    "Date posted": ("fecha", fecha_ofxdump),
    "Date funds are available": ("disponible", fecha_ofxdump),
    "Total money amount": ("importe", centimos),
    "Financial institution's ID for this transaction": ("fitid", str),
    "Check number": ("cheque", str),
    "Name of payee or transaction description": ("nombre", str),
    "Extra transaction information (memo)": ("nota", str),
    "Default Currency": ("divisa", str),
    "Start date of this statement": ("inicio", fecha_ofxdump),
    "End date of this statement": ("fin", fecha_ofxdump),
    "Ledger balance": ("saldo", centimos),
    "Ledger balance date": ("fecha_saldo", fecha_ofxdump),
}


def lee_ofx(fichero, ofxdump):
    """Lo que ofxdump (libofx) entiende del fichero: transacciones, extractos y errores."""
    entorno = dict(os.environ, TZ="UTC")
    salida = subprocess.run([ofxdump, fichero], capture_output=True, env=entorno)
    texto = (salida.stdout + salida.stderr).decode("utf-8")
    resultado = {"errores": [l for l in texto.splitlines() if "ERROR" in l],
                 "transacciones": [], "extractos": []}
    actual = None
    for linea in texto.splitlines():
        if linea.startswith("ofx_proc_transaction()"):
            actual = {}
            resultado["transacciones"].append(actual)
        elif linea.startswith("ofx_proc_statement()"):
            actual = {}
            resultado["extractos"].append(actual)
        elif not linea.startswith("    "):
            actual = None
        elif actual is not None and ": " in linea:
            clave, valor = linea.strip().split(": ", 1)
            if clave in CAMPOS_OFXDUMP:
                nombre, convierte = CAMPOS_OFXDUMP[clave]
                actual[nombre] = convierte(valor)
    return resultado


if __name__ == "__main__":
    formato, fichero = sys.argv[1], sys.argv[2]
    if formato == "csv":
        leido = lee_csv(fichero, sys.argv[3])
    elif formato == "json":
        leido = lee_json(fichero)
    elif formato == "xlsx":
        leido = lee_xlsx(fichero)
    else:
        leido = lee_ofx(fichero, sys.argv[3])
    json.dump(leido, sys.stdout, ensure_ascii=False)
