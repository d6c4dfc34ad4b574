#pragma once
// Grade das janelas de busca: lista somente leitura sobre um objeto de acesso,
// linha inteira, larguras declaradas em caracteres, sempre na linha atual.
class QEvent;
class QTableView;
class QWidget;
class ClientDataSet;
class ModeloDataSet;

// Cria a grade e a liga nos dois sentidos: a linha escolhida vira a atual do
// objeto de acesso, e a grade acompanha cada mudança de posição dele.
QTableView* criaGradeLista(ModeloDataSet* modelo, QWidget* pai);
void sincronizaGradeLista(QTableView* grade);

// Setas para baixo e para cima numa caixa de busca andam pela lista;
// verdadeiro quando o evento foi uma delas.
bool setaAndaNaLista(QEvent* evento, ClientDataSet* dados);

// Largura de cada coluna da grade (modelo ModeloDataSet): a declarada em
// caracteres, nunca menor que o título nem que o maior texto que o formato da
// coluna mostra (celular de nove dígitos, CNPJ, data).
void ajustaLargurasColunas(QTableView* grade, int folga = 12);
int larguraNecessaria(const QTableView* grade, int secao, int folga = 12);
