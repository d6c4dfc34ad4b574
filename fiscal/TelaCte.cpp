/*
 * Dialog for issuing the CT-e of one saved shipment record. monta builds the widgets, carrega
 * fills the summary and the stored NF-e keys, and mostraUltimo shows the latest CT-e and whether
 * its XML can be saved. emitir gathers the payer choice and the typed keys and checks them. It
 * then loads the A1 certificate and hands everything to emiteCte, showing refusals in the
 * read-only box. abreCteDoConhecimento turns a number and type into the record id before opening
 * the dialog modally.
 */
#include "fiscal/TelaCte.h"

#include "core/Configuracao.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "core/Permissoes.h"
#include "fiscal/ConfiguracaoCertificado.h"
#include "fiscal/EmissaoCte.h"
#include "fiscal/EsquemaCte.h"
#include "operations/GravacaoConhecimento.h"
#include "ui/TelaConfirmacao.h"
#include "ui/TelaMensagem.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

using namespace fiscal;

TFCte::TFCte(int idConhecimento, QWidget* pai) : QDialog(pai), m_id(idConhecimento)
{
    setWindowTitle(QStringLiteral("CT-e - Conhecimento de Transporte Eletrônico"));
    // monta must run before carrega and the permission check, because both use the widgets it
    // creates.
    monta();
    carrega();
    // Issuing is enabled only when the permission for Conhecimentos is "S"; the XML button is
    // governed separately by mostraUltimo.
    m_emitir->setEnabled(Permissoes::modificacaoDe(QStringLiteral("Conhecimentos")) == QLatin1String("S"));
}

