#pragma once
// Gravações do acerto da câmara fria que envolvem mais de uma tabela: o acerto
// novo com as linhas padrão, as listas de detalhe de um acerto e a exclusão do
// acerto inteiro numa transação.
#include <QString>
#include <QVector>
#include <functional>

class ClientDataSet;

struct TabelaDetalheAcerto {
    QString nomeCurto;   // objeto de acesso ("LctoAcertoVale")
    QString tabela;      // "lcto_acertos_vales"
    QString chave;       // "ID_LCTO_ACERTOS_VALES"
};

// As nove tabelas de detalhe, na ordem em que são excluídas.
const QVector<TabelaDetalheAcerto>& tabelasDetalheAcerto();
ClientDataSet* detalheAcerto(const QString& nomeCurto);

// Abre cada lista de detalhe só com as linhas do acerto. Falso se alguma falhar.
bool abreDetalhesAcerto(int idAcerto);

// Grava o acerto em inclusão com o número dado por `proximoNumero`; quando
// outro usuário gravou o mesmo número no intervalo, tenta um número novo.
// Falso (e a linha ainda em inclusão) com a mensagem em *erro.
bool gravaAcertoNovo(ClientDataSet& acerto, const std::function<int()>& proximoNumero, QString* erro);

// Linhas de um acerto novo: vales, despesas pagas, outras despesas e um
// abastecimento "Abastecida Sede" do cavalo e outro da câmara.
bool postaLinhasPadrao(QString* erro);

// Exclui as linhas das nove tabelas e o acerto atual numa transação só.
bool excluiAcertoCompleto(ClientDataSet& acerto, QString* erro);
