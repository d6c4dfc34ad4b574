#pragma once
// Objeto de acesso a registros de uma tabela: cópia local das linhas pedidas,
// estados (navegação, edição, inclusão) e gravação imediata no servidor a cada
// post e a cada exclusão, sempre com parâmetros.
//
// Uma gravação recusada pelo servidor não perde o que foi digitado: a linha
// continua em edição/inclusão para ser gravada de novo.
#include "core/ColunasDados.h"
#include "schema/DefinicaoTabelas.h"

#include <QObject>
#include <QSqlDatabase>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <vector>

class ClientDataSet : public QObject {
    Q_OBJECT
public:
    enum class Estado { Fechado, Navegacao, Edicao, Insercao };

    // Como uma gravação recusada é tratada; nenhuma tabela fica em silêncio,
    // mas o tratamento fica declarado por tabela.
    using RelatorErro = std::function<void(const QString& mensagem)>;
    using Gancho = std::function<void(ClientDataSet&)>;
    using GanchoAntesPost = std::function<bool(ClientDataSet&)>; // falso cancela o post

    ClientDataSet(const TabelaDef& def, const QString& nomeConexao, QObject* parent = nullptr);

    const TabelaDef& definicao() const { return *m_def; }
    QString tabela() const { return m_def->tabela; }
    QString chave() const { return m_def->chave; }

    // Seleção
    QString commandText() const { return m_sql; }
    void setCommandText(const QString& sql);      // fecha e troca o texto
    void setParam(const QString& nome, const QVariant& valor); // ":Data1" ou "Data1"
    void clearParams();
    void restauraSelecaoPadrao();
    bool open();
    void close();
    bool refresh();                               // relê e tenta manter a posição
    bool isOpen() const { return m_estado != Estado::Fechado; }

    // Ordenação local, sem reler (colunas; prefixo "-" para decrescente).
    void ordenaLocal(const QStringList& colunas);

    // Localização
    bool locate(const QString& coluna, const QVariant& valor, bool parcial = false, bool ignoraCaixa = false);

    // Valor de `colunaRetorno` na primeira linha cuja `colunaBusca` vale `valor`,
    // sem mudar a posição (nomes ao lado das caixas de pesquisa).
    QVariant procura(const QString& colunaBusca, const QVariant& valor, const QString& colunaRetorno) const;

    // Navegação
    int recNo() const { return m_atual; }        // -1 sem linhas
    bool setRecNo(int linha);
    int recordCount() const { return int(m_ordem.size()); }
    void first();
    void last();
    void next();
    void prior();
    bool eof() const { return m_eof; }
    bool bof() const { return m_bof; }
    bool isEmpty() const { return m_ordem.isEmpty(); }

    // Edição
    Estado state() const { return m_estado; }
    bool emEdicao() const { return m_estado == Estado::Edicao || m_estado == Estado::Insercao; }
    void append();
    void edit();
    bool post();     // grava já no servidor; falso se recusado (linha continua pendente)
    void cancel();
    bool remove();   // exclui já no servidor

    // Valores da linha atual (ou do buffer em edição)
    QVariant value(const QString& coluna) const;
    void setValue(const QString& coluna, const QVariant& valor);
    QVariant valueAt(int linha, const QString& coluna) const;
    QVariant valueAt(int linha, int indiceCampo) const;
    QString textoExibicao(int linha, int indiceCampo) const; // aplica o formato de exibição
    int indiceCampo(const QString& coluna) const { return m_def->indice(coluna); }

    // Ganchos
    GanchoAntesPost antesPost;
    Gancho depoisPost;
    Gancho depoisExclusao;
    RelatorErro relatorErro;      // quando vazio, usa o relator global

    QString ultimoErro() const { return m_ultimoErro; }
    // Leva uma mensagem ao relator desta tabela (ou ao global).
    void reporta(const QString& mensagem);

    // Relator global de gravações recusadas (a interface liga o MostraErro).
    static void defineRelatorGlobal(RelatorErro relator);

    // Texto de erro no formato que o restante da aplicação compara.
    static QString textoErroSql(const class QSqlError& erro);

signals:
    void estadoMudou(ClientDataSet::Estado estado);
    void posicaoMudou(int linha);
    void linhasRecarregadas();
    void linhaAlterada(int linha);
    void linhaInserida(int linha);
    void linhaRemovida(int linha);

private:
    using Linha = QVector<QVariant>;

    bool leLinhas(ColunasDados* linhas);
    bool leLinhasPreparadas(ColunasDados* linhas);
    Linha linhaGuardada(int linha) const { return m_colunas.linha(m_ordem[linha]); }
    QVariant guardado(int linha, int indice) const { return m_colunas.valor(m_ordem[linha], indice); }
    void ordenaPorCriterios(const QVector<QPair<int, bool>>& criterios);
    std::vector<int> posicoesDeTexto(int coluna) const;
    int localizaTexto(int indice, const QString& procurado, bool parcial, bool ignoraCaixa) const;
    bool validaMascaras();
    bool gravaInsercao(const Linha& linha);
    bool gravaAlteracao(const Linha& antiga, const Linha& nova);
    bool executa(const QString& sql, const QVariantList& valores);
    QVariant normaliza(int indice, const QVariant& valor) const;
    void ajustaLimites();
    void mudaEstado(Estado e);

    const TabelaDef* m_def;
    QString m_conexao;
    QString m_sql;
    QList<QPair<QString, QVariant>> m_params;
    // Linhas por coluna; m_ordem dá, na ordem da lista, o índice de cada uma
    // em m_colunas (ordenar e excluir só mexem na permutação).
    ColunasDados m_colunas;
    QVector<int> m_ordem;
    Linha m_buffer;
    int m_atual = -1;
    int m_linhaInsercao = -1;
    bool m_eof = true;
    bool m_bof = true;
    Estado m_estado = Estado::Fechado;
    QString m_ultimoErro;
};
