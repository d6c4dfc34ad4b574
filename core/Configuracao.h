#pragma once
// Arquivo de configuração ".ini" ao lado do executável: quatro seções
// (HostName, DataBase, User_Name, PassWord), senha gravada embaralhada.
#include <QString>

struct Configuracao {
    QString hostName;  // pode trazer ":porta" (padrão 3306)
    QString dataBase;
    QString userName;
    QString passWord;  // já desembaralhada

    QString host() const;  // hostName sem a porta
    int porta() const;     // porta de hostName, 3306 quando ausente ou inválida
};

// Caminho do ".ini": nome do executável com a extensão trocada, na pasta dele.
QString caminhoArquivoConfiguracao();

// Padrões da instalação, lidos do ambiente (RODAFRETE_HOSTNAME, RODAFRETE_DATABASE,
// RODAFRETE_USER_NAME, RODAFRETE_PASSWORD) que o script de instalação define.
Configuracao configuracaoPadraoInstalacao();

// Cria o arquivo com os padrões (só legível pelo dono). Falso se não conseguiu.
bool gravaConfiguracao(const QString& caminho, const Configuracao& cfg);

// Lê as quatro chaves; seção ou chave ausente vale texto vazio.
Configuracao leConfiguracao(const QString& caminho);

// Cópias de segurança, no mesmo .ini, uma seção por chave como as demais:
// [BackupPasta], [BackupDiarias], [BackupMensais], [BackupAvisoDias].
struct ConfiguracaoBackup {
    QString pasta;         // vazia no .ini: a pasta padrão
    bool pastaPadrao = true;
    int diarias = 14;
    int mensais = 12;
    int avisoDias = 1;     // aviso ao administrador quando a última cópia boa é mais velha
};

// ~/.local/share/rodafrete/backups (ao lado dos dados do servidor particular).
QString pastaBackupPadrao();
ConfiguracaoBackup leConfiguracaoBackup(const QString& caminho);

// Troca só o banco no .ini (as outras seções ficam), mantendo-o só do dono.
bool gravaBancoConfiguracao(const QString& caminho, const QString& banco);
