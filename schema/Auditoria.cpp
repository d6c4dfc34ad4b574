/*
 * Generates the MariaDB script text that installs the audit trail and the closed-period lock.
 * montaAuditadas pairs each table declaration with the SQL expression that gives its movement date
 * and the schema step that owns its triggers, and tabelasAuditadas builds that list once.
 * sqlPassoAuditoria starts from the fixed header (tables, guard triggers, refusal procedure) and,
 * for each step-4 table, appends the lock triggers and then the three trail triggers.
 * sqlPassoTrilha emits only the trail triggers of one later step. Every command ends in "$$", and
 * both texts end by restoring the ";" delimiter.
 */
#include "schema/Auditoria.h"

#include <QStringList>

namespace {

// Child rows of an acerto take their date from the parent. Once {r} becomes NEW or OLD, the
// subquery reads DATA_SAIDA from the lcto_acertos row with the same ID_LCTO_ACERTO, so a detail
// line is locked exactly when its acerto is.
const char* const kDataAcerto = "(SELECT a.DATA_SAIDA FROM lcto_acertos a WHERE a.ID_LCTO_ACERTO = {r}.ID_LCTO_ACERTO)";

// A configuração do movimento fechado: uma linha só (ID 1).
TabelaDef movimentoFechado()
{
    // Built by hand because movimento_fechado is created by the header script and is not in
    // tabelasDefinidas. It carries only the key and FECHADO_ATE, which is all its trail triggers
    // need.
    TabelaDef t;
    t.tabela = QStringLiteral("movimento_fechado");
    t.chave = QStringLiteral("ID_MOVIMENTO_FECHADO");
    CampoDef id;
    id.nome = t.chave;
    id.tipo = TipoCampo::Inteiro;
    id.obrigatorio = true;
    CampoDef ate;
    ate.nome = QStringLiteral("FECHADO_ATE");
    ate.tipo = TipoCampo::Data;
    t.campos = {id, ate};
    return t;
}

std::vector<TabelaAuditada> montaAuditadas()
{
    // An empty date expression means the table is audited but never locked by the closed period,
    // as for the rate, route and user tables at the end.
    const std::pair<const char*, const char*> lista[] = {
        {"lancamentos", "{r}.DATA_LANCAMENTO"},
        {"conhecimentos", "{r}.`DATA`"},
        {"lcto_entradas", "{r}.DATA_LANCAMENTO"},
        {"lcto_caixa", "{r}.DATA_MOV"},
        {"lcto_caixa_saldo", "{r}.`DATA`"},
        {"lcto_tanque", "{r}.DATA_MOV"},
        {"lcto_tanque_saldo", "{r}.`DATA`"},
        {"lcto_acertos", "{r}.DATA_SAIDA"},
        {"lcto_acertos_vales", kDataAcerto},
        {"lcto_acertos_fretes1", kDataAcerto},
        {"lcto_acertos_fretes2", kDataAcerto},
        {"lcto_acertos_diarias", kDataAcerto},
        {"lcto_acertos_despesas1", kDataAcerto},
        {"lcto_acertos_despesas2", kDataAcerto},
        {"lcto_acertos_abastec1", kDataAcerto},
        {"lcto_acertos_abastec2", kDataAcerto},
        {"lcto_acertos_cheques", kDataAcerto},
        {"acertos_motorista", "{r}.DATA_LANCAMENTO"},
        {"lcto_financeiro", "{r}.DATA_LANCAMENTO"},
        {"tabelas", ""},
        {"rotas", ""},
        {"usuarios", ""},
        {"permissoes", ""},
    };
    std::vector<TabelaAuditada> t;
    // A name missing from the declarations is skipped without error, so that table gets neither
    // trail nor lock triggers.
    for (const auto& [nome, data] : lista)
        if (const TabelaDef* def = definicaoTabela(QString::fromUtf8(nome)))
            t.push_back({*def, QString::fromUtf8(data)});
    // movimento_fechado is audited with no date: changing FECHADO_ATE leaves a trail row, and the
    // lock never blocks its own reopening.
    t.push_back({movimentoFechado(), QString()});
    // CT-e: tabelas do passo 003, com a trilha no passo 005 (sem movimento
    // fechado); `cte` ganhou colunas no passo 006 e tem os gatilhos refeitos
    // no 007, junto com as tabelas novas.
    const std::pair<const char*, int> fiscais[] = {{"cte_documentos", 5}, {"cte", 7}, {"cte_eventos", 7},
                                                   {"cte_servicos", 7}, {"cte_autorizadores", 7}};
    // These entries carry their own step, so sqlPassoAuditoria leaves them out and
    // sqlPassoTrilha(5) or (7) emits them. They never get lock triggers.
    for (const auto& [nome, passo] : fiscais)
        if (const TabelaDef* def = definicaoTabela(QString::fromUtf8(nome)))
            t.push_back({*def, QString(), passo});
    return t;
}

QString id(const QString& nome) { return QLatin1Char('`') + nome + QLatin1Char('`'); }

// Valor da coluna na linha OLD/NEW como vai para o JSON.
QString valorColuna(const QString& tabela, const QString& coluna, const char* linha)
{
    // Builds OLD.`COL` or NEW.`COL`. For a hidden column the JSON gets '***' when a value exists
    // and NULL otherwise, so the trail shows that a password changed without storing it.
    const QString v = QString::fromLatin1(linha) + QLatin1Char('.') + id(coluna);
    if (colunaOculta(tabela, coluna))
        return QStringLiteral("IF(%1 IS NULL, NULL, '***')").arg(v);
    return v;
}

// Blob columns are left out, so an update that touches only a blob (a client LOGO, say) writes no
// trail row.
QStringList colunasAuditadas(const TabelaDef& t)
{
    QStringList c;
    for (const CampoDef& campo : t.campos)
        if (campo.tipo != TipoCampo::Blob)
            c << campo.nome;
    return c;
}

// Produces JSON_OBJECT('ID_CLIENTE', NEW.`ID_CLIENTE`, 'RAZAO', NEW.`RAZAO`, ...) over every
// non-blob column. It is used for the whole row on insert and on delete.
QString jsonLinha(const TabelaDef& t, const char* linha)
{
    QStringList pares;
    for (const QString& c : colunasAuditadas(t))
        pares << QStringLiteral("'%1', %2").arg(c, valorColuna(t.tabela, c, linha));
    return QStringLiteral("JSON_OBJECT(") + pares.join(QStringLiteral(",\n    ")) + QLatin1Char(')');
}

QString insercaoTrilha(const TabelaDef& t, const char* acao, const QString& chave, const QString& antes,
                       const QString& depois)
{
    // One INSERT shared by the three events. NULLIF turns an empty @rf_usuario into NULL, and an
    // unset one is NULL already. LEFT trims each session value to its auditoria column width (30,
    // 255, 141), and NOW(6) fills the DATETIME(6) column.
    return QStringLiteral("INSERT INTO auditoria (TABELA, CHAVE, ACAO, USUARIO, MAQUINA, CONTA, MOMENTO, ANTES, DEPOIS)\n"
                          "  VALUES ('%1', %2, '%3', NULLIF(LEFT(@rf_usuario, 30), ''), LEFT(@rf_maquina, 255), LEFT(USER(), 141),\n"
                          "  NOW(6), %4, %5)")
        .arg(t.tabela, chave, QString::fromLatin1(acao), antes, depois);
}

QString gatilhosTrilha(const TabelaDef& t)
{
    const QString nome = t.tabela;
    QString s;
    s += QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER INSERT ON %2 FOR EACH ROW\n")
             .arg(id(QStringLiteral("aud_") + nome + QStringLiteral("_inc")), id(nome));
    s += insercaoTrilha(t, "I", QStringLiteral("NEW.") + id(t.chave), QStringLiteral("NULL"),
                        jsonLinha(t, "NEW"))
        + QStringLiteral("$$\n\n");

    s += QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER UPDATE ON %2 FOR EACH ROW\nBEGIN\n"
                        "  DECLARE antes LONGTEXT DEFAULT '{}';\n  DECLARE depois LONGTEXT DEFAULT '{}';\n")
             .arg(id(QStringLiteral("aud_") + nome + QStringLiteral("_alt")), id(nome));
    // <=> is null-safe equality, so NULL to a value and a value to NULL count as changes, while
    // NULL to NULL does not. Example: if only VALOR goes from 10 to 12, antes becomes {"VALOR":
    // 10} and depois {"VALOR": 12}.
    for (const QString& c : colunasAuditadas(t))
        s += QStringLiteral("  IF NOT (OLD.%1 <=> NEW.%1) THEN\n"
                            "    SET antes = JSON_SET(antes, '$.%2', %3), depois = JSON_SET(depois, '$.%2', %4);\n"
                            "  END IF;\n")
                 .arg(id(c), c, valorColuna(nome, c, "OLD"), valorColuna(nome, c, "NEW"));
    // An update that changes no audited column leaves antes at '{}', and no trail row is written.
    s += QStringLiteral("  IF antes <> '{}' THEN\n  ")
        + insercaoTrilha(t, "A", QStringLiteral("NEW.") + id(t.chave), QStringLiteral("antes"),
                         QStringLiteral("depois"))
        + QStringLiteral(";\n  END IF;\nEND$$\n\n");

