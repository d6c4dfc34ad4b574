/*
 * Implements the field editors, each a subclass of EditorCampo that wraps one Qt widget. carrega
 * shows a value, valor returns the entered value (null when blank), and valida may refuse it with
 * a message. Editors emit alterado for user changes; the text, memo and list editors raise
 * m_carregando during carrega so that loading a record emits nothing. criaEditor picks the class
 * from the field's declared type, promoting plain text fields by column type, names the widget
 * after the column, and applies read-only mode. mascaraEntradaQt translates the declared edit
 * masks into Qt input-mask syntax.
 */
#include "ui/EditoresCampo.h"
#include "core/Funcoes.h"
#include "ui/Maiusculas.h"
#include "ui/CaixaPesquisa.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleValidator>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

// The label is taken from the field declaration first, then from the column definition, and falls
// back to the raw column name.
QString EditorCampo::rotulo() const
{
    if (!m_campo.rotulo.isEmpty())
        return m_campo.rotulo;
    return m_def && !m_def->rotulo.isEmpty() ? m_def->rotulo : m_campo.coluna;
}

QString EditorCampo::rotuloMensagem() const
{
    return m_campo.rotuloMensagem.isEmpty() ? rotulo() : m_campo.rotuloMensagem;
}

// Each mask character is translated to its Qt counterpart; the pairs '9'/'0' are swapped, and L,
// l, A, a, C, c map to A, a, N, n, X, x. Example: "(99)9999-9999" becomes "(00)0000-0000; ".
QString mascaraEntradaQt(const QString& mascara)
{
    QString qt;
    for (const QChar c : mascara) {
        switch (c.toLatin1()) {
        case '9': qt += QLatin1Char('0'); break;
        case '0': qt += QLatin1Char('9'); break;
        case 'L': qt += QLatin1Char('A'); break;
        case 'l': qt += QLatin1Char('a'); break;
        case 'A': qt += QLatin1Char('N'); break;
        case 'a': qt += QLatin1Char('n'); break;
        case 'C': qt += QLatin1Char('X'); break;
        case 'c': qt += QLatin1Char('x'); break;
        case '#': qt += QLatin1Char('#'); break;
        default:
            // Any other character that has a meaning in Qt masks is escaped with a backslash, so
            // it stays a literal.
            if (QStringLiteral("AaNnXx90Dd#HhBb><!;[]{}\\").contains(c))
                qt += QLatin1Char('\\');
            qt += c;
        }
    }
    // The "; " suffix makes a space the blank character for unfilled positions.
    return qt + QStringLiteral("; ");
}

