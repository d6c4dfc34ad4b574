#pragma once
// Reajuste das tabelas de faturamento e reprecificação das rotas que as usam.
// Cada tabela e cada rota é gravada na hora: uma execução interrompida deixa
// prontas as que já passaram e intactas as demais.
#include "core/DadosTabelas2.h"
#include "registers/PrecificacaoRotas.h"

#include <QDate>
#include <QString>
#include <QVector>
#include <functional>

class ClientDataSet;

namespace Reajuste {

enum class Direcao { Acrescimo, Desconto };

// taxa ± taxa × p / 100 (percentual negativo inverte o sentido).
double reajusta(double taxa, double percentual, Direcao direcao);

// Percentual digitado com a vírgula decimal ("10", "2,5", "-10").
// Falso, com a mensagem para o usuário, se vazio ou não numérico.
bool lePercentual(const QString& texto, double* percentual, QString* mensagem);

// Reajusta as doze taxas da linha atual (já em edição) de `tabelas`.
void reajustaTaxas(ClientDataSet& tabelas, double percentual, Direcao direcao);

// Consulta das rotas de uma tabela (o número vem do banco, não do usuário).
QString consultaRotasDaTabela(int idTabela);
QString consultaTodasRotas();

// Mensagem para quem pediu a reprecificação com uma rota em edição.
QString mensagemRotaEmEdicao();

// Reabre `rotas` nas rotas da tabela e reprecifica cada uma com as taxas dadas,
// carimbando DATA_ALTERACAO, cada rota gravada na hora. `progresso` recebe o
// ID_ROTA antes de cada rota. As linhas de `rotas` ficam como foram lidas:
// quem chama reabre o objeto de acesso ao final.
// Devolve quantas rotas foram gravadas; uma recusa do servidor já foi
// relatada pelo objeto de acesso e a execução segue. Com uma rota em edição
// (cadastro de rotas aberto) nada é feito e volta -1: reabrir as rotas
// descartaria o que o usuário digitou.
int reprecificaRotas(ClientDataSet& rotas, int idTabela, const Precificacao::TaxasTabela& taxas, const QDate& hoje,
                     const std::function<void(int idRota)>& progresso = {});

struct Pedido {
    double percentual = 0;
    Direcao direcao = Direcao::Acrescimo;
    bool atualizaRotas = false;
    QDate hoje;
};

struct Avisos {
    std::function<void(int idTabela)> tabela;   // antes de cada tabela selecionada
    std::function<void(int idRota)> rota;       // antes de cada rota
};

// Aplica o reajuste às tabelas marcadas 'S' na lista, na ordem da lista; tabela
// que não existe mais em `tabelas` é pulada. Ao final `rotas` volta a todas as
// rotas. Devolve o número de tabelas reajustadas, ou -1 sem mudar nada quando
// uma tabela ou (com atualizaRotas) uma rota está em edição.
int aplica(ClientDataSet& tabelas, ClientDataSet& rotas, const QVector<TabelaSelecionada>& selecao, const Pedido& pedido,
           const Avisos& avisos = {});

}
