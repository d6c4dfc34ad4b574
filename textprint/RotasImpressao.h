#pragma once
// Escolha do caminho de saída de um relatório em modo texto, conforme os
// programas de impressão e os arquivos marcadores presentes no "drive C".
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Raiz do "drive C": C:\ no Windows; nos demais sistemas a pasta indicada por
// RODAFRETE_DRIVE_C ou, sem ela, a pasta de dados do usuário.
QString pastaDriveC();

struct AmbienteImpressao {
    QString driveC;
    QString pastaExecutavel;

    static AmbienteImpressao atual();
    QString emC(const QString& nome) const;
    bool existeEmC(const QString& nome) const;
};

namespace ArquivosImpressao {
inline const QString ProgramaUSB = QStringLiteral("ImpressaoUSB.exe");
inline const QString ProgramaImprime = QStringLiteral("Imprime.exe");
inline const QString ProgramaPrint = QStringLiteral("Print.exe");
inline const QString MarcadorXP = QStringLiteral("XP.KT");
inline const QString MarcadorLX300 = QStringLiteral("LX300.KT");
inline const QString MarcadorUrano = QStringLiteral("Sistema/NaoFiscalUranoWindows.kt");
inline const QString TextoUSB = QStringLiteral("RelTemp.Txt");
inline const QString TextoLimpo = QStringLiteral("RelTemp1.Txt");
inline const QString TextoBruto = QStringLiteral("RelTemp2.txt");
}

enum class RotaImpressao { ProgramaUSB, ProgramaImprime, SpoolerEpson, SpoolerMarcador, Porta };

// Títulos que o programa Imprime.exe não recebe.
bool tituloForaDoImprime(const QString& titulo);

RotaImpressao escolheRotaImpressao(const QString& titulo, const std::optional<QString>& portaTrabalho,
                                   const AmbienteImpressao& ambiente);

// A prévia imprime sozinha ao aparecer quando o Imprime.exe vai receber o trabalho.
bool imprimeAoMostrar(const QString& titulo, const AmbienteImpressao& ambiente);

// Porta da saída direta: a do trabalho quando definida e diferente de LPT1; senão
// o XP.KT (no drive C ou na pasta do programa); senão a do trabalho; senão LPT1.
// Título iniciado por "#" usa a segunda linha do marcador.
QString escolhePortaImpressao(const QString& titulo, const std::optional<QString>& portaTrabalho,
                              const AmbienteImpressao& ambiente);

// Linhas do texto bruto que vão para a porta: títulos iniciados por "*", "#" ou
// "Rel. Lista" perdem a primeira linha, exceto os iniciados por "##".
QList<QByteArray> linhasParaPorta(const QString& titulo, const QList<QByteArray>& bruto);

// Grava as linhas no arquivo (Windows-1252, CR LF), apagando antes o anterior.
QString gravaArquivoTexto(const QString& caminho, const QList<QByteArray>& linhas);
QString gravaArquivoTexto(const QString& caminho, const QStringList& linhas);

// Inicia o programa sem argumentos e sem esperar por ele, só quando existe.
bool iniciaProgramaSeExistir(const QString& caminho);

// Rotas dos programas externos: gravam os arquivos temporários e iniciam o
// programa. Devolvem o erro de gravação, vazio quando deu certo.
QString imprimePeloProgramaUSB(const QStringList& limpo, const AmbienteImpressao& ambiente);
QString imprimePeloImprime(const QStringList& limpo, const QList<QByteArray>& bruto,
                           const AmbienteImpressao& ambiente);
// Texto limpo pelo spooler do sistema, como trabalho "Impressao".
QString imprimeTextoNoSpooler(const QStringList& linhas);