void TFCte::monta()
{
    auto* raiz = new QVBoxLayout(this);
    m_resumo = new QLabel(this);
    m_resumo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(m_resumo);
    auto* f = new QFormLayout;
    m_tomador = new QComboBox(this);
    // -1 marks the default payer, chosen by freight type; the other items carry the Tomador value
    // as an int.
    m_tomador->addItem(QStringLiteral("Conforme o frete (Pago: Remetente; A Pagar: Destinatário)"), -1);
    m_tomador->addItem(QStringLiteral("Remetente"), int(Tomador::Remetente));
    m_tomador->addItem(QStringLiteral("Destinatário"), int(Tomador::Destinatario));
    m_tomador->addItem(QStringLiteral("Outro (código do cliente)"), int(Tomador::Outros));
    f->addRow(QStringLiteral("Tomador:"), m_tomador);
    m_outro = new QLineEdit(this);
    m_outro->setEnabled(false);
    m_outro->setMaximumWidth(120);
    f->addRow(QStringLiteral("Cliente Tomador:"), m_outro);
    // The customer code box accepts input only while "Outro" is selected.
    connect(m_tomador, &QComboBox::currentIndexChanged, this,
            [this] { m_outro->setEnabled(m_tomador->currentData().toInt() == int(Tomador::Outros)); });
    m_chaves = new QPlainTextEdit(this);
    m_chaves->setPlaceholderText(QStringLiteral("Uma chave de 44 algarismos por linha"));
    // Tall enough for five keys, plus a margin for the frame.
    m_chaves->setFixedHeight(m_chaves->fontMetrics().lineSpacing() * 5 + 12);
    f->addRow(QStringLiteral("Chaves das NF-e:"), m_chaves);
    raiz->addLayout(f);
    m_ultimo = new QLabel(this);
    m_ultimo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    raiz->addWidget(m_ultimo);
    m_recusas = new QPlainTextEdit(this);
    m_recusas->setReadOnly(true);
    m_recusas->setPlaceholderText(QStringLiteral("O que impedir a emissão aparece aqui, com o nome do campo."));
    // The refusal list takes the spare vertical space (stretch 1).
    raiz->addWidget(m_recusas, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch(1);
    m_emitir = new QPushButton(QStringLiteral("&Emitir CT-e"), this);
    m_xml = new QPushButton(QStringLiteral("Gravar &XML..."), this);
    auto* fechar = new QPushButton(QStringLiteral("&Fechar"), this);
    for (QPushButton* b : {m_emitir, m_xml, fechar})
        botoes->addWidget(b);
    raiz->addLayout(botoes);
    connect(m_emitir, &QPushButton::clicked, this, &TFCte::emitir);
    connect(m_xml, &QPushButton::clicked, this, &TFCte::gravarXml);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    resize(720, 520);
}

void TFCte::carrega()
{
    QSqlQuery q(Dados()->Conexao());
    q.prepare(QStringLiteral("select CONHECIMENTO, TIPO_CONHECIMENTO, REM_NOME, DEST_NOME, TIPO_FRETE, TOTAL_PRESTACAO, "
                             "ALIQUOTA, VALOR_ICMS from conhecimentos where ID_CONHECIMENTO = ?"));
    q.addBindValue(m_id);
    // If the record is not found, the summary stays empty. Names are HTML-escaped because the
    // label renders rich text. With a positive rate, ICMS shows the value followed by the rate in
    // parentheses; otherwise it shows only the value.
    if (q.exec() && q.next())
        m_resumo->setText(QStringLiteral("<b>Conhecimento %1 (%2)</b><br>Remetente: %3<br>Destinatário: %4<br>"
                                         "Frete: %5 &nbsp; Total Prestação: %6 &nbsp; ICMS: %7")
                              .arg(q.value(0).toString(), q.value(1).toString().toHtmlEscaped(),
                                   q.value(2).toString().toHtmlEscaped(), q.value(3).toString().toHtmlEscaped(),
                                   q.value(4).toString(), formataValor(q.value(5).toDouble()),
                                   q.value(6).toDouble() > 0 ? q.value(7).toString() + QStringLiteral(" (")
                                           + formataNumeroLivre(q.value(6).toDouble()) + QStringLiteral("%)")
                                                             : q.value(7).toString()));
    // Keys already stored for this record are shown one per line, so editing starts from them.
    m_chaves->setPlainText(chavesGravadas(Dados()->Conexao(), m_id).join(QLatin1Char('\n')));
    mostraUltimo();
}

void TFCte::mostraUltimo()
{
    const UltimoCte u = ultimoCte(Dados()->Conexao(), m_id);
    // Saving XML becomes possible only once the last CT-e has XML stored.
    m_xml->setEnabled(!u.xml.isEmpty());
    // An idCte of 0 means no CT-e exists yet for this record.
    m_ultimo->setText(u.idCte == 0 ? QStringLiteral("Nenhum CT-e emitido para este conhecimento.")
                                   : QStringLiteral("Último CT-e: nº %1, situação %2\nChave: %3")
                                         .arg(u.numero)
                                         .arg(u.situacao, u.chave));
}

bool TFCte::emitir()
{
    m_recusas->clear();
    OpcoesCte op;
    // The keys come from the text box, not from the stored list, so what the user edited is what
    // gets issued.
    op.usaChavesGravadas = false;
    // SkipEmptyParts drops only truly empty lines; the trimmed check also drops lines holding only
    // spaces. Inner spaces are removed, so "1234 5678" becomes "12345678".
    for (const QString& linha : m_chaves->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!linha.trimmed().isEmpty())
            op.chavesNfe << linha.trimmed().remove(QLatin1Char(' '));
    const int tomador = m_tomador->currentData().toInt();
    // With the default choice, tomadorPadrao is set and Remetente is only a placeholder in
    // tomador.
    op.tomadorPadrao = tomador < 0;
    op.tomador = tomador < 0 ? Tomador::Remetente : Tomador(tomador);
    // Empty or non-numeric text gives 0, which the next check refuses when Outro is chosen.
    op.idOutroTomador = m_outro->text().trimmed().toInt();
    if (op.tomador == Tomador::Outros && !op.tomadorPadrao && op.idOutroTomador <= 0) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Informe o código do cliente tomador!")}, this);
        m_outro->setFocus();
        return false;
    }
    // Keys are checked before the certificate is loaded, so typing errors are reported without
    // opening the certificate file.
    const QStringList chavesErradas = conferenciaChaves(op.chavesNfe);
    if (!chavesErradas.isEmpty()) {
        m_recusas->setPlainText(chavesErradas.join(QLatin1Char('\n')));
        mostraMensagem(tituloAtencao(), chavesErradas, this);
        m_chaves->setFocus();
        return false;
    }
    // Outro CT-e sobre um já assinado e não enviado toma outro número.
    const UltimoCte ultimo = ultimoCte(Dados()->Conexao(), m_id);
    // Declining the confirmation stops here; confirming goes on and issues a new number.
    if (ultimo.situacao == QLatin1String(situacao_cte::Assinado)
        && !confirma(QStringLiteral("Já existe o CT-e nº %1 assinado (não enviado).").arg(ultimo.numero),
                     QStringLiteral("Emitir outro CT-e, com novo número,"), QStringLiteral("para este conhecimento?"), this))
        return false;
    // The certificate file and its password come from this machine's configuration file.
    const LocalCertificado local = leLocalCertificado(caminhoArquivoConfiguracao());
    CertificadoA1 cert;
    QString erro;
    if (!carregaCertificado(local.arquivo, local.senha, &cert, &erro)) {
        const QString texto = QStringLiteral("Certificado: %1 (veja Dados da Empresa)").arg(erro);
        m_recusas->setPlainText(texto);
        mostraMensagem(tituloAtencao(), {texto}, this);
        return false;
    }
    const QDateTime agora = QDateTime::currentDateTimeUtc();
    // A certificate expiring within 30 days only triggers a warning, and issuing continues.
    if (situacao(cert, agora) == SituacaoCertificado::VencendoEm30Dias)
        mostraMensagem(tituloAtencao(), {descricaoSituacao(cert, agora)}, this);
    // The same UTC instant is used for the expiry check and for the emission.
    const ResultadoEmissao r = emiteCte(Dados()->Conexao(), m_id, op, cert, pastaEsquemasCte(), agora);
    // Refreshed before the result is checked, so the last-CT-e line and the XML button reflect
    // whatever emiteCte stored, even on failure.
    mostraUltimo();
    if (!r.ok) {
        m_recusas->setPlainText(r.recusas.join(QLatin1Char('\n')));
        // Refusals go both to the box, where they stay after the message closes, and to the
        // message itself.
        mostraMensagem(tituloAtencao(), QStringList{QStringLiteral("CT-e não emitido:")} + r.recusas, this);
        return false;
    }
    mostraMensagem(QStringLiteral("CT-e"),
                   {QStringLiteral("CT-e nº %1 série %2 assinado e validado.").arg(r.numero).arg(r.serie),
                    QStringLiteral("Chave: %1").arg(r.chave)},
                   this);
    return true;
}

