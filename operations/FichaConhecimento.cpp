/*
 * Keeps the fixed choice lists and the text-only field map behind a conhecimento screen. Each list
 * is built once, on its first use. Ficha keeps every field as a key and text pair. The
 * observations are one newline-joined text under OBS, which the obs helpers split and rejoin.
 */
#include "operations/FichaConhecimento.h"

namespace conhecimento {

const QStringList& tiposConhecimento()
{
    // Built on the first call and shared afterwards; index 0 is the default type that fichaPadrao
    // sets.
    static const QStringList tipos{QStringLiteral("Formulário"), QStringLiteral("Bloco"), QStringLiteral("Municipal"),
        QStringLiteral("NFS-e"), QStringLiteral("CTRC-e"), QStringLiteral("Pedido"), QStringLiteral("NF Tornearia")};
    return tipos;
}

const QStringList& classesVeiculo()
{
    static const QStringList classes{QStringLiteral("Simples"), QStringLiteral("Trucada"), QStringLiteral("Bitrem"),
        QStringLiteral("Truck"), QStringLiteral("Simples Terceiro"), QStringLiteral("Trucada Terceiro"),
        QStringLiteral("Câmara-Fria"), QStringLiteral("Seider"), QStringLiteral("Vanderléia")};
    return classes;
}

QString expandeTipo(const QString& texto)
{
    // Only an exact one-letter code, after trimming and upper-casing, expands: " f " gives the
    // first type, while "fo" comes back unchanged, with any surrounding spaces kept.
    const QString t = texto.trimmed().toUpper();
    if (t == QLatin1String("F"))
        return tiposConhecimento().at(0);
    if (t == QLatin1String("B"))
        return tiposConhecimento().at(1);
    if (t == QLatin1String("M"))
        return tiposConhecimento().at(2);
    return texto;
}

void Ficha::limpa(const QStringList& chaves)
{
    // Stores empty text instead of removing the key, so cleared fields still appear in campos().
    for (const QString& c : chaves)
        m_campos.insert(c, QString());
}

QStringList Ficha::obs() const
{
    const QString texto = valor(QStringLiteral("OBS"));
    // Checked before splitting, because splitting an empty text would give one empty line instead
    // of none.
    return texto.isEmpty() ? QStringList() : texto.split(QLatin1Char('\n'));
}

void Ficha::defineObs(const QStringList& linhas)
{
    define(QStringLiteral("OBS"), linhas.join(QLatin1Char('\n')));
}

void Ficha::acrescentaObs(const QString& linha)
{
    // On an empty OBS this yields a single-line observation.
    QStringList l = obs();
    l << linha;
    defineObs(l);
}

Ficha fichaPadrao()
{
    Ficha f;
    f.define(QStringLiteral("NAT_PRES"), QStringLiteral("TRANSPORTE"));
    f.define(QStringLiteral("TIPO_CONHECIMENTO"), tiposConhecimento().at(0));
    f.define(QStringLiteral("LOCAL"), QStringLiteral("VADI"));
    f.define(kMarcaPago, QStringLiteral("X"));
    f.define(QStringLiteral("CALCULADO"), QStringLiteral("DESTINO"));
    f.define(QStringLiteral("NATUREZA"), QStringLiteral("LEITE"));
    f.define(QStringLiteral("VEIC_LOCAL"), QStringLiteral("VADI"));
    f.define(QStringLiteral("UF"), QStringLiteral("RS"));
    f.define(QStringLiteral("VALOR_ICMS"), kIsento);
    f.defineObs({kAvisoIsento});
    return f;
}

} // namespace conhecimento
