#pragma once
// Relatórios pela linha de comando:
//   rodafrete relatorio --lista
//   rodafrete relatorio NOME --filtros
//   rodafrete relatorio NOME [--de dd/mm/aaaa] [--ate dd/mm/aaaa] [--FILTRO valor ...] (--pdf ARQ | --xlsx ARQ)
// Qualquer janela de relatório registrada como tela serve: a janela é criada
// sem aparecer, seus filtros são achados pelos rótulos ("Transportador:" vira
// --transportador) e o mesmo "Gerar" da janela roda com um destino que grava
// o arquivo no lugar da prévia. As mensagens que a janela mostraria vão para
// a saída de erros.
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>

class QTextStream;
class QWidget;
class TRelatorioBase;

namespace linhacomando {

// Códigos de saída.
enum Saida {
    Ok = 0,
    Recusado = 1,    // a janela recusou os filtros ou o banco falhou
    Uso = 2,         // relatório, opção ou destino inválido
    Acesso = 3       // configuração, conexão, usuário ou permissão
};

// "Transportador:" -> "transportador"; "Lançamentos:" -> "lancamentos";
// "Por Grupo" -> "por-grupo".
QString normaliza(const QString& rotulo);

// Um filtro da janela endereçável por --nome.
struct Filtro {
    enum class Tipo { Periodo, Pesquisa, Texto, Intervalo, Opcoes, Marca, Lista, Selecao };
    Tipo tipo;
    QString nome;            // sem "--"
    QString rotulo;          // como na janela
    QVector<QWidget*> controles;
    QStringList escolhas;    // opções e listas: os textos possíveis
};

// Filtros da janela na ordem em que aparecem.
QVector<Filtro> filtrosDa(TRelatorioBase* tela);

// Preenche a janela com pares "--filtro" "valor", como a linha de comando
// faria; falso com a mensagem em *erro.
bool preencheFiltros(TRelatorioBase* tela, const QStringList& pares, QString* erro);

// Relatórios disponíveis: (nome curto, id da tela).
QVector<QPair<QString, QString>> relatoriosDisponiveis();

// Executa com os argumentos depois de "relatorio", sobre a conexão já aberta
// (Dados() e Dados2() definidos). Usuário por --usuario e senha pela variável
// de ambiente RODAFRETE_SENHA; a permissão é a do menu do relatório.
int executa(const QStringList& argumentos, QTextStream& saida, QTextStream& erros);

// Antes da aplicação: plataforma sem tela e a pasta de execução do usuário.
void preparaAmbiente();

// Ponto de entrada do programa: lê o ".ini" (ou --ini ARQUIVO), conecta e executa.
int principal(const QStringList& argumentos);

// Lê o ".ini" (ou --ini ARQUIVO, tirado dos argumentos), conecta, define
// Dados() e Dados2() e roda `tarefa` com o resto dos argumentos.
using Tarefa = std::function<int(const QStringList&, QTextStream&, QTextStream&)>;
int comConexao(const QStringList& argumentos, const Tarefa& tarefa);

// Usuário da linha de comando (senha em RODAFRETE_SENHA): o mesmo login e a
// mesma permissão do menu para a tela `idTela`; Ok ou Acesso, com a recusa em `erros`.
int confereAcesso(const QString& usuario, const QString& idTela, QTextStream& erros);

} // namespace linhacomando
