/*
 * The "Dados da Empresa" screen builds a form for the issuing company's registration data, its
 * CT-e emission settings and this machine's A1 certificate. It loads them from the database and
 * the configuration file and saves them back. carrega fills the widgets from the record that
 * leEmpresa reads into m_lida. daTela starts from a copy of m_lida and overwrites only the edited
 * fields, so the city id, IBGE code and UF that escolheCidade stores in m_lida survive a save.
 * gravar validates, writes the database and then the certificate path and password to the .ini
 * file. Text fields live in m_campos, keyed by their label without the colon.
 */
#include "fiscal/TelaEmpresa.h"

#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/Permissoes.h"
#include "fiscal/CertificadoA1.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/DigitosFiscais.h"
#include "registers/TelaPesquisaCidade.h"
#include "ui/Comandos.h"
#include "ui/TelaMensagem.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

using namespace fiscal;

RF_TELA(TCadEmpresa)

namespace {
const QStringList kUfs{"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                       "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};
}

// monta must run before carrega, because carrega writes into the widgets that monta creates.
// Without permission only Gravar is disabled; fields stay editable and the certificate check still
// works.
TCadEmpresa::TCadEmpresa(QWidget* pai) : QWidget(pai)
{
    setWindowTitle(QStringLiteral("Dados da Empresa"));
    monta();
    carrega();
    if (!Permissoes::podeModificar())
        m_gravar->setEnabled(false);
}

