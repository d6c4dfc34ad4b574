#pragma once
// Gravação da ficha do conhecimento numa linha de `conhecimentos` (nova ou
// substituindo a de mesmo número e tipo) e o caminho inverso, da linha para a
// ficha, usado na reimpressão.
#include "operations/FichaConhecimento.h"
#include "operations/PreenchimentoConhecimento.h"

#include <functional>
#include <optional>

class ClientDataSet;
class QSqlDatabase;

namespace conhecimento {

// Tipo, grupo do cliente e tipo de carga; a recusa diz o campo do foco.
std::optional<Recusa> confereParaGravar(const Ficha& f);

enum class Gravacao {
    Gravada,
    Desistencia, // número vazio ou "Não" à substituição: nada gravado
    Recusada     // nada pendente; `mensagem` vazia quando o erro já foi mostrado
};
struct ResultadoGravacao {
    Gravacao estado = Gravacao::Recusada;
    QString mensagem;
    bool gravou() const { return estado == Gravacao::Gravada; }
};

// Grava a ficha sob `numero`. `substitui` responde à pergunta de quando o
// número e o tipo já existem. Em qualquer falha a inclusão ou edição é
// cancelada: nada fica pendente para um post posterior.
ResultadoGravacao grava(ClientDataSet& cd, const Ficha& f, const QString& numero,
                        const std::function<bool()>& substitui);

// ID_CONHECIMENTO da linha gravada com o número e o tipo; 0 quando não há.
int idGravado(const QSqlDatabase& db, const QString& numero, const QString& tipo);

// Ficha de uma linha gravada (reimpressão). A descrição do grupo e o tipo de
// carga ficam por conta da tela.
Ficha fichaDaLinha(const ClientDataSet& cd);

} // namespace conhecimento
