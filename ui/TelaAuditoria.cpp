/*
 * Audit window. The top row of filters builds a trilha::Filtro. pesquisar runs trilha::consulta,
 * capped at kLimiteEventos, into m_eventos and fills the events grid; row i of that grid always
 * shows m_eventos[i]. Moving the current row calls mostraEvento, which lists that event's column
 * differences in the lower grid. mostraHistorico presets the filters for one record and searches.
 * abreHistoricoAuditoria opens the window through the command dispatcher, and criaBotaoHistorico
 * gives other screens a button that calls it.
 */
#include "ui/TelaAuditoria.h"
#include "core/DadosTabelas.h"
#include "core/Permissoes.h"
#include "schema/Auditoria.h"
#include "ui/Comandos.h"
#include "ui/TelaMensagem.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
constexpr int kLimiteEventos = 5000;
// 1 Jan 1900 doubles as "no date". It is the minimum of both date fields, it is shown blank
// through setSpecialValueText, and dataDoCampo turns it into a null QDate so that bound stays
// open.
const QDate kSemData(1900, 1, 1); // data mínima do campo = sem limite

QTableWidget* criaGrade(const QStringList& titulos, QWidget* pai)
{
    auto* g = new QTableWidget(0, titulos.size(), pai);
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->setVisible(false);
    g->verticalHeader()->setDefaultSectionSize(20);
    g->setAlternatingRowColors(true);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

QDateEdit* criaData(QWidget* pai)
{
    auto* d = new QDateEdit(pai);
    d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    d->setCalendarPopup(true);
    d->setMinimumDate(kSemData);
    // QDateEdit shows the special text when the date equals the minimum, so a field left untouched
    // looks empty.
    d->setSpecialValueText(QStringLiteral(" "));
    d->setDate(kSemData);
    return d;
}

// Example: a field still at 01/01/1900 gives QDate(); any other date passes through unchanged.
QDate dataDoCampo(const QDateEdit* d) { return d->date() == kSemData ? QDate() : d->date(); }

void poeTexto(QTableWidget* g, int linha, int coluna, const QString& texto)
{
    // The grid takes ownership of the new item and deletes any item already in that cell.
    g->setItem(linha, coluna, new QTableWidgetItem(texto));
}
}

TFAuditoria::TFAuditoria(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TFAuditoria"));
    setWindowTitle(QStringLiteral("Auditoria"));
    auto* l = new QVBoxLayout(this);
    auto* filtros = new QWidget(this);
    montaFiltros(filtros);
    l->addWidget(filtros);

    auto* divisao = new QSplitter(Qt::Vertical, this);
    m_gradeEventos = criaGrade({QStringLiteral("Data/Hora"), QStringLiteral("Tabela"), QStringLiteral("Registro"),
                                QStringLiteral("Ação"), QStringLiteral("Usuário"), QStringLiteral("Máquina"),
                                QStringLiteral("Conta do banco")},
                               divisao);
    m_gradeEventos->setObjectName(QStringLiteral("GradeEventos"));
    m_gradeValores = criaGrade({QStringLiteral("Coluna"), QStringLiteral("Antes"), QStringLiteral("Depois")}, divisao);
    m_gradeValores->setObjectName(QStringLiteral("GradeValores"));
    m_gradeValores->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    divisao->addWidget(m_gradeEventos);
    divisao->addWidget(m_gradeValores);
    divisao->setSizes({300, 220});
    l->addWidget(divisao, 1);
    m_resumo = new QLabel(this);
    l->addWidget(m_resumo);
    // currentCellChanged's first argument is the new row; the lambda ignores the column and the
    // previous cell.
    connect(m_gradeEventos, &QTableWidget::currentCellChanged, this, [this](int linha) { mostraEvento(linha); });
    carregaUsuarios();
    resize(900, 600);
}

