#pragma once
// Os CT-e guardados num período, como a tela "Conhecimentos Eletrônicos" e a
// exportação para o contador os mostram: tomador e valor lidos do próprio XML
// (o que foi ao fisco), situação agrupada para as cores.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QVector>

namespace fiscal {

// Grupos de situação (cada um com a sua cor na tela).
enum class GrupoSituacao { Autorizado, Rejeitado, Cancelado, Pendente, Desconhecido, Denegado };

// DIGITADO, ASSINADO, ENVIANDO e ENVIADO são pendentes; uma situação que o
// programa não conhece conta como desconhecida (nunca como autorizada).
GrupoSituacao grupoSituacao(const QString& situacao);
QString nomeGrupo(GrupoSituacao grupo);

struct LinhaCte {
    int idCte = 0;
    int idConhecimento = 0;
    int numero = 0;
    int serie = 0;
    QString chave;
    QDateTime emissao;
    QString situacao;
    int codigoStatus = 0;       // último cStat (0 sem resposta)
    QString mensagem;           // motivo em palavras
    QString protocolo;
    QString tomadorNome, tomadorDocumento; // CNPJ ou CPF, só dígitos
    QString valor;              // vTPrest como no XML ("1234.56")
    bool temProc = false;       // cteProc guardado

    GrupoSituacao grupo() const { return grupoSituacao(situacao); }
};

// CT-e com emissão entre `de` e `ate` (dias inteiros), por número. Falso com
// *erro quando o banco falha.
bool listaCtes(QSqlDatabase db, const QDate& de, const QDate& ate, QVector<LinhaCte>* linhas, QString* erro);

// "1234.5" -> "1.234,50" (com milhar) ou "1234,50" (sem); texto exato, sem passar por double.
QString valorBrasileiro(const QString& decimal, bool milhar = true);

// "cStat - texto", sem repetir o código quando o texto já o traz; só o que houver.
QString comCodigo(int cStat, const QString& texto);
QString textoRetorno(const LinhaCte& l);

} // namespace fiscal
