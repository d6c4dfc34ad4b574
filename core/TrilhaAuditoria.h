#pragma once
// Leitura da trilha de auditoria: eventos filtrados por tabela, registro,
// usuário e período, e a comparação coluna a coluna de antes e depois.
#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QJsonValue>
#include <QVector>

struct CampoDef;

namespace trilha {

// Usuário das alterações feitas por conexões sem a identificação do programa.
QString textoForaDoPrograma();

struct Filtro {
    QString tabela;   // vazio = todas
    QString chave;    // vazio = todos os registros
    QString usuario;  // vazio = todos; textoForaDoPrograma() = só as de fora
    QDate de, ate;    // inválidas = sem limite
};

struct Evento {
    qint64 id = 0;
    QDateTime momento;
    QString tabela, chave, acao; // acao: "I", "A" ou "E"
    QString usuario;             // vazio = fora do programa
    QString maquina, conta;
    QString antes, depois;       // JSON (vazio quando não há)
};

struct Diferenca {
    QString coluna;
    QString antes, depois; // já no formato de exibição
};

// Eventos em ordem de gravação (a ordem de confirmação para um mesmo registro).
bool consulta(const QSqlDatabase& db, const Filtro& filtro, int limite, QVector<Evento>* eventos, QString* erro);

// Nomes de usuário presentes na trilha (para o filtro).
bool usuarios(const QSqlDatabase& db, QStringList* nomes, QString* erro);

QString textoAcao(const QString& acao);
// Colunas do evento, com antes e depois lado a lado (na ordem do JSON).
QVector<Diferenca> diferencas(const Evento& evento);
// Um valor do JSON para exibição como o resto do programa mostra a coluna
// (dinheiro "80,00", datas dd/mm/aaaa); sem a declaração da coluna, números
// com vírgula e só as casas necessárias. Nulo vira texto vazio.
QString textoValor(const QJsonValue& valor, const CampoDef* campo = nullptr);

}
