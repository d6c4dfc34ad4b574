#include "reports/engine/TabelaTrabalho.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>

TabelaTrabalho::TabelaTrabalho(std::initializer_list<Coluna> colunas)
{
    for (const Coluna& c : colunas)
        adicionaColuna(c.nome, c.tipo);
}

void TabelaTrabalho::adicionaColuna(const QString& nome, TipoCampo tipo)
{
    if (!m_indices.contains(nome))
        m_indices.insert(nome, int(m_colunas.size()));
    m_colunas << Coluna{nome, tipo};
    for (auto& linha : m_linhas)
        linha.resize(m_colunas.size());
}

void TabelaTrabalho::esvazia()
{
    m_linhas.clear();
}

int TabelaTrabalho::anexa()
{
    m_linhas << QVector<QVariant>(m_colunas.size());
    return int(m_linhas.size()) - 1;
}

int TabelaTrabalho::anexa(Valores valores)
{
    const int linha = anexa();
    for (const auto& [coluna, valor] : valores)
        define(linha, coluna, valor);
    return linha;
}

void TabelaTrabalho::define(int linha, const QString& coluna, const QVariant& valor)
{
    const int i = indiceColuna(coluna);
    Q_ASSERT_X(i >= 0, "TabelaTrabalho::define", qPrintable(coluna));
    if (i < 0 || linha < 0 || linha >= m_linhas.size())
        return;
    m_linhas[linha][i] = converte(i, valor);
}

QVariant TabelaTrabalho::converte(int coluna, const QVariant& valor) const
{
    if (valor.isNull() || !valor.isValid())
        return {};
    switch (m_colunas[coluna].tipo) {
    case TipoCampo::Inteiro:
    case TipoCampo::Inteiro64:
        return valor.toLongLong();
    case TipoCampo::Real:
        return valor.toDouble();
    case TipoCampo::Data:
        return valor.toDate();
    case TipoCampo::DataHora:
        return valor.toDateTime();
    case TipoCampo::Hora:
        return valor.toTime();
    default:
        return valor.toString();
    }
}

namespace {
int comparaCelulas(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    switch (a.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double: {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime: {
        const auto ordem = QVariant::compare(a, b);
        return ordem == QPartialOrdering::Less ? -1 : (ordem == QPartialOrdering::Greater ? 1 : 0);
    }
    default:
        return a.toString().compare(b.toString(), Qt::CaseInsensitive);
    }
}
}

void TabelaTrabalho::ordena(const QStringList& colunas)
{
    QVector<int> indices;
    for (const QString& c : colunas) {
        const int i = indiceColuna(c);
        Q_ASSERT_X(i >= 0, "TabelaTrabalho::ordena", qPrintable(c));
        if (i >= 0)
            indices << i;
    }
    std::stable_sort(m_linhas.begin(), m_linhas.end(),
        [&indices](const QVector<QVariant>& a, const QVector<QVariant>& b) {
            for (int i : indices) {
                const int c = comparaCelulas(a[i], b[i]);
                if (c != 0)
                    return c < 0;
            }
            return false;
        });
}

QStringList TabelaTrabalho::colunas() const
{
    QStringList nomes;
    for (const Coluna& c : m_colunas)
        nomes << c.nome;
    return nomes;
}

int TabelaTrabalho::indiceColuna(const QString& nome) const
{
    const auto it = m_indices.constFind(nome);
    return it != m_indices.cend() ? *it : FonteDados::indiceColuna(nome);
}

QVariant TabelaTrabalho::valor(int linha, int coluna) const
{
    if (linha < 0 || linha >= m_linhas.size())
        return {};
    return m_linhas[linha].value(coluna);
}
