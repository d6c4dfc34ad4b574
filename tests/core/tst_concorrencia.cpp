// Duas cópias do programa gravando as mesmas tabelas ao mesmo tempo: cada uma
// com a sua conexão e o seu objeto de acesso, numa thread própria, fazendo o
// que a tela faz (ProximoCodigo antes do post; recusado, pega outro e grava de
// novo). Nenhuma linha some, nenhuma se mistura, nada recusado passa por gravado.
#include "core/DadosTabelas.h"
#include "schema/DefinicaoTabelas.h"
#include "tests/BancoTeste.h"

#include <QThread>
#include <atomic>
#include <QtTest>
#include <functional>

namespace {
const int kLinhasPorCopia = 1000;

// Valor que cada autor grava na linha i (distinto entre os dois).
qint64 valorDe(const QString& autor, int i)
{
    return qint64(i) * 4 + (autor == QLatin1String("A") ? 1 : 3);
}

// Uma cópia do programa: conexão própria e o objeto de acesso da tabela.
struct Copia {
    QString nomeConexao;
    QString banco;
    QString tabela;
    std::function<void(ClientDataSet&, int i)> preenche;
    std::function<void(Copia&, ClientDataSet&)> trabalho;
    QStringList recusas;  // o que o objeto de acesso reportou
    QString falha;        // problema do próprio teste (conexão etc.)
    int repostagens = 0;

    void roda()
    {
        {
            QSqlDatabase db = BancoTeste::conecta(banco, nomeConexao);
            db.close();
            db.setConnectOptions(QStringLiteral("CLIENT_FOUND_ROWS"));
            if (!db.open()) {
                falha = db.lastError().text();
            } else {
                ClientDataSet cd(*definicaoTabela(tabela), nomeConexao);
                cd.relatorErro = [this](const QString& m) { recusas << m; };
                trabalho(*this, cd);
            }
        }
        QSqlDatabase::removeDatabase(nomeConexao);
    }

    // Inclusão como na tela: chave nova, post; chave duplicada, outra chave.
    void incluiTodas(ClientDataSet& cd)
    {
        if (!cd.open()) {
            falha = cd.ultimoErro();
            return;
        }
        const QSqlDatabase db = QSqlDatabase::database(nomeConexao, false);
        for (int i = 0; i < kLinhasPorCopia; ++i) {
            cd.append();
            preenche(cd, i);
            for (int tentativa = 0;; ++tentativa) {
                cd.setValue(cd.chave(), TDados::ProximoCodigo(db, tabela, cd.chave()));
                if (cd.post())
                    break;
                // A outra cópia pode ganhar todas as corridas enquanto grava;
                // depois que ela termina, a próxima chave é livre.
                if (tentativa > kLinhasPorCopia) {
                    falha = QStringLiteral("linha %1 recusada %2 vezes: %3").arg(i).arg(tentativa).arg(cd.ultimoErro());
                    return;
                }
                ++repostagens;
            }
        }
    }
};

class Thread : public QThread {
public:
    explicit Thread(Copia& c) : m_copia(c) {}
    void run() override { m_copia.roda(); }

private:
    Copia& m_copia;
};

// As duas cópias partem da mesma lista: nenhuma mexe antes de a outra abrir.
void esperaAsDuas(std::atomic<int>& abertas)
{
    ++abertas;
    while (abertas.load() < 2)
        QThread::yieldCurrentThread();
}

void rodaJuntas(Copia& a, Copia& b)
{
    Thread ta(a), tb(b);
    ta.start();
    tb.start();
    ta.wait();
    tb.wait();
}
}

class TstConcorrencia : public QObject {
    Q_OBJECT
    QString m_banco;
    QSqlDatabase m_db;

