/*
 * Builds the "Importação de Dados" window and runs the copies from it. The constructor makes one
 * button and progress bar per entry of botoes(), plus "TUDO". copia() checks the source folder and
 * the needed files, then runs one Motor over the chosen entries, writing each Resumo to the text
 * box. It stops at the first Resumo marked as stopped. Its progress callback pumps the event loop,
 * so m_copiando blocks a second copia() and closeEvent() while a copy runs.
 */
#include "legacy_import/TelaImportacao.h"
#include "legacy_import/PastaOrigem.h"

#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Importacao;

TFImportacao::TFImportacao(QWidget* pai, const QString& pasta) : QWidget(pai)
{
    setObjectName(QStringLiteral("TFImportacao"));
    setWindowTitle(QStringLiteral("Importação de Dados"));

    auto* linhaPasta = new QHBoxLayout;
    Pasta = new QLineEdit(pasta);
    Pasta->setObjectName(QStringLiteral("Pasta"));
    auto* procurar = new QPushButton(QStringLiteral("..."));
    procurar->setFixedWidth(32);
    connect(procurar, &QPushButton::clicked, this, &TFImportacao::escolhePasta);
    linhaPasta->addWidget(new QLabel(QStringLiteral("Pasta das tabelas:")));
    linhaPasta->addWidget(Pasta, 1);
    linhaPasta->addWidget(procurar);

    auto* grade = new QGridLayout;
    grade->setHorizontalSpacing(8);
    // Row counter per Botao::coluna; slot 0 is never used. Button columns map to grid columns 0, 2
    // and 4, with each bar to the right: coluna 2 puts the button in grid column 2 and its bar in
    // 3.
    int linhaNaColuna[4] = {0, 0, 0, 0};
    for (const Botao& b : botoes()) {
        auto* botao = new QPushButton(b.rotulo);
        botao->setObjectName(b.id);
        botao->setMinimumWidth(110);
        auto* barra = new QProgressBar;
        barra->setTextVisible(false);
        barra->setFixedHeight(14);
        barra->setMinimumWidth(120);
        barra->setValue(0);
        const int coluna = (b.coluna - 1) * 2;
        const int linha = linhaNaColuna[b.coluna]++;
        grade->addWidget(botao, linha, coluna);
        grade->addWidget(barra, linha, coluna + 1);
        m_botoes.insert(b.id, botao);
        m_barras.insert(b.id, barra);
        // The id is copied out so the lambda does not keep a reference to the loop variable b.
        const QString id = b.id;
        connect(botao, &QPushButton::clicked, this, [this, id] { copia(id); });
    }
    BotaoTudo = new QPushButton(QStringLiteral("TUDO"));
    BotaoTudo->setObjectName(QStringLiteral("TUDO"));
    // "TUDO" takes the next free row of the third column and spans both the button and the bar
    // columns.
    grade->addWidget(BotaoTudo, linhaNaColuna[3], 4, 1, 2);
    connect(BotaoTudo, &QPushButton::clicked, this, [this] { copia(QString()); });

    TextoResumo = new QPlainTextEdit;
    TextoResumo->setReadOnly(true);
    TextoResumo->setMinimumHeight(130);
    TextoResumo->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* principal = new QVBoxLayout(this);
    principal->addLayout(linhaPasta);
    principal->addLayout(grade);
    principal->addWidget(new QLabel(QStringLiteral("Resumo:")));
    principal->addWidget(TextoResumo, 1);
}

void TFImportacao::escolhePasta()
{
    const QString pasta = QFileDialog::getExistingDirectory(this, QStringLiteral("Pasta das tabelas antigas"), Pasta->text());
    if (pasta.isEmpty())
        return;
    const PastaOrigem origem = PastaOrigem::doTexto(pasta);
    // Shows the name PastaOrigem gives to a recognised folder; otherwise it keeps the path as the
    // dialog returned it.
    Pasta->setText(origem.existe() ? origem.nome() : pasta);
}

void TFImportacao::habilita(bool sim)
{
    for (QPushButton* b : std::as_const(m_botoes))
        b->setEnabled(sim);
    BotaoTudo->setEnabled(sim);
    Pasta->setEnabled(sim);
}

