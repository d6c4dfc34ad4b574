#include "ui/TelaMensagem.h"
#include "ui/TravaFechamento.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
ObservadorMensagens& observador()
{
    static ObservadorMensagens o;
    return o;
}
}

void defineObservadorMensagens(ObservadorMensagens o) { observador() = std::move(o); }

TFMensagemErro::TFMensagemErro(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("FMensagemErro"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    setModal(true);
    setStyleSheet(QStringLiteral(
        "TFMensagemErro { background: white; border: 2px solid black; }"
        "QPlainTextEdit { border: none; background: white; }"));

    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    icone->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    Linha1 = new QLabel(this);
    Linha1->setObjectName(QStringLiteral("Linha1"));
    Linha1->setAlignment(Qt::AlignCenter);
    QFont negrito = Linha1->font();
    negrito.setBold(true);
    negrito.setPointSizeF(negrito.pointSizeF() + 2);
    Linha1->setFont(negrito);

    auto* fechar = new QToolButton(this);
    fechar->setObjectName(QStringLiteral("Fechar"));
    fechar->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    fechar->setToolTip(QStringLiteral("Fechar"));
    fechar->setAutoRaise(true);
    fechar->setFocusPolicy(Qt::NoFocus);
    connect(fechar, &QToolButton::clicked, this, &QDialog::accept);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setReadOnly(true);
    Memo1->setFocusPolicy(Qt::NoFocus);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QTextOption centro(Qt::AlignHCenter);
    centro.setWrapMode(QTextOption::WordWrap);
    Memo1->document()->setDefaultTextOption(centro);

    m_foco = new QLineEdit(this);
    m_foco->setFixedSize(0, 0);
    m_foco->installEventFilter(this);

    auto* topo = new QHBoxLayout;
    topo->addWidget(Linha1, 1);
    topo->addWidget(fechar, 0, Qt::AlignTop);
    auto* corpo = new QVBoxLayout;
    corpo->addLayout(topo);
    corpo->addWidget(Memo1, 1);
    corpo->addWidget(m_foco);
    auto* principal = new QHBoxLayout(this);
    principal->setContentsMargins(14, 12, 10, 12);
    principal->addWidget(icone);
    principal->addLayout(corpo, 1);
    resize(460, 190);
}

void TFMensagemErro::adicionaLinha(const QString& linha)
{
    Memo1->appendPlainText(linha);
}

bool TFMensagemErro::eventFilter(QObject* alvo, QEvent* evento)
{
    if (evento->type() == QEvent::KeyPress) {
        const int k = static_cast<QKeyEvent*>(evento)->key();
        if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape) {
            accept();
            return true;
        }
    }
    return QDialog::eventFilter(alvo, evento);
}

void TFMensagemErro::keyPressEvent(QKeyEvent* evento)
{
    const int k = evento->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape)
        accept();
    else
        QDialog::keyPressEvent(evento);
}

void TFMensagemErro::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    if (const QScreen* tela = screen())
        move(tela->availableGeometry().center() - rect().center());
    m_foco->setFocus();
}

void mostraMensagem(const QString& titulo, const QStringList& linhas, QWidget* pai)
{
    if (observador()) {
        observador()(titulo, linhas);
        return;
    }
    TFMensagemErro janela(pai ? pai : QApplication::activeWindow());
    janela.Linha1->setText(titulo);
    for (const QString& l : linhas)
        janela.adicionaLinha(l);
    // Quem mostrou a mensagem continua dela ao fechá-la: sua janela não pode
    // fechar (e ser liberada) por baixo, por exemplo pela ação de um leitor de tela.
    TravaFechamento trava(janela.parentWidget());
    janela.exec();
}

void mostraCaixaSimples(const QString& texto, QWidget* pai)
{
    const QString titulo = QStringLiteral("Rodafrete");
    if (observador()) {
        observador()(titulo, {texto});
        return;
    }
    QMessageBox::information(pai ? pai : QApplication::activeWindow(), titulo, texto);
}

QString textoMostraErro(const QString& mensagem)
{
    if (mensagem == QLatin1String("SQL Error: MySQL server has gone away"))
        return QStringLiteral("Falha na Conexão com o Banco de Dados! Clique em Reconectar!");
    return mensagem;
}

void MostraErro(const QString& mensagem)
{
    mostraMensagem(tituloErro(), {textoMostraErro(mensagem)});
}
