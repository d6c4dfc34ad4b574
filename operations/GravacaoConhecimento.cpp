/*
 * Moves a conhecimento between its Ficha text form and a row of the conhecimentos table. kColunas
 * drives both directions. grava converts each listed field by its type and refuses the whole save
 * on the first bad text. It then finds or creates the row by number and type and sets all values
 * before one post. fichaDaLinha formats the same columns back to text, and the freight marks map
 * to TIPO_FRETE and REDE_FRETE.
 */
#include "operations/GravacaoConhecimento.h"

#include "core/ClientDataSet.h"
#include "core/DadosTabelas.h"
#include "core/Funcoes.h"
#include "operations/ValoresConhecimento.h"

#include <QSqlQuery>
#include <cmath>

namespace conhecimento {

namespace {
// The type chooses both how the text is converted for saving and how the stored value is formatted
// back in fichaDaLinha.
enum class Tipo { Texto, Inteiro, Real, Dinheiro, Data };
struct Coluna {
    const char* nome;
    Tipo tipo;
    bool soPreenchido = false; // vazio não apaga o que a linha já tem
};
// Each name is both the Ficha key and the column name; ID_CONHECIMENTO, CONHECIMENTO and the
// freight columns are set separately in grava.
const Coluna kColunas[] = {
    {"NAT_PRES", Tipo::Texto}, {"HORA", Tipo::Texto}, {"CODIGO", Tipo::Texto}, {"MOTORISTA", Tipo::Texto},
    {"ID_MOTORISTA", Tipo::Inteiro, true}, {"TIPO_CONHECIMENTO", Tipo::Texto}, {"LOCAL", Tipo::Texto},
    {"DATA", Tipo::Data, true}, {"TIPO_VEICULO", Tipo::Texto}, {"ID_ROTA", Tipo::Inteiro},
    {"ID_REMETENTE", Tipo::Inteiro}, {"ID_TIPO_CARGA", Tipo::Inteiro},
    {"REM_NOME", Tipo::Texto}, {"REM_ENDERECO", Tipo::Texto}, {"REM_CIDADE", Tipo::Texto}, {"REM_UF", Tipo::Texto},
    {"REM_CNPJ", Tipo::Texto}, {"REM_IE", Tipo::Texto},
    {"DEST_NOME", Tipo::Texto}, {"DEST_ENDERECO", Tipo::Texto}, {"DEST_CIDADE", Tipo::Texto}, {"DEST_UF", Tipo::Texto},
    {"DEST_CNPJ", Tipo::Texto}, {"DEST_IE", Tipo::Texto},
    {"CONSIG_NOME", Tipo::Texto}, {"CONSIG_ENDERECO", Tipo::Texto}, {"CONSIG_CIDADE", Tipo::Texto},
    {"CONSIG_UF", Tipo::Texto}, {"CALCULADO", Tipo::Texto}, {"REDESPACHO", Tipo::Texto},
    {"EMPRESA", Tipo::Texto}, {"EMP_ENDERECO", Tipo::Texto}, {"EMP_UF", Tipo::Texto}, {"EMP_CIDADE", Tipo::Texto},
    {"EMP_CNPJ", Tipo::Texto}, {"EMP_CONHECIMENTO", Tipo::Texto}, {"NATUREZA", Tipo::Texto},
    {"QUANTIDADE", Tipo::Texto}, {"ESPECIE", Tipo::Texto}, {"PESO", Tipo::Real}, {"M3", Tipo::Texto},
    {"NOTA_FISCAL", Tipo::Texto}, {"VALOR_MERC", Tipo::Real}, {"VEIC_MARCA", Tipo::Texto},
    {"VEIC_PLACA", Tipo::Texto}, {"VEIC_LOCAL", Tipo::Texto}, {"UF", Tipo::Texto}, {"FRETE_PESO", Tipo::Real},
    {"FRETE_VALOR", Tipo::Real}, {"SEC_CAT", Tipo::Texto}, {"DESPACHO", Tipo::Dinheiro},
    {"PEDAGIO", Tipo::Dinheiro}, {"OUTROS", Tipo::Dinheiro}, {"TOTAL_PRESTACAO", Tipo::Dinheiro},
    {"BASE_CALCULO", Tipo::Dinheiro}, {"ALIQUOTA", Tipo::Real}, {"VALOR_ICMS", Tipo::Texto}, {"OBS", Tipo::Texto},
};

QString erroConversao(const QString& texto, const Coluna& c, const CampoDef* def)
{
    // Prefers the field's label from the dataset definition and falls back to the raw column name.
    const QString campo = def && !def->rotulo.isEmpty() ? def->rotulo : QLatin1String(c.nome);
    return QStringLiteral("%1: '%2' não é um valor válido.").arg(campo, texto);
}

// Valor a gravar; sem valor (com a mensagem) quando o texto não converte.
std::optional<QVariant> converte(const Coluna& c, const QString& texto, const CampoDef* def, QString* erro)
{
    const QString t = texto.trimmed();
    switch (c.tipo) {
    case Tipo::Texto:
        // Text never fails: the untrimmed text is cut to the defined width, with 0 passed when the
        // column has no definition.
        return QVariant(cortaCaracteres(texto, def ? def->largura : 0));
    case Tipo::Inteiro: {
        // Blank integer, real and date texts become a null value rather than an error.
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const int n = t.toInt(&ok);
        if (!ok)
            break;
        return QVariant(n);
    }
    case Tipo::Real: {
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const double v = leNumero(t, &ok);
        // Infinite or NaN results are refused just like unparsable ones.
        if (!ok || !std::isfinite(v))
            break;
        return QVariant(v);
    }
    case Tipo::Dinheiro: {
        // Money never fails: empty or unparsable text is stored as 0.0, which fichaDaLinha later
        // shows blank for DESPACHO, PEDAGIO, OUTROS and BASE_CALCULO.
        const auto v = leValor(t);
        return QVariant(v ? centavos(*v).valor() : 0.0);
    }
    case Tipo::Data: {
        if (t.isEmpty())
            return QVariant();
        bool ok = false;
        const QDate d = leData(t, &ok);
        if (!ok)
            break;
        // Text that parses but gives an invalid date is stored as null instead of being refused.
        return d.isValid() ? QVariant(d) : QVariant();
    }
    }
    *erro = erroConversao(texto, c, def);
    return std::nullopt;
}

// Accepts x or X with surrounding spaces; any other text, empty included, counts as unmarked.
bool marcaX(const QString& marca) { return marca.trimmed().compare(QLatin1String("X"), Qt::CaseInsensitive) == 0; }
}

std::optional<Recusa> confereParaGravar(const Ficha& f)
{
    const QString tipo = f.valor(QStringLiteral("TIPO_CONHECIMENTO"));
    // The checks run in this order and the first failure wins; the type must equal a list entry
    // exactly, with no trimming or case folding.
    if (tipo.trimmed().isEmpty())
        return Recusa{QStringLiteral("Informe o Tipo de Conhecimento!"), QStringLiteral("TIPO_CONHECIMENTO")};
    if (!tiposConhecimento().contains(tipo))
        return Recusa{QStringLiteral("Tipo de Conhecimento Inválido!"), QStringLiteral("TIPO_CONHECIMENTO")};
    if (f.vazio(QStringLiteral("ID_REMETENTE")))
        return Recusa{QStringLiteral("Informe o Grupo do Cliente!"), QStringLiteral("ID_REMETENTE")};
    if (f.vazio(QStringLiteral("ID_TIPO_CARGA")))
        return Recusa{QStringLiteral("Informe o Tipo da Carga!"), QStringLiteral("ID_TIPO_CARGA")};
    return std::nullopt;
}

ResultadoGravacao grava(ClientDataSet& cd, const Ficha& f, const QString& numero,
                        const std::function<bool()>& substitui)
{
    // A blank number means the user gave up rather than an error.
    if (numero.trimmed().isEmpty())
        return {Gravacao::Desistencia, {}};
    bool ok = false;
    const int n = numero.trimmed().toInt(&ok);
    if (!ok)
        return {Gravacao::Recusada, QStringLiteral("'%1' não é um número de conhecimento válido.").arg(numero.trimmed())};

    // Tudo convertido antes de tocar na linha: uma conversão que falha não deixa nada pela metade.
    QList<QPair<QString, QVariant>> valores;
    for (const Coluna& c : kColunas) {
        const QString nome = QLatin1String(c.nome);
        const QString texto = f.valor(nome);
        // A blank soPreenchido column is skipped entirely, so ID_MOTORISTA and DATA keep what an
        // existing row already holds.
        if (c.soPreenchido && texto.trimmed().isEmpty())
            continue;
        QString erro;
        const auto v = converte(c, texto, cd.definicao().campo(nome), &erro);
        if (!v)
            return {Gravacao::Recusada, erro};
        valores.append({nome, *v});
    }
    // Depends only on the to-pay mark: X there gives A PAGAR, and anything else gives PAGO,
    // whatever the paid mark says.
    valores.append({QStringLiteral("TIPO_FRETE"),
                     marcaX(f.valor(kMarcaAPagar)) ? QStringLiteral("A PAGAR") : QStringLiteral("PAGO")});
    // REDE_FRETE is written only when the to-pay redispatch mark has text; X gives A PAGAR, any
    // other text gives PAGO.
    if (!f.vazio(kRedeAPagar))
        valores.append({QStringLiteral("REDE_FRETE"),
                         marcaX(f.valor(kRedeAPagar)) ? QStringLiteral("A PAGAR") : QStringLiteral("PAGO")});

    const QString tipo = f.valor(QStringLiteral("TIPO_CONHECIMENTO"));
    // Number and type together identify the row, so one number can exist once for each type.
    cd.setCommandText(QStringLiteral(
        "select * from conhecimentos where CONHECIMENTO=:Numero and TIPO_CONHECIMENTO=:Tipo"));
    cd.setParam(QStringLiteral("Numero"), n);
    cd.setParam(QStringLiteral("Tipo"), tipo);
    if (!cd.open())
        return {Gravacao::Recusada, {}}; // o acesso a registros já mostrou o erro
    try {
        // A new row gets the next ID_CONHECIMENTO and the number; an existing row is edited only
        // after substitui agrees, and a refusal returns before any edit starts.
        if (cd.isEmpty()) {
            cd.append();
            cd.setValue(QStringLiteral("ID_CONHECIMENTO"),
                        Dados()->ProximoCodigo(QStringLiteral("CONHECIMENTOS"), QStringLiteral("ID_CONHECIMENTO")));
            cd.setValue(QStringLiteral("CONHECIMENTO"), n);
        } else {
            if (!substitui())
                return {Gravacao::Desistencia, {}};
            cd.first();
            cd.edit();
        }
    } catch (const ErroBanco& e) {
        // Cancels a partly started append or edit, so the dataset does not stay in insert or edit
        // state.
        cd.cancel();
        return {Gravacao::Recusada, e.mensagem};
    }
    for (const auto& [coluna, valor] : valores)
        cd.setValue(coluna, valor);
    if (!cd.post()) {
        cd.cancel(); // a recusa já foi mostrada; nada fica para um post posterior
        return {Gravacao::Recusada, {}};
    }
    return {Gravacao::Gravada, {}};
}

Ficha fichaDaLinha(const ClientDataSet& cd)
{
    // Every default is overwritten below: columns from the row, marks from TIPO_FRETE. So a null
    // column becomes empty text, not the default.
    Ficha f = fichaPadrao();
    f.define(kNumero, cd.value(QStringLiteral("CONHECIMENTO")).toString());
    const QStringList soPositivos{QStringLiteral("DESPACHO"), QStringLiteral("PEDAGIO"), QStringLiteral("OUTROS"),
                                  QStringLiteral("BASE_CALCULO")};
    for (const Coluna& c : kColunas) {
        const QString nome = QLatin1String(c.nome);
        const QVariant v = cd.value(nome);
        QString texto;
        if (!v.isNull()) {
            switch (c.tipo) {
            case Tipo::Texto:
            case Tipo::Inteiro:
                texto = v.toString();
                break;
            case Tipo::Real:
                // These three always show two decimals; PESO and ALIQUOTA use the free format.
                texto = nome == QLatin1String("FRETE_VALOR") || nome == QLatin1String("FRETE_PESO")
                            || nome == QLatin1String("VALOR_MERC")
                    ? formataNumero(v.toDouble(), QStringLiteral("#####0.00"))
                    : formataNumeroLivre(v.toDouble());
                break;
            case Tipo::Dinheiro:
                // The four optional charges stay blank when zero or negative, while
                // TOTAL_PRESTACAO is shown even at 0.
                if (!soPositivos.contains(nome) || v.toDouble() > 0)
                    texto = formataNumero(v.toDouble(), QStringLiteral("#####0.00"));
                break;
            case Tipo::Data:
                texto = formataData(v.toDate());
                break;
            }
        }
        f.define(nome, texto);
    }
    // Any TIPO_FRETE other than A PAGAR, null included, marks the ficha as paid.
    const bool aPagar = cd.value(QStringLiteral("TIPO_FRETE")).toString() == QLatin1String("A PAGAR");
    f.define(kMarcaAPagar, aPagar ? QStringLiteral("X") : QString());
    f.define(kMarcaPago, aPagar ? QString() : QStringLiteral("X"));
    const QString rede = cd.value(QStringLiteral("REDE_FRETE")).toString();
    // The redispatch marks are set only when REDE_FRETE has text, and are absent otherwise.
    if (!rede.isEmpty()) {
        const bool redeAPagar = rede == QLatin1String("A PAGAR");
        f.define(kRedeAPagar, redeAPagar ? QStringLiteral("X") : QString());
        f.define(kRedePago, redeAPagar ? QString() : QStringLiteral("X"));
    }
    return f;
}

int idGravado(const QSqlDatabase& db, const QString& numero, const QString& tipo)
{
    bool numeroValido = false;
    const int n = numero.trimmed().toInt(&numeroValido);
    // A non-integer number, a failed query and a missing row all give 0.
    if (!numeroValido)
        return 0;
    QSqlQuery q(db);
    q.prepare(QStringLiteral("select ID_CONHECIMENTO from conhecimentos where CONHECIMENTO = ? and TIPO_CONHECIMENTO = ?"));
    q.addBindValue(n);
    q.addBindValue(tipo);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}

} // namespace conhecimento
