#pragma once
// Passos numerados do esquema do banco (schema/passos/NNN_descricao.sql,
// embutidos no programa): o passo que este programa espera, a situação de um
// banco diante deles e a aplicação dos que faltam, com uma conexão de
// administrador. A tabela esquema_passos registra cada passo concluído.
#include <QList>
#include <QSqlDatabase>
#include <QStringList>

struct Configuracao;

namespace esquema {

struct Passo {
    int numero = 0;
    QString descricao; // parte do nome do arquivo depois do número
    QString arquivo;   // caminho (recurso ":/passos/..." ou arquivo comum)
    QString texto() const;
};

// Passos embutidos, em ordem numérica.
const QList<Passo>& passosDoPrograma();
// Passos de uma pasta ("NNN_descricao.sql"), em ordem numérica.
QList<Passo> passosDaPasta(const QString& pasta);

QString tabelaPassos();
QString versaoDoPrograma();

// Direitos da conta do dia a dia no banco: nada de DROP, ALTER, CREATE,
// TRIGGER ou GRANT (scripts/run concede os mesmos).
QString privilegiosContaDiaria();

enum class Situacao {
    EmDia,          // todos os passos do programa registrados
    Vazio,          // sem tabela de passos e sem nenhuma tabela do passo 1
    Anterior,       // sem tabela de passos, com todas as tabelas do passo 1
    Atrasado,       // tabela de passos sem algum passo do programa
    MaisNovo,       // registrado um passo que este programa não conhece
    Irreconhecivel, // sem tabela de passos e só parte das tabelas do passo 1
    Erro            // não foi possível ler
};

struct Estado {
    Situacao situacao = Situacao::Erro;
    int ultimoPasso = 0;        // maior passo registrado
    int passoEsperado = 0;      // último passo do programa
    QList<int> faltando;        // passos do programa ainda não registrados
    QStringList tabelasFaltando; // tabelas do passo 1 ausentes (Irreconhecivel)
    QString erro;

    bool precisaAtualizar() const;
};

int passoEsquemaEsperado();

Estado estadoBanco(const QSqlDatabase& db);
Estado estadoBanco(const QSqlDatabase& db, const QList<Passo>& passos);
// Texto para o usuário: onde o banco está e o que falta, uma linha por item.
QStringList descreveEstado(const Estado& estado);

struct Resultado {
    bool ok = false;
    QList<int> aplicados;
    int passoComFalha = 0;
    QString comando;   // comando recusado
    QString mensagem;  // mensagem do servidor ou motivo da recusa
    QStringList descricao() const;
};

// Aplica, em ordem, os passos que faltam. Recusa banco mais novo ou
// irreconhecível sem gravar nada. Cada passo só é registrado depois de
// concluído; um passo que falha para a aplicação com o comando e a mensagem.
Resultado atualizaBanco(QSqlDatabase& admin);
Resultado atualizaBanco(QSqlDatabase& admin, const QList<Passo>& passos, const QStringList& sementes);

// Conexão de administrador para os passos (usuário e senha dados na hora,
// nunca guardados). Cria o banco da configuração quando ele não existe.
QSqlDatabase abreConexaoAdmin(const Configuracao& cfg, const QString& usuario, const QString& senha,
                              const QString& nomeConexao, QString* erro);

}
