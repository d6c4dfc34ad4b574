/*
 * Declares the vehicle register for the standard register screen: fields, list columns and the
 * delete prompt come from declaracaoVeiculos, and the constructor then rearranges the editors the
 * base class built. The cost fields and the cost grid are both driven by the kCustos table, so a
 * row there yields its editors and its place on screen together. When the screen is shown,
 * aoMostrar opens the Motorista, Transportador and Grupo datasets that the lookups read. Before
 * each save, antesGravar writes the group description into NOME_GRUPO through descricaoGrupo,
 * which asks the open Grupo dataset first and the server second.
 */
#include "registers/TelaVeiculos.h"
#include "ui/ConstrutoresCampos.h"
#include "ui/Comandos.h"
#include "core/DadosTabelas.h"
#include "registers/ApoioCadastros.h"
#include "ui/CaixaPesquisa.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace {
// Plain field with only column, label and width filled; every other member keeps its default, and
// the width is 0 unless given.
CampoTela texto(const QString& coluna, const QString& rotulo, int largura = 0)
{
    CampoTela c;
    c.coluna = coluna;
    c.rotulo = rotulo;
    c.largura = largura;
    return c;
}

// Lookup field whose list shows the key (width 8) and the description (width 40); ordem is passed
// through as given, empty by default.
CampoTela pesquisa(const QString& coluna, const QString& rotulo, const QString& nomeCurto, const QString& chave,
                   const QString& descricao, const QString& titulo, const QString& tituloDescricao,
                   const QStringList& ordem = {})
{
    CampoTela c = texto(coluna, rotulo);
    c.tipo = TipoEditor::Pesquisa;
    c.pesquisa.nomeCurto = nomeCurto;
    c.pesquisa.chave = chave;
    c.pesquisa.descricao = descricao;
    c.pesquisa.tituloJanela = titulo;
    c.pesquisa.colunas = {ColunaLista{chave, QStringLiteral("Código"), 8}, ColunaLista{descricao, tituloDescricao, 40}};
    c.pesquisa.ordem = ordem;
    return c;
}

// Linha de custo: anual e diário; as de serviço têm o nome do fornecedor,
// as de seguro também o período da apólice.
struct LinhaCusto {
    // Column names; nome is null for rows without a supplier name, and inicio and fim are set
    // together, since fim is read only when inicio is set.
    const char* rotulo;
    const char* anual;
    const char* diario;
    const char* nome;
    const char* inicio;
    const char* fim;
};

// Read both by camposCusto, which declares the fields, and by montaGradeCustos, which places them,
// so a row added here gets an editor and a grid line.
const LinhaCusto kCustos[] = {
    {"IPVA", "IPVA_ANUAL", "IPVA_DIARIO", nullptr, nullptr, nullptr},
    {"Seguro", "SEGURO_ANUAL", "SEGURO_DIARIO", nullptr, nullptr, nullptr},
    {"Rastreamento", "RASTREAMENTO_ANUAL", "RASTREAMENTO_DIARIO", "RASTREAMENTO", nullptr, nullptr},
    {"Gerenciamento", "GERENCIAMENTO_ANUAL", "GERENCIAMENTO_DIARIO", "GERENCIAMENTO", nullptr, nullptr},
    {"Seguro Total", "VALOR_SEGTOTAL", "VALOR_DIA_SEGTOTAL", "SEG_TOTAL", "SEGTOT_DATAI", "SEGTOT_DATAF"},
    {"Seguro Terceiro", "VALOR_SEGTERC", "VALOR_DIA_SEGTERC", "SEG_TERCEIRO", "SEGTER_DATAI", "SEGTER_DATAF"},
};

