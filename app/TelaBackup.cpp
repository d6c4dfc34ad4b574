/*
 * A "Backup agora" window that copies the program's database into the configured backup folder.
 * Opening it starts a copy once on its own, and the button can start more. A copy runs
 * synchronously inside copia. While it runs, m_copiando disables both buttons, makes closeEvent
 * refuse to close, and makes any nested call return false. A progress callback updates the bar and
 * label and pumps non-input events so they repaint. avisaCopiaAtrasada is a separate check, made
 * after login, that warns an administrator when the last good copy is missing or older than the
 * configured number of days.
 */
#include "app/TelaBackup.h"

#include "core/Configuracao.h"
#include "core/CopiaSeguranca.h"
#include "core/DadosTabelas.h"
#include "core/Permissoes.h"
#include "ui/Comandos.h"
#include "ui/TelaMensagem.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The backup settings are read from the configuration file each time. The folder is created only
// when it is the default folder (pastaPadrao).
ConfiguracaoBackup configuracaoCopias()
{
    const ConfiguracaoBackup cb = leConfiguracaoBackup(Dados()->caminhoConfiguracao);
    if (cb.pastaPadrao)
        QDir().mkpath(cb.pasta);
    return cb;
}

ContaBanco contaDoPrograma() { return ContaBanco::de(Dados()->configuracao()); }

}

TFBackup::TFBackup(QWidget* pai) : QWidget(pai)
{
    setObjectName(QStringLiteral("TFBackup"));
    setWindowTitle(QStringLiteral("Backup"));
    // The folder is fixed when the window is built. copia re-reads the settings only to get the
    // current daily and monthly retention counts.
    m_pasta = configuracaoCopias().pasta;

    TextoPasta = new QLabel(QDir::toNativeSeparators(m_pasta));
    TextoPasta->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TextoUltima = new QLabel;
    TextoSituacao = new QLabel;
    TextoSituacao->setWordWrap(true);
    TextoSituacao->setMinimumHeight(40);
    Barra = new QProgressBar;
    Barra->setTextVisible(false);
    BotaoCopiar = new QPushButton(QStringLiteral("&Copiar Agora"));
    BotaoFechar = new QPushButton(QStringLiteral("&Fechar"));
    connect(BotaoCopiar, &QPushButton::clicked, this, &TFBackup::copia);
    connect(BotaoFechar, &QPushButton::clicked, this, &QWidget::close);

    auto* campos = new QFormLayout;
    campos->addRow(QStringLiteral("Banco:"), new QLabel(Dados()->configuracao().dataBase));
    campos->addRow(QStringLiteral("Pasta das cópias:"), TextoPasta);
    campos->addRow(QStringLiteral("Última cópia:"), TextoUltima);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BotaoCopiar);
    botoes->addWidget(BotaoFechar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(campos);
    l->addWidget(Barra);
    l->addWidget(TextoSituacao);
    l->addLayout(botoes);
    setMinimumWidth(520);
    mostraUltima();
}

void TFBackup::mostraUltima()
{
    const CopiaNaPasta u = copia::ultimaBoa(m_pasta, Dados()->configuracao().dataBase);
    // An empty arquivo means no good copy was found for this database, and the label shows
    // "nenhuma".
    TextoUltima->setText(u.arquivo.isEmpty() ? QStringLiteral("nenhuma")
                                             : u.quando.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
}

void TFBackup::showEvent(QShowEvent* evento)
{
    QWidget::showEvent(evento);
    // Only the first show starts a copy. The zero-delay timer runs it after the show finishes, so
    // the window is already on screen when the copy blocks.
    if (!m_jaMostrada) {
        m_jaMostrada = true;
        QTimer::singleShot(0, this, &TFBackup::copia);
    }
}

bool TFBackup::copia()
{
    // This guard covers a call arriving while a copy is running, for example a queued call
    // delivered by processEvents in the callback.
    if (m_copiando)
        return false;
    m_copiando = true;
    BotaoCopiar->setEnabled(false);
    BotaoFechar->setEnabled(false);
    TextoSituacao->setText(QStringLiteral("Copiando..."));
    // A 0..0 range shows the busy animation until the callback reports a positive total.
    Barra->setRange(0, 0);
    const ConfiguracaoBackup cb = configuracaoCopias();
    const ResultadoCopia r = copia::fazBackup(contaDoPrograma(), Dados()->configuracao().dataBase, m_pasta,
                                              {cb.diarias, cb.mensais}, [this](const QString& fase, qint64 feito, qint64 total) {
        // The first positive total switches the bar to a determinate range. For example, total 500
        // and feito 250 show the bar half full.
        if (total > 0 && Barra->maximum() != int(total))
            Barra->setRange(0, int(total));
        if (total > 0)
            Barra->setValue(int(feito));
        TextoSituacao->setText(fase);
        // User input is excluded so clicks and keys are not handled in the middle of the copy,
        // while repaints and timers still run.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    // A 0..1 range at the end shows a full bar on success and an empty bar on failure.
    Barra->setRange(0, 1);
    Barra->setValue(r.ok ? 1 : 0);
    TextoSituacao->setText(r.ok ? QStringLiteral("Cópia concluída: %1").arg(QFileInfo(r.arquivo).fileName())
                                : r.mensagem);
    mostraUltima();
    m_copiando = false;
    BotaoCopiar->setEnabled(true);
    BotaoFechar->setEnabled(true);
    // The error dialog comes only after the buttons are enabled again, so the window is usable
    // once the dialog is dismissed.
    if (!r.ok)
        mostraMensagem(QStringLiteral("ERRO"), {r.mensagem}, this);
    return r.ok;
}

void TFBackup::closeEvent(QCloseEvent* evento)
{
    // Ignoring the close event keeps the window, and the objects the progress callback uses, alive
    // until the copy returns.
    if (m_copiando)
        evento->ignore();
    else
        evento->accept();
}

// This matches the TFBackup entry in the list of ready screens.
RF_TELA(TFBackup)

void avisaCopiaAtrasada(QWidget* pai)
{
    // The check returns without any message when there is no data module or the user is not an
    // administrator.
    if (!Dados() || !Permissoes::administrador())
        return;
    const ConfiguracaoBackup cb = leConfiguracaoBackup(Dados()->caminhoConfiguracao);
    const QString banco = Dados()->configuracao().dataBase;
    // An empty list means the last good copy is recent enough, and no message is shown.
    const QStringList aviso = copia::avisoAtraso(copia::ultimaBoa(cb.pasta, banco), QDateTime::currentDateTime(),
                                                 cb.avisoDias, cb.pasta);
    if (!aviso.isEmpty())
        mostraMensagem(QStringLiteral("ATENÇÃO"), aviso, pai);
}
