#pragma once
// Arquivo de configuração ".ini" do usuário (~/.config/rodafrete/rodafrete.ini):
// quatro seções (HostName, DataBase, User_Name, PassWord), senha gravada
// embaralhada.
#include <QString>

struct Configuracao {
    QString hostName;  // pode trazer ":porta" (padrão 3306)
    QString dataBase;
    QString userName;
    QString passWord;  // já desembaralhada
    // Linhas de comando: limite de espera por leitura/escrita no banco
    // (seção opcional [LinhaComando], chave TempoLimite, em segundos).
    int tempoLimiteLinhaComando = 300;

    QString host() const;  // hostName sem a porta
    int porta() const;     // porta de hostName, 3306 quando ausente ou inválida
};

// Pasta de configuração do usuário: $XDG_CONFIG_HOME/rodafrete, ou
// ~/.config/rodafrete quando a variável não está definida.
QString pastaConfiguracaoUsuario();

// Caminho do ".ini" em uso: o da pasta do usuário. Um ".ini" antigo ao lado
// do executável (nome do executável com a extensão trocada), de quando o
// programa rodava de uma pasta, é movido para lá; se não puder ser movido,
// é lido onde está.
QString caminhoArquivoConfiguracao();

// O mesmo, com as duas pastas dadas (para testes): pastaUsuario é criada só
// para o dono quando preciso.
QString resolveArquivoConfiguracao(const QString& pastaUsuario, const QString& arquivoAntigo);

// Padrões da instalação, lidos do ambiente (RODAFRETE_HOSTNAME, RODAFRETE_DATABASE,
// RODAFRETE_USER_NAME, RODAFRETE_PASSWORD) que o script de instalação define.
Configuracao configuracaoPadraoInstalacao();

// Cria o arquivo com os padrões (só legível pelo dono). Falso se não conseguiu,
// com o motivo em *erro; uma senha que o embaralhamento não carrega é
// recusada aqui (o arquivo não é criado).
bool gravaConfiguracao(const QString& caminho, const Configuracao& cfg, QString* erro = nullptr);

// Motivo de a senha não caber no embaralhamento do .ini (só caracteres de
// código 1 a 250: sem "û", "ü", "ý", "þ", "ÿ" nem nada fora do Latin-1); vazio se cabe.
QString motivoSenhaNaoEmbaralhavel(const QString& senha);

// O .ini guarda a senha do banco: legível por outros usuários, é corrigido
// para 600 quando o arquivo é nosso; de outro dono, só avisado. Devolve o
// aviso (vazio quando o modo já era só do dono).
QString confereModoConfiguracao(const QString& caminho);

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
