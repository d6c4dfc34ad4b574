#pragma once
// Módulo de dados de usuários e permissões: os objetos de acesso de `usuarios`
// e `permissoes`, o conjunto de direitos do usuário logado e a lista de
// seleção de tabelas usada no reajuste de rotas.
#include "core/ClientDataSet.h"

#include <QObject>
#include <QVector>

class TDados;

// Linha da lista de seleção de tabelas (CODIGO, DESCRICAO, SELECIONADA "S"/"N").
struct TabelaSelecionada {
    int CODIGO = 0;
    QString DESCRICAO;
    QString SELECIONADA;
};

class TDados2 : public QObject {
    Q_OBJECT
public:
    explicit TDados2(TDados& dados, QObject* parent = nullptr);
    ~TDados2() override;

    ClientDataSet* CDUsuario;
    ClientDataSet* CDPermissao;
    ClientDataSet* QPermissaoUser; // só leitura: recarregado no login
    QVector<TabelaSelecionada> TabelasSel;

    // Usuário logado (nome como digitado, em maiúsculas).
    QString nomeUsuario;
    int idUsuario = 0;

    // Garante que o usuário da linha atual de CDUsuario tenha a entrada;
    // verdadeiro quando ela foi criada agora (com "S"/"S").
    bool Permissao(const QString& entrada);
    bool Permissao(const QString& entrada, int idUsuarioAlvo);

    enum class Criacao { Existente, Criada, Falhou };
    // Entrada nova recebe "S"/"S"; um direito restrito (catálogo) recebe
    // "N"/"N", salvo com `concedeRestritos` (primeiro acesso).
    Criacao garantePermissao(const QString& entrada, int idUsuarioAlvo, bool concedeRestritos = false);

    // Todas as entradas do catálogo para o usuário da linha atual de CDUsuario.
    // Para na primeira gravação recusada (já mostrada); falso nesse caso.
    bool CriaPermissoes(bool concedeRestritos = false);
    // Idem para uma lista de entradas e um usuário.
    bool garantePermissoes(const QStringList& entradas, int idUsuarioAlvo, bool concedeRestritos = false);

    // Carrega o conjunto de direitos do usuário logado.
    bool carregaPermissoesUsuario(int idUsuarioLogado);

    // Verdadeiro quando `usuarios`.`senha` comporta o valor sem cortá-lo (um
    // servidor fora do modo estrito cortaria o hash e trancaria o usuário).
    // Falso também reporta o problema pelo tratamento das gravações.
    bool senhaCabe(const QString& guardada, bool reportar = true);

    // Seleção das permissões de um usuário (o identificador vem do banco).
    static QString selecaoPermissoes(int idUsuarioAlvo);

private:
    ClientDataSet* novoObjeto(const char* tabela, const char* nome);

    TDados& m_dados;
};

// Instância única da aplicação.
TDados2* Dados2();
void defineDados2(TDados2* dados2);
