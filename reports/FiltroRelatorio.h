#pragma once
// Regras dos filtros das janelas de relatório, sem widgets: montagem das
// consultas por fragmentos com parâmetros ligados, caixas de pesquisa com
// "Todos", períodos digitados e os textos de filtro do cabeçalho.
#include <QDate>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class QSqlDatabase;
class QSqlQuery;

// Texto de uma consulta montado linha a linha. Códigos escolhidos em caixas de
// pesquisa entram como literais inteiros; todo texto vindo do usuário ou de
// uma linha de cadastro entra como parâmetro ligado (":nome", sem distinção de
// caixa no nome).
class MontaConsulta {
public:
    MontaConsulta& linha(const QString& fragmento);
    MontaConsulta& operator<<(const QString& fragmento) { return linha(fragmento); }
    // `prefixo` + o código como literal inteiro ("and id_transportador=" + 12).
    MontaConsulta& codigo(const QString& prefixo, qint64 codigo);
    MontaConsulta& liga(const QString& nome, const QVariant& valor);

    QString texto() const { return m_linhas.join(QLatin1Char('\n')); }
    const QStringList& linhas() const { return m_linhas; }
    QVariant parametro(const QString& nome) const;
    const QVector<QPair<QString, QVariant>>& parametros() const { return m_parametros; }

    // Texto com os marcadores trocados por "?" e os valores na ordem em que
    // aparecem (um nome pode aparecer mais de uma vez). Falso quando um
    // marcador não tem valor ligado (nome em *erro).
    bool posicional(QString* sql, QVariantList* valores, QString* erro = nullptr) const;

    // Prepara, liga e executa (só para a frente). Falso com o erro do servidor.
    bool executa(QSqlQuery& q, QString* erro = nullptr) const;

private:
    QStringList m_linhas;
    QVector<QPair<QString, QVariant>> m_parametros;
};

namespace filtro {

// Código digitado ou escolhido numa caixa de pesquisa de chave numérica.
bool leCodigo(const QString& texto, qint64* codigo);

// Estado de uma caixa de pesquisa no momento de "Gerar".
struct Pesquisa {
    QString valor;                 // texto da caixa (a chave da linha escolhida)
    bool temTodos = false;         // há a caixa "Todos"/"Todas" ao lado
    bool todos = false;            // e ela está marcada
    bool exigeValor = true;        // sem "Todos" marcado, precisa de valor
    bool todosIgnoraValor = false; // "Todos" marcado desconsidera o valor que sobrou
    bool chaveNumerica = false;    // código que vai à consulta como literal inteiro

    bool vazia() const { return valor.trimmed().isEmpty(); }
};

// Falta o valor que a caixa exige, ou o código que restringe não é um inteiro:
// a janela mostra a mensagem da caixa.
bool faltaValor(const Pesquisa& p);
// A caixa restringe o relatório ao seu valor.
bool restringe(const Pesquisa& p);

// Período digitado em duas caixas "99/99/9999". Vazio ou data impossível não
// converte: a janela mostra o erro de conversão e não gera nada.
struct Periodo {
    QString texto1, texto2;
    bool opcional = false;         // vale só quando as duas datas estão preenchidas

    bool preenchido() const;       // as duas caixas têm algo além da máscara
    bool ativo() const { return !opcional || preenchido(); }
};

// Converte as duas datas; falso com a caixa que falhou (1 ou 2) e a mensagem.
bool lePeriodo(const Periodo& p, QDate* d1, QDate* d2, int* falhou = nullptr, QString* erro = nullptr);
QString mensagemDataInvalida(const QString& texto);

// "Período: " + primeira data + " até " + segunda, como digitadas.
QString textoPeriodo(const Periodo& p);
// "Transportador: TODOS" ou "Transportador: " + nome.
QString textoEscolha(const QString& rotulo, const QString& nome, bool todos, const QString& textoTodos = QStringLiteral("TODOS"));

} // namespace filtro
