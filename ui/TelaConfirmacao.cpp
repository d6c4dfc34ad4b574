#include "ui/TelaConfirmacao.h"
#include "ui/TravaFechamento.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {
RespondedorConfirmacao& respondedor()
{
    static RespondedorConfirmacao r;
    return r;
}
}

void defineRespondedorConfirmacao(RespondedorConfirmacao r) { respondedor() = std::move(r); }

TFConfirmacao::TFConfirmacao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FConfirmacao"));
    setWindowTitle(QStringLiteral("Confirmação"));
    setModal(true);
    auto nova = [this](const char* nome, bool negrito) {
        auto* l = new QLabel(this);
        l->setObjectName(QLatin1String(nome));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setBold(negrito);
        if (negrito)
            f.setPointSizeF(f.pointSizeF() + 1);
        l->setFont(f);
        return l;
    };
    Linha1 = nova("Linha1", true);
    Linha2 = nova("Linha2", false);
    Linha3 = nova("Linha3", false);

    BtnSim = new QPushButton(style()->standardIcon(QStyle::SP_DialogYesButton), QStringLiteral("&Sim"), this);
    BtnNao = new QPushButton(style()->standardIcon(QStyle::SP_DialogNoButton), QStringLiteral("&Não"), this);
    BtnSim->setObjectName(QStringLiteral("BtnSim"));
    BtnNao->setObjectName(QStringLiteral("BtnNao"));
    BtnSim->setAutoDefault(true);
    BtnNao->setAutoDefault(true);
    connect(BtnSim, &QPushButton::clicked, this, [this] { m_resposta = true; accept(); });
    connect(BtnNao, &QPushButton::clicked, this, [this] { m_resposta = false; reject(); });

    auto* icone = new QLabel(this);
    icone->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(40, 40));
    auto* textos = new QVBoxLayout;
    textos->addWidget(Linha1);
    textos->addWidget(Linha2);
    textos->addWidget(Linha3);
    auto* topo = new QHBoxLayout;
    topo->addWidget(icone, 0, Qt::AlignTop);
    topo->addLayout(textos, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BtnSim);
    botoes->addWidget(BtnNao);
    botoes->addStretch();
    auto* principal = new QVBoxLayout(this);
    principal->addLayout(topo);
    principal->addSpacing(8);
    principal->addLayout(botoes);
    setMinimumWidth(380);
}

void TFConfirmacao::showEvent(QShowEvent* evento)
{
    QDialog::showEvent(evento);
    BtnSim->setFocus();
}

bool confirma(const QString& linha1, const QString& linha2, const QString& linha3, QWidget* pai)
{
    if (respondedor())
        return respondedor()(linha1, linha2, linha3);
    TFConfirmacao janela(pai ? pai : QApplication::activeWindow());
    janela.Linha1->setText(linha1);
    janela.Linha2->setText(linha2);
    janela.Linha3->setText(linha3);
    TravaFechamento trava(janela.parentWidget());
    janela.exec();
    return janela.resposta();
}
