#pragma once
// Leitor das tabelas Paradox da edição anterior (.DB e memos no .MB).
// Todo tamanho e ponteiro de bloco é conferido antes de ser usado: um arquivo
// corrompido, truncado ou protegido por senha vira uma mensagem com o nome
// do arquivo, nunca uma leitura fora do arquivo. Só arquivos comuns são
// abertos; um valor fora do intervalo (data, hora) ou um memo inválido para a
// leitura com o arquivo, a linha e o campo.
//
// Valores: texto (QString), número (double), inteiro curto/longo/autoincremento
// (int), data (QDate), hora (QTime), data e hora (QDateTime), lógico (bool),
// memo (QString). Vazio é QVariant() nulo, distinto de 0.
#include <QFile>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <memory>

class TabelaParadox {
public:
    struct Campo {
        QString nome;
        int tipo = 0;
        int tamanho = 0;
        int deslocamento = 0; // dentro do registro
    };

    TabelaParadox() = default;
    ~TabelaParadox();
    TabelaParadox(const TabelaParadox&) = delete;
    TabelaParadox& operator=(const TabelaParadox&) = delete;

    // Abre e confere o cabeçalho e a cadeia de blocos inteira. Falso com erro().
    bool abre(const QString& caminho);
    QString erro() const { return m_erro; }
    QString nomeArquivo() const;

    const QVector<Campo>& campos() const { return m_campos; }
    int indice(const QString& nome) const; // sem distinção de caixa; -1 se não existe
    int numeroLinhas() const { return m_totalLinhas; }
    int paginaCodigo() const { return m_pagina; }

    // Próxima linha na ordem da tabela. Falso no fim ou em erro (erro() preenchido).
    bool proxima(QVector<QVariant>* valores);
    // Volta à primeira linha.
    void reinicia();

    // Arquivo da pasta com o nome dado, sem distinção de caixa.
    static QString localiza(const QString& pasta, const QString& nome);
    // "Nome.DB: não é um arquivo comum" quando o caminho existe e é uma fila,
    // um dispositivo ou uma pasta (a mesma recusa de abre()); vazio se não.
    static QString recusaNaoComum(const QString& caminho);

private:
    struct Bloco {
        qint64 inicio;
        int linhas;
    };
    bool falha(const QString& motivo);
    // Falha de um valor: nomeia a linha e o campo; devolve o valor nulo.
    QVariant falhaValor(const Campo& c, const QString& motivo);
    bool leCabecalho();
    bool leCadeia();
    QVariant leValor(const Campo& c, const uchar* p);
    QVariant leMemo(const Campo& c, const uchar* p);
    bool abreMemos(const Campo& c);

    QString m_caminho;
    QFile m_arquivo;
    const uchar* m_dados = nullptr;
    qint64 m_tamanho = 0;
    QFile m_memos;
    const uchar* m_dadosMemo = nullptr;
    qint64 m_tamanhoMemo = 0;
    bool m_memoAberto = false;

    QString m_erro;
    QVector<Campo> m_campos;
    int m_tamanhoRegistro = 0;
    int m_tamanhoCabecalho = 0;
    int m_tamanhoBloco = 0;
    int m_pagina = 1252;
    int m_totalLinhas = 0;
    QVector<Bloco> m_blocos;
    int m_blocoAtual = 0;
    int m_linhaNoBloco = 0;
    int m_linhaAtual = 0; // 1 = primeira linha lida por proxima()
};
