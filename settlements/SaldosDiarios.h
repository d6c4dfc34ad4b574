#pragma once
// Saldos diários dos caixas e dos tanques: uma linha por caixa (ou tanque) e
// data, com o total de entradas, o de saídas e o saldo acumulado no fim do dia.
//
// O cálculo é o mesmo para as duas tabelas e roda sobre linhas em memória
// (atualiza); a gravação de um movimento e a atualização dos seus saldos vão
// juntas numa transação que trava as linhas do caixa antes de relê-las, para
// que duas cópias do programa mexendo no mesmo caixa não percam lançamentos.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class ClientDataSet;

namespace saldos {

enum class Operacao { Inclusao, Alteracao, Exclusao };

struct Movimento {
    QString tipo;      // DEB_CRE
    QDate data;        // DATA_MOV
    double valor = 0;  // VALOR (reais no caixa, litros no tanque)
};

// Só o tipo "Entrada", exatamente, é crédito; qualquer outro texto é saída.
inline bool ehEntrada(const QString& tipo) { return tipo == QLatin1String("Entrada"); }
// Coluna vazia conta como zero.
inline double numero(const QVariant& v) { return v.isNull() ? 0.0 : v.toDouble(); }

struct LinhaSaldo {
    int id = 0;
    QDate data;
    QVariant entrada;  // nulo = vazio
    QVariant saida;
    double saldo = 0;
    bool nova = false;
};

// Atualiza as linhas de um caixa ou tanque (em ordem de data) para um
// movimento incluído, alterado (tira o anterior da sua data, põe o atual) ou
// excluído, e refaz o saldo acumulado para a frente. Linha nova de um dia
// recebe `proximoCodigo()` e fica no seu lugar pela data; a coluna que não
// recebe valor fica vazia. Sem arredondamento; linha zerada continua.
void atualiza(QVector<LinhaSaldo>& linhas, Operacao op, const Movimento& atual, const Movimento& anterior,
              const std::function<int()>& proximoCodigo);

// Tabelas de um tipo de saldo.
struct TabelaSaldo {
    const char* saldo;          // lcto_caixa_saldo
    const char* chaveSaldo;     // ID_LCTO_CAIXA_SALDO
    const char* dono;           // ID_CAIXA
    const char* cadastro;       // caixas
    const char* movimentos;     // lcto_caixa
    const char* chaveMovimento; // ID_LCTO_CAIXA
};
extern const TabelaSaldo kCaixa;
extern const TabelaSaldo kTanque;

// Linhas gravadas de um caixa/tanque em ordem de data; `trava` lê com
// SELECT ... FOR UPDATE (só dentro de uma transação).
bool leLinhas(const QSqlDatabase& db, const TabelaSaldo& t, int dono, bool trava, QVector<LinhaSaldo>* linhas,
              QString* erro);

// Grava o movimento pendente (inclusão ou alteração, pelo estado da linha) ou
// exclui o movimento atual, e atualiza os saldos do seu caixa/tanque, tudo
// numa transação. Os valores anteriores vêm do servidor, relidos sob a trava.
// Falso com a mensagem em *erro (a linha continua pendente para gravar de novo;
// nada do saldo muda). Impasse ou chave repetida entre cópias é tentado de novo.
class GravacaoComSaldo {
public:
    GravacaoComSaldo(const TabelaSaldo& t, ClientDataSet& movimentos, const QString& conexao, int dono);

    bool grava(QString* erro);
    // Linha nunca gravada só é descartada; linha em edição usa o gravado.
    bool exclui(QString* erro);

private:
    bool naTransacao(const std::function<bool(QString*)>& passo, QString* erro);
    bool atualizaSaldos(Operacao op, const Movimento& atual, const Movimento& anterior, QString* erro);
    std::optional<Movimento> movimentoGravado(int id, QString* erro);
    Movimento movimentoDaLinha() const;

    const TabelaSaldo& m_t;
    ClientDataSet& m_mov;
    QString m_conexao;
    int m_dono;
};

// Reconstrói do zero os saldos de um caixa a partir dos movimentos, numa
// transação (interrompida, ficam os saldos antigos). Só "Entrada" e "Saida"
// contam. `progresso(atual, maximo)` a cada linha lida.
bool reconstroiCaixa(const QSqlDatabase& db, int caixa, const std::function<void(int, int)>& progresso,
                     QString* erro);

// Texto da leitura dos movimentos de um caixa com o valor em "entradas" ou
// "saidas" (só "Entrada" e "Saida"); com `antesDe`, só os anteriores a :data1.
QString consultaEntradasSaidas(int caixa, bool antesDe);

// Totais diários de um caixa calculados dos movimentos (não das linhas
// gravadas), em ponto fixo; com `ate` válido, só os dias antes dessa data.
bool totaisDiariosCaixa(const QSqlDatabase& db, int caixa, const QDate& antesDe, QVector<LinhaSaldo>* linhas,
                        QString* erro);

// Saldo inicial dos relatórios: do caixa, entradas menos saídas antes de
// `data`; do tanque, o saldo gravado do último dia antes de `data` (0 sem dias).
bool saldoAnteriorCaixa(const QSqlDatabase& db, int caixa, const QDate& data, double* saldo, QString* erro);
bool saldoAnteriorTanque(const QSqlDatabase& db, int tanque, const QDate& data, double* saldo, QString* erro);

// Preço por litro de uma entrada no tanque: valor da nota ÷ litros; sem valor
// quando os litros são zero ou vazios (o preço anterior fica).
std::optional<double> precoUnitario(const QVariant& valorNota, const QVariant& litros);

} // namespace saldos
