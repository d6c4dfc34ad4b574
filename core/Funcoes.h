#pragma once
// Rotinas compartilhadas: números e datas no formato brasileiro, arredondamento
// de dinheiro e o acumulador de ponto fixo com quatro casas.
#include <QDate>
#include <QString>
#include <QVariant>
#include <cstdint>

// Arredonda a `casas` decimais, metade para longe do zero, sobre o valor decimal
// que o número representa (1,005 vira 1,01 mesmo que o double fique logo abaixo).
double arredonda(double valor, int casas);
inline double arredonda2(double valor) { return arredonda(valor, 2); }

// Soma exata com quatro casas decimais.
class Fixo4 {
public:
    Fixo4() = default;
    static Fixo4 de(double valor);
    static Fixo4 deUnidades(int64_t unidades) { Fixo4 f; f.m_unidades = unidades; return f; }
    Fixo4& operator+=(Fixo4 o) { m_unidades += o.m_unidades; return *this; }
    Fixo4& operator-=(Fixo4 o) { m_unidades -= o.m_unidades; return *this; }
    Fixo4& operator+=(double v) { return *this += de(v); }
    Fixo4& operator-=(double v) { return *this -= de(v); }
    friend Fixo4 operator+(Fixo4 a, Fixo4 b) { return a += b; }
    friend Fixo4 operator-(Fixo4 a, Fixo4 b) { return a -= b; }
    friend bool operator==(Fixo4 a, Fixo4 b) { return a.m_unidades == b.m_unidades; }
    friend bool operator!=(Fixo4 a, Fixo4 b) { return !(a == b); }
    double valor() const { return double(m_unidades) / 10000.0; }
    int64_t unidades() const { return m_unidades; }
    void zera() { m_unidades = 0; }

private:
    int64_t m_unidades = 0;
};

// Formata conforme uma máscara de exibição ("###,##0.00", "#####0.00",
// "###,##0.000000", "0"): ponto para milhar, vírgula para decimais.
QString formataNumero(double valor, const QString& mascara = QStringLiteral("###,##0.00"));
inline QString formataValor(double valor) { return formataNumero(valor, QStringLiteral("###,##0.00")); }

// Sem máscara: só as casas necessárias, vírgula decimal, sem milhar.
QString formataNumeroLivre(double valor);

struct CampoDef;
// Valor de uma coluna como as listas o mostram, pelo tipo e formato declarados:
// dinheiro com as casas do formato, datas dd/mm/aaaa; nulo vira texto vazio.
QString formataCampo(const CampoDef& campo, const QVariant& valor);

// Lê um número digitado em pt-BR ("1.234,56", "-0,01", "12"). Vazio: ok=false.
double leNumero(const QString& texto, bool* ok = nullptr);

// Datas dd/mm/aaaa.
QString formataData(const QDate& data);
// Texto vazio ou só máscara ("  /  /    ") dá data nula com ok=true.
QDate leData(const QString& texto, bool* ok = nullptr);

// Texto cortado na largura de uma coluna (0 = sem limite), contando caracteres
// como o banco conta: um caractere fora do plano básico (emoji) vale um e nunca
// fica pela metade.
QString cortaCaracteres(const QString& texto, int largura);

// Flags "S"/"N": vazio e nulo contam como não.
inline bool flagSim(const QVariant& v) { return v.toString() == QLatin1String("S"); }
inline QString flag(bool sim) { return sim ? QStringLiteral("S") : QStringLiteral("N"); }

// Verifica um texto contra uma máscara de edição: 9 e # dígito opcional, 0 dígito
// obrigatório, L letra obrigatória, l letra opcional, A/a alfanumérico, C/c
// qualquer caractere; os demais caracteres são literais. Texto vazio ou só com
// os literais da máscara é aceito (campo em branco).
bool textoAtendeMascara(const QString& texto, const QString& mascara);
// Texto da máscara com as posições de entrada em branco ("(  )    -    ").
QString mascaraEmBranco(const QString& mascara);
// O texto mais largo que a máscara mostra: dígitos como "9", letras como "M";
// o telefone com o celular de nove dígitos ("(99)99999-9999").
QString mascaraPreenchida(const QString& mascara);
// Algo digitado numa máscara, mas com posições de entrada ainda em branco ("90010-   ").
bool mascaraIncompleta(const QString& texto, const QString& mascara);

// Máscara dos telefones: aceita também o celular de nove dígitos.
inline const QString& mascaraFone()
{
    static const QString m = QStringLiteral("(99)9999-9999");
    return m;
}
// Telefone pelos dígitos: 10 dão "(51)3333-4444", 11 dão "(51)99999-8888", nenhum dá
// texto vazio; qualquer outra quantidade põe *ok em falso e devolve o texto como veio.
QString formataFone(const QString& texto, bool* ok);
