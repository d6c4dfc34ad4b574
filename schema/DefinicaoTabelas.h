#pragma once
// Declaração única de cada tabela do banco: colunas, tipos, larguras, rótulos,
// formatos de exibição e máscaras de edição. Alimenta o acesso a registros,
// as colunas das listas, o vínculo dos formulários e a checagem de máscaras.
#include <QString>
#include <vector>

enum class TipoCampo {
    Inteiro,    // INT
    Inteiro64,  // BIGINT
    Real,       // DOUBLE
    Texto,      // VARCHAR(largura)
    Caractere,  // CHAR(largura)
    Data,       // DATE
    DataHora,   // DATETIME
    Hora,       // TIME
    Memo,       // TEXT; MEDIUMTEXT com largura kLarguraMemoGrande
    Blob        // BLOB
};

// Largura que faz de um Memo um MEDIUMTEXT (o máximo da coluna).
constexpr int kLarguraMemoGrande = 16777215;

struct CampoDef {
    QString nome;          // nome da coluna, exatamente como no banco
    TipoCampo tipo = TipoCampo::Texto;
    int largura = 0;       // VARCHAR/CHAR; 0 nos demais tipos
    QString rotulo;        // rótulo de exibição ("Código", "Razão Social")
    QString formato;       // formato de exibição ("###,##0.00"); vazio = nenhum
    QString mascara;       // máscara de edição ("(99)9999-9999", "99/99/9999")
    bool obrigatorio = false; // NOT NULL
};

struct TabelaDef {
    QString tabela;        // nome da tabela no banco ("clientes")
    QString nomeCurto;     // nome curto dos componentes ("Cliente" -> CDCliente)
    QString chave;         // coluna identificadora ("ID_CLIENTE")
    QString selecaoPadrao; // seleção padrão do objeto de acesso
    std::vector<CampoDef> campos;

    const CampoDef* campo(const QString& nome) const;
    int indice(const QString& nome) const; // -1 quando não existe (sem distinção de caixa)
};

// Todas as tabelas, na ordem em que o esquema as cria.
const std::vector<TabelaDef>& tabelasDefinidas();
// Busca pelo nome da tabela (sem distinção de caixa); nullptr quando não existe.
const TabelaDef* definicaoTabela(const QString& tabela);
// Busca pelo nome curto ("Cliente"); nullptr quando não existe.
const TabelaDef* definicaoPorNomeCurto(const QString& nomeCurto);
