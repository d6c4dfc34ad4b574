/*
 * Generates plausible Brazilian registry data by drawing from fixed word lists through an
 * Aleatorio, with each draw held in its own statement so the sequence of random numbers stays the
 * same for a given generator state. Names and addresses are cut to 40 or 50 characters and
 * trimmed. CNPJ and CPF get two check digits from dvModulo11. Telephone area codes and postal-code
 * ranges depend on the state code passed in, and unknown states fall into a generic range.
 */
#include "bench/NomesBrasileiros.h"

#include <QStringList>
#include <vector>

namespace Nomes {
namespace {
using Lista = std::vector<QString>;

const Lista& prenomes()
{
    static const Lista l{"João", "José", "Antônio", "Francisco", "Carlos", "Paulo", "Pedro", "Lucas", "Luiz",
                         "Marcos", "Luís", "Gabriel", "Rafael", "Daniel", "Marcelo", "Bruno", "Eduardo", "Felipe",
                         "Rodrigo", "Manoel", "Mateus", "André", "Fernando", "Fábio", "Leonardo", "Gustavo",
                         "Guilherme", "Leandro", "Tiago", "Anderson", "Ricardo", "Márcio", "Jorge", "Sebastião",
                         "Alexandre", "Roberto", "Edson", "Diego", "Vítor", "Sérgio", "Cláudio", "Renato",
                         "Valdir", "Gilmar", "Ademir", "Volmir", "Adriano", "Élio", "Nelson", "Darci",
                         "Maria", "Ana", "Francisca", "Antônia", "Adriana", "Juliana", "Márcia", "Fernanda",
                         "Patrícia", "Aline", "Sandra", "Camila", "Cláudia", "Lúcia", "Rosane", "Simone"};
    return l;
}

const Lista& sobrenomes()
{
    static const Lista l{"Silva", "Santos", "Oliveira", "Souza", "Rodrigues", "Ferreira", "Alves", "Pereira",
                         "Lima", "Gomes", "Costa", "Ribeiro", "Martins", "Carvalho", "Almeida", "Lopes",
                         "Soares", "Fernandes", "Vieira", "Barbosa", "Rocha", "Dias", "Nascimento", "Andrade",
                         "Moreira", "Nunes", "Marques", "Machado", "Mendes", "Freitas", "Cardoso", "Ramos",
                         "Gonçalves", "Santana", "Teixeira", "Schmidt", "Schneider", "Weber", "Becker",
                         "Müller", "Zanella", "Bortolini", "Dal Pozzo", "Tonet", "Bianchi", "Fontana",
                         "Rossi", "Pasqualotto", "Kunz", "Hoffmann", "Klein", "Wagner", "Fischer", "Boff",
                         "Bertolini", "Zanatta", "Menegat", "Stefani", "Piccinini", "Grando"};
    return l;
}

const Lista& ramos()
{
    static const Lista l{"Laticínios", "Cooperativa Agroindustrial", "Cooperativa Agrícola", "Indústria de Alimentos",
                         "Frigorífico", "Comércio de Cereais", "Agropecuária", "Distribuidora de Alimentos",
                         "Indústria de Óleos Vegetais", "Armazéns Gerais", "Agroindústria", "Supermercados",
                         "Cerealista", "Atacado", "Granja", "Indústria de Rações", "Moinho", "Comercial"};
    return l;
}

const Lista& qualificadores()
{
    static const Lista l{"Santa Clara", "Bom Jesus", "São José", "Santa Rita", "Vale Verde", "Serra Gaúcha",
                         "Planalto", "Três Irmãos", "Nova Aliança", "Alto Uruguai", "Progresso", "Esperança",
                         "Boa Vista", "São Cristóvão", "Dois Irmãos", "Campo Bom", "Real", "Continental",
                         "Sul Brasil", "Pampa", "Missões", "Colonial", "Imperial", "Tradição", "União",
                         "Vitória", "Primavera", "Horizonte", "Cristal", "Aurora"};
    return l;
}

const Lista& sufixos()
{
    // "Ltda" is listed three times, so it has more entries to be drawn from than any other suffix;
    // the same weighting is used in other lists with repeats.
    static const Lista l{"Ltda", "Ltda", "Ltda", "S/A", "Ltda - ME", "EIRELI", "& Cia Ltda", "Ltda - EPP"};
    return l;
}

const Lista& tiposLogradouro()
{
    static const Lista l{"Rua", "Rua", "Rua", "Av.", "Avenida", "Rodovia", "Estrada", "Travessa"};
    return l;
}

const Lista& nomesLogradouro()
{
    static const Lista l{"Sete de Setembro", "XV de Novembro", "Tiradentes", "Marechal Deodoro", "Getúlio Vargas",
                         "Brasil", "Independência", "Duque de Caxias", "Bento Gonçalves", "Júlio de Castilhos",
                         "Presidente Vargas", "São Paulo", "Rio Branco", "Borges de Medeiros", "Dom Pedro II",
                         "Osvaldo Aranha", "Santos Dumont", "Farroupilha", "Flores da Cunha", "Pinheiro Machado",
                         "Benjamin Constant", "Castro Alves", "Visconde de Mauá", "das Indústrias", "dos Imigrantes",
                         "BR-386, Km 342", "RS-324, Km 12", "Anita Garibaldi", "Silva Jardim", "Quintino Bocaiúva"};
    return l;
}

const Lista& bairros()
{
    static const Lista l{"Centro", "Centro", "Distrito Industrial", "São Cristóvão", "Industrial", "Santa Maria",
                         "Vila Nova", "Boa Vista", "Petrópolis", "São José", "Jardim América", "Interior",
                         "Zona Rural", "Bela Vista", "Operário", "Primavera", "Santo Antônio", "Navegantes"};
    return l;
}

// Weights run from the rightmost digit as 2, 3, … up to pesoMaximo, then restart at 2. A remainder
// of 0 or 1 yields 0. For example, base "12" gives 2*2 + 1*3 = 7, remainder 7, digit 4. The base
// must hold only ASCII digits.
int dvModulo11(const QString& base, int pesoMaximo)
{
    int soma = 0, peso = 2;
    for (int i = int(base.size()) - 1; i >= 0; --i) {
        soma += (base[i].unicode() - u'0') * peso;
        peso = peso == pesoMaximo ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    return resto < 2 ? 0 : 11 - resto;
}

int ddd(const QString& uf, Aleatorio& a)
{
    // 51 and 54 appear twice, so they come up more often than 53 and 55.
    if (uf == QLatin1String("RS"))
        return a.escolhe(std::vector<int>{51, 51, 53, 54, 54, 55});
    if (uf == QLatin1String("SC"))
        return a.inteiro(47, 49);
    if (uf == QLatin1String("PR"))
        return a.inteiro(41, 46);
    if (uf == QLatin1String("SP"))
        return a.inteiro(11, 19);
    if (uf == QLatin1String("MG"))
        return a.inteiro(31, 38);
    // Any state other than the five above draws from this generic range.
    return a.inteiro(61, 99);
}

int faixaCep(const QString& uf, Aleatorio& a)
{
    if (uf == QLatin1String("RS"))
        return a.inteiro(90000, 99999);
    if (uf == QLatin1String("SC"))
        return a.inteiro(88000, 89999);
    if (uf == QLatin1String("PR"))
        return a.inteiro(80000, 87999);
    // The low SP prefixes have four digits; cep pads them to five with a leading zero.
    if (uf == QLatin1String("SP"))
        return a.inteiro(1000, 19999);
    if (uf == QLatin1String("MG"))
        return a.inteiro(30000, 39999);
    return a.inteiro(20000, 79999);
}
}

QString pessoa(Aleatorio& a)
{
    QString nome = a.escolhe(prenomes());
    // An optional second first name, and below an optional second surname, make the result vary
    // between two and four words.
    if (a.chance(0.4))
        nome += QLatin1Char(' ') + a.escolhe(prenomes());
    nome += QLatin1Char(' ') + a.escolhe(sobrenomes());
    if (a.chance(0.6))
        nome += QLatin1Char(' ') + a.escolhe(sobrenomes());
    // Trimming after the 40-character cut removes a trailing space when the cut lands between
    // words.
    return nome.left(40).trimmed();
}

QString sobrenome(Aleatorio& a) { return a.escolhe(sobrenomes()); }

QString razaoSocial(Aleatorio& a)
{
    // Um sorteio por linha: a ordem de avaliação dos argumentos de uma chamada não é garantida.
    const QString ramo = a.escolhe(ramos());
    // chance is called first, and only one of the two escolhe calls runs, so the draw order stays
    // fixed.
    const QString meio = a.chance(0.5) ? a.escolhe(qualificadores()) : a.escolhe(sobrenomes());
    const QString sufixo = a.escolhe(sufixos());
    return QStringLiteral("%1 %2 %3").arg(ramo, meio, sufixo).left(50).trimmed();
}

QString transportadora(Aleatorio& a)
{
    static const Lista inicio{"Transportes", "Transportadora", "Logística", "Rodoviário", "Expresso", "Transportes"};
    const QString primeiro = a.escolhe(inicio);
    const QString meio = a.chance(0.7) ? a.escolhe(sobrenomes()) : a.escolhe(qualificadores());
    const QString sufixo = a.escolhe(sufixos());
    return QStringLiteral("%1 %2 %3").arg(primeiro, meio, sufixo).left(40).trimmed();
}

QString fantasia(const QString& razao)
{
    QString f = razao;
    // Checks every suffix in list order, so "X & Cia Ltda" loses " Ltda" first and ends as "X &
    // Cia". A suffix already cut off by the 50-character limit is not found.
    for (const QString& s : sufixos())
        if (f.endsWith(QLatin1Char(' ') + s))
            f.chop(s.size() + 1);
    return f.left(40).trimmed();
}

QString logradouro(Aleatorio& a)
{
    const QString tipo = a.escolhe(tiposLogradouro());
    return (tipo + QLatin1Char(' ') + a.escolhe(nomesLogradouro())).left(40).trimmed();
}

QString logradouroComNumero(Aleatorio& a)
{
    const QString rua = logradouro(a);
    // The 40-character cut applies after the number is added, so a long street name can lose part
    // of its number.
    return (rua + QStringLiteral(", ") + QString::number(a.inteiro(1, 3999))).left(40).trimmed();
}

QString bairro(Aleatorio& a) { return a.escolhe(bairros()); }

QString email(const QString& nome, Aleatorio& a)
{
    QString base;
    // NFD splits accented letters into a base letter plus a combining mark; the marks, spaces and
    // non-ASCII letters are dropped. "Laticínios Santa Clara" becomes "laticiniossantaclara", then
    // left(18) gives "laticiniossantacla".
    for (QChar c : nome.normalized(QString::NormalizationForm_D).toLower())
        if (c.isLetter() && c.unicode() < 128)
            base += c;
    static const Lista dominios{"com.br", "com.br", "ind.br", "coop.br", "net"};
    return (QStringLiteral("contato@") + base.left(18) + QLatin1Char('.') + a.escolhe(dominios)).left(40);
}

QString cnpj(Aleatorio& a)
{
    // Eight random digits plus "0001" make 12. The first check digit covers those 12 and the
    // second covers 13, both with weights up to 9.
    QString base = a.digitos(8) + QStringLiteral("0001");
    base += QChar(u'0' + dvModulo11(base, 9));
    base += QChar(u'0' + dvModulo11(base, 9));
    return QStringLiteral("%1.%2.%3/%4-%5").arg(base.mid(0, 2), base.mid(2, 3), base.mid(5, 3), base.mid(8, 4), base.mid(12, 2));
}

QString cpf(Aleatorio& a)
{
    // With nine and then ten digits and weights up to 11, the weights never restart at 2.
    QString base = a.digitos(9);
    base += QChar(u'0' + dvModulo11(base, 11));
    base += QChar(u'0' + dvModulo11(base, 11));
    return QStringLiteral("%1.%2.%3-%4").arg(base.mid(0, 3), base.mid(3, 3), base.mid(6, 3), base.mid(9, 2));
}

// Random digits only; no check digit is computed.
QString inscricaoEstadual(Aleatorio& a) { return a.digitos(3) + QLatin1Char('/') + a.digitos(7); }

QString telefone(const QString& uf, Aleatorio& a)
{
    const int codigoArea = ddd(uf, a);
    const int primeiro = a.inteiro(2, 9);
    const QString meio = a.digitos(3);
    const QString fim = a.digitos(4);
    // Produces an eight-digit number such as "(51)3123-4567". After %1 and %2 are filled, the last
    // call fills %3 and %4.
    return QStringLiteral("(%1)%2%3-%4").arg(codigoArea).arg(primeiro).arg(meio, fim);
}

QString cep(const QString& uf, Aleatorio& a)
{
    const int inicio = faixaCep(uf, a);
    // The prefix is padded to five digits, e.g. 1234 with suffix "567" gives "01234-567".
    return QStringLiteral("%1-%2").arg(inicio, 5, 10, QLatin1Char('0')).arg(a.digitos(3));
}

QString cepPontuado(const QString& uf, Aleatorio& a)
{
    const QString c = cep(uf, a);
    // Inserts a dot after the first two characters, e.g. "90123-456" becomes "90.123-456".
    return c.left(2) + QLatin1Char('.') + c.mid(2);
}

QString placa(Aleatorio& a)
{
    QString p;
    for (int i = 0; i < 3; ++i)
        p += QChar(u'A' + a.inteiro(0, 25));
    return p + QLatin1Char('-') + a.digitos(4);
}

}
