/*
 * Pure helpers for the KM report, plus Resumo, which keeps one Unidade per distinct destination
 * name in first-seen order. adiciona accumulates into that list, and ordenado returns a sorted
 * copy while the stored order stays as it was.
 */
#include "reports/ResumoKMRodados.h"

#include <algorithm>

namespace kmrodados {

QString semQuebrasFinais(const QString& texto)
{
    // Only trailing CR and LF are dropped, so "a\nb\r\n" becomes "a\nb".
    int fim = int(texto.size());
    while (fim > 0 && (texto[fim - 1] == QLatin1Char('\n') || texto[fim - 1] == QLatin1Char('\r')))
        --fim;
    return texto.left(fim);
}

QString celulaKm(const QVariant& km, const QVariant& valor)
{
    // A null km also reads as 0 here, so a trip without km shows its money value with two
    // decimals.
    if (km.toDouble() != 0)
        return formataNumero(km.toDouble(), QStringLiteral("###,###,##0"));
    return formataNumero(valor.toDouble(), QStringLiteral("###,###,##0.00"));
}

double precoPorKm(const QString& tipoVeiculo, const QVariantList& precosTabela)
{
    static const char* const kTipos[] = {"Simples", "Trucada", "Bitrem", "Trucada Terceiro", "Simples Terceiro"};
    // The size check means a table row with fewer prices gives 0 to the later classes.
    for (int i = 0; i < 5 && i < precosTabela.size(); ++i)
        if (tipoVeiculo == QLatin1String(kTipos[i]))
            return precosTabela[i].toDouble();
    return 0;
}

QString nomeUnidade(const QString& cidade)
{
    if (cidade == QLatin1String("Vadi"))
        return QStringLiteral("ZARI");
    if (cidade.isEmpty())
        return QStringLiteral("*");
    return cidade;
}

void Resumo::adiciona(const QString& unidade, const QVariant& km, double precoKm, double valor, double pedagio)
{
    auto it = std::find_if(m_unidades.begin(), m_unidades.end(), [&](const Unidade& u) { return u.destino == unidade; });
    if (it == m_unidades.end()) {
        m_unidades.append(Unidade{unidade, {}, {}, {}, {}});
        it = m_unidades.end() - 1;
    }
    // With km, total is recomputed from the running custo and pedagio. Without km, valor and
    // pedagio are added onto total as they come.
    if (!km.isNull()) {
        it->km += km.toDouble();
        it->pedagio += pedagio;
        it->custo += arredonda2(km.toDouble() * precoKm);
        it->total = it->custo + it->pedagio;
    } else {
        it->custo += arredonda2(valor);
        it->pedagio += pedagio;
        it->total += Fixo4::de(valor) + Fixo4::de(pedagio);
    }
}

QVector<Unidade> Resumo::ordenado() const
{
    QVector<Unidade> u = m_unidades;
    // The sort is stable and ignores case. "Alfa" and "ALFA" stay two units, since adiciona
    // matches exactly, and they keep their insertion order.
    std::stable_sort(u.begin(), u.end(), [](const Unidade& a, const Unidade& b) {
        return a.destino.compare(b.destino, Qt::CaseInsensitive) < 0;
    });
    return u;
}

} // namespace kmrodados
