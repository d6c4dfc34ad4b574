#pragma once
// Pasta das tabelas antigas. Cópias trazidas de máquinas antigas têm nomes em
// Latin-1, que não são UTF-8 válido: o Qt os decodifica com "�" e o caminho
// resultante não existe mais. A pasta é achada pelos bytes do nome e, quando
// o Qt não consegue representá-los, aberta e lida pelo descritor
// (/proc/self/fd/N); as mensagens mostram o nome legível.
#include <QByteArray>
#include <QString>

namespace Importacao {

// Nome de arquivo ou caminho para mensagens: cada parte em UTF-8 quando é
// UTF-8 válido, senão em Latin-1 ("C\xf3pia" vira "Cópia").
QString nomeLegivel(const QByteArray& bytes);

class PastaOrigem {
public:
    // Pelos bytes do nome (o argumento da linha de comando).
    explicit PastaOrigem(const QByteArray& bytes);
    // Pelo texto mostrado ou digitado: cada parte do caminho em UTF-8 ou, se
    // não existir assim, a entrada cujo nome legível é o texto.
    static PastaOrigem doTexto(const QString& texto);

    PastaOrigem(PastaOrigem&& outra) noexcept;
    PastaOrigem& operator=(PastaOrigem&&) = delete;
    PastaOrigem(const PastaOrigem&) = delete;
    ~PastaOrigem();

    bool existe() const { return !m_caminho.isEmpty(); }
    // Caminho para QDir/QFile; vazio quando a pasta não existe.
    QString caminho() const { return m_caminho; }
    // Caminho absoluto legível, para mensagens e para o campo da janela.
    QString nome() const { return nomeLegivel(m_bytes); }

private:
    QByteArray m_bytes; // absoluto
    int m_descritor = -1;
    QString m_caminho;
};

}
