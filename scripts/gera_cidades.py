#!/usr/bin/env python3
"""Gera schema/90_cidade.sql a partir da lista de municípios do IBGE.

Uso: scripts/gera_cidades.py [municipios.csv] [saida.sql]
O CSV tem cabeçalho cod_ibge,nome,uf. O nome vai em maiúsculas e sem
acentos, como a pesquisa de cidades compara; apóstrofos e hífens ficam.
"""
import csv
import sys
import unicodedata
from pathlib import Path

RAIZ = Path(__file__).resolve().parent.parent
CSV_PADRAO = Path("/work/shared/data/municipios_ibge.csv")
SAIDA_PADRAO = RAIZ / "schema" / "90_cidade.sql"
LOTE = 500


def sem_acentos(texto):
    decomposto = unicodedata.normalize("NFKD", texto)
    return "".join(c for c in decomposto if not unicodedata.combining(c)).upper()


def literal(texto):
    return "'" + texto.replace("\\", "\\\\").replace("'", "''") + "'"


def le_municipios(caminho):
    with open(caminho, newline="", encoding="utf-8") as f:
        for linha in csv.DictReader(f):
            codigo = int(linha["cod_ibge"])
            yield codigo, sem_acentos(linha["nome"].strip()), linha["uf"].strip().upper()


def gera(municipios):
    partes = [
        "-- Gerado por scripts/gera_cidades.py; não editar à mão.\n",
        "-- Municípios do IBGE: ID_CIDADE é o código do IBGE. INSERT IGNORE\n",
        "-- deixa o arquivo seguro para ser aplicado mais de uma vez.\n",
    ]
    municipios = sorted(municipios)
    for i in range(0, len(municipios), LOTE):
        linhas = [
            "({0},{1},{2},{3},NULL)".format(codigo, literal(nome), literal(uf), literal(str(codigo)))
            for codigo, nome, uf in municipios[i:i + LOTE]
        ]
        partes.append("\nINSERT IGNORE INTO cidade (ID_CIDADE,DESCRICAO,UF,COD_IBGE,CEP) VALUES\n")
        partes.append(",\n".join(linhas))
        partes.append(";\n")
    return "".join(partes)


def main():
    origem = Path(sys.argv[1]) if len(sys.argv) > 1 else CSV_PADRAO
    destino = Path(sys.argv[2]) if len(sys.argv) > 2 else SAIDA_PADRAO
    municipios = list(le_municipios(origem))
    destino.write_text(gera(municipios), encoding="utf-8")
    print("{0} municípios gravados em {1}".format(len(municipios), destino))


if __name__ == "__main__":
    main()