void TFAuditoria::montaFiltros(QWidget* pai)
{
    auto* l = new QHBoxLayout(pai);
    l->setContentsMargins(0, 0, 0, 0);
    auto rotulo = [&](const QString& texto, QWidget* campo) {
        auto* r = new QLabel(texto, pai);
        r->setBuddy(campo);
        l->addWidget(r);
        l->addWidget(campo);
    };
    m_tabela = new QComboBox(pai);
    m_tabela->setObjectName(QStringLiteral("Tabela"));
    // The "(todas)" entry carries an empty string as its data, so filtro() sends an empty tabela.
    m_tabela->addItem(QStringLiteral("(todas)"), QString());
    for (const TabelaAuditada& t : tabelasAuditadas())
        m_tabela->addItem(t.def.tabela, t.def.tabela);
    rotulo(QStringLiteral("&Tabela:"), m_tabela);
    m_chave = new QLineEdit(pai);
    m_chave->setObjectName(QStringLiteral("Registro"));
    m_chave->setMaximumWidth(90);
    rotulo(QStringLiteral("&Registro:"), m_chave);
    m_usuario = new QComboBox(pai);
    m_usuario->setObjectName(QStringLiteral("Usuario"));
    m_usuario->setMinimumWidth(150);
    rotulo(QStringLiteral("&Usuário:"), m_usuario);
    m_de = criaData(pai);
    m_ate = criaData(pai);
    rotulo(QStringLiteral("&Período:"), m_de);
    rotulo(QStringLiteral("até"), m_ate);
    auto* pesquisa = new QPushButton(QStringLiteral("Pes&quisar"), pai);
    pesquisa->setObjectName(QStringLiteral("Pesquisar"));
    pesquisa->setDefault(true);
    connect(pesquisa, &QPushButton::clicked, this, &TFAuditoria::pesquisar);
    connect(m_chave, &QLineEdit::returnPressed, this, &TFAuditoria::pesquisar);
    l->addWidget(pesquisa);
    l->addStretch();
}

void TFAuditoria::carregaUsuarios()
{
    m_usuario->clear();
    m_usuario->addItem(QStringLiteral("(todos)"), QString());
    // This second fixed entry uses the same text that pesquisar shows for events with an empty
    // user.
    m_usuario->addItem(trilha::textoForaDoPrograma(), trilha::textoForaDoPrograma());
    QStringList nomes;
    QString erro;
    // If Dados() is missing or the user lookup fails, only the two fixed entries remain and no
    // message is shown.
    if (Dados() && trilha::usuarios(Dados()->Conexao(), &nomes, &erro))
        for (const QString& n : std::as_const(nomes))
            m_usuario->addItem(n, n);
}

trilha::Filtro TFAuditoria::filtro() const
{
    trilha::Filtro f;
    f.tabela = m_tabela->currentData().toString();
    // Spaces around the record key are trimmed off.
    f.chave = m_chave->text().trimmed();
    f.usuario = m_usuario->currentData().toString();
    f.de = dataDoCampo(m_de);
    f.ate = dataDoCampo(m_ate);
    return f;
}

void TFAuditoria::mostraHistorico(const QString& tabela, const QString& chave)
{
    // A table that is not in the list falls back to "(todas)"; the key is still applied.
    const int i = m_tabela->findData(tabela.toLower());
    m_tabela->setCurrentIndex(i < 0 ? 0 : i);
    m_chave->setText(chave);
    // The user and period filters are reset, so only table and record narrow this search.
    m_usuario->setCurrentIndex(0);
    m_de->setDate(kSemData);
    m_ate->setDate(kSemData);
    pesquisar();
}