namespace {
int larguraPixels(const QWidget* w, int caracteres)
{
    // The estimate is three quarters of an 'M' per character plus 16 pixels. Example: with an 'M'
    // 10 pixels wide, 20 characters give 10*20*3/4+16 = 166 pixels.
    return w->fontMetrics().horizontalAdvance(QLatin1Char('M')) * caracteres * 3 / 4 + 16;
}

class EditorTexto : public EditorCampo {
public:
    EditorTexto(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorCampo(c, d), m_edit(new QLineEdit(pai))
    {
        const QString mascara = mascaraDoCampo();
        // The width comes from the field's own width, otherwise from the column width capped at
        // 50, otherwise 12 characters.
        int chars = c.largura > 0 ? c.largura : (d && d->largura > 0 ? std::min(d->largura, 50) : 12);
        if (ehFone()) {
            // Sem máscara fixa: aceita o fixo de oito e o celular de nove dígitos.
            m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9() -]*")), m_edit));
            // The phone field is limited to 16 characters, and its width is set to 16 as well.
            m_edit->setMaxLength(16);
            chars = 16;
            connect(m_edit, &QLineEdit::editingFinished, this, [this] {
                bool ok = false;
                const QString t = formataFone(m_edit->text(), &ok);
                // The text is replaced only when formataFone reports success and the result
                // differs, which avoids an extra textChanged.
                if (ok && t != m_edit->text())
                    m_edit->setText(t);
            });
        } else if (!mascara.isEmpty()) {
            // A leading ">" in a Qt mask turns every following letter into uppercase. The width is
            // the mask length plus 2.
            m_edit->setInputMask((emMaiusculas() ? QStringLiteral(">") : QString()) + mascaraEntradaQt(mascara));
            chars = int(mascara.size()) + 2;
        } else {
            // Without a mask, the column width becomes the maximum length.
            if (d && d->largura > 0)
                m_edit->setMaxLength(d->largura);
            if (emMaiusculas())
                forcaMaiusculas(m_edit);
        }
        // The width never drops below 4 characters.
        m_edit->setFixedWidth(larguraPixels(m_edit, std::max(chars, 4)));
        // Qualquer mudança do texto vale, não só a digitada: leitores de tela e automação
        // trocam o texto sem passar pelo teclado.
        connect(m_edit, &QLineEdit::textChanged, this, [this] {
            // Changes made by carrega are not reported as edits.
            if (!m_carregando)
                emit alterado();
        });
    }
    QWidget* widget() const override { return m_edit; }
    void carrega(const QVariant& v) override
    {
        m_carregando = true;
        m_edit->setText(textoDe(v));
        // The cursor is moved to position 0 so that the start of a long value is visible.
        m_edit->setCursorPosition(0);
        m_carregando = false;
    }
    QVariant valor() const override
    {
        const QString mascara = mascaraDoCampo();
        // With a mask set, displayText keeps the literals and blank positions, so the text keeps
        // the mask's layout for the comparison with mascaraEmBranco and the checks in valida.
        QString t = m_edit->inputMask().isEmpty() ? m_edit->text() : m_edit->displayText();
        if (ehFone()) {
            bool ok = false;
            t = formataFone(t, &ok);
        }
        // Text that is blank or equal to the empty mask layout is returned as null.
        if (t.trimmed().isEmpty() || (!mascara.isEmpty() && t == mascaraEmBranco(mascara)))
            return {};
        return t;
    }
    void setSomenteLeitura(bool s) override { m_edit->setReadOnly(s); }
    bool valida(QString* msg) const override
    {
        const QString mascara = mascaraDoCampo();
        const QVariant v = valor();
        // A null value or a field without a mask is accepted; otherwise the text must fit the mask
        // and must not be incomplete.
        if (v.isNull() || mascara.isEmpty()
            || (textoAtendeMascara(v.toString(), mascara) && !mascaraIncompleta(v.toString(), mascara)))
            return true;
        *msg = QStringLiteral("%1 inválido!").arg(rotuloMensagem());
        return false;
    }

protected:
    // Nulo aparece vazio (um inteiro nulo viria como "0").
    virtual QString textoDe(const QVariant& v) const { return v.isNull() ? QString() : v.toString(); }
    virtual QString mascaraDoCampo() const { return m_def ? m_def->mascara : QString(); }
    // The column definition and the editor must both report the phone mask, so subclasses that
    // override mascaraDoCampo do not get phone handling.
    bool ehFone() const { return m_def && m_def->mascara == mascaraFone() && mascaraDoCampo() == mascaraFone(); }
    // UF e placas são comparadas exatamente nas pesquisas: sempre em maiúsculas.
    bool emMaiusculas() const
    {
        const QString c = m_campo.coluna.toUpper();
        // Example: "placa_carreta" is uppercased to "PLACA_CARRETA", which starts with "PLACA", so
        // the field is kept in uppercase.
        return c == QLatin1String("UF") || c.endsWith(QLatin1String("_UF")) || c.startsWith(QLatin1String("PLACA"))
               || c.endsWith(QLatin1String("_PLACA"));
    }
    QLineEdit* m_edit;
    bool m_carregando = false;
};

class EditorData : public EditorTexto {
public:
    EditorData(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorTexto(c, d, pai) {}
    QVariant valor() const override
    {
        bool ok = false;
        // The value is null when leData fails or the date is invalid.
        const QDate d = leData(m_edit->displayText(), &ok);
        return ok && d.isValid() ? QVariant(d) : QVariant();
    }
    bool valida(QString* msg) const override
    {
        bool ok = false;
        leData(m_edit->displayText(), &ok);
        // The message uses the feminine "inválida" because "data" is feminine in Portuguese.
        if (!ok)
            *msg = QStringLiteral("%1 inválida!").arg(rotuloMensagem());
        return ok;
    }

protected:
    QString textoDe(const QVariant& v) const override { return formataData(v.toDate()); }
    QString mascaraDoCampo() const override { return QStringLiteral("99/99/9999"); }
};

class EditorValor : public EditorTexto {
public:
    EditorValor(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorTexto(c, d, pai)
    {
        m_edit->setAlignment(Qt::AlignRight);
        // Largo o bastante para o maior valor que o formato mostra ("9.999.999.999,00").
        const int maior = m_edit->fontMetrics().horizontalAdvance(formata(9999999999.0)) + 16;
        m_edit->setFixedWidth(std::max(larguraPixels(m_edit, c.largura > 0 ? c.largura : 14), maior));
        auto* validador = new QDoubleValidator(m_edit);
        // The Brazilian locale makes the validator accept a comma as the decimal separator.
        validador->setLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
        validador->setNotation(QDoubleValidator::StandardNotation);
        m_edit->setValidator(validador);
        connect(m_edit, &QLineEdit::editingFinished, this, [this] {
            bool ok = false;
            const double v = leNumero(m_edit->text(), &ok);
            // When editing ends, text that parses is rewritten in the column's display format.
            if (ok)
                m_edit->setText(formata(v));
        });
    }
    QVariant valor() const override
    {
        bool ok = false;
        const double v = leNumero(m_edit->text(), &ok);
        return ok ? QVariant(v) : QVariant();
    }
    bool valida(QString* msg) const override
    {
        // An empty box is accepted (its value is null); text that is present must parse as a
        // number.
        if (m_edit->text().trimmed().isEmpty() || !valor().isNull())
            return true;
        *msg = QStringLiteral("%1 inválido!").arg(rotuloMensagem());
        return false;
    }

protected:
    QString formata(double v) const
    {
        // When the column declares no format, "###,##0.00" is used.
        const QString f = m_def && !m_def->formato.isEmpty() ? m_def->formato : QStringLiteral("###,##0.00");
        return formataNumero(v, f);
    }
    QString textoDe(const QVariant& v) const override { return v.isNull() ? QString() : formata(v.toDouble()); }
    QString mascaraDoCampo() const override { return {}; }
};

class EditorMemo : public EditorCampo {
public:
    EditorMemo(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorCampo(c, d), m_memo(new QPlainTextEdit(pai))
    {
        // Tab moves the focus instead of inserting a tab character.
        m_memo->setTabChangesFocus(true);
        m_memo->setMinimumHeight(70);
        connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_carregando)
                emit alterado();
        });
    }
    QWidget* widget() const override { return m_memo; }
    void carrega(const QVariant& v) override
    {
        m_carregando = true;
        m_memo->setPlainText(v.toString());
        m_carregando = false;
    }
    QVariant valor() const override
    {
        const QString t = m_memo->toPlainText();
        // An empty memo is returned as null.
        return t.isEmpty() ? QVariant() : QVariant(t);
    }
    void setSomenteLeitura(bool s) override { m_memo->setReadOnly(s); }
    // Enter and the arrow keys stay inside the memo, which is multi-line.
    bool navegaComTeclas() const override { return false; }

private:
    QPlainTextEdit* m_memo;
    bool m_carregando = false;
};

class EditorOpcoes : public EditorCampo {
public:
    EditorOpcoes(const CampoTela& c, const CampoDef* d, QWidget* pai)
        : EditorCampo(c, d), m_caixa(new QGroupBox(pai)), m_grupo(new QButtonGroup(m_caixa))
    {
        auto* l = new QHBoxLayout(m_caixa);
        l->setContentsMargins(8, 4, 8, 4);
        for (int i = 0; i < c.opcoes.size(); ++i) {
            auto* b = new QRadioButton(c.opcoes[i].first, m_caixa);
            // Each button's id is its index in opcoes, so valor maps checkedId back to that
            // option's code.
            m_grupo->addButton(b, i);
            l->addWidget(b);
        }
        l->addStretch();
        // idClicked fires only on user clicks, so the setChecked calls in carrega need no guard.
        connect(m_grupo, &QButtonGroup::idClicked, this, &EditorCampo::alterado);
    }
    QWidget* widget() const override { return m_caixa; }
    QWidget* alvoFoco() const override
    {
        // Focus goes to the checked button, or to the first button when none is checked.
        return m_grupo->checkedButton() ? m_grupo->checkedButton() : m_grupo->button(0);
    }
    void carrega(const QVariant& v) override
    {
        // An exclusive group cannot end up with every button unchecked, so exclusivity is lifted
        // while the buttons are cleared. A value that matches no code leaves every button
        // unchecked, and valor then returns null.
        m_grupo->setExclusive(false);
        for (QAbstractButton* b : m_grupo->buttons())
            b->setChecked(false);
        m_grupo->setExclusive(true);
        for (int i = 0; i < m_campo.opcoes.size(); ++i)
            if (m_campo.opcoes[i].second == v.toString())
                m_grupo->button(i)->setChecked(true);
    }
    QVariant valor() const override
    {
        const int i = m_grupo->checkedId();
        return i < 0 ? QVariant() : QVariant(m_campo.opcoes[i].second);
    }
    void setSomenteLeitura(bool s) override
    {
        for (QAbstractButton* b : m_grupo->buttons())
            b->setEnabled(!s);
    }
    bool navegaComTeclas() const override { return false; }

private:
    QGroupBox* m_caixa;
    QButtonGroup* m_grupo;
};

class EditorMarca : public EditorCampo {
public:
    EditorMarca(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorCampo(c, d), m_marca(new QCheckBox(pai))
    {
        // The check box shows the field label itself.
        m_marca->setText(rotulo());
        // clicked fires only on user action, not on setChecked in carrega.
        connect(m_marca, &QCheckBox::clicked, this, &EditorCampo::alterado);
    }
    QWidget* widget() const override { return m_marca; }
    void carrega(const QVariant& v) override { m_marca->setChecked(flagSim(v)); }
    QVariant valor() const override { return flag(m_marca->isChecked()); }
    void setSomenteLeitura(bool s) override { m_marca->setEnabled(!s); }

private:
    QCheckBox* m_marca;
};

class EditorLista : public EditorCampo {
public:
    EditorLista(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorCampo(c, d), m_lista(new QComboBox(pai))
    {
        for (const auto& o : c.opcoes)
            m_lista->addItem(o.first, o.second);
        m_lista->setMinimumWidth(larguraPixels(m_lista, c.largura > 0 ? c.largura : 18));
        // activated fires only on a user choice.
        connect(m_lista, &QComboBox::activated, this, &EditorCampo::alterado);
        if (c.aceitaTexto) {
            // O texto digitado vale como está; o que foi escolhido na lista vale pelo texto.
            m_lista->setEditable(true);
            // Typed text is not added to the list as a new item.
            m_lista->setInsertPolicy(QComboBox::NoInsert);
            if (d && d->largura > 0)
                m_lista->lineEdit()->setMaxLength(d->largura);
            connect(m_lista, &QComboBox::editTextChanged, this, [this] {
                if (!m_carregando)
                    emit alterado();
            });
        }
    }
    QWidget* widget() const override { return m_lista; }
    void carrega(const QVariant& v) override
    {
        m_carregando = true;
        // A value that is not among the items gives -1, which clears the selection; an editable
        // box still shows the value as text.
        m_lista->setCurrentIndex(m_lista->findData(v.toString()));
        if (m_lista->isEditable())
            m_lista->setEditText(v.toString());
        m_carregando = false;
    }
    QVariant valor() const override
    {
        // An editable list returns its trimmed text, so a typed value and a chosen item both count
        // by their text.
        if (m_lista->isEditable()) {
            const QString t = m_lista->currentText().trimmed();
            return t.isEmpty() ? QVariant() : QVariant(t);
        }
        return m_lista->currentIndex() < 0 ? QVariant() : m_lista->currentData();
    }
    void setSomenteLeitura(bool s) override { m_lista->setEnabled(!s); }

private:
    QComboBox* m_lista;
    bool m_carregando = false;
};

class EditorPesquisa : public EditorCampo {
public:
    EditorPesquisa(const CampoTela& c, const CampoDef* d, QWidget* pai) : EditorCampo(c, d), m_caixa(new CaixaPesquisa(c.pesquisa, pai))
    {
        connect(m_caixa, &CaixaPesquisa::alterado, this, &EditorCampo::alterado);
    }
    QWidget* widget() const override { return m_caixa; }
    QWidget* alvoFoco() const override { return m_caixa->editor(); }
    void carrega(const QVariant& v) override { m_caixa->defineChave(v); }
    QVariant valor() const override { return m_caixa->chave(); }
    void setSomenteLeitura(bool s) override { m_caixa->setSomenteLeitura(s); }

private:
    CaixaPesquisa* m_caixa;
};
}

std::unique_ptr<EditorCampo> criaEditor(const CampoTela& campo, const CampoDef* def, QWidget* pai)
{
    // Only plain text fields are promoted, based on the column type; any other declared editor
    // type is kept.
    TipoEditor tipo = campo.tipo;
    if (tipo == TipoEditor::Texto && def) {
        if (def->tipo == TipoCampo::Data)
            tipo = TipoEditor::Data;
        else if (def->tipo == TipoCampo::Real)
            tipo = TipoEditor::Valor;
        else if (def->tipo == TipoCampo::Memo)
            tipo = TipoEditor::Memo;
    }
    std::unique_ptr<EditorCampo> e;
    switch (tipo) {
    case TipoEditor::Memo: e = std::make_unique<EditorMemo>(campo, def, pai); break;
    case TipoEditor::Opcoes: e = std::make_unique<EditorOpcoes>(campo, def, pai); break;
    case TipoEditor::Marca: e = std::make_unique<EditorMarca>(campo, def, pai); break;
    case TipoEditor::Valor: e = std::make_unique<EditorValor>(campo, def, pai); break;
    case TipoEditor::Data: e = std::make_unique<EditorData>(campo, def, pai); break;
    case TipoEditor::Lista: e = std::make_unique<EditorLista>(campo, def, pai); break;
    case TipoEditor::Pesquisa: e = std::make_unique<EditorPesquisa>(campo, def, pai); break;
    default: e = std::make_unique<EditorTexto>(campo, def, pai); break;
    }
    // The widget is named after the column, so it can be found by the column name.
    e->widget()->setObjectName(campo.coluna);
    if (campo.somenteLeitura)
        e->setSomenteLeitura(true);
    return e;
}
