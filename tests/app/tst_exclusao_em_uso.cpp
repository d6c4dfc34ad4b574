// Exclusão de cadastros usados por outras tabelas: para cada coluna que
// guarda a chave de um cadastro, a tela desse cadastro recusa a exclusão
// dizendo onde ele é usado; sem o uso, exclui.
#include "core/DadosConsultas.h"
#include "core/DadosTabelas2.h"
#include "schema/DefinicaoTabelas.h"
#include "schema/UsosChaves.h"
#include "ui/Comandos.h"
#include "ui/TelaCadastro.h"
#include "tests/AmbienteTelas.h"

#include <QSqlQuery>
#include <QtTest>

class TstExclusaoEmUso : public QObject {
    Q_OBJECT
private slots:
    void colunasDeChaveDeclaradas();
    void initTestCase();
    void cleanupTestCase();
    void recusadaEnquantoUsado_data();
    void recusadaEnquantoUsado();

private:
    void executa(const QString& sql);
    int conta(const QString& tabela, const QString& chave, int valor);

    BancoTeste::AmbienteTelas m_amb;
    std::unique_ptr<TDados2> m_dados2;
    std::unique_ptr<TConsultas> m_consultas;
};

namespace {
// Uma linha com a chave dada e o mínimo que as colunas obrigatórias pedem.
QString insercao(const TabelaDef& t, const QString& coluna, int valor, int chave)
{
    QStringList colunas{t.chave}, valores{QString::number(chave)};
    if (coluna != t.chave) {
        colunas << coluna;
        valores << QString::number(valor);
    }
    for (const CampoDef& c : t.campos) {
        if (!c.obrigatorio || colunas.contains(c.nome, Qt::CaseInsensitive))
            continue;
        colunas << c.nome;
        switch (c.tipo) {
        case TipoCampo::Texto: case TipoCampo::Caractere: case TipoCampo::Memo: valores << QStringLiteral("'S'"); break;
        case TipoCampo::Data: valores << QStringLiteral("'2014-03-05'"); break;
        default: valores << QStringLiteral("1"); break;
        }
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(t.tabela, colunas.join(','), valores.join(','));
}

// Tela de cadastro de cada tabela, entre as telas registradas.
QHash<QString, QString> telasPorTabela()
{
    QHash<QString, QString> r;
    registraTelasProntas();
    for (const Comando& c : comandos()) {
        if (!telaDisponivel(c.id))
            continue;
        std::unique_ptr<QWidget> w(fabricaTela(c.id)(nullptr));
        if (auto* cad = qobject_cast<TCadastro*>(w.get()))
            r.insert(cad->dados()->definicao().tabela, c.id);
    }
    return r;
}
}

// Toda coluna de nome igual à chave de outra tabela (ou declarada como
// tal) está na lista de usos: um cadastro novo não escapa da checagem.
void TstExclusaoEmUso::colunasDeChaveDeclaradas()
{
    QHash<QString, QString> donoDaChave;
    for (const TabelaDef& t : tabelasDefinidas())
        donoDaChave.insert(t.chave.toUpper(), t.tabela);
    for (const TabelaDef& t : tabelasDefinidas()) {
        for (const CampoDef& c : t.campos) {
            const QString dono = donoDaChave.value(c.nome.toUpper());
            if (dono.isEmpty() || dono == t.tabela || c.nome.compare(t.chave, Qt::CaseInsensitive) == 0)
                continue;
            // Folhas são do talão e linhas do acerto são do acerto (excluídas com ele); cidade
            // e usuário não têm exclusão pela tela de cadastro.
            if (dono == QLatin1String("taloes") || dono == QLatin1String("lcto_acertos")
                || dono == QLatin1String("cidade") || dono == QLatin1String("usuarios"))
                continue;
            // Os CT-e são do conhecimento, que não é excluído pela tela de cadastro.
            if (dono == QLatin1String("conhecimentos") && t.tabela.startsWith(QLatin1String("cte")))
                continue;
            // Os eventos são do CT-e, que nenhuma tela exclui.
            if (dono == QLatin1String("cte") && t.tabela.startsWith(QLatin1String("cte_")))
                continue;
            // O "Acerto" da folha de cheque é o número do acerto pago, não um item do cadastro de acertos.
            if (t.tabela == QLatin1String("taloes_folhas") && c.nome == QLatin1String("ID_ACERTO"))
                continue;
            // Declarada para o dono do nome ou, quando o nome engana (ID_GRUPO das
            // entradas é o grupo de clientes), para o cadastro que ela de fato guarda.
            const bool declarada = std::any_of(referencias().begin(), referencias().end(), [&](const Referencia& r) {
                return r.tabela == t.tabela && r.coluna == c.nome;
            });
            QVERIFY2(declarada, qPrintable(t.tabela + '.' + c.nome + " -> " + dono));
        }
    }
    for (const Referencia& r : referencias()) {
        const TabelaDef* t = definicaoTabela(r.tabela);
        QVERIFY2(t && t->campo(r.coluna) && definicaoTabela(r.referida), qPrintable(r.tabela + '.' + r.coluna));
    }
}

void TstExclusaoEmUso::initTestCase()
{
    RF_REQUER_SERVIDOR();
    QString erro;
    QVERIFY2(m_amb.inicia(QStringLiteral("exclusao"), &erro), qPrintable(erro));
    m_dados2 = std::make_unique<TDados2>(*m_amb.dados);
    defineDados2(m_dados2.get());
    m_consultas = std::make_unique<TConsultas>();
    TCadastro::defineLeitorModificacao([] { return QStringLiteral("S"); });
}

void TstExclusaoEmUso::cleanupTestCase()
{
    m_consultas.reset();
    defineDados2(nullptr);
    m_dados2.reset();
    m_amb.encerra();
}

void TstExclusaoEmUso::executa(const QString& sql)
{
    QSqlQuery q = m_amb.dados->QManut();
    QVERIFY_SQL(q, exec(sql));
}

int TstExclusaoEmUso::conta(const QString& tabela, const QString& chave, int valor)
{
    QSqlQuery q = m_amb.dados->QManut();
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = %3").arg(tabela, chave).arg(valor)) || !q.next())
        return -1;
    return q.value(0).toInt();
}

void TstExclusaoEmUso::recusadaEnquantoUsado_data()
{
    QTest::addColumn<QString>("tela");
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QString>("referida");
    const QHash<QString, QString> telas = telasPorTabela();
    for (const Referencia& r : referencias()) {
        QVERIFY2(telas.contains(r.referida), qPrintable("sem tela de cadastro para " + r.referida));
        QTest::newRow(qPrintable(r.referida + " em " + r.tabela + "." + r.coluna))
            << telas.value(r.referida) << r.tabela << r.coluna << r.referida;
    }
}

void TstExclusaoEmUso::recusadaEnquantoUsado()
{
    QFETCH(QString, tela);
    QFETCH(QString, tabela);
    QFETCH(QString, coluna);
    QFETCH(QString, referida);
    const TabelaDef* usa = definicaoTabela(tabela);
    const TabelaDef* dono = definicaoTabela(referida);
    executa(QStringLiteral("DELETE FROM ") + tabela);
    executa(QStringLiteral("DELETE FROM ") + referida);
    executa(insercao(*dono, dono->chave, 0, 7));
    executa(insercao(*usa, coluna, 7, 1));
    m_amb.mensagens.clear();
    m_amb.pergunta.clear();
    m_amb.resposta = true;

    std::unique_ptr<QWidget> w(fabricaTela(tela)(nullptr));
    auto* cad = qobject_cast<TCadastro*>(w.get());
    QVERIFY(cad);
    cad->setAttribute(Qt::WA_DeleteOnClose, false);
    cad->show();
    QVERIFY(QTest::qWaitForWindowExposed(cad));
    QVERIFY(cad->dados()->locate(dono->chave, 7));
    cad->excluir();
    QVERIFY2(m_amb.pergunta.isEmpty(), qPrintable(m_amb.pergunta.join('/')));
    QCOMPARE(m_amb.mensagens.size(), 1);
    QString singular;
    for (const UsoChave& u : usosDaTabela(referida))
        if (u.tabela == tabela)
            singular = u.singular;
    QVERIFY(!singular.isEmpty());
    QVERIFY2(m_amb.mensagens.first().startsWith(QStringLiteral("ATENÇÃO|Exclusão não permitida:/"))
                 && m_amb.mensagens.first().endsWith(QStringLiteral(" está usado em 1 ") + singular + QLatin1Char('.')),
             qPrintable(m_amb.mensagens.first()));
    QCOMPARE(conta(referida, dono->chave, 7), 1);

    // Sem o uso, a exclusão segue com a confirmação.
    executa(QStringLiteral("DELETE FROM ") + tabela);
    m_amb.mensagens.clear();
    cad->excluir();
    QVERIFY2(m_amb.mensagens.isEmpty(), qPrintable(m_amb.mensagens.join('\n')));
    QVERIFY(!m_amb.pergunta.isEmpty());
    QCOMPARE(conta(referida, dono->chave, 7), 0);
    cad->close();
}

QTEST_MAIN(TstExclusaoEmUso)
#include "tst_exclusao_em_uso.moc"