    s += QStringLiteral("CREATE OR REPLACE TRIGGER %1 AFTER DELETE ON %2 FOR EACH ROW\n")
             .arg(id(QStringLiteral("aud_") + nome + QStringLiteral("_exc")), id(nome));
    s += insercaoTrilha(t, "E", QStringLiteral("OLD.") + id(t.chave), jsonLinha(t, "OLD"), QStringLiteral("NULL"))
        + QStringLiteral("$$\n\n");
    return s;
}

// These are BEFORE triggers, so a refused change never reaches the table or its AFTER trail
// trigger.
QString gatilhosFechamento(const TabelaAuditada& a)
{
    if (a.dataMovimento.isEmpty())
        return {};
    const QString nome = a.def.tabela;
    auto data = [&](const char* linha) { return QString(a.dataMovimento).replace(QStringLiteral("{r}"), QString::fromLatin1(linha)); };
    auto gatilho = [&](const char* sufixo, const char* evento, const QString& corpo) {
        return QStringLiteral("CREATE OR REPLACE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW\n%4$$\n\n")
            .arg(id(QStringLiteral("fec_") + nome + QString::fromLatin1(sufixo)), QString::fromLatin1(evento), id(nome),
                 corpo);
    };
    // Só a recusa chama a rotina; o caminho comum é uma comparação.
    const QString ate = QStringLiteral("(SELECT FECHADO_ATE FROM movimento_fechado WHERE ID_MOVIMENTO_FECHADO = 1)");
    // FECHADO_ATE is read again for every row. When it is NULL (reopened), or the row's date is
    // NULL, the comparison yields NULL and the IF never refuses.
    auto confere = [&](const QStringList& datas) {
        QStringList condicoes;
        for (const QString& d : datas)
            condicoes << d + QStringLiteral(" <= ") + ate;
        return QStringLiteral("IF %1 THEN\n  CALL rf_recusa_movimento();\nEND IF").arg(condicoes.join(QStringLiteral(" OR ")));
    };
    // An update checks both sides, so moving a row's date into the closed period and moving it out
    // are both refused. Example: with the period closed up to day D, changing a date from after D
    // to D or earlier fails on NEW.
    return gatilho("_inc", "INSERT", confere({data("NEW")}))
        + gatilho("_alt", "UPDATE", confere({data("OLD"), data("NEW")}))
        + gatilho("_exc", "DELETE", confere({data("OLD")}));
}

