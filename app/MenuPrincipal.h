#pragma once
// Disposição dos comandos na janela principal: itens do menu (com submenus e
// separadores) e botões da barra de navegação, cada um apontando para um
// comando da tabela de app/Comandos.h.
#include <QString>
#include <QVector>

struct ItemMenu {
    QString menu;     // menu da barra ("Cadastros")
    QString submenu;  // vazio quando o item fica direto no menu
    QString texto;    // vazio = separador
    QString comando;  // id do comando
};

struct ItemBarra {
    QString grupo;    // "Relatórios", "Movimentação", "Lançamentos", "Cadastros"
    QString secao;    // rótulo de seção que antecede o botão (vazio = nenhum)
    QString texto;
    QString comando;
};

const QVector<ItemMenu>& itensMenu();
const QVector<ItemBarra>& itensBarra();
QStringList gruposBarra();

// Arquivo de ícone do comando (":/imagens/...").
QString iconeComando(const QString& comando);
QString iconeGrupo(const QString& grupo);
