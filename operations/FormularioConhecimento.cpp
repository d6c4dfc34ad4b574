/*
 * Lays out a conhecimento for a pre-printed dot-matrix form and prints it. Montagem gathers
 * (column, text) items into lines while reading the Ficha, and it keeps the first money text that
 * does not parse. linhasFormulario walks the form top to bottom in a fixed order, so each fim() or
 * vazias() call is one printed row. It returns nothing if any money text failed. imprimeFormulario
 * then sets up TPrintFast and prints the lines item by item.
 */
#include "operations/FormularioConhecimento.h"

#include "operations/ValoresConhecimento.h"
#include "textprint/printfast.h"

namespace conhecimento {

namespace {
class Montagem {
public:
    explicit Montagem(const Ficha& f) : m_f(f) {}

    Montagem& item(int coluna, const QString& texto)
    {
        m_atual.append({coluna, texto});
        return *this;
    }
    Montagem& campo(int coluna, const char* chave) { return item(coluna, m_f.valor(QLatin1String(chave))); }
    // Valor formatado "###,##0.00", só quando preenchido.
    Montagem& valor(int coluna, const char* chave, bool condicao = true)
    {
        const QString texto = m_f.valor(QLatin1String(chave));
        // A false condition or a blank text skips the item without validating it, so an unparsable
        // value is reported only when it would actually be printed.
        if (!condicao || texto.trimmed().isEmpty())
            return *this;
        const auto v = leValor(texto);
        if (!v) {
            // Only the first bad text is kept; later ones still drop their item but do not
            // overwrite it.
            if (m_invalido.isNull())
                m_invalido = texto;
            return *this;
        }
        return item(coluna, formata(*v, true));
    }
    void fim()
    {
        // An empty line still gets one blank item at column 0, because imprimeFormulario ends a
        // row only on a line's last item, so a line with no items would print no row.
        if (m_atual.isEmpty())
            m_atual.append({0, QString()});
        m_linhas.append(m_atual);
        m_atual.clear();
    }
    void vazias(int n)
    {
        for (int i = 0; i < n; ++i)
            fim();
    }