const char* const kCabecalho = R"(-- Trilha de auditoria e movimento fechado.
-- Os gatilhos são escritos pelo banco, valendo também para o cliente mariadb e
-- a importação. A sessão do programa define @rf_usuario e @rf_maquina depois do
-- login; uma alteração sem eles fica registrada como feita fora do programa.
-- Comandos separados por "$$" (DELIMITER, como no cliente mariadb); cada um
-- pode rodar de novo (IF NOT EXISTS, OR REPLACE, INSERT IGNORE).

DELIMITER $$

CREATE TABLE IF NOT EXISTS auditoria (
  ID_AUDITORIA BIGINT NOT NULL AUTO_INCREMENT,
  TABELA VARCHAR(64) NOT NULL,
  CHAVE VARCHAR(40),
  ACAO CHAR(1) NOT NULL,
  USUARIO VARCHAR(30),
  MAQUINA VARCHAR(255),
  CONTA VARCHAR(141),
  MOMENTO DATETIME(6) NOT NULL,
  ANTES LONGTEXT,
  DEPOIS LONGTEXT,
  PRIMARY KEY (ID_AUDITORIA),
  KEY auditoria_registro (TABELA, CHAVE),
  KEY auditoria_momento (MOMENTO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4$$

CREATE OR REPLACE TRIGGER auditoria_sem_alteracao BEFORE UPDATE ON auditoria FOR EACH ROW
SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Registros de auditoria não podem ser alterados nem excluídos.'$$

CREATE OR REPLACE TRIGGER auditoria_sem_exclusao BEFORE DELETE ON auditoria FOR EACH ROW
SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Registros de auditoria não podem ser alterados nem excluídos.'$$

CREATE TABLE IF NOT EXISTS movimento_fechado (
  ID_MOVIMENTO_FECHADO INT NOT NULL,
  FECHADO_ATE DATE,
  PRIMARY KEY (ID_MOVIMENTO_FECHADO)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4$$

INSERT IGNORE INTO movimento_fechado VALUES (1, NULL)$$

CREATE OR REPLACE TRIGGER movimento_fechado_linha_unica BEFORE INSERT ON movimento_fechado FOR EACH ROW
IF NEW.ID_MOVIMENTO_FECHADO <> 1 THEN
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O movimento fechado tem uma linha só.';
END IF$$

-- Sem a linha, tudo estaria reaberto sem que ninguém tivesse gravado a data.
CREATE OR REPLACE TRIGGER movimento_fechado_sem_exclusao BEFORE DELETE ON movimento_fechado FOR EACH ROW
SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'O movimento fechado não pode ser excluído; grave a data vazia para reabrir.'$$

-- Recusa do período fechado (os gatilhos só a chamam com a data dentro dele).
CREATE OR REPLACE PROCEDURE rf_recusa_movimento() READS SQL DATA
BEGIN
  DECLARE texto VARCHAR(128) DEFAULT CONCAT('Movimento fechado até ',
    DATE_FORMAT((SELECT FECHADO_ATE FROM movimento_fechado WHERE ID_MOVIMENTO_FECHADO = 1), '%d/%m/%Y'),
    ': lançamento dessa data ou anterior não pode ser gravado nem excluído.');
  SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = texto;
END$$

)";

}

// Built on the first call and never changed afterwards, so the pointers returned by tabelaAuditada
// stay valid.
const std::vector<TabelaAuditada>& tabelasAuditadas()
{
    static const std::vector<TabelaAuditada> t = montaAuditadas();
    return t;
}

const TabelaAuditada* tabelaAuditada(const QString& tabela)
{
    for (const TabelaAuditada& a : tabelasAuditadas())
        if (a.def.tabela.compare(tabela, Qt::CaseInsensitive) == 0)
            return &a;
    return nullptr;
}

QStringList tabelasDaTrilha() { return {QStringLiteral("auditoria"), QStringLiteral("movimento_fechado")}; }

bool colunaOculta(const QString& tabela, const QString& coluna)
{
    // Only the senha column of usuarios is hidden, in any letter case.
    return tabela.compare(QLatin1String("usuarios"), Qt::CaseInsensitive) == 0
        && coluna.compare(QLatin1String("senha"), Qt::CaseInsensitive) == 0;
}

QString sqlPassoAuditoria()
{
    // The header has to come first. It switches the delimiter to $$ and creates auditoria,
    // movimento_fechado and rf_recusa_movimento, which the triggers appended below rely on.
    QString s = QString::fromUtf8(kCabecalho);
    for (const TabelaAuditada& a : tabelasAuditadas()) {
        if (a.passo != 4)
            continue;
        s += QStringLiteral("-- %1\n").arg(a.def.tabela);
        // For a table with an empty date this adds nothing, and only the trail triggers follow.
        s += gatilhosFechamento(a);
        s += gatilhosTrilha(a.def);
    }
    s += QStringLiteral("DELIMITER ;\n");
    return s;
}

QString sqlPassoTrilha(int passo)
{
    // OR REPLACE rewrites a whole trigger, so regenerating a table that gained columns makes its
    // update and row JSON cover the new ones.
    QString s = QStringLiteral("-- Trilha de auditoria das tabelas que chegaram depois do passo 004 (mesmos\n"
                               "-- gatilhos; a tabela auditoria já existe). Comandos separados por \"$$\";\n"
                               "-- cada um pode rodar de novo (OR REPLACE).\n\nDELIMITER $$\n\n");
    for (const TabelaAuditada& a : tabelasAuditadas()) {
        if (a.passo != passo)
            continue;
        s += QStringLiteral("-- %1\n").arg(a.def.tabela);
        s += gatilhosTrilha(a.def);
    }
    s += QStringLiteral("DELIMITER ;\n");
    return s;
}