void TCadEmpresa::monta()
{
    auto* raiz = new QVBoxLayout(this);
    auto* colunas = new QHBoxLayout;
    auto* direita = new QVBoxLayout;
    raiz->addLayout(colunas);
    auto* empresa = new QGroupBox(QStringLiteral("Empresa"), this);
    auto* f = new QFormLayout(empresa);
    // The key stored in m_campos is the label text exactly, accents included. carrega, daTela and
    // campoDaFalta look fields up by that same string, so renaming a label here means renaming it
    // there too.
    auto linha = [&](const QString& rotulo, int largura) {
        auto* e = new QLineEdit(this);
        e->setMaxLength(largura);
        m_campos.insert(rotulo, e);
        f->addRow(rotulo + QLatin1Char(':'), e);
        return e;
    };
    linha(QStringLiteral("Razão Social"), 60);
    linha(QStringLiteral("Nome Fantasia"), 60);
    // With the mask, text() keeps the dots, slash and dash, so conferirCertificado strips them
    // with soDigitos before comparing.
    linha(QStringLiteral("CNPJ"), 18)->setInputMask(QStringLiteral("99.999.999/9999-99;_"));
    linha(QStringLiteral("Inscrição Estadual"), 20);
    linha(QStringLiteral("RNTRC"), 8);
    // Each item's data holds the code "1" to "3", and carrega selects by matching e.crt against
    // it.
    m_crt = new QComboBox(this);
    m_crt->addItem(QStringLiteral("1 - Simples Nacional"), QStringLiteral("1"));
    m_crt->addItem(QStringLiteral("2 - Simples Nacional, excesso de sublimite"), QStringLiteral("2"));
    m_crt->addItem(QStringLiteral("3 - Regime Normal"), QStringLiteral("3"));
    f->addRow(QStringLiteral("Regime Tributário:"), m_crt);
    linha(QStringLiteral("Endereço"), 60);
    linha(QStringLiteral("Nº"), 10);
    linha(QStringLiteral("Complemento"), 60);
    linha(QStringLiteral("Bairro"), 60);
    // The city field is read-only and added to m_campos by hand so carrega can show "city - UF".
    // daTela never reads it back; the city travels in m_lida.
    auto* cidade = new QLineEdit(this);
    cidade->setReadOnly(true);
    m_campos.insert(QStringLiteral("Cidade"), cidade);
    auto* lupa = new QToolButton(this);
    lupa->setIcon(iconeLupa());
    lupa->setToolTip(QStringLiteral("Pesquisar Cidade"));
    connect(lupa, &QToolButton::clicked, this, &TCadEmpresa::escolheCidade);
    auto* linhaCidade = new QHBoxLayout;
    linhaCidade->addWidget(cidade, 1);
    linhaCidade->addWidget(lupa);
    f->addRow(QStringLiteral("Cidade:"), linhaCidade);
    linha(QStringLiteral("CEP"), 9)->setInputMask(QStringLiteral("99999-999;_"));
    linha(QStringLiteral("Telefone"), 20);
    colunas->addWidget(empresa, 1);
    colunas->addLayout(direita, 1);

    auto* emissao = new QGroupBox(QStringLiteral("Emissão do CT-e"), this);
    auto* g = new QFormLayout(emissao);
    m_serie = new QSpinBox(this);
    m_serie->setRange(0, 999);
    g->addRow(QStringLiteral("Série:"), m_serie);
    m_proximo = new QSpinBox(this);
    m_proximo->setRange(1, 999999999);
    g->addRow(QStringLiteral("Próximo Número:"), m_proximo);
    m_ambiente = new QComboBox(this);
    // Homologação is index 0, so it becomes the selection whenever the stored ambiente is not one
    // of these codes.
    m_ambiente->addItem(QStringLiteral("Homologação (testes, sem valor fiscal)"), QStringLiteral("2"));
    m_ambiente->addItem(QStringLiteral("Produção"), QStringLiteral("1"));
    g->addRow(QStringLiteral("Ambiente:"), m_ambiente);
    m_ufAutorizadora = new QComboBox(this);
    // The empty first item lets the authorizing UF stay blank. escolheCidade fills it only while
    // it is blank.
    m_ufAutorizadora->addItem(QString());
    m_ufAutorizadora->addItems(kUfs);
    g->addRow(QStringLiteral("UF Autorizadora:"), m_ufAutorizadora);
    direita->addWidget(emissao);

    auto* certificado = new QGroupBox(QStringLiteral("Certificado A1 (desta máquina)"), this);
    auto* c = new QFormLayout(certificado);
    m_arquivo = new QLineEdit(this);
    auto* procura = new QToolButton(this);
    procura->setText(QStringLiteral("..."));
    connect(procura, &QToolButton::clicked, this, &TCadEmpresa::escolheArquivo);
    auto* linhaArquivo = new QHBoxLayout;
    linhaArquivo->addWidget(m_arquivo, 1);
    linhaArquivo->addWidget(procura);
    c->addRow(QStringLiteral("Arquivo (.pfx):"), linhaArquivo);
    m_senha = new QLineEdit(this);
    m_senha->setEchoMode(QLineEdit::Password);
    c->addRow(QStringLiteral("Senha:"), m_senha);
    m_situacaoCertificado = new QLabel(this);
    m_situacaoCertificado->setWordWrap(true);
    // Reserving four lines keeps the layout from jumping when the multi-line result of
    // conferirCertificado appears.
    m_situacaoCertificado->setMinimumHeight(m_situacaoCertificado->fontMetrics().lineSpacing() * 4);
    m_situacaoCertificado->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* conferir = new QPushButton(QStringLiteral("Con&ferir Certificado"), this);
    connect(conferir, &QPushButton::clicked, this, &TCadEmpresa::conferirCertificado);
    c->addRow(QString(), conferir);
    c->addRow(m_situacaoCertificado);
    direita->addWidget(certificado);
    direita->addStretch(1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_gravar = new QPushButton(QStringLiteral("&Gravar"), this);
    auto* sair = new QPushButton(QStringLiteral("&Sair"), this);
    botoes->addWidget(m_gravar);
    botoes->addWidget(sair);
    raiz->addLayout(botoes);
    connect(m_gravar, &QPushButton::clicked, this, &TCadEmpresa::gravar);
    connect(sair, &QPushButton::clicked, this, [this] { fechaTela(this); });
}

void TCadEmpresa::carrega()
{
    QString erro;
    // On a read error the message is shown, but the form is still filled from whatever m_lida
    // holds.
    if (!leEmpresa(Dados()->Conexao(), &m_lida, &erro))
        mostraMensagem(tituloErro(), {erro}, this);
    const EmpresaEmitente& e = m_lida;
    m_campos[QStringLiteral("Razão Social")]->setText(e.razao);
    m_campos[QStringLiteral("Nome Fantasia")]->setText(e.fantasia);
    m_campos[QStringLiteral("CNPJ")]->setText(e.cnpj);
    m_campos[QStringLiteral("Inscrição Estadual")]->setText(e.inscricao);
    m_campos[QStringLiteral("RNTRC")]->setText(e.rntrc);
    // findData returns -1 for an unknown code, and qMax turns that into the first item.
    m_crt->setCurrentIndex(qMax(0, m_crt->findData(e.crt)));
    m_campos[QStringLiteral("Endereço")]->setText(e.endereco);
    m_campos[QStringLiteral("Nº")]->setText(e.numero);
    m_campos[QStringLiteral("Complemento")]->setText(e.complemento);
    m_campos[QStringLiteral("Bairro")]->setText(e.bairro);
    // Without a city the field stays blank instead of showing a lone " - UF".
    m_campos[QStringLiteral("Cidade")]->setText(e.cidade.isEmpty() ? QString() : e.cidade + QStringLiteral(" - ") + e.uf);
    m_campos[QStringLiteral("CEP")]->setText(e.cep);
    m_campos[QStringLiteral("Telefone")]->setText(e.fone);
    m_serie->setValue(e.serie);
    m_proximo->setValue(e.proximoNumero);
    m_ambiente->setCurrentIndex(qMax(0, m_ambiente->findData(e.ambiente)));
    // With no authorizing UF saved, the company's own UF is used. On this non-editable combo, text
    // matching none of the items leaves the selection unchanged.
    m_ufAutorizadora->setCurrentText(e.ufAutorizadora.isEmpty() ? e.uf : e.ufAutorizadora);
    // The certificate location is per machine and comes from the configuration file, not the
    // database.
    const LocalCertificado local = leLocalCertificado(caminhoArquivoConfiguracao());
    m_arquivo->setText(local.arquivo);
    // A senha guardada não volta para a tela: vazia mantém a que está no .ini.
    m_senha->setPlaceholderText(local.senha.isEmpty() ? QString() : QStringLiteral("(guardada; digite só para trocar)"));
}

void TCadEmpresa::escolheCidade()
{
    TfrmPesquisaCidade pesquisa(this);
    pesquisa.exec();
    // The current row of QCidade is used only when the search reports a selection; closing it
    // without choosing returns with nothing changed.
    const Cidade* c = CidadeSelecionada() ? QCidade().linhaAtual() : nullptr;
    if (!c)
        return;
    m_lida.idCidade = c->id;
    m_lida.cidade = c->descricao;
    m_lida.uf = c->uf;
    QSqlQuery q(Dados()->Conexao());
    q.prepare(QStringLiteral("select COD_IBGE from cidade where ID_CIDADE = ?"));
    q.addBindValue(c->id);
    // The IBGE code becomes empty when the query fails or the city id has no row.
    m_lida.codigoIbge = q.exec() && q.next() ? q.value(0).toString() : QString();
    m_campos[QStringLiteral("Cidade")]->setText(c->descricao + QStringLiteral(" - ") + c->uf);
    // The CEP is replaced only when the chosen city has one, so a typed CEP is kept otherwise.
    if (!c->cep.isEmpty())
        m_campos[QStringLiteral("CEP")]->setText(c->cep);
    // An authorizing UF already chosen is kept; only a blank one takes the city's UF.
    if (m_ufAutorizadora->currentText().isEmpty())
        m_ufAutorizadora->setCurrentText(c->uf);
    m_campos[QStringLiteral("Nº")]->setFocus();
}

void TCadEmpresa::escolheArquivo()
{
    const QString arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Certificado A1"), m_arquivo->text(),
                                                         QStringLiteral("Certificado (*.pfx *.p12)"));
    if (!arquivo.isEmpty())
        m_arquivo->setText(arquivo);
}