    Copia copia(const QString& nome, const QString& tabela)
    {
        Copia c;
        c.nomeConexao = nome;
        c.banco = m_banco;
        c.tabela = tabela;
        return c;
    }

private slots:
    void initTestCase()
    {
        RF_REQUER_SERVIDOR();
        QString erro;
        m_banco = BancoTeste::criaBanco(QStringLiteral("concorrencia"), true, &erro);
        QVERIFY2(!m_banco.isEmpty(), qPrintable(erro));
        m_db = BancoTeste::conecta(m_banco, QStringLiteral("verificacao"));
        QVERIFY(m_db.isOpen());
    }

    void cleanupTestCase()
    {
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("verificacao"));
        if (!m_banco.isEmpty())
            BancoTeste::apagaBanco(m_banco);
    }

    void inclusoesSimultaneas_data()
    {
        QTest::addColumn<QString>("tabela");
        QTest::addColumn<QString>("colunaMarca");
        QTest::addColumn<QString>("colunaValor");
        QTest::newRow("clientes") << "clientes" << "RAZAO" << "ID_CIDADE";
        QTest::newRow("lancamentos") << "lancamentos" << "NOME_CLIENTE" << "VALOR_CLIENTE";
    }

    // 2 x 1.000 inclusões ao mesmo tempo: 2.000 linhas, cada uma com os
    // valores que o seu autor gravou.
    void inclusoesSimultaneas()
    {
        QFETCH(QString, tabela);
        QFETCH(QString, colunaMarca);
        QFETCH(QString, colunaValor);
        const TabelaDef* def = definicaoTabela(tabela);
        QVERIFY(def && def->campo(colunaMarca) && def->campo(colunaValor));
        Copia a = copia(QStringLiteral("copiaA"), tabela), b = copia(QStringLiteral("copiaB"), tabela);
        for (Copia* c : {&a, &b}) {
            const QString autor = c->nomeConexao.right(1);
            c->preenche = [=](ClientDataSet& cd, int i) {
                cd.setValue(colunaMarca, QStringLiteral("%1-%2").arg(autor).arg(i));
                cd.setValue(colunaValor, valorDe(autor, i));
            };
            c->trabalho = [](Copia& copia, ClientDataSet& cd) { copia.incluiTodas(cd); };
        }
        rodaJuntas(a, b);
        QVERIFY2(a.falha.isEmpty(), qPrintable(a.falha));
        QVERIFY2(b.falha.isEmpty(), qPrintable(b.falha));
        // Toda recusa foi reportada e gravada de novo.
        QCOMPARE(a.recusas.size(), a.repostagens);
        QCOMPARE(b.recusas.size(), b.repostagens);
        qInfo("%s: %d + %d chaves duplicadas regravadas com outra chave", qPrintable(tabela), a.repostagens,
              b.repostagens);

        QSqlQuery q(m_db);
        QVERIFY_SQL(q, exec(QStringLiteral("SELECT %1, %2, %3 FROM %4").arg(def->chave, colunaMarca, colunaValor, tabela)));
        QSet<QString> vistas;
        QSet<int> chaves;
        while (q.next()) {
            const QString marca = q.value(1).toString();
            const QStringList partes = marca.split(QLatin1Char('-'));
            QCOMPARE(partes.size(), 2);
            const int i = partes[1].toInt();
            QCOMPARE(q.value(2).toLongLong(), valorDe(partes[0], i));
            QVERIFY2(!vistas.contains(marca), qPrintable(QStringLiteral("linha repetida: ") + marca));
            vistas.insert(marca);
            chaves.insert(q.value(0).toInt());
        }
        QCOMPARE(vistas.size(), 2 * kLinhasPorCopia);
        QCOMPARE(chaves.size(), 2 * kLinhasPorCopia);
    }

    // Uma cópia altera linhas que a outra exclui ao mesmo tempo: cada
    // alteração recusada é reportada; o que foi dado por gravado está no banco
    // (ou foi excluído depois pela outra cópia, que também o deu por excluído).
    void alteracaoContraExclusao()
    {
        QSqlQuery q(m_db);
        QVERIFY_SQL(q, exec(QStringLiteral("DELETE FROM motoristas")));
        for (int i = 1; i <= kLinhasPorCopia; ++i)
            QVERIFY_SQL(q, exec(QStringLiteral("INSERT INTO motoristas (ID_MOTORISTA, NOME) VALUES (%1, 'M%1')").arg(i)));

        QSet<int> gravadas, recusadas, excluidas;
        std::atomic<int> abertas{0};
        Copia a = copia(QStringLiteral("altera"), QStringLiteral("motoristas"));
        Copia b = copia(QStringLiteral("exclui"), QStringLiteral("motoristas"));
        a.trabalho = [&](Copia& c, ClientDataSet& cd) {
            const bool aberta = cd.open();
            esperaAsDuas(abertas);
            if (!aberta) {
                c.falha = cd.ultimoErro();
                return;
            }
            cd.ordenaLocal({QStringLiteral("ID_MOTORISTA")});
            for (cd.first(); !cd.eof(); cd.next()) {
                const int id = cd.value(QStringLiteral("ID_MOTORISTA")).toInt();
                cd.setValue(QStringLiteral("NOME"), QStringLiteral("ALTERADO %1").arg(id));
                const int antes = c.recusas.size();
                if (cd.post()) {
                    gravadas.insert(id);
                } else {
                    if (c.recusas.size() <= antes)
                        c.falha = QStringLiteral("alteração recusada sem aviso: %1").arg(id);
                    recusadas.insert(id);
                    cd.cancel();
                }
            }
        };
        b.trabalho = [&](Copia& c, ClientDataSet& cd) {
            const bool aberta = cd.open();
            esperaAsDuas(abertas);
            if (!aberta) {
                c.falha = cd.ultimoErro();
                return;
            }
            // Exclui as linhas pares, de trás para a frente, cruzando com a outra cópia.
            cd.ordenaLocal({QStringLiteral("-ID_MOTORISTA")});
            cd.first();
            while (!cd.isEmpty() && !cd.eof()) {
                const int id = cd.value(QStringLiteral("ID_MOTORISTA")).toInt();
                if (id % 2 == 0) {
                    if (cd.remove())
                        excluidas.insert(id);
                    else
                        cd.next();
                } else {
                    cd.next();
                }
            }
        };
        rodaJuntas(a, b);
        QVERIFY2(a.falha.isEmpty(), qPrintable(a.falha));
        QVERIFY2(b.falha.isEmpty(), qPrintable(b.falha));
        QCOMPARE(gravadas.size() + recusadas.size(), kLinhasPorCopia);
        QCOMPARE(a.recusas.size(), recusadas.size());
        QCOMPARE(excluidas.size(), kLinhasPorCopia / 2);

        QVERIFY_SQL(q, exec(QStringLiteral("SELECT ID_MOTORISTA, NOME FROM motoristas")));
        QSet<int> noBanco;
        while (q.next()) {
            const int id = q.value(0).toInt();
            noBanco.insert(id);
            QVERIFY2(!excluidas.contains(id), qPrintable(QStringLiteral("excluída e ainda no banco: %1").arg(id)));
            QVERIFY2(gravadas.contains(id), qPrintable(QStringLiteral("no banco sem gravação confirmada: %1").arg(id)));
            QCOMPARE(q.value(1).toString(), QStringLiteral("ALTERADO %1").arg(id));
        }
        for (int id : recusadas)
            QVERIFY2(!noBanco.contains(id) && excluidas.contains(id),
                     qPrintable(QStringLiteral("recusada sem ter sido excluída: %1").arg(id)));
        QCOMPARE(noBanco.size(), kLinhasPorCopia / 2);
        qInfo("alteração contra exclusão: %lld gravadas, %lld recusadas", qlonglong(gravadas.size()),
              qlonglong(recusadas.size()));
    }
};

QTEST_GUILESS_MAIN(TstConcorrencia)
#include "tst_concorrencia.moc"