    QVector<LinhaFormulario> linhas() const { return m_linhas; }
    QString invalido() const { return m_invalido; }

private:
    const Ficha& m_f;
    LinhaFormulario m_atual;
    QVector<LinhaFormulario> m_linhas;
    QString m_invalido;
};
}

std::optional<QVector<LinhaFormulario>> linhasFormulario(const Ficha& f, const OpcoesFormulario& opcoes,
                                                         QString* invalido)
{
    Montagem m(f);
    const auto v = [&f](const char* chave) { return f.valor(QLatin1String(chave)); };
    const QStringList obs = f.obs();
    const auto obsLinha = [&obs](int n, bool corta) {
        // Observation lines are numbered from 1; a missing line yields empty text, and corta
        // limits it to 48 characters.
        const QString l = obs.value(n - 1);
        return corta ? l.left(48) : l;
    };
    const QString data = v("DATA");

    m.campo(85, "NAT_PRES").fim();
    m.campo(85, "CODIGO").fim();
    m.campo(85, "HORA").fim();
    m.campo(85, "MOTORISTA").fim();
    // The date is split by position: characters 0–1, 3–4 and 6–9, skipping positions 2 and 5, each
    // in its own column.
    m.campo(95, "LOCAL").item(105, data.mid(0, 2)).item(119, data.mid(3, 2)).item(130, data.mid(6, 4)).fim();
    m.campo(8, "REM_NOME").campo(85, "DEST_NOME").fim();
    m.campo(8, "REM_ENDERECO").campo(85, "DEST_ENDERECO").fim();
    m.campo(8, "REM_CIDADE").campo(52, "REM_UF").campo(85, "DEST_CIDADE").campo(127, "DEST_UF").fim();
    m.campo(8, "REM_CNPJ").campo(45, "REM_IE").campo(85, "DEST_CNPJ").campo(120, "DEST_IE").fim();
    m.campo(8, "CONSIG_NOME").campo(85, "REDESPACHO").item(108, f.valor(kRedeAPagar)).item(123, f.valor(kRedePago)).fim();
    m.campo(8, "CONSIG_ENDERECO").campo(85, "EMPRESA").fim();
    m.campo(8, "CONSIG_CIDADE").campo(85, "EMP_ENDERECO").campo(127, "EMP_UF").fim();
    m.item(17, f.valor(kMarcaAPagar)).item(37, f.valor(kMarcaPago)).campo(85, "EMP_CIDADE").fim();
    m.campo(10, "CALCULADO").campo(85, "EMP_CNPJ").campo(130, "EMP_CONHECIMENTO").fim();
    m.vazias(3);
    m.campo(0, "NATUREZA").campo(33, "ESPECIE").campo(43, "PESO").campo(57, "M3").campo(69, "NOTA_FISCAL")
        .valor(83, "VALOR_MERC")
        .item(102, v("VEIC_MARCA").left(12)).item(115, v("VEIC_PLACA").left(9))
        .campo(125, "VEIC_LOCAL").campo(135, "UF").fim();
    // With modoGerado the vehicle type is left out and the fim() below emits a blank row instead,
    // so the count stays 34 either way.
    if (!opcoes.modoGerado)
        m.item(102, v("TIPO_VEICULO").left(12));
    m.fim();
    m.vazias(4);
    m.campo(0, "FRETE_PESO").valor(12, "FRETE_VALOR").campo(27, "SEC_CAT").campo(39, "DESPACHO");
    if (opcoes.imprimePedagio)
        m.campo(50, "PEDAGIO");
    // The calculation base is printed, and validated, only when an aliquot is filled in.
    m.campo(65, "OUTROS").valor(78, "TOTAL_PRESTACAO")
        .valor(101, "BASE_CALCULO", !v("ALIQUOTA").trimmed().isEmpty())
        .campo(120, "ALIQUOTA").campo(129, "VALOR_ICMS").fim();
    m.vazias(2);
    m.item(55, obsLinha(1, true)).item(105, v("REM_CIDADE") + QLatin1Char('/') + v("REM_UF")).fim();
    m.item(55, obsLinha(2, false)).fim();
    m.item(55, obsLinha(3, false)).fim();
    m.item(55, obsLinha(4, true)).item(105, v("DEST_CIDADE") + QLatin1Char('/') + v("DEST_UF")).fim();
    m.item(55, obsLinha(5, true)).fim();
    // A filled QUANTIDADE takes the place of the sixth observation line.
    m.item(55, f.vazio(QStringLiteral("QUANTIDADE")) ? obsLinha(6, true) : v("QUANTIDADE")).fim();
    m.vazias(2);

    // Any invalid money text discards every line, so nothing partial is printed; the caller gets
    // that text only if it passed a pointer.
    if (!m.invalido().isNull()) {
        if (invalido)
            *invalido = m.invalido();
        return std::nullopt;
    }
    return m.linhas();
}

bool imprimeFormulario(TPrintFast& pf, const QVector<LinhaFormulario>& linhas, bool previa)
{
    pf.PrinterName = pfEpson9pinos;
    pf.Fonte = 7;
    pf.PageHeader = false;
    pf.PageWidth = 160;
    pf.QtLines = 64;
    pf.Preview = previa;
    const bool comecou = pf.BeginPrint();
    if (comecou) {
        pf.SendCode(pf.Comando(CondensedOn));
        // The third argument is true only for a line's last item, which closes that row.
        for (const LinhaFormulario& linha : linhas)
            for (int i = 0; i < linha.size(); ++i)
                pf.PrintAt({}, linha[i].texto, i == linha.size() - 1, linha[i].coluna);
    }
    // Com ou sem trabalho: fecha o condensado, encerra e volta o cabeçalho.
    pf.SendCode(pf.Comando(CondensedOff));
    const bool terminou = pf.EndPrint();
    pf.PageHeader = true;
    // Both starting and ending must succeed; the page header flag is restored even when the job
    // failed.
    return comecou && terminou;
}

} // namespace conhecimento
