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
#include <QFile>
#include <QList>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>
#include <cstdlib>
#include <iconv.h>
#include <cstring>
#include <functional>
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
    bool ascii = true;
    for (QChar c : texto)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii)
        return texto.toLatin1();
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
// Preenche um registro; memos vão ao .MB do documento.
inline void montaRegistro(pxdoc_t* doc, const QList<Campo>& campos, const QVariantList& linha, int paginaCodigo,
                          char* registro)
{
    int total = 0;
    for (const Campo& c : campos)
        total += c.tamanho;
    std::memset(registro, 0, size_t(total));
    char* p = registro;
    for (int i = 0; i < campos.size(); p += campos[i].tamanho, ++i) {
        const QVariant& x = linha.value(i);
        if (x.isNull() || !x.isValid())
            continue;
        const int tam = campos[i].tamanho;
        if (campos[i].tipo == pxfAlpha || campos[i].tipo == pxfMemoBLOb) {
            QByteArray b = x.typeId() == QMetaType::QByteArray ? x.toByteArray()
                                                              : codifica(x.toString(), paginaCodigo);
            if (campos[i].tipo == pxfAlpha)
                std::memcpy(p, b.constData(), size_t(qMin(int(b.size()), tam)));
            else if (!b.isEmpty())
                PX_put_data_blob(doc, p, tam, b.data(), int(b.size()));
        } else if (campos[i].tipo == pxfDate) {
            const QDate d = x.toDate();
            PX_put_data_long(doc, p, 4, int(PX_GregorianToSdn(d.year(), d.month(), d.day()) - 1721425));
        } else if (campos[i].tipo == pxfNumber || campos[i].tipo == pxfCurrency) {
            PX_put_data_double(doc, p, 8, x.toDouble());
        } else if (campos[i].tipo == pxfLogical) {
            PX_put_data_byte(doc, p, 1, x.toBool() ? 1 : 0);
        } else if (campos[i].tipo == pxfShort) {
            PX_put_data_short(doc, p, 2, short(x.toInt()));
        } else {
            PX_put_data_long(doc, p, 4, x.toInt());
        }
    }
}

// Linhas geradas uma a uma (massas grandes); `linha(i, valores)` preenche a i-ésima.
inline bool escreveGerado(const QString& caminho, const QList<Campo>& campos, int total,
                          const std::function<void(int, QVariantList&)>& gera, int paginaCodigo = 1252)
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
    // Registro montado aqui e gravado na posição seguinte: o PX_insert_record
    // procura lugar livre a cada linha e fica lento nas massas grandes.
    std::vector<char> buffer(size_t(PX_get_recordsize(doc)));
    QVariantList linha;
    for (int n = 0; n < total; ++n) {
        linha.clear();
        gera(n, linha);
        montaRegistro(doc, campos, linha, paginaCodigo, buffer.data());
        PX_put_recordn(doc, buffer.data(), n);
    }
    PX_close(doc);
    PX_delete(doc);
    return true;
}

inline bool escreve(const QString& caminho, const QList<Campo>& campos, const QList<QVariantList>& linhas,
                    int paginaCodigo = 1252)
{
    return escreveGerado(
        caminho, campos, int(linhas.size()), [&linhas](int i, QVariantList& v) { v = linhas[i]; }, paginaCodigo);
}

// Massas grandes sem memos: o cabeçalho vem do pxlib (tabela vazia) e os blocos
// de dados são acrescentados aqui, porque o pxlib percorre a cadeia de blocos a
// cada linha gravada.
inline bool escreveRapido(const QString& caminho, const QList<Campo>& campos, int total,
                          const std::function<void(int, QVariantList&)>& gera)
{
    if (!escreveGerado(caminho, campos, 0, [](int, QVariantList&) {}))
        return false;
    QFile f(caminho);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray cab = f.read(0x20);
    auto u16 = [&cab](int o) { return int(quint8(cab[o])) | (int(quint8(cab[o + 1])) << 8); };
    const int tamRegistro = u16(0), tamCabecalho = u16(2), tamBloco = int(quint8(cab[5])) * 1024;
    const int porBloco = (tamBloco - 6) / tamRegistro;
    const int blocos = (total + porBloco - 1) / porBloco;
    if (blocos > 65535)
        return false;
    f.resize(tamCabecalho);
    f.seek(tamCabecalho);
    pxdoc_t* doc = PX_new();
    QByteArray bloco(tamBloco, '\0');
    QVariantList linha;
    for (int b = 0; b < blocos; ++b) {
        bloco.fill('\0');
        const int n = qMin(porBloco, total - b * porBloco);
        auto put16 = [&bloco](int o, int v) { bloco[o] = char(v & 0xFF); bloco[o + 1] = char((v >> 8) & 0xFF); };
        put16(0, b + 1 < blocos ? b + 2 : 0);
        put16(2, b);
        put16(4, (n - 1) * tamRegistro);
        for (int i = 0; i < n; ++i) {
            linha.clear();
            gera(b * porBloco + i, linha);
            montaRegistro(doc, campos, linha, 1252, bloco.data() + 6 + i * tamRegistro);
        }
        f.write(bloco);
    }
    PX_delete(doc);
    auto grava = [&f](qint64 o, quint32 v, int bytes) {
        char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        f.seek(o);
        f.write(b, bytes);
    };
    grava(0x06, quint32(total), 4);
    grava(0x0A, quint32(blocos), 2);
    grava(0x0C, quint32(blocos), 2);
    grava(0x0E, quint32(blocos ? 1 : 0), 2);
    grava(0x10, quint32(blocos), 2);
    return true;
}

} // namespace EscritorParadox
