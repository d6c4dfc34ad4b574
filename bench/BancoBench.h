#pragma once
// Banco de um benchmark: um banco já gerado, indicado por --banco e mantido,
// ou um novo com o esquema, apagado quando o objeto sai de cena.
#include "tests/BancoTeste.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

class BancoBench {
public:
    BancoBench() = default;
    BancoBench(const BancoBench&) = delete;
    BancoBench& operator=(const BancoBench&) = delete;
    ~BancoBench()
    {
        if (m_descartavel)
            BancoTeste::apagaBanco(m_nome);
    }

    // `existente` vazio cria um descartável. Falso com a mensagem em *erro.
    bool prepara(const QString& sufixo, const QString& existente, QString* erro)
    {
        if (!BancoTeste::servidorDisponivel()) {
            *erro = QStringLiteral("Defina RF_TEST_HOST/RF_TEST_PORT/RF_TEST_USER/RF_TEST_PASSWORD (ou rode por scripts/bench).");
            return false;
        }
        m_descartavel = existente.isEmpty();
        m_nome = m_descartavel ? BancoTeste::criaBanco(sufixo, true, erro) : existente;
        if (m_nome.isEmpty()) {
            m_descartavel = false;
            *erro = QStringLiteral("Não criou o banco: ") + *erro;
            return false;
        }
        return true;
    }

    QString nome() const { return m_nome; }
    bool descartavel() const { return m_descartavel; }

private:
    QString m_nome;
    bool m_descartavel = false;
};

// Opções comuns dos benchmarks sobre a massa gerada.
struct OpcoesMassa {
    QCommandLineOption escala{QStringLiteral("escala"), QStringLiteral("Volumes da massa (padrão 1.0)."),
                              QStringLiteral("fator"), QStringLiteral("1.0")};
    QCommandLineOption banco{QStringLiteral("banco"), QStringLiteral("Usa este banco já gerado (não o apaga)."),
                             QStringLiteral("nome")};
    QCommandLineOption vezes{QStringLiteral("vezes"), QStringLiteral("Rodadas de cada medida (padrão 3)."),
                             QStringLiteral("n"), QStringLiteral("3")};

    void adiciona(QCommandLineParser& p) const { p.addOptions({escala, banco, vezes}); }
    int rodadas(const QCommandLineParser& p) const { return std::max(1, p.value(vezes).toInt()); }
};

// Comando da preparação de um benchmark; falho, o comando e o erro vão para a saída de erros.
inline bool executa(QSqlQuery& q, const QString& sql)
{
    if (q.exec(sql))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(sql.left(200)), qPrintable(q.lastError().text()));
    return false;
}
