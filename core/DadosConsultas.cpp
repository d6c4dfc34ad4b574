/*
 * Builds the shared client and route search data sets from table definitions, using the
 * application's named connection. The first TConsultas created becomes the instance returned by
 * Consultas(). Each definition is built once, on first use, as a function-local static. QManut and
 * QManut2 both delegate to the TDados instance and return a new query on the main connection.
 */
#include "core/DadosConsultas.h"
#include "core/DadosTabelas.h"

namespace {
TConsultas* g_consultas = nullptr;

// Width defaults to 0 for columns declared without one, such as the integer keys.
CampoDef campo(const char* nome, TipoCampo tipo, const char* rotulo, int largura = 0)
{
    CampoDef c;
    c.nome = QLatin1String(nome);
    c.tipo = tipo;
    c.rotulo = QString::fromUtf8(rotulo);
    c.largura = largura;
    return c;
}

const TabelaDef& defBuscaCliente()
{
    static const TabelaDef d = [] {
        TabelaDef t;
        t.tabela = QStringLiteral("clientes");
        t.chave = QStringLiteral("id_cliente");
        // Company name and city arrive uppercased from the server, and the list is ordered by
        // razao.
        t.selecaoPadrao = QStringLiteral(
            "select id_cliente,upper(razao) as razao,endereco,upper(cidade) as cidade,uf,cnpj,inscricao "
            "from clientes order by razao");
        t.campos = {campo("id_cliente", TipoCampo::Inteiro, "Código"),
                    campo("razao", TipoCampo::Texto, "Razão Social", 50),
                    campo("endereco", TipoCampo::Texto, "Endereço", 50),
                    campo("cidade", TipoCampo::Texto, "Cidade", 50),
                    campo("uf", TipoCampo::Texto, "UF", 2),
                    campo("cnpj", TipoCampo::Texto, "CNPJ", 20),
                    campo("inscricao", TipoCampo::Texto, "Inscrição", 20)};
        return t;
    }();
    return d;
}

const TabelaDef& defBuscaRotas()
{
    static const TabelaDef d = [] {
        TabelaDef t;
        t.tabela = QStringLiteral("rotas");
        t.chave = QStringLiteral("id_rota");
        t.selecaoPadrao = QStringLiteral("select id_rota,upper(origem) as origem,upper(destino) as destino from rotas");
        t.campos = {campo("id_rota", TipoCampo::Inteiro, "Rota"), campo("origem", TipoCampo::Texto, "Origem", 45),
                    campo("destino", TipoCampo::Texto, "Destino", 45)};
        return t;
    }();
    return d;
}
}

TConsultas* Consultas() { return g_consultas; }

TConsultas::TConsultas(QObject* parent)
    : QObject(parent),
      m_buscaCliente(std::make_unique<ClientDataSet>(defBuscaCliente(), QLatin1String(TDados::NomeConexao))),
      m_buscaRotas(std::make_unique<ClientDataSet>(defBuscaRotas(), QLatin1String(TDados::NomeConexao)))
{
    setObjectName(QStringLiteral("Consultas"));
    m_buscaCliente->setObjectName(QStringLiteral("QBuscaCliente"));
    m_buscaRotas->setObjectName(QStringLiteral("QBuscaRotas"));
    // Only the first instance becomes global; the destructor clears the pointer only while it
    // still points here.
    if (!g_consultas)
        g_consultas = this;
}

TConsultas::~TConsultas()
{
    if (g_consultas == this)
        g_consultas = nullptr;
}

QSqlQuery TConsultas::QManut() const { return Dados()->QManut(); }
QSqlQuery TConsultas::QManut2() const { return Dados()->QManut(); }
