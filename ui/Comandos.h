#pragma once
// Comandos da janela principal: a tabela fixa (entrada do catálogo, janela de
// espera, tipo de janela) e o registro das telas prontas.
//
// Uma tela se torna disponível com duas declarações:
//   no seu .cpp:              RF_TELA(TCadClientes)
//   em app/RegistroTelas.cpp: X(TCadClientes)
// A lista central existe porque as telas ficam numa biblioteca estática: um
// registrador estático solto no .cpp da tela seria descartado pelo ligador.
// Enquanto a tela não existe, o comando fica no menu e na barra, desabilitado.
#include <QString>
#include <QVector>
#include <functional>

class QWidget;

enum class Espera {
    Nao,
    Sim,
    SoPelaBarra // só quando o comando vem da barra de navegação
};

enum class TipoJanela {
    Filha,        // janela filha da área da janela principal
    Independente, // janela comum de nível superior
    SempreNoTopo
};

struct Comando {
    QString id;       // nome da classe da tela ("TCadClientes")
    QString catalogo; // entrada do catálogo; vazia = sem checagem
    Espera espera = Espera::Nao;
    TipoJanela janela = TipoJanela::Filha;
    bool exigeModificacao = false; // além do acesso, modificação "S" na entrada
};

using FabricaTela = std::function<QWidget*(QWidget* pai)>;

// Tabela de todos os comandos que abrem telas.
const QVector<Comando>& comandos();
const Comando* comando(const QString& id);

// Registro das telas prontas (a janela principal chama registraTelasProntas).
void registraTela(const QString& id, FabricaTela fabrica);
FabricaTela fabricaTela(const QString& id);
bool telaDisponivel(const QString& id);
void registraTelasProntas();

// Fábrica de uma tela, definida no .cpp dela.
#define RF_TELA(Classe) \
    QWidget* rfCriaTela_##Classe(QWidget* pai) { return new Classe(pai); }
// Fábrica com corpo próprio (quando a tela precisa de mais que `new Classe(pai)`).
#define RF_TELA_FABRICA(id) QWidget* rfCriaTela_##id(QWidget* pai)

// Navegação pela janela principal, para as telas que abrem outra tela: a
// janela principal se registra ao nascer e se retira ao morrer.
struct Navegacao {
    std::function<void(const QString& id)> executa; // como pelo menu
    std::function<QWidget*(const QString& id)> tela; // tela aberta do comando, ou nula
};
void defineNavegacao(Navegacao navegacao);
// Abre (ou traz para frente) a tela do comando, como o menu; sem janela principal, nada.
void executaComando(const QString& id);
// Tela aberta do comando; nula quando fechada ou sem janela principal.
QWidget* telaAberta(const QString& id);

// Funções de apoio às telas abertas pela janela principal.
// Fecha a tela (ou a janela filha que a contém).
void fechaTela(QWidget* tela);
// Centraliza a tela sobre a área cliente da janela principal.
void centralizaTela(QWidget* tela);