EmpresaEmitente TCadEmpresa::daTela() const
{
    // Starting from m_lida keeps the fields not shown on the form, including those set by
    // escolheCidade.
    EmpresaEmitente e = m_lida;
    // value() looks up by the UTF-8 label, which must equal a key inserted in monta.
    auto t = [this](const char* rotulo) { return m_campos.value(QString::fromUtf8(rotulo))->text().trimmed(); };
    e.razao = t("Razão Social");
    e.fantasia = t("Nome Fantasia");
    e.cnpj = t("CNPJ");
    // The inscription is uppercased, so "isento" is stored as "ISENTO".
    e.inscricao = t("Inscrição Estadual").toUpper();
    e.rntrc = t("RNTRC");
    e.crt = m_crt->currentData().toString();
    e.endereco = t("Endereço");
    e.numero = t("Nº");
    e.complemento = t("Complemento");
    e.bairro = t("Bairro");
    e.cep = t("CEP");
    e.fone = t("Telefone");
    e.serie = m_serie->value();
    e.proximoNumero = m_proximo->value();
    e.ambiente = m_ambiente->currentData().toString();
    e.ufAutorizadora = m_ufAutorizadora->currentText();
    return e;
}

QWidget* TCadEmpresa::campoDaFalta(const QString& falta) const
{
    // The label is the text before the first colon. A message such as "CNPJ: ..." yields "CNPJ"
    // and that line edit. Text before the colon that matches no label gives nullptr, and focus
    // does not move.
    const QString rotulo = falta.section(QLatin1Char(':'), 0, 0);
    if (QLineEdit* e = m_campos.value(rotulo))
        return e;
    if (rotulo == QLatin1String("Regime Tributário"))
        return m_crt;
    if (rotulo == QLatin1String("Série"))
        return m_serie;
    if (rotulo == QLatin1String("Próximo Número"))
        return m_proximo;
    if (rotulo == QLatin1String("UF Autorizadora"))
        return m_ufAutorizadora;
    return nullptr;
}

