#pragma once
// Leitura, em fluxo, da saída do mariadb-dump: por tabela, as linhas de dados,
// os bytes dos comandos INSERT e o CRC-32 deles; a contagem de gatilhos,
// rotinas e eventos; e se o dump chegou ao fim ("-- Dump completed").
// A mesma leitura feita sobre o dump original e sobre um novo dump do banco
// restaurado dá números iguais quando os dados são iguais.
#include <QByteArray>
#include <QMap>
#include <QString>

struct ResumoTabela {
    qint64 linhas = 0;
    qint64 bytes = 0;
    quint32 crc = 0;
    bool operator==(const ResumoTabela& o) const { return linhas == o.linhas && bytes == o.bytes && crc == o.crc; }
    bool operator!=(const ResumoTabela& o) const { return !(*this == o); }
};

class LeitorDump {
public:
    void consome(const char* dados, qint64 tamanho);
    void consome(const QByteArray& dados) { consome(dados.constData(), dados.size()); }

    const QMap<QString, ResumoTabela>& tabelas() const { return m_tabelas; }
    int objetosProgramados() const { return m_programados; }
    bool completo() const { return m_completo; }
    // Tabela cujos dados estão passando agora (vazia fora de um INSERT).
    QString tabelaAtual() const { return m_emValores ? m_tabela : QString(); }
    int tabelasVistas() const { return m_tabelas.size(); }
    // Soma a leitura de outro dump do mesmo banco (outras tabelas).
    void junta(const LeitorDump& outro);

private:
    void linhaCompleta();
    qint64 valores(const char* p, qint64 n);  // devolve quantos bytes consumiu

    QMap<QString, ResumoTabela> m_tabelas;
    QByteArray m_linha;
    QString m_tabela;
    int m_programados = 0;
    bool m_completo = false;
    // Estado dentro de "INSERT ... VALUES".
    bool m_emValores = false;
    bool m_emTexto = false;
    bool m_escape = false;
    bool m_aspaPendente = false;  // aspa que pode fechar o texto ou ser '' dobrada
    int m_profundidade = 0;
};

// Nome entre crases no início de `resto` ("`a``b` ..." -> "a`b"); vazio se não houver.
QString identificadorEntreCrases(const QByteArray& resto);
