#pragma once
// Escreve tabelas Paradox (.DB e .MB) para os testes e o benchmark, pelo
// pxlib. Os textos são convertidos para a página de código antes de chegar
// ao pxlib (ele ignora a codificação de entrada) e cortados ao tamanho do
// campo (ele aborta com um texto maior que o campo).
extern "C" {
#include <paradox.h>
}

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>
#include <cstdlib>
#include <iconv.h>
#include <cstring>
#include <vector>

namespace EscritorParadox {

struct Campo {
    QString nome;
    char tipo;       // pxfAlpha, pxfNumber, pxfLong, pxfShort, pxfDate, pxfLogical, pxfMemoBLOb
    int tamanho;
};

// Converte pelo iconv do sistema, independente do leitor que os testes conferem.
inline QByteArray codifica(const QString& texto, int paginaCodigo)
{
    const QByteArray nome = "CP" + QByteArray::number(paginaCodigo);
    iconv_t cd = iconv_open(nome.constData(), "UTF-8");
    QByteArray entrada = texto.toUtf8();
    QByteArray saida(entrada.size() * 2 + 4, '\0');
    char* in = entrada.data();
    char* out = saida.data();
    size_t nIn = size_t(entrada.size()), nOut = size_t(saida.size());
    iconv(cd, &in, &nIn, &out, &nOut);
    iconv_close(cd);
    saida.truncate(int(out - saida.data()));
    return saida;
}

// Escreve `caminho` (.DB) e, havendo memo, o .MB ao lado. Valores: QString,
// double, int, QDate, bool; QVariant() é vazio; QByteArray vai ao memo como está.
inline bool escreve(const QString& caminho, const QList<Campo>& campos, const QList<QVariantList>& linhas,
                    int paginaCodigo = 1252)
{
    PX_boot();
    pxdoc_t* doc = PX_new();
    auto* defs = static_cast<pxfield_t*>(calloc(size_t(campos.size()), sizeof(pxfield_t)));
    bool temMemo = false;
    for (int i = 0; i < campos.size(); ++i) {
        defs[i].px_fname = strdup(campos[i].nome.toLatin1().constData());
        defs[i].px_ftype = campos[i].tipo;
        defs[i].px_flen = campos[i].tamanho;
        defs[i].px_fdc = 0;
        temMemo = temMemo || campos[i].tipo == pxfMemoBLOb;
    }
    const QByteArray arquivo = caminho.toLocal8Bit();
    int registro = 0;
    for (const Campo& c : campos)
        registro += c.tamanho;
    int kb = 2;
    while (kb < 32 && kb * 1024 < registro + 6)
        kb *= 2;
    if (PX_create_file(doc, defs, int(campos.size()), arquivo.constData(), pxfFileTypNonIndexDB) < 0) {
        PX_delete(doc);
        return false;
    }
    PX_set_value(doc, "codepage", float(paginaCodigo));
    if (kb > 2)
        PX_set_value(doc, "maxtablesize", float(kb));
    PX_set_parameter(doc, "tablename", "T");
    if (temMemo) {
        QString mb = caminho;
        mb.replace(mb.size() - 2, 2, QStringLiteral("MB"));
        PX_set_blob_file(doc, mb.toLocal8Bit().constData());
    }
    std::vector<QByteArray> guarda;
    for (const QVariantList& linha : linhas) {
        std::vector<pxval_t*> vals(size_t(campos.size()));
        for (int i = 0; i < campos.size(); ++i) {
            pxval_t* v = nullptr;
            MAKE_PXVAL(doc, v);
            const QVariant& x = linha.value(i);
            v->type = campos[i].tipo;
            if (x.isNull() || !x.isValid()) {
                v->isnull = 1;
            } else if (campos[i].tipo == pxfAlpha || campos[i].tipo == pxfMemoBLOb) {
                QByteArray b = x.typeId() == QMetaType::QByteArray ? x.toByteArray()
                                                                  : codifica(x.toString(), paginaCodigo);
                if (campos[i].tipo == pxfAlpha)
                    b.truncate(campos[i].tamanho);
                guarda.push_back(b);
                v->value.str.val = guarda.back().data();
                v->value.str.len = int(b.size());
            } else if (campos[i].tipo == pxfDate) {
                const QDate d = x.toDate();
                v->value.lval = PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425;
            } else if (campos[i].tipo == pxfNumber || campos[i].tipo == pxfCurrency) {
                v->value.dval = x.toDouble();
            } else {
                v->value.lval = x.typeId() == QMetaType::Bool ? (x.toBool() ? 1 : 0) : x.toLongLong();
            }
            vals[size_t(i)] = v;
        }
        PX_insert_record(doc, vals.data());
        for (pxval_t* v : vals)
            FREE_PXVAL(doc, v);
        guarda.clear();
    }
    PX_close(doc);
    PX_delete(doc);
    return true;
}

} // namespace EscritorParadox