// Each row gives two fields, one more with a name and two more with a policy period: 2+2+3+3+5+5,
// so 20 fields in all.
QVector<CampoTela> camposCusto()
{
    QVector<CampoTela> v;
    for (const LinhaCusto& l : kCustos) {
        const QString rotulo = QString::fromUtf8(l.rotulo);
        // Labels are built from the row label, e.g. "Seguro Total Anual" and "Seguro Total
        // Diário".
        v << texto(QLatin1String(l.anual), rotulo + QStringLiteral(" Anual"), 12)
          << texto(QLatin1String(l.diario), rotulo + QStringLiteral(" Diário"), 12);
        if (l.nome)
            v << texto(QLatin1String(l.nome), rotulo, 28);
        if (l.inicio) {
            // As quatro datas têm rótulos iguais; a recusa diz qual delas.
            CampoTela inicio = texto(QLatin1String(l.inicio), QStringLiteral("Período Apolice"));
            inicio.rotuloMensagem = QStringLiteral("Data Inicial Apolice ") + rotulo;
            CampoTela fim = texto(QLatin1String(l.fim), QStringLiteral("a"));
            fim.rotuloMensagem = QStringLiteral("Data Final Apolice ") + rotulo;
            v << inicio << fim;
        }
    }
    return v;
}

// Esvazia um layout sem destruir os widgets que ele arrumava.
void esvaziaLayout(QLayout* layout)
{
    // takeAt(0) returns null once the layout is empty, ending the loop; nested layouts are emptied
    // first so their widgets also survive, and deleting a widget's item leaves the widget alive.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QLayout* filho = item->layout())
            esvaziaLayout(filho);
        delete item;
    }
}

}

