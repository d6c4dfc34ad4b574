#pragma once
// Declaração de cada botão da importação: arquivo antigo, tabela de destino,
// campos copiados com a regra de cada um, chave, linhas puladas e, nos
// acertos, os nove arquivos de detalhe.
#include <QString>
#include <QStringList>
#include <vector>

namespace Importacao {

enum class Regra {
    Copia,          // valor convertido ao tipo da coluna; o que não converte para a cópia
    SemMilhar,      // texto sem os "." de milhar, depois convertido
    PesoOuZero,     // sem os "."; o que não é número vale 0
    ValorMerc,      // sem os "."; vazio fica vazio; dois textos malformados consertados
    FlagTrue,       // 'S' só para o texto exato "True", senão 'N'
    Hoje,           // data do dia
    PadraoUm,       // '1' quando a origem está vazia
    Produto,        // ID_PRODUTO do produto cujo CODIGO é o texto da origem
    Placa2,         // PLACA2 do veículo cuja PLACA1 é a origem
    Juntas,         // textos das origens unidos por um espaço
    TextoRtf        // texto puro do memo em RTF
};

struct Mapa {
    QString destino;
    QString origem;  // em Juntas, as origens separadas por vírgula
    Regra regra = Regra::Copia;
};

enum class Chave { Origem, Sequencial, ProximoCodigo };
enum class Filtro { Todas, FreteComValorOuOrigem, ValorPositivo };

struct Detalhe {
    QString arquivo;
    QString tabela;
    Filtro filtro = Filtro::Todas;
    std::vector<Mapa> mapas; // sem a chave (contador) e sem ID_LCTO_ACERTO
};

struct Botao {
    QString id;        // nome da tabela de destino, único
    QString rotulo;    // texto do botão
    int coluna = 1;
    QString arquivo;
    QString tabela;
    std::vector<Mapa> mapas;
    Chave chave = Chave::Origem;
    QString pulaSeVazio; // campo de origem que, vazio, pula a linha
    std::vector<Detalhe> detalhes;
    bool conhecimento = false; // regra do pagamento
};

// Os 28 botões, na ordem de "TUDO".
const std::vector<Botao>& botoes();
// Pelo id (tabela, exato) ou pelo rótulo (sem distinção de caixa) quando único;
// nullptr se não existe ou é ambíguo ("Caixas", "Tanques", "Acertos").
const Botao* botaoPorNome(const QString& nome);
// Ordem das tabelas de detalhe ao esvaziar os acertos, antes de lcto_acertos.
QStringList tabelasEsvaziadasAcertos();

}
