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
