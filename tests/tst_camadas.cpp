// As camadas só se incluem numa direção: core/ (só schema/) -> ui/ ->
// funcionalidades -> app/. Lê as linhas #include de cada fonte e nomeia o
// arquivo e a inclusão que vão contra ela.
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// These feature folders may include one another and also ui/, core/ and schema/. None of them may
// include app/.
const QStringList funcionalidades{QStringLiteral("registers"), QStringLiteral("operations"),
                                  QStringLiteral("settlements"), QStringLiteral("reports"),
                                  QStringLiteral("textprint"), QStringLiteral("legacy_import"),
                                  QStringLiteral("fiscal")};

// Pastas do projeto que cada camada pode incluir.
QStringList permitidas(const QString& camada)
{
    // core/ and schema/ may include each other but nothing above them.
    const QStringList base{QStringLiteral("core"), QStringLiteral("schema")};
    if (camada == QLatin1String("core") || camada == QLatin1String("schema"))
        return base;
    if (camada == QLatin1String("ui"))
        return base + QStringList{QStringLiteral("ui")};
    if (funcionalidades.contains(camada))
        return base + QStringList{QStringLiteral("ui")} + funcionalidades;
    // Any folder that is not listed above, which in violacoes means only app/, may include every
    // layer.
    return base + QStringList{QStringLiteral("ui"), QStringLiteral("app")} + funcionalidades;
}

// Walks every .h and .cpp file under each layer folder, recursively. It returns one finding per
// include that breaks the direction, plus one per unreadable file, and an empty list means the
// tree obeys the rule. A layer folder that does not exist produces no findings.
QStringList violacoes(const QString& raiz)
{
    // The first group stops at the first '/', so "reports/engine/Relatorio.h" captures "reports"
    // and "engine/Relatorio.h". Angle-bracket includes and includes with no '/' never match.
    static const QRegularExpression inclusao(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"/]+)/([^\"]+)\""));
    QStringList achadas;
    for (const QString& camada : QStringList{QStringLiteral("core"), QStringLiteral("schema"), QStringLiteral("ui"),
                                             QStringLiteral("app")} + funcionalidades) {
        QDirIterator it(QDir(raiz).filePath(camada), {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                        QDirIterator::Subdirectories);
        const QStringList ok = permitidas(camada);
        while (it.hasNext()) {
            const QString caminho = it.next();
            QFile f(caminho);
            if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
                // A file that cannot be read counts as a finding, so the test fails instead of
                // skipping it.
                achadas << QDir(raiz).relativeFilePath(caminho) + QStringLiteral(": não foi possível ler");
                continue;
            }
            // Lines are counted from 1, matching the ":3:" the data-driven test expects for the
            // third line.
            int linha = 0;
            while (!f.atEnd()) {
                ++linha;
                const QString texto = QString::fromUtf8(f.readLine());
                const auto m = inclusao.match(texto);
                // Only includes whose first segment is a folder at the root are checked, so a
                // prefix such as "sub/x.h" that names no layer folder is ignored.
                if (m.hasMatch() && QDir(raiz).exists(m.captured(1)) && !ok.contains(m.captured(1)))
                    achadas << QStringLiteral("%1:%2: #include \"%3/%4\"")
                                   .arg(QDir(raiz).relativeFilePath(caminho))
                                   .arg(linha)
                                   .arg(m.captured(1), m.captured(2));
            }
        }
    }
    return achadas;
}

void escreve(const QString& caminho, const QByteArray& texto)
{
    // Parent folders are created first, so arquivo can be nested, for example "reports/X.cpp".
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QFile f(caminho);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(texto);
}
}

class TstCamadas : public QObject {
    Q_OBJECT
private slots:
    void projetoRespeitaADirecao()
    {
        // This checks the real source tree. On failure, the message lists every finding, one per
        // line.
        const QStringList achadas = violacoes(QStringLiteral(RF_SOURCE_DIR));
        QVERIFY2(achadas.isEmpty(), qPrintable(achadas.join(QLatin1Char('\n'))));
    }

    void verificacaoAcusaInclusaoContraADirecao_data()
    {
        QTest::addColumn<QString>("arquivo");
        QTest::addColumn<QString>("inclusao");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("core inclui app") << "core/Funcoes.h" << "app/TelaPrincipal.h" << false;
        QTest::newRow("core inclui ui") << "core/Funcoes.cpp" << "ui/TelaMensagem.h" << false;
        QTest::newRow("core inclui funcionalidade") << "core/Login.cpp" << "reports/engine/Relatorio.h" << false;
        QTest::newRow("core inclui schema") << "core/Funcoes.cpp" << "schema/Tabelas.h" << true;
        QTest::newRow("ui inclui registers") << "ui/TelaCadastro.cpp" << "registers/TelaClientes.h" << false;
        QTest::newRow("ui inclui core") << "ui/TelaCadastro.cpp" << "core/Funcoes.h" << true;
        QTest::newRow("funcionalidade inclui app") << "settlements/X.cpp" << "app/TelaPrincipal.h" << false;
        QTest::newRow("funcionalidade inclui outra") << "reports/X.cpp" << "settlements/SaldosDiarios.h" << true;
        QTest::newRow("fiscal inclui app") << "fiscal/X.cpp" << "app/MenuPrincipal.h" << false;
        QTest::newRow("app inclui tudo") << "app/main.cpp" << "reports/RelatorioLinhaComando.h" << true;
    }

    void verificacaoAcusaInclusaoContraADirecao()
    {
        QFETCH(QString, arquivo);
        QFETCH(QString, inclusao);
        QFETCH(bool, aceita);
        QTemporaryDir raiz;
        // Every layer named in the rows needs a folder here, because violacoes ignores an include
        // whose first segment is not an existing folder.
        for (const char* pasta : {"core", "schema", "ui", "app", "registers", "reports", "settlements", "fiscal"})
            QDir(raiz.path()).mkpath(QString::fromLatin1(pasta));
        escreve(raiz.filePath(arquivo), "#pragma once\n#include <QString>\n#include \"" + inclusao.toUtf8() + "\"\n");
        const QStringList achadas = violacoes(raiz.path());
        if (aceita) {
            QVERIFY2(achadas.isEmpty(), qPrintable(achadas.join(QLatin1Char('\n'))));
        } else {
            // Only the written file exists in the temporary root, so an include that breaks the
            // direction gives exactly one finding.
            QCOMPARE(achadas.size(), 1);
            QCOMPARE(achadas.first(), arquivo + QStringLiteral(":3: #include \"") + inclusao + QLatin1Char('"'));
        }
    }
};

QTEST_GUILESS_MAIN(TstCamadas)
#include "tst_camadas.moc"