void TFAuditoria::pesquisar()
{
    QString erro;
    // On failure the error is shown and the grids are not refilled.
    if (!trilha::consulta(Dados()->Conexao(), filtro(), kLimiteEventos, &m_eventos, &erro)) {
        MostraErro(erro);
        return;
    }
    // Setting the count to zero first discards every old item before the new count is set.
    m_gradeEventos->setRowCount(0);
    m_gradeEventos->setRowCount(m_eventos.size());
    for (int i = 0; i < m_eventos.size(); ++i) {
        const trilha::Evento& e = m_eventos.at(i);
        poeTexto(m_gradeEventos, i, 0, e.momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")));
        poeTexto(m_gradeEventos, i, 1, e.tabela);
        poeTexto(m_gradeEventos, i, 2, e.chave);
        poeTexto(m_gradeEventos, i, 3, trilha::textoAcao(e.acao));
        poeTexto(m_gradeEventos, i, 4, e.usuario.isEmpty() ? trilha::textoForaDoPrograma() : e.usuario);
        poeTexto(m_gradeEventos, i, 5, e.maquina);
        poeTexto(m_gradeEventos, i, 6, e.conta);
    }
    m_gradeEventos->resizeColumnsToContents();
    // A result that reaches the cap is reported as truncated and the user is asked to narrow the
    // filter; below the cap, the plain count is shown.
    m_resumo->setText(m_eventos.size() >= kLimiteEventos
                          ? QStringLiteral("Mostrando os %1 eventos mais recentes; restrinja o filtro para ver os demais.")
                                .arg(kLimiteEventos)
                          : QStringLiteral("%1 evento(s).").arg(m_eventos.size()));
    // Selecting the last row fires currentCellChanged, which fills the values grid. With no
    // events, mostraEvento(-1) only clears it.
    if (m_eventos.isEmpty())
        mostraEvento(-1);
    else
        m_gradeEventos->setCurrentCell(m_eventos.size() - 1, 0);
}

void TFAuditoria::mostraEvento(int linha)
{
    // The grid is cleared first, so an out-of-range row leaves it empty.
    m_gradeValores->setRowCount(0);
    if (linha < 0 || linha >= m_eventos.size())
        return;
    const QVector<trilha::Diferenca> d = trilha::diferencas(m_eventos.at(linha));
    m_gradeValores->setRowCount(d.size());
    for (int i = 0; i < d.size(); ++i) {
        poeTexto(m_gradeValores, i, 0, d.at(i).coluna);
        poeTexto(m_gradeValores, i, 1, d.at(i).antes);
        poeTexto(m_gradeValores, i, 2, d.at(i).depois);
    }
}

void abreHistoricoAuditoria(const QString& tabela, const QString& chave)
{
    // The current modification right is saved before opening and restored after. telaAberta then
    // finds the window by class name, and if it is not found, no search is started.
    const QString modificacao = Permissoes::modificacaoAtual();
    executaComando(QStringLiteral("TFAuditoria"));
    Permissoes::defineModificacaoAtual(modificacao);
    if (auto* tela = qobject_cast<TFAuditoria*>(telaAberta(QStringLiteral("TFAuditoria"))))
        tela->mostraHistorico(tabela, chave);
}

QPushButton* criaBotaoHistorico(const QString& tabela, std::function<QString()> chave, QWidget* pai)
{
    auto* b = new QPushButton(pai->style()->standardIcon(QStyle::SP_FileDialogDetailedView), QStringLiteral("&Histórico"),
                              pai);
    b->setObjectName(QStringLiteral("Histórico"));
    b->setToolTip(QStringLiteral("Quem alterou este registro, quando e o que havia antes"));
    b->setMinimumWidth(96);
    // The key is read at click time, so it is the record that is current at that moment. An empty
    // key shows a warning and the window is not opened.
    QObject::connect(b, &QPushButton::clicked, pai, [tabela, chave = std::move(chave), pai] {
        const QString registro = chave();
        if (registro.isEmpty())
            mostraMensagem(tituloAtencao(), {QStringLiteral("Grave o registro antes de ver o histórico!")}, pai);
        else
            abreHistoricoAuditoria(tabela, registro);
    });
    return b;
}

RF_TELA(TFAuditoria)