bool TCadEmpresa::gravar()
{
    const EmpresaEmitente e = daTela();
    QStringList faltas = conferenciaEmpresa(e);
    QString erro;
    // The database is written only when validation found nothing. A write error joins the list so
    // it is reported the same way.
    if (faltas.isEmpty() && !gravaEmpresa(Dados()->Conexao(), e, &erro))
        faltas << erro;
    if (!faltas.isEmpty()) {
        mostraMensagem(tituloAtencao(), faltas, this);
        // Focus goes to the widget of the first problem listed.
        if (QWidget* w = campoDaFalta(faltas.first()))
            w->setFocus();
        return false;
    }
    // m_lida takes the saved values only after the database write succeeded.
    m_lida = e;
    LocalCertificado local = leLocalCertificado(caminhoArquivoConfiguracao());
    local.arquivo = m_arquivo->text().trimmed();
    // An empty password field keeps the stored one, so the file path can change without retyping
    // the password.
    if (!m_senha->text().isEmpty())
        local.senha = m_senha->text();
    // By this point the company record is already in the database; only the certificate settings
    // failed, and gravar returns false.
    if (!gravaLocalCertificado(caminhoArquivoConfiguracao(), local)) {
        mostraMensagem(tituloErro(), {QStringLiteral("Não foi possível gravar o certificado no arquivo de configuração.")}, this);
        return false;
    }
    // The typed password is cleared and the hint is refreshed to match what is now stored.
    m_senha->clear();
    m_senha->setPlaceholderText(local.senha.isEmpty() ? QString() : QStringLiteral("(guardada; digite só para trocar)"));
    return true;
}

void TCadEmpresa::conferirCertificado()
{
    const LocalCertificado guardado = leLocalCertificado(caminhoArquivoConfiguracao());
    // A typed password is tried first, so a new one can be checked before saving; otherwise the
    // stored one is used.
    const QString senha = m_senha->text().isEmpty() ? guardado.senha : m_senha->text();
    CertificadoA1 c;
    QString erro;
    if (!carregaCertificado(m_arquivo->text().trimmed(), senha, &c, &erro)) {
        m_situacaoCertificado->setText(erro);
        return;
    }
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    QString texto = QStringLiteral("%1\nCNPJ %2\n%3").arg(c.titular, c.cnpj, descricaoSituacao(c, agora));
    // Only the first eight digits, the CNPJ root, are compared, against the CNPJ on the form
    // rather than the saved one. For example, a certificate with 12345678000199 and a form showing
    // 12.345.678/0002-80 share the root 12345678, so no warning appears. A certificate without a
    // CNPJ skips the check.
    if (!c.cnpj.isEmpty() && c.cnpj.left(8) != soDigitos(daTela().cnpj).left(8))
        texto += QStringLiteral("\nAtenção: o CNPJ do certificado não é o da empresa.");
    m_situacaoCertificado->setText(texto);
}