QString descricaoGrupo(const QVariant& idGrupo)
{
    // No group gives an empty description, so NOME_GRUPO is saved empty.
    if (idGrupo.isNull() || idGrupo.toString().trimmed().isEmpty())
        return {};
    // The open dataset is consulted only if it exists and is open; otherwise the server is queried
    // directly.
    if (ClientDataSet* grupos = Dados()->cd(QStringLiteral("Grupo")); grupos && grupos->isOpen()) {
        const QVariant d = grupos->procura(QStringLiteral("ID_GRUPO"), idGrupo, QStringLiteral("DESCRICAO"));
        // A null result (group not in the loaded rows) falls through to the server query.
        if (!d.isNull())
            return d.toString();
    }
    // Grupo incluído por outra cópia do programa depois da última leitura.
    QSqlQuery q = Dados()->QManut();
    q.prepare(QStringLiteral("SELECT DESCRICAO FROM grupos WHERE ID_GRUPO = ?"));
    // The id is bound as an int; a failed query or no matching row yields an empty string.
    q.addBindValue(idGrupo.toInt());
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

DeclaracaoCadastro TCadVeiculos::declaracaoVeiculos()
{
    DeclaracaoCadastro d;
    d.classe = QStringLiteral("TCadVeiculos");
    d.titulo = QStringLiteral("Cadastro de Veículos");
    d.catalogo = QStringLiteral("Cadastro Veículos");
    d.nomeCurto = QStringLiteral("Veiculo");
    d.consultaLista = QStringLiteral("select * from veiculos order by placa1");
    d.tabelaProximo = QStringLiteral("VEICULOS");
    d.chaveProximo = QStringLiteral("ID_VEICULO");
    d.primeiroCampo = QStringLiteral("ID_GRUPO");
    d.colunaConsultaInicial = QStringLiteral("PLACA1");
    // ID_EMPRESA is looked up by the ID_TRANSPORTADOR key of the Transportador dataset; each
    // nomeCurto here must match a dataset opened in aoMostrar.
    d.campos = {
        pesquisa("ID_GRUPO", "Grupo", "Grupo", "ID_GRUPO", "DESCRICAO", "Grupos", "Descrição", {"DESCRICAO"}),
        texto("PLACA1", "Placa 1"),
        texto("CHASSI_1", "Chassi", 20),
        texto("RENAVAM_1", "Renavam", 14),
        texto("RNTRC1", "RNTRC", 14),
        texto("PLACA2", "Placa 2"),
        texto("CHASSI_2", "Chassi", 20),
        texto("RENAVAM_2", "Renavam", 14),
        texto("RNTRC2", "RNTRC", 14),
        texto("ESPECIE_TIPO", "Espécie/Tipo", 30),
        texto("ANO", "Ano", 5),
        texto("MODELO", "Mod.", 5),
        texto("MARCA_MODELO", "Marca/Modelo", 30),
        texto("COR", "Cor", 18),
        pesquisa("ID_EMPRESA", "Transportador", "Transportador", "ID_TRANSPORTADOR", "NOME", "Transportadores", "Nome",
                 {"NOME"}),
        pesquisa("ID_MOTORISTA", "Motorista", "Motorista", "ID_MOTORISTA", "NOME", "Motoristas", "Nome", {"NOME"}),
        lista("PROPRIO_AGREGADO", "Próprio/Agregado", {"P", "A"}, 4),
        texto("UF", "UF", 3),
        lista("TIPO", "Tipo Veículo",
              {"Simples", "Trucada", "Bitrem", "Simples Terceiro", "Trucada Terceiro", "Câmara Fria", "Seider", "Vanderléia"},
              18),
    };
    // Cost fields follow the main fields and the memo comes last, matching the order montaLayout
    // gives them on screen.
    d.campos += camposCusto();
    d.campos << memo("OBSERVACOES", "Observações");
    ColunaLista nomeMotorista{QString(), QStringLiteral("Motorista"), 30};
    // Computed per list row: the row's ID_MOTORISTA is read from the Veiculo dataset and its NOME
    // found in Motorista, giving empty text when there is no match.
    nomeMotorista.calculada = [](int linha) {
        const QVariant id = Dados()->cd(QStringLiteral("Veiculo"))->valueAt(linha, QStringLiteral("ID_MOTORISTA"));
        return Dados()->cd(QStringLiteral("Motorista"))->procura(QStringLiteral("ID_MOTORISTA"), id, QStringLiteral("NOME")).toString();
    };
    // NOME_GRUPO here is the stored copy that antesGravar refreshes, not a lookup made while
    // listing.
    d.lista = {
        ColunaLista{"ID_VEICULO", "Código", 6},
        ColunaLista{"NOME_GRUPO", "Grupo", 24},
        ColunaLista{"PLACA1", "Placa 1", 8},
        ColunaLista{"PLACA2", "Placa 2", 8},
        ColunaLista{"ANO", "Ano", 4},
        ColunaLista{"COR", "Cor", 9},
        ColunaLista{"ESPECIE_TIPO", "Espécie/Tipo", 15},
        ColunaLista{"MARCA_MODELO", "Marca/Modelo", 17},
        nomeMotorista,
        ColunaLista{"PROPRIO_AGREGADO", "P/A", 3},
    };
    // Delete confirmation text, together with the two columns named for the second and third
    // lines.
    d.exclusaoLinha1 = QStringLiteral("Confirma Exclusão do Veiculo:");
    d.exclusaoColuna2 = QStringLiteral("PLACA1");
    d.exclusaoColuna3 = QStringLiteral("ESPECIE_TIPO");
    return d;
}

// The base constructor has already created an editor per declared field, so validators and the new
// layout can work on existing widgets.
TCadVeiculos::TCadVeiculos(QWidget* parent) : TCadastro(declaracaoVeiculos(), parent)
{
    // Year and model accept integers 0–9999; an editor that is not a QLineEdit is skipped, and the
    // validator is owned by the editor.
    for (const char* coluna : {"ANO", "MODELO"})
        if (auto* e = qobject_cast<QLineEdit*>(campo(QLatin1String(coluna))))
            e->setValidator(new QIntValidator(0, 9999, e));
    montaLayout();
    resize(940, 700);
}

// Null when the column has no editor.
QWidget* TCadVeiculos::campo(const QString& coluna) const
{
    EditorCampo* e = editor(coluna);
    return e ? e->widget() : nullptr;
}

CaixaPesquisa* TCadVeiculos::caixaPesquisa(const QString& coluna) const
{
    return qobject_cast<CaixaPesquisa*>(campo(coluna));
}

// Opens or refreshes the datasets the lookups, the motorist list column and descricaoGrupo read,
// each time the screen is shown.
void TCadVeiculos::aoMostrar()
{
    abreOuAtualiza(QStringLiteral("Motorista"), QStringLiteral("select * from motoristas order by nome"));
    abreOuAtualiza(QStringLiteral("Transportador"), QStringLiteral("select * from transportadores order by nome"));
    abreOuAtualiza(QStringLiteral("Grupo"), QStringLiteral("select * from grupos order by descricao"));
}

// Never blocks the save; a group removed from both sources just leaves NOME_GRUPO empty.
bool TCadVeiculos::antesGravar()
{
    // A cópia é refeita a cada gravação: leva a descrição atual do grupo.
    dados()->setValue(QStringLiteral("NOME_GRUPO"), descricaoGrupo(dados()->value(QStringLiteral("ID_GRUPO"))));
    return true;
}

// A tela padrão põe cada campo com o rótulo em cima; aqui os campos são
// rearrumados em formulário, com os custos numa grade de anual e diário.
void TCadVeiculos::montaLayout()
{
    // Drops the labels the base screen put above each field; the new labels are created below.
    QWidget* pagina = paginaPrincipal();
    for (QLabel* l : pagina->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        delete l;
    // The editors stay alive while the grid is emptied, and its row stretches are reset so old
    // rows take no space.
    QGridLayout* grade = gradeCampos();
    esvaziaLayout(grade);
    for (int i = 0; i < grade->rowCount(); ++i)
        grade->setRowStretch(i, 0);

    // Each label gets the editor's focus target as buddy, so its mnemonic moves focus to the
    // field.
    auto rotulo = [this, pagina](const QString& texto, const QString& coluna) {
        auto* l = new QLabel(texto, pagina);
        if (EditorCampo* e = editor(coluna))
            l->setBuddy(e->alvoFoco());
        return l;
    };
    auto* form = new QGridLayout;
    form->setHorizontalSpacing(8);
    form->setVerticalSpacing(5);
    int linha = 0;
    // Linha do formulário: rótulo à esquerda e os campos (com rótulos próprios) ao lado.
    auto adiciona = [&](const QString& titulo, const QStringList& colunas, const QStringList& rotulos) {
        // rotulos has one entry fewer than colunas: for "Placa 1" the title sits in column 0, then
        // PLACA1, "Chassi" CHASSI_1, "Renavam" RENAVAM_1, "RNTRC" RNTRC1.
        form->addWidget(rotulo(titulo, colunas.first()), linha, 0);
        auto* h = new QHBoxLayout;
        h->setSpacing(6);
        for (int i = 0; i < colunas.size(); ++i) {
            if (i > 0) {
                h->addSpacing(8);
                h->addWidget(rotulo(rotulos[i - 1], colunas[i]));
            }
            // Adding an existing editor to the new layout reparents it onto the page.
            h->addWidget(campo(colunas[i]));
        }
        h->addStretch();
        form->addLayout(h, linha++, 1);
    };
    adiciona(QStringLiteral("Grupo"), {"ID_GRUPO"}, {});
    adiciona(QStringLiteral("Placa 1"), {"PLACA1", "CHASSI_1", "RENAVAM_1", "RNTRC1"}, {"Chassi", "Renavam", "RNTRC"});
    adiciona(QStringLiteral("Placa 2"), {"PLACA2", "CHASSI_2", "RENAVAM_2", "RNTRC2"}, {"Chassi", "Renavam", "RNTRC"});
    adiciona(QStringLiteral("Espécie/Tipo"), {"ESPECIE_TIPO", "ANO", "MODELO"}, {"Ano", "Mod."});
    adiciona(QStringLiteral("Marca/Modelo"), {"MARCA_MODELO", "COR"}, {"Cor"});
    adiciona(QStringLiteral("Transportador"), {"ID_EMPRESA"}, {});
    adiciona(QStringLiteral("Motorista"), {"ID_MOTORISTA"}, {});
    adiciona(QStringLiteral("Próprio/Agregado"), {"PROPRIO_AGREGADO", "UF", "TIPO"}, {"UF", "Tipo Veículo"});
    // Caps the three lookup boxes, which would otherwise stretch across the row.
    for (const char* c : {"ID_GRUPO", "ID_EMPRESA", "ID_MOTORISTA"})
        campo(QLatin1String(c))->setMaximumWidth(560);

    // Cost editors added to this box's grid are reparented into the box.
    auto* custos = new QGroupBox(pagina);
    custos->setObjectName(QStringLiteral("Custos"));
    auto* gradeCustos = new QGridLayout(custos);
    gradeCustos->setHorizontalSpacing(8);
    gradeCustos->setVerticalSpacing(4);
    montaGradeCustos(gradeCustos);

    auto* tudo = new QVBoxLayout;
    tudo->setSpacing(8);
    tudo->addLayout(form);
    tudo->addWidget(custos);
    tudo->addWidget(rotulo(QStringLiteral("Observações"), QStringLiteral("OBSERVACOES")));
    tudo->addWidget(campo(QStringLiteral("OBSERVACOES")), 1);
    // The whole arrangement lives in cell (0,0) of the base grid, which takes the stretch; within
    // it the observations memo takes the spare height.
    grade->addLayout(tudo, 0, 0);
    grade->setRowStretch(0, 1);
}

// Header row 0 holds Anual, Diário and Nome in columns 1–3; the cost rows start at 1, so IPVA is
// row 1 and Seguro Terceiro row 6.
void TCadVeiculos::montaGradeCustos(QGridLayout* grade)
{
    QWidget* pai = grade->parentWidget();
    auto titulo = [pai](const QString& texto, Qt::Alignment alinhamento = Qt::AlignLeft) {
        auto* l = new QLabel(texto, pai);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        l->setAlignment(alinhamento | Qt::AlignBottom);
        return l;
    };
    grade->addWidget(titulo(QStringLiteral("Anual"), Qt::AlignRight), 0, 1);
    grade->addWidget(titulo(QStringLiteral("Diário"), Qt::AlignRight), 0, 2);
    grade->addWidget(titulo(QStringLiteral("Nome")), 0, 3);
    int linha = 1;
    for (const LinhaCusto& l : kCustos) {
        auto* r = new QLabel(QString::fromUtf8(l.rotulo), pai);
        // editor() is used without a check: every anual column of kCustos has been declared by
        // camposCusto.
        r->setBuddy(editor(QLatin1String(l.anual))->alvoFoco());
        grade->addWidget(r, linha, 0);
        grade->addWidget(campo(QLatin1String(l.anual)), linha, 1);
        grade->addWidget(campo(QLatin1String(l.diario)), linha, 2);
        if (l.nome)
            grade->addWidget(campo(QLatin1String(l.nome)), linha, 3);
        // Only the two policy rows fill column 4, with plain labels that have no buddy.
        if (l.inicio) {
            auto* periodo = new QHBoxLayout;
            periodo->setSpacing(6);
            periodo->addWidget(new QLabel(QStringLiteral("Período Apolice"), pai));
            periodo->addWidget(campo(QLatin1String(l.inicio)));
            periodo->addWidget(new QLabel(QStringLiteral("a"), pai));
            periodo->addWidget(campo(QLatin1String(l.fim)));
            grade->addLayout(periodo, linha, 4);
        }
        ++linha;
    }
    // Stretch on the empty column 5 keeps the cost columns packed to the left.
    grade->setColumnStretch(5, 1);
}

RF_TELA(TCadVeiculos)
