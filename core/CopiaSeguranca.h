#pragma once
// Cópias de segurança do banco: o dump consistente (mariadb-dump com
// --single-transaction) compactado, com manifesto; a rotação das cópias; a
// restauração num banco novo conferida contra o manifesto.
//
// Arquivos na pasta de cópias, para o banco "rodafrete":
//   rodafrete_2026-12-16_231500_e7.sql.gz   o dump (e7: passo do esquema)
//   rodafrete_2026-12-16_231500_e7.json     o manifesto
// Os dois são gravados com o sufixo ".parcial" e só recebem o nome final
// quando completos; uma cópia "boa" tem os dois e o tamanho do dump confere.
#include <QDateTime>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

#include "core/Configuracao.h"
#include "core/LeitorDump.h"

class QSqlDatabase;

// Conta do servidor que faz a cópia ou a restauração. Precisa ler tudo do
// banco, inclusive gatilhos (privilégio TRIGGER), visões e rotinas; para
// restaurar, criar e apagar bancos.
struct ContaBanco {
    QString host;
    int porta = 3306;
    QString socket;   // quando preenchido, conecta pelo socket local
    QString usuario;
    QString senha;

    // A conta do .ini (servidor, porta, usuário e senha).
    static ContaBanco de(const Configuracao& cfg)
    {
        return {cfg.host(), cfg.porta(), QString(), cfg.userName, cfg.passWord};
    }
};

struct Manifesto {
    int formato = 2;
    QString programa;
    QString banco;
    int passoEsquema = 0;
    QDateTime criadoEm;
    QString arquivo;        // nome do dump, sem a pasta
    qint64 tamanho = 0;     // bytes do dump compactado
    QString sha256;         // do dump compactado
    qint64 tamanhoSql = 0;  // bytes descompactados
    int objetosProgramados = 0;  // gatilhos, rotinas e eventos
    QMap<QString, ResumoTabela> tabelas;
    // CHECKSUM TABLE de cada tabela, tirado num instantâneo aberto junto com o
    // do dump; a tabela que não está aqui (ou cuja soma não bate) é conferida
    // na restauração por um novo dump dela.
    QMap<QString, qint64> somasServidor;

    QByteArray paraJson() const;
    static bool deJson(const QByteArray& json, Manifesto* m, QString* erro);
    qint64 totalLinhas() const;
};

struct CopiaNaPasta {
    QString arquivo;     // caminho do dump
    QString manifesto;   // caminho do manifesto
    QDateTime quando;    // do nome do arquivo
    int passoEsquema = 0;
    bool boa = false;
};

struct RegrasRotacao {
    int diarias = 14;
    int mensais = 12;
};

// fase, feito, total (total 0: sem medida).
using Progresso = std::function<void(const QString& fase, qint64 feito, qint64 total)>;

struct ResultadoCopia {
    bool ok = false;
    QString mensagem;
    QString arquivo;
    Manifesto manifesto;
    QStringList removidos;  // cópias apagadas pela rotação; na restauração, restos de restaurações interrompidas
};

namespace copia {

// Nome de banco aceito nos comandos (letras, dígitos e "_", até 64).
bool nomeBancoValido(const QString& nome);

// Passo do esquema gravado no banco; 0 quando o banco não registra passos.
int passoEsquemaDoBanco(const QSqlDatabase& db);

// Nome do dump para o banco, o instante e o passo do esquema.
QString nomeArquivo(const QString& banco, const QDateTime& quando, int passo);

// Cópias do banco na pasta (boas ou não), da mais antiga à mais nova.
QVector<CopiaNaPasta> copiasNaPasta(const QString& pasta, const QString& banco);

// Mais nova cópia boa; nula (arquivo vazio) quando não há.
CopiaNaPasta ultimaBoa(const QString& pasta, const QString& banco);

// Cópias boas que a rotação apaga: ficam a mais nova de cada um dos últimos
// `diarias` dias com cópia e a mais nova de cada um dos últimos `mensais`
// meses com cópia; a mais nova de todas nunca sai. As que não são boas não
// entram na conta nem são apagadas.
QVector<CopiaNaPasta> aRemover(const QVector<CopiaNaPasta>& copias, const RegrasRotacao& regras);

// Faz a cópia do banco na pasta e roda a rotação. Falhas não deixam arquivo
// com nome final nem tocam na rotação.
ResultadoCopia fazBackup(const ContaBanco& conta, const QString& banco, const QString& pasta,
                         const RegrasRotacao& regras, const Progresso& progresso = {});

// Manifesto ao lado do dump (ou o próprio arquivo, se for o .json).
QString caminhoManifesto(const QString& arquivo);

// Restaura o dump num banco novo e confere linhas e somas contra o manifesto.
// Com `substituir`, o banco pode existir: a cópia é restaurada e conferida
// primeiro num banco à parte e só então o destino é apagado e refeito.
// Nada restaurado pela metade fica para trás: o banco nasce marcado como
// incompleto (comentário do banco) e só perde a marca depois de conferido; um
// banco marcado de uma restauração morta no meio é apagado pela próxima.
ResultadoCopia restaura(const ContaBanco& conta, const QString& arquivo, const QString& destino, bool substituir,
                        const Progresso& progresso = {});

// Nome padrão do banco restaurado: "<banco>_r<aaaammdd_hhmmss da cópia>".
QString destinoPadrao(const Manifesto& m);

// Dá às contas que têm direitos no banco de origem os mesmos direitos no
// destino (para apontar o programa para ele). Falso com a mensagem.
bool copiaDireitos(const ContaBanco& conta, const QString& origem, const QString& destino, QString* erro);

}

namespace copia {
// Linhas do aviso ao administrador quando a mais nova cópia boa (`ultima`,
// arquivo vazio se não há) tem mais de `dias` dias; vazio quando está em dia.
QStringList avisoAtraso(const CopiaNaPasta& ultima, const QDateTime& agora, int dias, const QString& pasta);
}
