/*
 * Implements a lookup box that holds a foreign key in a line edit and shows the matching
 * description from the named dataset beside it. The key is treated as text (uppercased) or as
 * digits only, decided once in the constructor from the declaration or the key field's type. Every
 * key change goes through atualizaNome, which looks the description up in the dataset, and user
 * changes emit alterado. Pressing F2 arms the box; the next keystroke is routed into the selection
 * dialog's search instead of the key, and opening the dialog disarms it.
 */
#include "ui/CaixaPesquisa.h"
#include "core/DadosTabelas.h"
#include "ui/DialogoPesquisa.h"

#include <QHBoxLayout>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

CaixaPesquisa::CaixaPesquisa(const DeclaracaoPesquisa& decl, QWidget* parent) : QWidget(parent), m_decl(decl)
{
    // Chave de texto (placa) ou numérica (código), pela declaração da tabela.
    const TabelaDef* tabela = definicaoPorNomeCurto(decl.nomeCurto);
    const CampoDef* campoChave = tabela ? tabela->campo(decl.chave) : nullptr;
    // An explicit flag in the declaration wins; otherwise text and character key fields make the
    // key textual, any other type numeric.
    m_chaveTexto = decl.chaveTexto
        || (campoChave && (campoChave->tipo == TipoCampo::Texto || campoChave->tipo == TipoCampo::Caractere));
    m_edit = new QLineEdit(this);
    m_edit->setObjectName(QStringLiteral("chave"));
    // Width fits about eight wide letters or seven digits, plus room for the frame.
    m_edit->setFixedWidth(fontMetrics().horizontalAdvance(m_chaveTexto ? QStringLiteral("MMMMMMMM") : QStringLiteral("0000000")) + 12);
    if (m_chaveTexto)
        m_edit->setMaxLength(campoChave->largura);
    else
        m_edit->setAlignment(Qt::AlignRight);
    // The filter is needed to catch F2 before the line edit consumes it.
    m_edit->installEventFilter(this);
    m_botao = new QToolButton(this);
    m_botao->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    m_botao->setToolTip(decl.tituloJanela);
    m_botao->setFocusPolicy(Qt::NoFocus);
    m_nome = new QLabel(this);
    m_nome->setObjectName(QStringLiteral("nome"));
    m_nome->setMinimumWidth(260);
    m_nome->setFrameShape(QFrame::StyledPanel);
    m_nome->setStyleSheet(QStringLiteral("QLabel { background: #f3f5f7; padding: 2px 4px; }"));
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_edit);
    l->addWidget(m_botao);
    l->addWidget(m_nome, 1);
    setFocusProxy(m_edit);
    connect(m_botao, &QToolButton::clicked, this, [this] { abreLista(); });
    // textEdited fires only for user edits, so the setText calls inside this handler do not
    // re-enter it.
    connect(m_edit, &QLineEdit::textEdited, this, [this](const QString& texto) {
        if (m_armada && !texto.isEmpty()) {
            // O texto digitado vai para a localização; a caixa volta à chave.
            m_edit->setText(m_textoChave);
            // The part typed after the previous key goes to the search: with key "12", armed,
            // typing "3" gives "123" and searches "3"; if the typed text is no longer than the old
            // key (e.g. selection replaced by "A"), the whole text is searched.
            abreLista(texto.mid(m_textoChave.size()).isEmpty() ? texto : texto.mid(m_textoChave.size()));
            return;
        }
        // Text keys are forced to upper case; numeric keys lose every non-digit, so pasting "12a3"
        // leaves "123".
        QString digitos = m_chaveTexto ? texto.toUpper() : texto;
        if (!m_chaveTexto)
            digitos.remove(QRegularExpression(QStringLiteral("[^0-9]")));
        if (digitos != texto)
            m_edit->setText(digitos);
        m_textoChave = digitos;
        atualizaNome();
        emit alterado();
    });
}

ClientDataSet* CaixaPesquisa::dados() const
{
    return Dados() ? Dados()->cd(m_decl.nomeCurto) : nullptr;
}

QVariant CaixaPesquisa::chave() const
{
    const QString t = m_edit->text().trimmed();
    if (t.isEmpty())
        return {};
    // Empty or blank input yields a null QVariant, which atualizaNome passes to the lookup as the
    // key.
    return m_chaveTexto ? QVariant(t) : QVariant(t.toInt());
}

void CaixaPesquisa::defineChave(const QVariant& chave)
{
    m_textoChave = chave.isNull() ? QString() : chave.toString();
    m_edit->setText(m_textoChave);
    atualizaNome();
}

QString CaixaPesquisa::nomeMostrado() const { return m_nome->text(); }

void CaixaPesquisa::setSomenteLeitura(bool somente)
{
    m_somenteLeitura = somente;
    m_edit->setReadOnly(somente);
    m_botao->setEnabled(!somente);
}

void CaixaPesquisa::atualizaNome()
{
    ClientDataSet* cd = dados();
    // Searches the key field for the current key and shows the description field; with no dataset
    // the name is cleared.
    m_nome->setText(cd ? cd->procura(m_decl.chave, chave(), m_decl.descricao).toString() : QString());
}

void CaixaPesquisa::abreLista(const QString& textoInicial)
{
    ClientDataSet* cd = dados();
    if (!cd || m_somenteLeitura)
        return;
    DialogoPesquisa dialogo(m_decl, cd, window());
    if (!textoInicial.isEmpty())
        dialogo.localiza(textoInicial);
    else
        dialogo.posicionaNaChave(chave());
    // Disarmed before exec so the box is back to normal whatever the dialog's outcome.
    m_armada = false; // fechar a lista desarma a caixa
    if (dialogo.exec() == QDialog::Accepted) {
        defineChave(dialogo.chaveEscolhida());
        emit alterado();
    } else {
        // On cancel the key is unchanged, but the name is refreshed in case the dialog changed the
        // data.
        atualizaNome();
    }
}

bool CaixaPesquisa::eventFilter(QObject* alvo, QEvent* evento)
{
    if (alvo == m_edit && evento->type() == QEvent::KeyPress) {
        // Returning true swallows F2 so it never reaches the line edit; a read-only box cannot be
        // armed.
        if (static_cast<QKeyEvent*>(evento)->key() == Qt::Key_F2 && !m_somenteLeitura) {
            m_armada = true;
            return true;
        }
    }
    return QWidget::eventFilter(alvo, evento);
}