void TFImportacao::mostraResumo(const Importacao::Resumo& r)
{
    TextoResumo->appendPlainText(r.texto());
    // Prints at most 20 occurrences from each detail, then at most 20 of the summary's own.
    for (const Importacao::Resumo& d : r.detalhes)
        for (const QString& o : d.ocorrencias.mid(0, 20))
            TextoResumo->appendPlainText(QStringLiteral("        ") + o);
    for (const QString& o : r.ocorrencias.mid(0, 20))
        TextoResumo->appendPlainText(QStringLiteral("        ") + o);
}

std::vector<Importacao::Resumo> TFImportacao::copia(const QString& id)
{
    std::vector<Importacao::Resumo> resumos;
    // The progress callback runs processEvents(), so a click can reach copia() again during a
    // copy; this guard turns that into a no-op returning no summaries.
    if (m_copiando || !Dados())
        return resumos;
    const PastaOrigem pasta = PastaOrigem::doTexto(Pasta->text());
    QString recusa = pasta.existe() ? QString()
                                    : QStringLiteral("Pasta das tabelas antigas não encontrada: ") + Pasta->text().trimmed();
    // Keeps only the first refusal. With an empty id every entry is checked before anything is
    // copied, so one missing file cancels the whole "TUDO" run.
    for (const Botao& b : botoes())
        if (recusa.isEmpty() && (id.isEmpty() || b.id == id))
            recusa = Motor::confereArquivos(pasta.caminho(), b);
    if (!recusa.isEmpty()) {
        mostraMensagem(tituloErro(), {recusa}, this);
        Pasta->setFocus();
        return resumos;
    }
    m_copiando = true;
    habilita(false);
    Motor motor(*Dados(), pasta.caminho());
    // The log is written into the source folder itself.
    motor.arquivoLog = QDir(pasta.caminho()).filePath(QStringLiteral("importacao.log"));
    // Tabela antiga vazia apagaria o que já está no banco: só com um "Sim".
    motor.confirmaOrigemVazia = [this](const Botao& b, qint64 linhas) {
        return confirma(QStringLiteral("%1 está vazio e %2 tem %3 linhas.").arg(b.arquivo, b.tabela).arg(linhas),
                        QStringLiteral("Esvaziar %1 assim mesmo?").arg(b.tabela), QString(), this);
    };
    motor.progresso = [this](const Botao& b, int feitas, int total) {
        if (QProgressBar* barra = m_barras.value(b.id)) {
            // Tabela antiga vazia: a barra vai ao fim, como as que copiaram tudo.
            barra->setMaximum(qMax(1, total));
            // With total 0 the bar gets maximum 1 and value 1, so it shows full. A feitas above
            // total is clipped, e.g. 12 of 10 shows 10.
            barra->setValue(total == 0 ? 1 : qMin(feitas, total));
        }
        QApplication::processEvents();
    };
    for (const Botao& b : botoes()) {
        if (!id.isEmpty() && b.id != id)
            continue;
        resumos.push_back(motor.importa(b));
        mostraResumo(resumos.back());
        // Entries after an interrupted one are not attempted.
        if (resumos.back().parou)
            break;
    }
    m_copiando = false;
    habilita(true);
    if (!resumos.empty() && resumos.back().parou) {
        QStringList feitos;
        // Every summary except the last finished, because only the last can be the interrupted
        // one. Example: three summaries, the third stopped, so the first two labels are listed.
        for (size_t i = 0; i + 1 < resumos.size(); ++i)
            feitos << resumos[i].rotulo;
        QStringList linhas{QStringLiteral("Cópia de \"%1\" interrompida:").arg(resumos.back().rotulo), resumos.back().parada};
        if (!feitos.isEmpty())
            linhas << QStringLiteral("Concluídos antes: ") + feitos.join(QStringLiteral(", "));
        mostraMensagem(tituloErro(), linhas, this);
    }
    return resumos;
}

void TFImportacao::closeEvent(QCloseEvent* evento)
{
    // Closing is refused while copying, because the Motor and the callbacks still use this widget.
    if (m_copiando) {
        evento->ignore();
        return;
    }
    QWidget::closeEvent(evento);
}

RF_TELA_FABRICA(TFImportacao)
{
    // The factory opens the window with an empty folder field.
    return new TFImportacao(pai);
}
