#pragma once
// Declaração de uma tela de cadastro: o que muda de um cadastro para outro.
#include "core/ModeloDataSet.h"

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

enum class TipoEditor {
    Texto,     // caixa de texto (máscara e largura da declaração da tabela)
    Memo,      // texto longo
    Opcoes,    // grupo de botões de opção gravando o código de cada opção
    Marca,     // caixa de marcação gravando "S"/"N"
    Valor,     // número com o formato de exibição da coluna
    Data,      // data dd/mm/aaaa
    Lista,     // lista fixa de textos (gravados como aparecem)
    Pesquisa   // código de outro cadastro com o nome ao lado
};

// Pesquisa em outro cadastro: a caixa guarda a chave, ao lado aparece o nome.
struct DeclaracaoPesquisa {
    QString nomeCurto;          // objeto de acesso do outro cadastro ("Transportador")
    QString chave;              // "ID_TRANSPORTADOR"
    QString descricao;          // coluna mostrada ao lado ("NOME")
    QString tituloJanela;       // título do diálogo ("Transportadores")
    QVector<ColunaLista> colunas; // colunas do diálogo
    QStringList ordem;          // ordenação ao abrir o diálogo
    bool chaveTexto = false;    // chave de texto (placa) em vez de número
};

struct CampoTela {
    QString coluna;
    QString rotulo;                              // vazio usa o rótulo declarado da coluna
    QString rotuloMensagem;                      // nome nas recusas quando o rótulo não basta ("a")
    TipoEditor tipo = TipoEditor::Texto;
    QVector<QPair<QString, QString>> opcoes;     // Opcoes: (texto, código); Lista: (texto, texto)
    int largura = 0;                             // largura em caracteres; 0 = pela coluna
    bool novaLinha = true;                       // falso: fica ao lado do campo anterior
    bool somenteLeitura = false;
    bool aceitaTexto = false;                    // Lista: também aceita texto fora dos itens
    DeclaracaoPesquisa pesquisa;
};

struct DeclaracaoCadastro {
    QString classe;          // "TCadCaixas"
    QString titulo;          // legenda da janela
    QString catalogo;        // entrada de permissão
    QString nomeCurto;       // objeto de acesso ("Caixa" -> CDCaixa)
    QString consultaLista;   // consulta rodada na primeira exibição
    QString tabelaProximo;   // argumentos do próximo código
    QString chaveProximo;
    QString primeiroCampo;   // foco ao incluir e editar
    QString colunaConsultaInicial; // coluna da "Consulta" antes de escolher ordem
    QVector<CampoTela> campos;
    QVector<ColunaLista> lista;
    QString exclusaoLinha1;  // "Confirma Exclusão do Caixa"
    QString exclusaoColuna2; // coluna mostrada em Linha2
    QString exclusaoColuna3; // coluna mostrada em Linha3
};