void TFCte::gravarXml()
{
    // Reads the latest CT-e again rather than relying on what mostraUltimo showed, and does
    // nothing if it has no XML.
    const UltimoCte u = ultimoCte(Dados()->Conexao(), m_id);
    if (u.xml.isEmpty())
        return;
    // The suggested file name is the access key followed by "-cte.xml".
    const QString arquivo = QFileDialog::getSaveFileName(this, QStringLiteral("Gravar XML do CT-e"),
                                                         u.chave + QStringLiteral("-cte.xml"),
                                                         QStringLiteral("XML (*.xml)"));
    if (arquivo.isEmpty())
        return;
    QFile f(arquivo);
    // Counts as a failure when opening fails, when fewer bytes are written than the XML holds, or
    // when the flush fails. The file is closed when f goes out of scope.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(u.xml) != u.xml.size() || !f.flush())
        mostraMensagem(tituloErro(), {QStringLiteral("Não foi possível gravar %1").arg(arquivo)}, this);
}

void abreCte(int idConhecimento, QWidget* pai)
{
    // The dialog lives on the stack, and exec() blocks until it closes.
    TFCte janela(idConhecimento, pai);
    janela.exec();
}

void abreCteDoConhecimento(const QString& numero, const QString& tipo, QWidget* pai)
{
    const int id = conhecimento::idGravado(Dados()->Conexao(), numero, tipo);
    // An id of 0 means no saved record matched the number and type, so the dialog is not opened.
    if (id == 0) {
        mostraMensagem(tituloAtencao(), {QStringLiteral("Grave o conhecimento antes de emitir o CT-e!")}, pai);
        return;
    }
    abreCte(id, pai);
}
