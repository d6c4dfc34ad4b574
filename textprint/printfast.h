#pragma once
// Impressão de texto puro em impressoras de caracteres (matriciais e jato de
// tinta) pelas sequências de comando de cada modelo, sem driver de página.
// Uso: ajustar as propriedades, BeginPrint; se deu true, SendCode/PrintAt à
// vontade; EndPrint. Só um trabalho por vez em toda a aplicação.
#include "textprint/DocumentoPreview.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <optional>

enum TPrinterName {
    pfPadraoIBM,
    pfDeskjet500,
    pfDeskjet600,
    pfRima,
    pfEpson9pinos,
    pfEmiliaPS,
    pfEpsonStylusC2,
    pfCanonBJC4000,
    pfEpson24pinos
};

// Posições da tabela de comandos de cada modelo.
enum TComando {
    CondensedOn,
    CondensedOff,
    Pitch20On,
    Pitch20Off,
    Pitch12On,
    Pitch12Off,
    BoldOn,
    BoldOff,
    WideOn,
    WideOff,
    Spacing8,
    Spacing6,
    FormFeed,
    PageLength
};
using TTabelaComandos = std::array<QByteArray, 14>;
TTabelaComandos tabelaComandos(TPrinterName modelo);

// Textos do cabeçalho de página. ColHeader*: itens "rótulo,coluna" separados por ";".
struct THeaderData {
    int FirstPage = 1;
    QString Title1, Title2;
    QString Left2, Right2, Left3, Right3, Left4, Right4;
    QString ColHeader1, ColHeader2, ColHeader3;
};

struct ItemCabecalhoColuna {
    QString rotulo;
    int coluna = 0;
};
QList<ItemCabecalhoColuna> itensCabecalhoColuna(const QString& linha);

// Falha da verificação da porta: "IMPRESSORA DESLIGADA", "IMPRESSORA SEM PAPEL"
// ou "PROBLEMA COM IMPRESSORA".
struct EDirectError {
    QString Message;
};

// Letras acentuadas viram letra, retrocesso (byte 8) e acento; "º" vira o
// caractere 248 do conjunto da impressora.
QString ConvertAccents(const QString& texto);

class TPrintFast {
public:
    TPrintFast();
    ~TPrintFast();
    TPrintFast(const TPrintFast&) = delete;
    TPrintFast& operator=(const TPrintFast&) = delete;

    bool PageHeader = true;
    TPrinterName PrinterName = pfEpson9pinos;
    THeaderData HeaderData;
    bool Preview = false;
    bool DataHora = true;
    bool Paginas = true;
    int QtLines = 60;
    int Fonte = 7;
    int PageWidth = 80;
    // "LPT1".."LPT9", caminho de dispositivo ou arquivo; vazio é a impressora
    // padrão do spooler do sistema.
    QString PrinterPort;
    // "EXPORTA" ou "EXPORTAR": prepara a prévia sem mostrá-la.
    QString E_Mail;
    int Pagina_Atual = 0;
    bool Passar_Email = false;

    // Falso quando o trabalho não começou; o motivo fica em Erro() e já foi
    // mostrado ao usuário pelo aviso de erro.
    bool BeginPrint();
    void SendCode(const QByteArray& codigo);
    void PrintAt(const QByteArray& prefixo, const QString& texto, bool fimLinha, int coluna);
    // Falso quando houve erro no trabalho.
    bool EndPrint();
    void NewPage();
    void PrintPageHeader();
    std::optional<EDirectError> CheckPort() const;

    // Sequência do modelo carregada no início do trabalho.
    QByteArray Comando(TComando c) const { return m_comandos[c]; }
    bool Imprimindo() const { return m_trabalho != nullptr; }
    QString Erro() const { return m_erro; }
    // Prévia do último trabalho em modo prévia (também com "EXPORTA").
    std::shared_ptr<TDocumentoPreview> Previa() const { return m_previa; }

    // Janela que mostra a prévia de forma modal (instalada pela interface).
    using ExibicaoPreview = std::function<void(std::shared_ptr<TDocumentoPreview>)>;
    static void defineExibicaoPreview(ExibicaoPreview exibicao);
    using AvisoErro = std::function<void(const QString& titulo, const QStringList& linhas)>;
    static void defineAvisoErro(AvisoErro aviso);

private:
    struct Trabalho;

    void escreve(const QByteArray& dados);
    void falha(const QString& mensagem);
    void imprimeLinhasDoCabecalho();

    TTabelaComandos m_comandos;
    std::unique_ptr<Trabalho> m_trabalho;
    std::shared_ptr<TDocumentoPreview> m_previa;
    QString m_erro;
};
